// Requests about mics: taking and leaving the public mic (with its queue) and
// the private mics, inviting and removing members, and watching private mics.
#pragma once

#include "protocol/ChatFrames.h"
#include "server/RoomSession.h"

class TRoomHub;

class TMicDesk {
public:
    explicit TMicDesk(TRoomHub& hub) : FHub(hub) {}

    void OnMicRequest(TRoomSession& member, const TMicRequestFrame& f);
    void OnMicLeave(TRoomSession& member);
    void OnMicInvite(TRoomSession& op, const TMicInviteFrame& f);
    void OnMicRemove(TRoomSession& op, const TMicRemoveFrame& f);
    void OnVideoRequest(TRoomSession& requester, const TVideoRequestOutFrame& f);
    void OnVideoAnswer(TRoomSession& host, const TVideoAnswerOutFrame& f);
    void OnPrivateViewerLeave(TRoomSession& viewer, const TPrivateViewerLeaveOutFrame& f);
    void OnPrivateViewerDrop(TRoomSession& host, const TPrivateViewerDropOutFrame& f);

private:
    TRoomHub& FHub;
};
