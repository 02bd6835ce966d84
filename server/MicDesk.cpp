/*
 * Handles mic requests within one live room: taking the public mic or queuing for it, taking
 * private mics 2 to 4, leaving, operators inviting or removing others, and the request-and-answer
 * handshake for watching a private mic. Each handler checks room permissions and, for acts on
 * others, that the operator outranks the target. It then leaves the seat changes to TRoomHub's
 * PutOnPublicMic, PutOnPrivateMic, DropMic and StopWatching. Refusals go back only to the asker as
 * small reason frames. Mic state lives in each TRoomSession's MicType and its viewer sets.
 */
#include "server/MicDesk.h"

#include "protocol/FrameWriter.h"
#include "protocol/ServerFrames.h"
#include "server/RoomHub.h"
#include "server/RoomReplies.h"
#include "server/RoomPermissions.h"

namespace {

constexpr int16_t PublicMic = 1;
constexpr int16_t LastPrivateMic = 4;

// MicRequestFailed reasons.
constexpr int32_t RequestNotAllowed = 1;
constexpr int32_t RequestAlreadyQueued = 2;
constexpr int32_t RequestSamePrivateMic = 5;
constexpr int32_t RequestPrivateMicsFull = 6;
// MicInviteFailed reasons.
constexpr int32_t InviteLowerOnly = 1;
constexpr int32_t InviteSlotsFull = 3;
constexpr int32_t InviteTargetGone = 4;
constexpr int32_t InviteAlreadyPublic = 5;
constexpr int32_t InviteAlreadyOnThatMic = 6;

void SendRequestFailed(const TRoomSession& member, int32_t reason)
{
    TFrameWriter<TMicRequestFailedFrame> w;
    w.Fields.Reason = reason;
    member.Send(w.Bytes());
}

void SendInviteFailed(const TRoomSession& member, int32_t reason)
{
    TFrameWriter<TMicInviteFailedFrame> w;
    w.Fields.Reason = reason;
    member.Send(w.Bytes());
}

// The operator's rank, which counts its VIP level, is set against the target's management rank
// alone; equal ranks do not outrank.
bool Outranks(const TRoomSession& op, const TRoomSession& target)
{
    return OperatorRank(op.Role, op.VipLevel) > ManagementRank(target.Role);
}

}  // namespace

void TMicDesk::OnMicRequest(TRoomSession& member, const TMicRequestFrame& f)
{
    TLiveRoom& room = *member.Room;
    const int16_t type = f.MicType;
    if (type == PublicMic) {
        if (!MayTakePublicMic(room.Record.FreePublicMic != 0, member.Role, member.VipLevel)) {
            SendRequestFailed(member, RequestNotAllowed);
            return;
        }
        // A member already on the public mic or already waiting in the queue cannot queue a second
        // time.
        if (member.MicType == PublicMic || room.IsWaiting(member)) {
            SendRequestFailed(member, RequestAlreadyQueued);
            return;
        }
        // FreeSlot gives a negative index when every public slot is taken; the member then waits
        // in the room's queue instead of being refused.
        const int slot = room.FreeSlot();
        if (slot >= 0) {
            // The member is passed as both target and operator, which makes this a self-request.
            FHub.PutOnPublicMic(member, member, slot);
        } else {
            room.Enqueue(member);
            SendServerText(member, TServerText::MicQueued);
        }
        return;
    }
    if (type > PublicMic && type <= LastPrivateMic) {
        if (!MayTakePrivateMic(room.Record.FreePrivateMic != 0, member.Role, member.VipLevel)) {
            SendRequestFailed(member, RequestNotAllowed);
            return;
        }
        if (member.MicType == type) {
            SendRequestFailed(member, RequestSamePrivateMic);
            return;
        }
        // A MicType at or below PublicMic means not on a private mic, so only such a member adds
        // to the private count; moving from mic 2 to mic 3 skips the limit.
        if (member.MicType <= PublicMic && room.PrivateMicCount() >= TLiveRoom::MaxPrivateMics) {
            SendRequestFailed(member, RequestPrivateMicsFull);
            return;
        }
        FHub.PutOnPrivateMic(member, member, type);
    }
    // Other types ask for nothing.
}

void TMicDesk::OnMicLeave(TRoomSession& member)
{
    FHub.DropMic(member, static_cast<int32_t>(member.UserId), member.Name, MicLeftDone);
}

void TMicDesk::OnMicInvite(TRoomSession& op, const TMicInviteFrame& f)
{
    TLiveRoom& room = *op.Room;
    const int16_t type = f.MicType;
    if (type < PublicMic || type > LastPrivateMic)
        return;
    const bool allowed = type == PublicMic ? MayHandlePublicMic(op.Role) : MayHandlePrivateMic(op.Role, op.VipLevel);
    if (!allowed) {
        SendPermissionDenied(op);
        return;
    }
    TRoomSession* target = room.Find(f.TargetId);
    if (!target) {
        SendInviteFailed(op, InviteTargetGone);
        return;
    }
    // Inviting oneself skips the rank check but not the permission check above.
    if (target != &op && !Outranks(op, *target)) {
        SendInviteFailed(op, InviteLowerOnly);
        return;
    }
    if (type == PublicMic) {
        if (target->MicType == PublicMic) {
            SendInviteFailed(op, InviteAlreadyPublic);
            return;
        }
        const int slot = room.FreeSlot();
        if (slot < 0) {
            SendInviteFailed(op, InviteSlotsFull);
            return;
        }
        FHub.PutOnPublicMic(*target, op, slot);
        return;
    }
    if (target->MicType == type) {
        SendInviteFailed(op, InviteAlreadyOnThatMic);
        return;
    }
    // This is the same private-mic limit as for a request: only a target not yet on a private mic
    // adds to the count.
    if (target->MicType <= PublicMic && room.PrivateMicCount() >= TLiveRoom::MaxPrivateMics) {
        SendInviteFailed(op, InviteSlotsFull);
        return;
    }
    FHub.PutOnPrivateMic(*target, op, type);
}

