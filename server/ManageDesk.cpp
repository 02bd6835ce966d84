/*
 * Carries out room management requests for an operator session. Handlers check the operator's
 * permission before acting and find the target in the operator's room. Changes the store keeps are
 * written through the hub first, and only after the store accepts them are the live room changed
 * and the result broadcast. A refused write answers StoreBusy and leaves the room as it was.
 * Putting a member out reads its connection before the hub's Leave and closes it afterwards.
 */
#include "server/ManageDesk.h"

#include "protocol/FrameWriter.h"
#include "protocol/ServerFrames.h"
#include "server/DevStore.h"
#include "server/RoomHub.h"
#include "server/RoomReplies.h"
#include "server/RoomPermissions.h"

#include <algorithm>
#include <chrono>

namespace {

// ManageUser kinds.
constexpr uint8_t Kick = 1;
constexpr uint8_t KickAndBlackList = 2;
constexpr uint8_t KickAndBlackListAddress = 3;
constexpr uint8_t BlackListOnly = 4;

// These room roles are compared against ManagementRank and written by ChangeRole.
constexpr int TempManagerRole = 29;
constexpr int ManagerRole = 30;
constexpr uint32_t MaxGiftDisplayInterval = 60000;
// A ban request with duration 0 lasts this long, one day.
constexpr uint32_t DefaultBanMs = 86400000;

// UserInfo results.
constexpr int32_t InfoFound = 0;
constexpr int32_t InfoNotPermitted = 1;
constexpr int32_t InfoGone = 2;
// UserIp results.
constexpr uint32_t IpGone = 1;
constexpr uint32_t IpWithoutLocation = 2;

// The comparison is strict: an operator whose rank equals the target's cannot act on them.
bool Outranks(const TRoomSession& op, const TRoomSession& target)
{
    return OperatorRank(op.Role, op.VipLevel) > ManagementRank(target.Role);
}

// Any nonzero byte becomes 1, so a flag sent as 7 is stored as 1.
uint8_t Flag(uint8_t value) { return value ? 1 : 0; }

}  // namespace

void TManageDesk::OnManageUser(TRoomSession& op, const TManageUserFrame& f)
{
    const uint8_t kind = f.Kind;
    // Unknown kinds are dropped without a reply.
    if (kind < Kick || kind > BlackListOnly)
        return;
    // Kinds 2 and 4 share the black-list permission; kind 3 lists the address and has its own
    // check.
    const bool allowed = kind == Kick                      ? MayKick(op.Role, op.VipLevel)
                         : kind == KickAndBlackListAddress ? MayBlackListAddress(op.Role)
                                                           : MayBlackList(op.Role, op.VipLevel);
    if (!allowed) {
        SendPermissionDenied(op);
        return;
    }
    TLiveRoom& room = *op.Room;
    TRoomSession* target = room.Find(f.TargetId);
    // A missing target, or the operator itself as target, is ignored without a reply.
    if (!target || target == &op)
        return;
    if (!Outranks(op, *target)) {
        SendRoomAlert(op, AlertKickRefused, 0);
        return;
    }
    // Listing by member id is refused for visitors; kind 3 lists the address, so it still applies
    // to them.
    if ((kind == KickAndBlackList || kind == BlackListOnly) && target->Visitor) {
        SendRoomAlert(op, AlertBlackListRefused, 0);
        return;
    }
    TDevStore& store = FHub.Store();
    // Kind 1 writes nothing, so listed is true. Kind 3 stores the target's peer address; kinds 2
    // and 4 store the member id.
    const bool listed = kind == KickAndBlackListAddress
                            ? store.AddAddressToBlackList(room.Id(), target->Connection->PeerAddress().toStdString(), op.UserId)
                        : kind == Kick ? true
                                       : store.AddToBlackList(room.Id(), target->UserId, op.UserId);
    if (!listed) {
        SendServerText(op, TServerText::StoreBusy);
        return;
    }
    // Kind 4 only records the listing; the target stays in the room.
    if (kind == BlackListOnly) {
        SendServerText(op, TServerText::BlackListDone);
        return;
    }

    // The mic is dropped and the frame broadcast while the target is still a member, so it
    // receives the frame too.
    FHub.DropMic(*target, static_cast<int32_t>(op.UserId), op.Name, MicLeftCancelled);
    TFrameWriter<TUserKickedFrame> w;
    w.Fields.OperatorId = op.UserId;
    w.Fields.OperatorName.Assign(op.Name);
    w.Fields.Kind = kind;
    w.Fields.TargetId = target->UserId;
    w.Fields.TargetName.Assign(target->Name);
    room.Broadcast(w.Bytes());
    // The connection is read before Leave, and target is not used after it.
    TClientConnection* connection = target->Connection;
    FHub.Leave(*target, TLeaveCause::Kicked);
    connection->Close(QStringLiteral("put out of room %1 by %2").arg(room.Id()).arg(op.UserId));
}

