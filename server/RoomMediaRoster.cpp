/*
 * Answers the media relay's questions from the hub's live state without ever loading a room:
 * LoadedRoom is used, so unloaded or unknown rooms simply give no answer. A session counts only
 * once its entry was acknowledged (InRoom), and Find also requires that it belongs to the room
 * asked about.
 */
#include "server/RoomMediaRoster.h"

#include "server/RoomHub.h"

namespace {

// Precondition: s.Room is non-null; every caller checks it first.
TMediaMember MediaMemberOf(const TRoomSession& s)
{
    TMediaMember m;
    m.UserId = s.UserId;
    m.RoomId = s.Room->Id();
    m.SessionToken = s.SessionToken;
    m.EntryKey = s.EntryKey;
    m.Role = s.Role;
    m.VipLevel = s.VipLevel;
    m.MicType = s.MicType;
    return m;
}

}  // namespace

// The check that s->Room equals room also rejects a session whose Room points at a different room.
const TRoomSession* TRoomMediaRoster::Find(uint32_t roomId, uint32_t userId) const
{
    const TLiveRoom* room = FHub.LoadedRoom(roomId);
    const TRoomSession* s = room ? room->Find(userId) : nullptr;
    return s && s->InRoom() && s->Room == room ? s : nullptr;
}

// Gives the first in-room session of the user whose token matches. A zero or stale token matches
// nothing that has completed entry.
std::optional<TMediaMember> TRoomMediaRoster::Session(uint32_t userId, uint32_t sessionToken) const
{
    for (const TRoomSession* s : FHub.SessionsOf(userId))
        if (s->InRoom() && s->SessionToken == sessionToken && s->Room)
            return MediaMemberOf(*s);
    return std::nullopt;
}

std::optional<TMediaMember> TRoomMediaRoster::Member(uint32_t roomId, uint32_t userId) const
{
    const TRoomSession* s = Find(roomId, userId);
    return s ? std::optional(MediaMemberOf(*s)) : std::nullopt;
}

// Only viewers already in the host's Viewers set count. Pending viewers are refused.
bool TRoomMediaRoster::Accepted(uint32_t roomId, uint32_t hostId, uint32_t viewerId) const
{
    const TRoomSession* host = Find(roomId, hostId);
    return host && host->Viewers.count(viewerId) != 0;
}
