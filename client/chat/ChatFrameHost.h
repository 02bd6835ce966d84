// What the chat frame's tools ask of the room window that hosts it: the parts of the room
// the frame does not own (the window itself, the user list, the gift panel and the small
// windows of the room).
#pragma once

#include <cstdint>
#include <string>

class IChatFrameHost {
public:
    // Shakes the member's own room window.
    virtual void StartShake() = 0;
    // Finds the user in the user list, which also makes the user the chat target.
    virtual void LocateUser(int64_t userId) = 0;
    // Selects the user in the user list.
    virtual void SelectUser(int64_t userId) = 0;
    // Makes the user the receiver of the gift panel (name in GBK).
    virtual void SelectGiftReceiver(int64_t userId, const std::string& name) = 0;
    virtual void OpenLoudspeaker() = 0;
    virtual void OpenSystemNotice() = 0;
    virtual void OpenRoomNotice() = 0;
    virtual void OpenIconLegend() = 0;

protected:
    ~IChatFrameHost() = default;
};