template <class T>
void TManageDesk::ChangeRole(TRoomSession& op, TRoomSession& target, int newRole)
{
    TLiveRoom& room = *op.Room;
    // Only the manager and temporary manager roles are stored; any other new role clears the
    // member's room role.
    const bool stored = newRole == ManagerRole || newRole == TempManagerRole
                            ? FHub.Store().SetRoomRole(room.Id(), target.UserId, newRole)
                            : FHub.Store().ClearRoomRole(room.Id(), target.UserId);
    if (!stored) {
        SendServerText(op, TServerText::StoreBusy);
        return;
    }
    if (newRole != ManagerRole && newRole != TempManagerRole)
        newRole = FHub.RoleIn(room, target.UserId);
    target.Role = newRole;
    TFrameWriter<T> w;
    w.Fields.OperatorId = op.UserId;
    w.Fields.OperatorName.Assign(op.Name);
    w.Fields.TargetId = target.UserId;
    w.Fields.TargetName.Assign(target.Name);
    w.Fields.NewRole = static_cast<uint16_t>(newRole);
    room.Broadcast(w.Bytes());
}

void TManageDesk::OnAddTempAdmin(TRoomSession& op, const TAddTempAdminFrame& f)
{
    TRoomSession* target = op.Room->Find(f.TargetId);
    // Targets already at temporary manager rank or higher are refused. Once permission passes, a
    // target not in the room gets no change and no reply.
    if (!MayAppointTempAdmin(op.Role) || (target && ManagementRank(target->Role) >= TempManagerRole)) {
        SendPermissionDenied(op);
        return;
    }
    if (target && target->Visitor) {
        SendPermissionDenied(op);
        return;
    }
    if (target)
        ChangeRole<TTempAdminAddedFrame>(op, *target, TempManagerRole);
}

void TManageDesk::OnRemoveTempAdmin(TRoomSession& op, const TRemoveTempAdminFrame& f)
{
    TRoomSession* target = op.Room->Find(f.TargetId);
    // Only the low byte is compared, so a role of 0x11D (low byte 0x1D, which is 29) counts as
    // temporary manager.
    if (!MayAppointTempAdmin(op.Role) || (target && (target->Role & 0xFF) != TempManagerRole)) {
        SendPermissionDenied(op);
        return;
    }
    if (target)
        ChangeRole<TTempAdminRemovedFrame>(op, *target, 0);
}

void TManageDesk::OnAddAdmin(TRoomSession& op, const TAddAdminFrame& f)
{
    TLiveRoom& room = *op.Room;
    // Only the first three owner fields count here, while IsOwner checks all five.
    const bool owner = op.UserId == room.Record.OwnerId || op.UserId == room.Record.OwnerId2 ||
                       op.UserId == room.Record.OwnerId3;
    TRoomSession* target = room.Find(f.TargetId);
    if (!MayAppointAdmin(op.Role, op.VipLevel, owner) ||
        (target && (ManagementRank(target->Role) >= ManagerRole || target->Visitor))) {
        SendPermissionDenied(op);
        return;
    }
    if (target)
        ChangeRole<TAdminAddedFrame>(op, *target, ManagerRole);
}

