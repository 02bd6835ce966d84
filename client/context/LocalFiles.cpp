/*
 * Reads and writes small settings files in the program folder: the login server list and promotion
 * id, the last account, an optional debug room, and per-account folders under Users. Files are
 * found case-insensitively. Text stored as GBK is converted to and from QString.
 */
#include "client/context/LocalFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "shared/APIUtils.h"
#include "shared/GbkText.h"
#include "shared/IniFile.h"
#include "shared/ProgramFolder.h"

namespace {

const QString LoginServerFile = QStringLiteral("dat/vio.gif");

// The file as the profile functions would find it: resolved case-insensitively,
// or the plain path when it does not exist (reads then give the defaults).
QString ProgramFile(const QString& relative)
{
    const QString found = ResolveProgramPath(relative);
    // A missing file still gets a path, so writes create it and reads return defaults.
    return found.isEmpty() ? ProgramFolder() + relative : found;
}

// An existing file that cannot be opened or holds binary data is not settings text.
bool IsDamagedTextFile(const QString& path)
{
    QFile f(path);
    if (!f.exists()) return false;
    // A file that exists but cannot be opened counts as damaged.
    if (!f.open(QIODevice::ReadOnly)) return true;
    // Only the first 1 MiB is checked for a zero byte.
    return f.read(1 << 20).contains('\0');
}

std::string Trimmed(std::string s)
{
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

}  // namespace

TLoginServerList ReadLoginServerFile()
{
    TLoginServerList list;
    const QString path = ProgramFile(LoginServerFile);
    if (IsDamagedTextFile(path)) {
        list.Damaged = true;
        return list;
    }
    TIniFile ini(path);
    const int count = ini.ReadInteger("server", "ServerCount", 0);
    const int port = ini.ReadInteger("server", "ServerPort", 7400);
    // The port wraps to 16 bits: 70000 becomes 4464.
    list.Port = static_cast<uint16_t>(port);
    // Keys run from Server1 to ServerN; blank entries and addresses that resolve to 0 are left
    // out, so the list can be shorter than ServerCount.
    for (int i = 1; i <= count; ++i) {
        const std::string host = Trimmed(ini.ReadString("server", "Server" + std::to_string(i), ""));
        if (host.empty()) continue;
        const uint32_t ip = ResolveHost(host);
        if (ip != 0) list.Servers.push_back(IpToText(ip));
    }
    return list;
}

int ReadPromotionId()
{
    return TIniFile(ProgramFile(LoginServerFile)).ReadInteger("Other", "PromotionID", 0);
}

QString ReadLastAccount()
{
    return FromGbk(TIniFile(ProgramFile(QStringLiteral("lastlogin.dat"))).ReadString("lastuser", "userid", ""));
}

void WriteLastAccount(const QString& account)
{
    TIniFile(ProgramFile(QStringLiteral("lastlogin.dat"))).WriteString("lastuser", "userid", ToGbk(account));
}

TDebugRoom ReadDebugRoom()
{
    TDebugRoom room;
    const QString path = ResolveProgramPath(QStringLiteral("loginRoomIP.ini"));
    if (path.isEmpty()) return room;
    TIniFile ini(path);
    room.Present = true;
    room.Ip = ini.ReadString("Room", "IP", "127.0.0.1");
    room.RoomId = ini.ReadString("Room", "RoomID", "1002");
    return room;
}

bool IsSafeAccountFolderName(const QString& account)
{
    // Rejecting empty names, "." and "..", control characters, DEL and both slashes keeps the
    // account a single folder name under Users.
    if (account.isEmpty() || account == QLatin1String(".") || account == QLatin1String("..")) return false;
    for (QChar c : account)
        if (c.unicode() < 0x20 || c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() == 0x7F) return false;
    return true;
}

QString UsersFolder()
{
    const QString found = ResolveProgramPath(QStringLiteral("Users"));
    return found.isEmpty() ? ProgramFolder() + QStringLiteral("Users") : found;
}

QString AccountConfigPath(const QString& account)
{
    // An unusable name gives an empty path.
    if (!IsSafeAccountFolderName(account)) return {};
    return UsersFolder() + QLatin1Char('/') + account + QStringLiteral("/Config.dat");
}

void EnsureUsersFolder()
{
    // mkpath also creates missing parents and succeeds when the folder already exists.
    QDir().mkpath(UsersFolder());
}
