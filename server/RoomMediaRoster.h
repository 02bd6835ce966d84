// The media relay's view of the live rooms.
#pragma once

#include "server/MediaAccess.h"

class TRoomHub;
struct TRoomSession;

// Read-only adapter: it keeps a reference to the hub, which must outlive it, and changes no hub
// state.
class TRoomMediaRoster : public IMediaRoster {
public:
    explicit TRoomMediaRoster(const TRoomHub& hub) : FHub(hub) {}

    std::optional<TMediaMember> Session(uint32_t userId, uint32_t sessionToken) const override;
    std::optional<TMediaMember> Member(uint32_t roomId, uint32_t userId) const override;
    bool Accepted(uint32_t roomId, uint32_t hostId, uint32_t viewerId) const override;

private:
    const TRoomSession* Find(uint32_t roomId, uint32_t userId) const;

    // A const reference, so only the hub's const queries are open to it.
    const TRoomHub& FHub;
};