void TManageDesk::OnChatBan(TRoomSession& op, const TChatBanFrame& f)
{
    if (!MayBanChat(op.Role, op.VipLevel)) {
        SendPermissionDenied(op);
        return;
    }
    TLiveRoom& room = *op.Room;
    TRoomSession* target = room.Find(f.TargetId);
    if (!target || target == &op)
        return;
    if (!Outranks(op, *target)) {
        SendPermissionDenied(op);
        return;
    }
    const bool ban = f.Ban != 0;
    if (ban) {
        // A duration of 0 means one day. Anything longer than MaxBanMs (30 days, 2592000000 ms) is
        // cut to it, so a 40-day request bans for 30 days.
        const uint32_t duration = f.DurationMs == 0 ? DefaultBanMs : std::min(f.DurationMs, MaxBanMs);
        room.Ban(target->UserId, TLiveRoom::TClock::now() + std::chrono::milliseconds(duration));
    } else {
        room.Lift(target->UserId);
    }
    TFrameWriter<TChatBanChangedFrame> w;
    w.Fields.OperatorId = op.UserId;
    w.Fields.OperatorName.Assign(op.Name);
    w.Fields.TargetId = target->UserId;
    w.Fields.TargetName.Assign(target->Name);
    w.Fields.Kind = f.Kind;
    w.Fields.Banned = ban ? 1 : 0;
    room.Broadcast(w.Bytes());
}

void TManageDesk::OnRoomSettingsUpdate(TRoomSession& op, const TRoomSettingsUpdateFrame& f)
{
    TLiveRoom& room = *op.Room;
    if (!MayChangeRoom(op.Role, room.IsOwner(op.UserId))) {
        SendPermissionDenied(op);
        return;
    }
    const TRoomRecord& old = room.Record;
    TRoomRecord next = f.Room;
    // The room id always stays the live room's, whatever the frame carries.
    next.RoomId = old.RoomId;
    // Only the owner and the site's staff change who owns the room.
    const bool ownerOrStaff = op.UserId == old.OwnerId || ManagementRank(op.Role) >= 235;
    // A zero OwnerId in the request also keeps the current owners, so this request cannot leave
    // the room without an owner.
    if (!ownerOrStaff || next.OwnerId == 0) {
        next.OwnerId = old.OwnerId;
        next.OwnerId2 = old.OwnerId2;
        next.OwnerId3 = old.OwnerId3;
        next.OwnerId4 = old.OwnerId4;
        next.OwnerId5 = old.OwnerId5;
    }
    // An empty or oversized name keeps the old one.
    if (next.RoomName.Length == 0 || next.RoomName.Length > decltype(next.RoomName)::Capacity)
        next.RoomName = old.RoomName;
    if (next.Password.Length > decltype(next.Password)::Capacity)
        next.Password = old.Password;
    // A password is kept only when the flag is set and the password is non-empty; otherwise both
    // are cleared.
    next.HasPassword = next.HasPassword && next.Password.Length > 0 ? 1 : 0;
    if (!next.HasPassword)
        next.Password = {};
    next.GiftDisplayInterval = std::min(next.GiftDisplayInterval, MaxGiftDisplayInterval);
    for (uint8_t* flag : {&next.AllowDice, &next.FreePublicMic, &next.FreePrivateMic, &next.RoomClosed,
                          &next.ColorWords, &next.AllowPublicChat, &next.AllowPrivateChat, &next.AllowTempNotices,
                          &next.ShowEntrances})
        *flag = Flag(*flag);
    if (!FHub.Store().UpdateRoomRecord(next)) {
        SendServerText(op, TServerText::StoreBusy);
        return;
    }
    // Closing is judged against the old record before it is replaced: only a change from open to
    // closed puts members out.
    const bool closing = next.RoomClosed && !old.RoomClosed;
    room.Record = next;

    TRoomRecord forMembers = next;
    forMembers.Password = {};
    // Members who may change the room see the password; everyone else gets the frame with it
    // blanked.
    const TFrameBytes full = BuildRoomInfoChanged(next);
    const TFrameBytes withoutPassword = BuildRoomInfoChanged(forMembers);
    // Members to put out are collected first and leave in a second loop, so the walk over
    // Members() finishes before any of them leaves.
    std::vector<TRoomSession*> closedOut;
    for (TRoomSession* member : room.Members()) {
        const bool privileged = MayChangeRoom(member->Role, room.IsOwner(member->UserId));
        member->Send(privileged ? full : withoutPassword);
        if (closing && !privileged && !EntersLockedRooms(member->Role))
            closedOut.push_back(member);
    }
    // A closed room keeps only those who may enter it closed.
    for (TRoomSession* member : closedOut) {
        SendRoomAlert(*member, 0, AlertRoomClosed);
        TClientConnection* connection = member->Connection;
        FHub.Leave(*member, TLeaveCause::Left);
        connection->Close(QStringLiteral("room %1 closed").arg(room.Id()));
    }
}

