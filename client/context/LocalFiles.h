// The shell's local files in the program folder: the login server list
// ("dat/vio.gif", an INI text despite its name), "lastlogin.dat", the
// developer's "loginRoomIP.ini" and the per-account folders under "Users".
#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

struct TLoginServerList {
    std::vector<std::string> Servers;  // dotted addresses of the names that resolved, in file order
    uint16_t Port = 7400;
    bool Damaged = false;  // the file exists but could not be read as text
};

// Reads "dat/vio.gif". A missing file or "ServerCount" gives an empty list;
// a name that does not resolve is skipped.
TLoginServerList ReadLoginServerFile();
// "PromotionID" of section "Other" of "dat/vio.gif"; 0 when missing.
int ReadPromotionId();

// Account text of the last successful login ("lastlogin.dat"), empty when none.
QString ReadLastAccount();
void WriteLastAccount(const QString& account);

struct TDebugRoom {
    bool Present = false;  // "loginRoomIP.ini" exists: the hall offers direct room entry
    std::string Ip;
    std::string RoomId;
};
TDebugRoom ReadDebugRoom();

// True when the account text can name a folder of its own under "Users":
// one path component, not "." or "..", no separator or control byte.
bool IsSafeAccountFolderName(const QString& account);
// "<program folder>Users"
QString UsersFolder();
// "<program folder>Users/<account>/Config.dat"; empty for an unsafe account text.
QString AccountConfigPath(const QString& account);
// Creates "Users" when missing.
void EnsureUsersFolder();
