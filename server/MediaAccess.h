// Who may bind to a stream of the media relay: the sender must hold the mic, a receiver must be
// allowed to watch it. The relay asks the room state through IMediaRoster, so the rule itself
// is a plain function of the members involved.
#pragma once

#include "protocol/MediaControl.h"

#include <cstdint>
#include <optional>
#include <string>

// What the relay needs to know of a member in a room.
struct TMediaMember {
    uint32_t UserId = 0;
    uint32_t RoomId = 0;
    uint32_t SessionToken = 0;
    std::string EntryKey;
    int Role = 0;          // role code in the room
    int VipLevel = 0;
    int16_t MicType = -1;  // -1 none, 1 public slot, 2 to 4 private mic kinds
};

class IMediaRoster {
public:
    virtual ~IMediaRoster() = default;
    // The member's session in a room that carries that token, when it is in the room.
    virtual std::optional<TMediaMember> Session(uint32_t userId, uint32_t sessionToken) const = 0;
    // A member present in the room.
    virtual std::optional<TMediaMember> Member(uint32_t roomId, uint32_t userId) const = 0;
    // Whether the host accepted the viewer on its private mic.
    virtual bool Accepted(uint32_t roomId, uint32_t hostId, uint32_t viewerId) const = 0;
};

class TMediaAccess {
public:
    // Roles whose requests to watch are accepted on any private mic.
    static bool WatchesEveryMic(int role);
    // nullopt when the member may bind in that role to the owner's stream, else why not.
    // owner is the stream owner's record (nullopt when not in the room); accepted says whether
    // the owner accepted the member as a viewer.
    static std::optional<TMediaNakReason> Decide(TMediaRole role, const TMediaMember& self,
                                                 const std::optional<TMediaMember>& owner, bool accepted);
};
