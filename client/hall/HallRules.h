// The hall's decisions that need no window: room links, how many rooms a
// member may hold open, hidden entry and the order of the room servers.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

#include "protocol/LoginFrames.h"

struct TRoomLink {
    int32_t RoomId = 0;
    uint16_t Port = 10086;
    bool HasPassword = false;
    bool HiddenGiven = false;  // field 4 present
    bool Hidden = false;       // field 4 is "1"
};

// "room:<id>,<unused>,<port>,<password flag>[,<hidden>]"; commas and spaces
// separate the fields. False for another scheme or fewer than four fields.
bool ParseRoomLink(const QString& address, TRoomLink& link);

// True when one more room window may open while `openRooms` are open.
bool RoomLimitAllows(int openRooms, int vipLevel, int role);

// Members who may enter rooms hidden (and skip room passwords).
bool MayEnterHidden(int role, int vipLevel);

struct TRoomServer {
    uint32_t Ip = 0;  // network byte order
    uint16_t Line = 0;
};
// The reply's room servers, the member's own line first (that group in
// reverse order of arrival), the others after it in order. Entries are
// "address,line"; empty ones and addresses that do not resolve are skipped.
std::vector<TRoomServer> OrderRoomServers(const TLoginReplyFrame& reply, uint16_t userLine);

// Address of a category page with the member's number and digest appended.
QString CategoryAddress(const QString& url, uint32_t memberNumber, const std::string& digest);
