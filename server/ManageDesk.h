// Management requests, each checked against the operator's role: putting
// members out and black-listing them, temporary and room managers, chat bans,
// the room's settings and texts, and what a manager may look up about a member.
#pragma once

#include "protocol/ChatFrames.h"
#include "server/RoomSession.h"

#include <string_view>

class TRoomHub;

class TManageDesk {
public:
    // Longest chat ban, in milliseconds.
    static constexpr uint32_t MaxBanMs = 30u * 24 * 3600 * 1000;

    explicit TManageDesk(TRoomHub& hub) : FHub(hub) {}

    void OnManageUser(TRoomSession& op, const TManageUserFrame& f);
    void OnAddTempAdmin(TRoomSession& op, const TAddTempAdminFrame& f);
    void OnRemoveTempAdmin(TRoomSession& op, const TRemoveTempAdminFrame& f);
    void OnAddAdmin(TRoomSession& op, const TAddAdminFrame& f);
    void OnChatBan(TRoomSession& op, const TChatBanFrame& f);
    void OnRoomSettingsUpdate(TRoomSession& op, const TRoomSettingsUpdateFrame& f);
    void OnRoomTextUpdate(TRoomSession& op, const TRoomTextUpdateFrame& f, std::string_view text);
    void OnUserInfoQuery(TRoomSession& op, const TUserInfoQueryFrame& f);
    void OnUserIpQuery(TRoomSession& op, const TUserIpQueryFrame& f);

private:
    // Sets the target's role in the room and tells the room with a frame of type T.
    template <class T>
    void ChangeRole(TRoomSession& op, TRoomSession& target, int newRole);

    TRoomHub& FHub;
};
