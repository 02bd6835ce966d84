// Changes of the room state that end media bindings, told by the room hub as they happen.
#pragma once

#include <cstdint>

class IMediaEvents {
public:
    virtual ~IMediaEvents() = default;
    // The member took, changed or left a mic: every binding to its stream ends.
    virtual void MicChanged(uint32_t roomId, uint32_t userId) = 0;
    // The viewer no longer watches the host's private mic (it left it or the host dropped it).
    virtual void ViewingEnded(uint32_t roomId, uint32_t hostId, uint32_t viewerId) = 0;
    // The member left the room (asked, dropped, replaced or kicked).
    virtual void MemberLeft(uint32_t roomId, uint32_t userId) = 0;
};
