// Requests about talking and the member itself: chat lines and whispers, room
// notices, system notices, window shakes, favourites and profile changes.
#pragma once

#include "protocol/ChatFrames.h"
#include "server/RoomSession.h"

#include <string_view>

class TRoomHub;

class TTalkDesk {
public:
    // Longest chat line and notice taken, in bytes.
    static constexpr std::size_t MaxChatBytes = 16384;
    static constexpr std::size_t MaxNoticeBytes = 4096;

    explicit TTalkDesk(TRoomHub& hub) : FHub(hub) {}

    void OnChatSend(TRoomSession& sender, const TChatSendFrame& f, std::string_view text);
    void OnRoomNoticeSend(TRoomSession& sender, const TRoomNoticeSendFrame& f, std::string_view text);
    void OnSystemMessageSend(TRoomSession& sender, const TSystemMessageSendFrame& f);
    void OnWindowShake(TRoomSession& sender, const TWindowShakeOutFrame& f);
    void OnFavouriteAdd(TRoomSession& member, const TFavouriteAddFrame& f);
    void OnModifyProfile(TRoomSession& member, const TModifyProfileFrame& f);

private:
    TRoomHub& FHub;
};
