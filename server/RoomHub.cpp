/*
 * Keeps every room loaded from the store in a map keyed by room id, and carries out the changes of
 * membership, mics and viewing in those rooms, building the frame that tells the room of each
 * change. Join and Leave bracket a session's time in a room and keep the registry's head counts in
 * step. Mic changes go through SetMic and DropMic, and a public slot freed by DropMic is handed on
 * to waiting members by AdvanceQueue. Viewing is recorded on both sides, in the viewer's Watching
 * and the host's Viewers, and EndViewing, StopWatching and DropMic clear both sides together.
 * FMediaEvents, when set, hears of mic changes, leaves and ended viewing, and Sweep lifts ended
 * bans and clears expired seals.
 */
#include "server/RoomHub.h"

#include "protocol/FrameWriter.h"
#include "protocol/ServerFrames.h"
#include "server/DevStore.h"
#include "server/MediaEvents.h"
#include "server/RoomRegistry.h"
#include "server/RoomReplies.h"
#include "server/ServerTexts.h"

#include <QRandomGenerator>

#include <algorithm>

namespace {

// DropMic puts this value in whenever ReleaseSlot gives a negative slot.
constexpr uint16_t NoSlot = 0xFFFF;  // the slot of a MicLeft for a private mic

}  // namespace

// By default the random source draws from Qt's global generator; SetRandom replaces it.
TRoomHub::TRoomHub(TDevStore& store, TMemberVerifier& verifier, TRoomRegistry& registry)
    : FStore(store), FVerifier(verifier), FRegistry(registry), FRandom([] { return QRandomGenerator::global()->generate(); })
{
}

TRoomHub::~TRoomHub() = default;

// Only frames built after this call carry the new address; nothing already sent is corrected.
void TRoomHub::SetMediaAddress(uint32_t ip4, uint16_t port)
{
    FMediaIp = ip4;
    FMediaPort = port;
}

// A cached room is returned first. Otherwise the record and texts are read from the store, with
// empty texts when the store has none. No hub method erases from FRooms, and the map holds
// unique_ptrs, so the returned pointer stays valid across later loads.
TLiveRoom* TRoomHub::Room(uint32_t roomId)
{
    if (TLiveRoom* loaded = LoadedRoom(roomId))
        return loaded;
    std::optional<TRoomEntry> entry = FStore.GetRoom(roomId);
    if (!entry)
        return nullptr;
    std::optional<TRoomTexts> texts = FStore.GetRoomTexts(roomId);
    auto room = std::make_unique<TLiveRoom>(entry->Record, texts ? *texts : TRoomTexts{}, entry->CategoryId);
    TLiveRoom* out = room.get();
    FRooms.emplace(roomId, std::move(room));
    return out;
}

// Never reads the store, so a room nobody has asked for yet gives nullptr.
TLiveRoom* TRoomHub::LoadedRoom(uint32_t roomId) const
{
    auto it = FRooms.find(roomId);
    return it == FRooms.end() ? nullptr : it->second.get();
}

void TRoomHub::ForEachRoom(const std::function<void(TLiveRoom&)>& fn) const
{
    for (const auto& [id, room] : FRooms)
        fn(*room);
}

void TRoomHub::BroadcastAll(std::span<const uint8_t> frame) const
{
    for (const auto& [id, room] : FRooms)
        room->Broadcast(frame);
}

// Gives at most one session per loaded room. The order follows the unordered map's iteration and
// is unspecified.
std::vector<TRoomSession*> TRoomHub::SessionsOf(uint32_t userId) const
{
    std::vector<TRoomSession*> out;
    for (const auto& [id, room] : FRooms)
        if (TRoomSession* s = room->Find(userId))
            out.push_back(s);
    return out;
}

// Example: the store gives 30 for the user named as OwnerId, so the result is 50. A vice owner
// whose store role is 255 keeps 255, because std::max only raises the value.
int TRoomHub::RoleIn(const TLiveRoom& room, uint32_t userId)
{
    int role = FStore.EffectiveRole(room.Id(), userId);
    const TRoomRecord& r = room.Record;
    if (userId == r.OwnerId)
        role = std::max(role, 50);
    else if (room.IsOwner(userId))
        role = std::max(role, 49);
    return role;
}

