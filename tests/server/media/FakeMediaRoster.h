// Members of rooms as the relay sees them, set by the test.
#pragma once

#include "server/MediaAccess.h"

#include <map>
#include <set>
#include <utility>

class TFakeMediaRoster : public IMediaRoster {
public:
    // Adds or replaces the member with this id. By default the member is in room 1001 with no mic
    // (-1). The token is 0x1000 plus the id, so 10003 gets 0x3713. The key is "key-of-" and the
    // id, padded with 'x' to 32 characters.
    TMediaMember& Add(uint32_t userId, int16_t micType = -1, int role = 1, int vipLevel = 0, uint32_t roomId = 1001)
    {
        TMediaMember m;
        m.UserId = userId;
        m.RoomId = roomId;
        m.SessionToken = 0x1000 + userId;
        m.EntryKey = "key-of-" + std::to_string(userId) + std::string(32 - 7 - std::to_string(userId).size(), 'x');
        m.Role = role;
        m.VipLevel = vipLevel;
        m.MicType = micType;
        return Members[userId] = m;
    }
    void Accept(uint32_t hostId, uint32_t viewerId) { AcceptedPairs.insert({hostId, viewerId}); }

    std::optional<TMediaMember> Session(uint32_t userId, uint32_t sessionToken) const override
    {
        auto it = Members.find(userId);
        // A lookup matches only when both the id and the token agree, so a wrong token returns
        // nothing.
        if (it == Members.end() || it->second.SessionToken != sessionToken)
            return std::nullopt;
        return it->second;
    }
    std::optional<TMediaMember> Member(uint32_t roomId, uint32_t userId) const override
    {
        auto it = Members.find(userId);
        if (it == Members.end() || it->second.RoomId != roomId)
            return std::nullopt;
        return it->second;
    }
    // The room id is ignored, so a pair accepted once counts in every room.
    bool Accepted(uint32_t, uint32_t hostId, uint32_t viewerId) const override
    {
        return AcceptedPairs.count({hostId, viewerId}) != 0;
    }

    std::map<uint32_t, TMediaMember> Members;
    std::set<std::pair<uint32_t, uint32_t>> AcceptedPairs;
};