void TManageDesk::OnRoomTextUpdate(TRoomSession& op, const TRoomTextUpdateFrame& f, std::string_view text)
{
    TLiveRoom& room = *op.Room;
    if (!MayChangeRoom(op.Role, room.IsOwner(op.UserId))) {
        SendPermissionDenied(op);
        return;
    }
    const int16_t index = f.Index;
    if (index < 0 || index >= RoomTextCount)
        return;
    // The change is made on a copy, so a refused store write leaves the live texts untouched.
    TRoomTexts texts = room.Texts;
    // The text up to a NUL; an area holds 500 bytes and its NUL.
    texts.Texts[index].Assign(text.substr(0, std::min(text.find('\0'), text.size())));
    if (!FHub.Store().PutRoomTexts(room.Id(), texts)) {
        SendServerText(op, TServerText::StoreBusy);
        return;
    }
    room.Texts = texts;
    room.Broadcast(BuildRoomText(index, room.Texts.Texts[index].View()));
}

void TManageDesk::OnUserInfoQuery(TRoomSession& op, const TUserInfoQueryFrame& f)
{
    TFrameWriter<TUserInfoFrame> w;
    TRoomSession* target = op.Room->Find(f.TargetId);
    // The query is always answered: not permitted; gone when the target is not in the room or has
    // no balances; otherwise its number, points, coins and IPv4 address.
    if (!MayQueryUserInfo(op.Role, op.VipLevel)) {
        w.Fields.Result = InfoNotPermitted;
    } else if (!target) {
        w.Fields.Result = InfoGone;
    } else if (std::optional<TBalances> balances = FHub.Store().GetBalances(target->UserId)) {
        w.Fields.Result = InfoFound;
        w.Fields.MemberNumber = target->UserId;
        w.Fields.Points = balances->Points;
        w.Fields.Coins = balances->Coins;
        w.Fields.Ip = target->Connection->PeerIp4();
    } else {
        w.Fields.Result = InfoGone;
    }
    op.Send(w.Bytes());
}

void TManageDesk::OnUserIpQuery(TRoomSession& op, const TUserIpQueryFrame& f)
{
    if (!MayQueryUserIp(op.Role, op.VipLevel)) {
        SendPermissionDenied(op);
        return;
    }
    const TRoomSession* target = op.Room->Find(f.TargetId);
    // The server knows no places of addresses.
    op.Send(target ? BuildUserIp(IpWithoutLocation, op.UserId, target->UserId, target->Connection->PeerIp4(), {})
                   : BuildUserIp(IpGone, op.UserId, f.TargetId, 0, {}));
}