// Each int field is narrowed to the frame's 16-bit width, and ChatBanned is worked out at the
// moment of the call from the room's ban list.
TUserRecord TRoomHub::UserRecordOf(const TRoomSession& m) const
{
    TUserRecord u{};
    u.UserId = m.UserId;
    u.Name.Assign(m.Name);
    u.Face = static_cast<uint16_t>(m.Face);
    u.MicType = m.MicType;
    u.Role = static_cast<uint16_t>(m.Role);
    u.VipLevel = static_cast<uint16_t>(m.VipLevel);
    u.WeekStar = static_cast<uint16_t>(m.WeekStar);
    u.Attribute = m.Camera;
    u.Hidden = m.Hidden;
    u.ChatBanned = IsChatBanned(m) ? 1 : 0;
    u.Seal = m.Seal;
    return u;
}

// Both media addresses carry the same IPv4 address set by SetMediaAddress.
TMicEntry TRoomHub::MicEntryOf(const TRoomSession& m) const
{
    TMicEntry e{};
    e.UserId = m.UserId;
    e.Name.Assign(m.Name);
    e.MicType = m.MicType;
    e.MicIndex = m.MicIndex;
    e.MediaIp1 = FMediaIp;
    e.MediaIp2 = FMediaIp;
    e.MediaPort = FMediaPort;
    return e;
}

// A session with no room is never counted as banned.
bool TRoomHub::IsChatBanned(const TRoomSession& m) const
{
    return m.Room && m.Room->IsBanned(m.UserId, TClock::now());
}

// Precondition: member.Room is already set, as OnEnterRoom does. The earlier session is left with
// cause Replaced before its connection closes, so when that close later reaches its own Leave,
// Room is already null and no second MicLeft or UserLeft is sent.
void TRoomHub::Join(TRoomSession& member)
{
    TLiveRoom& room = *member.Room;
    if (TRoomSession* earlier = room.Find(member.UserId); earlier && earlier != &member) {
        SendRoomAlert(*earlier, 0, AlertSignedInElsewhere);
        TClientConnection* connection = earlier->Connection;
        Leave(*earlier, TLeaveCause::Replaced);
        connection->Close(QStringLiteral("signed in to room %1 again elsewhere").arg(room.Id()));
    }

    // The state is set and the member added before the list is built, so the newcomer sees itself
    // among the members, and the registry counts it only from here on.
    member.State = TRoomSession::TState::InRoom;
    room.Add(member);
    FRegistry.Entered(room.Id());

    std::vector<TUserRecord> users;
    users.reserve(room.Members().size());
    for (const TRoomSession* m : room.Members())
        users.push_back(UserRecordOf(*m));
    member.Send(BuildRoomUserList(users));

    std::vector<TMicEntry> mics;
    // Only public slots are listed; members on private mics do not appear in MicList.
    for (int slot = 0; slot < TLiveRoom::PublicSlots; ++slot)
        if (const TRoomSession* holder = room.SlotHolder(slot))
            mics.push_back(MicEntryOf(*holder));
    member.Send(BuildMicList(mics));

    // One RoomText frame is sent for each index from 0 to RoomTextCount - 1.
    for (int i = 0; i < RoomTextCount; ++i)
        member.Send(BuildRoomText(static_cast<int16_t>(i), room.Texts.Texts[i].View()));
    SendRoomState(member);

    // The newcomer is passed to Broadcast as the session to leave out, so it does not hear of its
    // own arrival.
    room.Broadcast(BuildUserEntered(UserRecordOf(member)), &member);
}

// A stored cheque is sent only together with a banner. Without a last banner, BannerFlag stays at
// its default and no cheque goes out.
void TRoomHub::SendRoomState(TRoomSession& member) const
{
    TFrameWriter<TRoomStateFrame> w;
    w.Fields.RouteId = member.RouteId;
    w.Fields.RouteSub = member.RouteSub;
    w.Fields.Role = static_cast<int16_t>(member.Role);
    if (FLastBanner) {
        w.Fields.BannerFlag = 1;
        w.Fields.Banner = *FLastBanner;
        if (FLastCheque)
            w.Fields.Cheque = *FLastCheque;
    }
    member.Send(w.Bytes());
}