void TMicDesk::OnMicRemove(TRoomSession& op, const TMicRemoveFrame& f)
{
    TLiveRoom& room = *op.Room;
    TRoomSession* target = room.Find(f.TargetId);
    // A negative MicType with no queue place leaves nothing to remove, so the request is dropped
    // without a reply.
    if (!target || (target->MicType < 0 && !room.IsWaiting(*target)))
        return;
    if (target != &op) {
        // Permission follows what the target holds: a private mic (above PublicMic) needs the
        // private right, while the public mic or its queue needs the public one. Removing oneself
        // needs neither right.
        const bool allowed = target->MicType > PublicMic ? MayHandlePrivateMic(op.Role, op.VipLevel)
                                                          : MayHandlePublicMic(op.Role);
        if (!allowed) {
            SendPermissionDenied(op);
            return;
        }
        if (!Outranks(op, *target)) {
            SendInviteFailed(op, InviteLowerOnly);
            return;
        }
    }
    // DropMic is told who acted. It gets MicLeftCancelled here and MicLeftDone when a member
    // leaves on its own.
    FHub.DropMic(*target, static_cast<int32_t>(op.UserId), op.Name, MicLeftCancelled);
}

void TMicDesk::OnVideoRequest(TRoomSession& requester, const TVideoRequestOutFrame& f)
{
    TRoomSession* host = requester.Room->Find(f.HostId);
    // Only a member on a private mic can be asked for video, and not by itself.
    if (!host || host == &requester || host->MicType <= PublicMic)
        return;
    // The requester is recorded as pending so that OnVideoAnswer acts only on answers to requests
    // that were really made.
    host->PendingViewers.insert(requester.UserId);
    TFrameWriter<TVideoRequestInFrame> w;
    w.Fields.RequesterId = requester.UserId;
    w.Fields.Role = static_cast<int16_t>(requester.Role);
    w.Fields.VipLevel = static_cast<uint16_t>(requester.VipLevel);
    w.Fields.RequesterName.Assign(requester.Name);
    host->Send(w.Bytes());
}

void TMicDesk::OnVideoAnswer(TRoomSession& host, const TVideoAnswerOutFrame& f)
{
    // Only a request the host was asked is answered.
    if (host.PendingViewers.erase(f.RequesterId) == 0 || host.MicType <= PublicMic)
        return;
    TRoomSession* requester = host.Room->Find(f.RequesterId);
    if (!requester)
        return;
    // The answer frame carries the host's media address from the hub's mic entry whether the host
    // accepts or refuses.
    const TMicEntry media = FHub.MicEntryOf(host);
    TFrameWriter<TVideoAnswerInFrame> w;
    w.Fields.AnswererId = host.UserId;
    w.Fields.AnswererName.Assign(host.Name);
    w.Fields.RequesterId = requester->UserId;
    w.Fields.MicType = host.MicType;
    w.Fields.MediaIp1 = media.MediaIp1;
    w.Fields.MediaIp2 = media.MediaIp2;
    w.Fields.MediaPort = media.MediaPort;
    w.Fields.Accepted = f.Accept ? 1 : 0;
    requester->Send(w.Bytes());
    // An acceptance links both sides: the requester joins the host's Viewers and the host joins
    // the requester's Watching.
    if (f.Accept) {
        host.Viewers.insert(requester->UserId);
        requester->Watching.insert(host.UserId);
    }
}

void TMicDesk::OnPrivateViewerLeave(TRoomSession& viewer, const TPrivateViewerLeaveOutFrame& f)
{
    // Unlike a drop, no membership in the host's Viewers is checked here before calling
    // StopWatching.
    if (TRoomSession* host = viewer.Room->Find(f.HostId))
        FHub.StopWatching(viewer, *host, true);
}

void TMicDesk::OnPrivateViewerDrop(TRoomSession& host, const TPrivateViewerDropOutFrame& f)
{
    TRoomSession* viewer = host.Room->Find(f.ViewerId);
    // Only a viewer the host actually has in Viewers can be dropped.
    if (!viewer || !host.Viewers.count(viewer->UserId))
        return;
    // The host's viewer list learns it from the server like every other departure.
    FHub.StopWatching(*viewer, host, true);
    TFrameWriter<TPrivateViewerDropInFrame> w;
    w.Fields.HostId = host.UserId;
    w.Fields.HostName.Assign(host.Name);
    // The dropped viewer is told which host removed it.
    viewer->Send(w.Bytes());
}