// A session still awaiting its entry ack has a Room but was never added or counted, so it only has
// Room cleared, with no registry change and no frames.
void TRoomHub::Leave(TRoomSession& member, TLeaveCause cause)
{
    if (!member.Room)
        return;
    TLiveRoom& room = *member.Room;
    if (!member.InRoom()) {
        member.Room = nullptr;
        return;
    }
    // The cause picks who is shown as the operator: the member itself for Left, and the system
    // name for Dropped and Replaced. Only a dropped connection carries the network reason.
    switch (cause) {
    case TLeaveCause::Left:
        DropMic(member, static_cast<int32_t>(member.UserId), member.Name, MicLeftDone);
        break;
    case TLeaveCause::Dropped:
        DropMic(member, SystemOperator, ServerText(TServerText::SystemName), MicLeftNetwork);
        break;
    case TLeaveCause::Replaced:
        DropMic(member, SystemOperatorRelogin, ServerText(TServerText::SystemName), MicLeftDone);
        break;
    case TLeaveCause::Kicked:
        break;  // the desk has taken the member off its mic
    }
    // Must come before Room is cleared, because EndViewing returns at once for a session with no
    // room.
    EndViewing(member);
    room.Remove(member);
    member.Room = nullptr;
    member.State = TRoomSession::TState::SigningIn;
    FRegistry.Left(room.Id());
    if (FMediaEvents)
        FMediaEvents->MemberLeft(room.Id(), member.UserId);
    // The broadcast follows Remove, so the leaving member is not sent its own UserLeft.
    if (cause != TLeaveCause::Kicked) {
        TFrameWriter<TUserLeftFrame> left;
        left.Fields.UserId = member.UserId;
        left.Fields.Name.Assign(member.Name);
        room.Broadcast(left.Bytes());
    }
}

// The sets are copied before the loops because StopWatching erases from member.Watching while the
// loop walks it. The member's viewers only lose their Watching entry, with no frame and no media
// event.
void TRoomHub::EndViewing(TRoomSession& member)
{
    if (!member.Room)
        return;
    TLiveRoom& room = *member.Room;
    const std::set<uint32_t> watching = member.Watching;
    for (uint32_t hostId : watching)
        if (TRoomSession* host = room.Find(hostId))
            StopWatching(member, *host, true);
    member.Watching.clear();
    const std::set<uint32_t> viewers = member.Viewers;
    for (uint32_t viewerId : viewers)
        if (TRoomSession* viewer = room.Find(viewerId))
            viewer->Watching.erase(member.UserId);
    member.Viewers.clear();
}

// The viewer's side is always erased. The media event and the frame fire only when the host really
// had this viewer, so each pair is reported once.
void TRoomHub::StopWatching(TRoomSession& viewer, TRoomSession& host, bool tellHost)
{
    viewer.Watching.erase(host.UserId);
    if (host.Viewers.erase(viewer.UserId) == 0)
        return;
    if (FMediaEvents && host.Room)
        FMediaEvents->ViewingEnded(host.Room->Id(), host.UserId, viewer.UserId);
    if (!tellHost)
        return;
    TFrameWriter<TPrivateViewerLeaveInFrame> w;
    w.Fields.ViewerId = viewer.UserId;
    host.Send(w.Bytes());
}

// Example: a member on private mic type 2 asks for slot 3 itself. It gets a MicLeft with reason 6
// first, and DropMic sets its MicType to -1, so the MicChanged then shows old type -1 and new type
// 1 at index 3.
void TRoomHub::PutOnPublicMic(TRoomSession& target, const TRoomSession& op, int slot)
{
    TLiveRoom& room = *target.Room;
    room.Dequeue(target);
    if (target.MicType > 1)
        DropMic(target, static_cast<int32_t>(op.UserId), op.Name, op.UserId == target.UserId ? MicLeftForPublic : MicLeftInvitedToPublic);
    room.TakeSlot(target, slot);
    SetMic(target, op, 1, static_cast<int16_t>(slot));
}

// A member already on a private mic switches type directly, with no MicLeft. A public holder is
// dropped first, and a slot freed that way goes to the next waiter through DropMic.
void TRoomHub::PutOnPrivateMic(TRoomSession& target, const TRoomSession& op, int16_t micType)
{
    TLiveRoom& room = *target.Room;
    room.Dequeue(target);
    if (target.MicType == 1)
        DropMic(target, static_cast<int32_t>(op.UserId), op.Name, op.UserId == target.UserId ? MicLeftForPrivate : MicLeftInvitedToVip);
    SetMic(target, op, micType, -1);
}

// Changes only the member's mic fields and announces them. The caller must already have handled
// the queue and the slots.
void TRoomHub::SetMic(TRoomSession& target, const TRoomSession& op, int16_t micType, int16_t micIndex)
{
    const int16_t oldType = target.MicType;
    target.MicType = micType;
    target.MicIndex = micIndex;
    TFrameWriter<TMicChangedFrame> w;
    w.Fields.OperatorId = op.UserId;
    w.Fields.OperatorName.Assign(op.Name);
    w.Fields.TargetId = target.UserId;
    w.Fields.TargetName.Assign(target.Name);
    w.Fields.OldMicType = oldType;
    w.Fields.NewMicType = micType;
    w.Fields.MicIndex = micIndex;
    w.Fields.MediaIp1 = FMediaIp;
    w.Fields.MediaIp2 = FMediaIp;
    w.Fields.MediaPort = FMediaPort;
    target.Room->Broadcast(w.Bytes());
    if (FMediaEvents)
        FMediaEvents->MicChanged(target.Room->Id(), target.UserId);
}

// Returns silently for a member that is neither on a mic nor waiting. A member taken only out of
// the queue still gets a MicLeft. Precondition: target.Room is non-null.
void TRoomHub::DropMic(TRoomSession& target, int32_t operatorId, std::string_view operatorName, int16_t reason)
{
    TLiveRoom& room = *target.Room;
    const bool waited = room.Dequeue(target);
    if (target.MicType < 0 && !waited)
        return;
    const int slot = room.ReleaseSlot(target);
    // The viewers are cleared here without StopWatching, so no ViewingEnded event and no viewer
    // frame is sent. Pending viewers are dropped as well.
    if (target.MicType > 1) {
        // Its viewers lose the picture with the mic.
        const std::set<uint32_t> viewers = target.Viewers;
        for (uint32_t viewerId : viewers)
            if (TRoomSession* viewer = room.Find(viewerId))
                viewer->Watching.erase(target.UserId);
        target.Viewers.clear();
        target.PendingViewers.clear();
    }
    target.MicType = -1;
    target.MicIndex = -1;
    if (FMediaEvents)
        FMediaEvents->MicChanged(room.Id(), target.UserId);
    TFrameWriter<TMicLeftFrame> w;
    w.Fields.OperatorId = operatorId;
    w.Fields.OperatorName.Assign(operatorName);
    w.Fields.TargetId = target.UserId;
    w.Fields.TargetName.Assign(target.Name);
    w.Fields.MicIndex = slot >= 0 ? static_cast<uint16_t>(slot) : NoSlot;
    w.Fields.Reason = reason;
    room.Broadcast(w.Bytes());
    // Only a freed public slot moves the queue along.
    if (slot >= 0)
        AdvanceQueue(room);
}

// Fills every free slot in turn. Each pass either returns or puts a waiter on a slot, and
// PutOnPublicMic dequeues that waiter, so the loop ends. Each waiter counts as its own operator.
void TRoomHub::AdvanceQueue(TLiveRoom& room)
{
    int slot = room.FreeSlot();
    while (slot >= 0) {
        TRoomSession* next = room.NextWaiting();
        if (!next)
            return;
        PutOnPublicMic(*next, *next, slot);
        slot = room.FreeSlot();
    }
}

// Ended bans of users no longer present are still taken from the room, but they are not announced.
// A cleared seal is reported with its old value, in every room where the user has a session.
void TRoomHub::Sweep(TClock::time_point now, int64_t nowSeconds)
{
    for (const auto& [id, room] : FRooms) {
        for (uint32_t userId : room->TakeEndedBans(now)) {
            TRoomSession* target = room->Find(userId);
            if (!target)
                continue;
            TFrameWriter<TChatBanChangedFrame> w;
            w.Fields.OperatorName.Assign(ServerText(TServerText::SystemName));
            w.Fields.TargetId = userId;
            w.Fields.TargetName.Assign(target->Name);
            w.Fields.Kind = 2;
            w.Fields.Banned = 0;
            room->Broadcast(w.Bytes());
        }
    }
    for (uint32_t userId : FStore.ExpireSeals(nowSeconds)) {
        for (TRoomSession* member : SessionsOf(userId)) {
            const int32_t seal = member->Seal;
            member->Seal = -1;
            TFrameWriter<TSealClearedFrame> w;
            w.Fields.OperatorId = -1;  // expired
            w.Fields.OperatorName.Assign(ServerText(TServerText::SystemName));
            w.Fields.TargetId = userId;
            w.Fields.TargetName.Assign(member->Name);
            w.Fields.Seal = seal;
            member->Room->Broadcast(w.Bytes());
        }
    }
}
