/*
 * Builds the member popup menu once and keeps one action per menu item. Prepare reads the engine,
 * room and member, copies the member's state into FKept, asks MemberMenuRule::Prepare what to show
 * and applies the result to the actions. When an action fires, Choose works only from that copy.
 * It checks again that the member is present, then either opens a host window or calls the engine
 * the host reports at that moment. SendMessageGift and PutSeal pass on what the gift and seal
 * windows return, with the same presence check.
 */
#include "client/roommenu/MemberMenu.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include "client/userlist/UserItem.h"
#include "client/roommenu/MemberMenuHost.h"
#include "protocol/ChatData.h"
#include "engine/ClientEngineInf.h"
#include "shared/APIUtils.h"

namespace {

using I = TMemberMenuItem;

// One day, the ban "屏蔽房间禁言" puts on a member.
constexpr uint32_t BanDurationMs = 86400000;
constexpr uint32_t RoomBanKind = 2;

// Action codes ManageUser receives for the four kick and blacklist items.
enum : uint8_t { KickOut = 1, KickAndBlackList = 2, KickAndBlackListAddress = 3, BlackListOnly = 4 };

QString TmpCaption(TTmpManagerCaption c)
{
    return c == TTmpManagerCaption::Remove ? QStringLiteral("取消临时管理员") : QStringLiteral("任命临时管理员");
}

QString BanCaption(TBanChatCaption c)
{
    switch (c) {
    case TBanChatCaption::Add:
        return QStringLiteral("添加房间禁言");
    case TBanChatCaption::Remove:
        return QStringLiteral("取消房间禁言");
    default:
        return QStringLiteral("屏蔽房间禁言");
    }
}

QString MicCaption(TMicCaption c)
{
    return c == TMicCaption::Cancel ? QStringLiteral("取消主持节目") : QStringLiteral("邀请主持节目");
}

}  // namespace

// The menu's order follows the Add calls, not the enum. Every value before Count is added here, so
// each FActions slot is filled, which Prepare and Apply rely on since they use every slot without
// a null check.
TMemberMenu::TMemberMenu(IMemberMenuHost& host, QWidget* parent)
    : QObject(parent), FHost(host), FMenu(new QMenu(parent))
{
    FMenu->setObjectName(QStringLiteral("popUserList"));
    // The three captions start in their Invite, Appoint and Initial forms until the first Apply
    // replaces them.
    Add(I::AddMic, "miAddMic", MicCaption(TMicCaption::Invite));
    Add(I::AddRoomManager, "miAddRoomManager", QStringLiteral("任命房间管理员"));
    Add(I::AddTmpManager, "miAddTmpManager", TmpCaption(TTmpManagerCaption::Appoint));
    Add(I::InquiryIP, "miInquiryIP", QStringLiteral("查看用户IP"));
    Add(I::DropUser, "miDropUser", QStringLiteral("踢出房间"));
    Add(I::BlackUser, "miBlackUser", QStringLiteral("加入黑名单"));
    Add(I::DropAndBalckUser, "miDropAndBalckUser", QStringLiteral("踢出并拉黑房间"));
    Add(I::DropAndBlackIP, "miDropAndBlackIP", QStringLiteral("踢出房间并封IP"));
    Add(I::CancelPriMic, "miCancelPriMic", QStringLiteral("取消私麦主持"));
    Add(I::UserInfo, "miUserInfo", QStringLiteral("查看详细资料"));
    FMenu->addSeparator();
    Add(I::SelectGiveUser, "miSelectGiveUser", QStringLiteral("选中赠送用户"));
    Add(I::GiftAttachMessage, "miGiftAttachMessage", QStringLiteral("发送赠言道具"));
    Add(I::WorldProp, "miWorldProp", QStringLiteral("发送世界道具"))->setVisible(false);
    Add(I::Seal, "miSeal", QStringLiteral("盖章"));
    Add(I::ClearSeal, "miClearSeal", QStringLiteral("清除印章"));
    Add(I::SelectToChat, "miSelectToChat", QStringLiteral("选中聊天对象"));
    Add(I::ReqMic, "miReqMic", QStringLiteral("私麦视频连接"));
    FMenu->addSeparator();
    Add(I::BanChat, "miBanChat", BanCaption(TBanChatCaption::Initial));
    Add(I::AddVIPMic, "miAddVIPMic", QStringLiteral("邀请VIP私麦"));
}

QAction* TMemberMenu::Add(TMemberMenuItem item, const char* name, const QString& caption)
{
    QAction* action = FMenu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    FActions[static_cast<std::size_t>(item)] = action;
    // The lambda captures item by value, so each action reports its own slot. Passing this as the
    // context drops the connection when this object is destroyed.
    connect(action, &QAction::triggered, this, [this, item] { Choose(item); });
    return action;
}

bool TMemberMenu::Prepare(uint32_t userId)
{
    // Reset first, so a failed Prepare leaves nothing kept and a later Choose returns at once.
    FKept.reset();
    IClientEngine* engine = FHost.CurrentEngine();
    const TUserItem* user = FHost.FindMember(userId);
    const TSessionRecord* self = engine ? engine->GetSelf() : nullptr;
    const TRoomRecord* room = engine ? engine->GetRoom() : nullptr;
    if (!user || !self || !room) {
        // Nothing to act on: the menu offers nothing.
        for (QAction* action : FActions) action->setEnabled(false);
        return false;
    }

    TKept kept;
    kept.Own.Role = self->Role;
    kept.Own.VipLevel = self->VipLevel;
    kept.Own.UserId = self->UserId;
    // The owner ids are copied so the rule can test ownership without holding the room record.
    kept.Own.Owners = {room->OwnerId, room->OwnerId2, room->OwnerId3};
    kept.Target.UserId = static_cast<uint32_t>(user->UserId);
    kept.Target.Role = user->Role;
    kept.Target.MicType = user->MicType;
    kept.Target.ChatBanned = user->ChatBanned;
    kept.Target.VipLevel = user->VipLevel;
    kept.Target.Seal = user->SealNumber;
    kept.Name = user->Name;

    // The previous temporary-manager caption goes in because the rule keeps it for some target
    // roles; the result is stored for the next popup.
    const TMemberMenuState state = MemberMenuRule::Prepare(kept.Own, kept.Target, FTmpCaption);
    FTmpCaption = state.TmpManagerCaption;
    Apply(state);
    FKept = std::move(kept);
    return true;
}

void TMemberMenu::Apply(const TMemberMenuState& state)
{
    // State items and FActions are both indexed by the enum value, so slot i is the same item in
    // both.
    for (std::size_t i = 0; i < MemberMenuItemCount; ++i) {
        FActions[i]->setVisible(state.Items[i].Visible);
        FActions[i]->setEnabled(state.Items[i].Enabled);
    }
    Action(I::AddTmpManager)->setText(TmpCaption(state.TmpManagerCaption));
    Action(I::BanChat)->setText(BanCaption(state.BanChatCaption));
    Action(I::AddMic)->setText(MicCaption(state.MicCaption));
}

std::optional<uint32_t> TMemberMenu::TargetId() const
{
    if (!FKept) return std::nullopt;
    return FKept->Target.UserId;
}

void TMemberMenu::Choose(TMemberMenuItem item)
{
    if (!FKept) return;
    // A local copy, so the later steps do not read FKept, which a Prepare run while the clear-seal
    // window is up could reset or replace.
    const TKept kept = *FKept;
    const uint32_t id = kept.Target.UserId;
    // Over oneself, choosing a gift receiver or chat target does nothing, but the
    // gift-with-message and seal windows still open.
    const bool self = id == kept.Own.UserId;
    // The member may have left while the menu was open.
    if (!FHost.FindMember(id)) {
        WriteLog("Member menu: user " + std::to_string(id) + " left before the command.");
        return;
    }
    // Windows first: they send nothing themselves.
    switch (item) {
    case I::SelectGiveUser:
        if (!self) FHost.ChooseGiftReceiver(id, kept.Name);
        return;
    case I::SelectToChat:
        if (!self) FHost.ChooseChatTarget(id, kept.Name);
        return;
    case I::GiftAttachMessage:
        FHost.OpenGiftWithMessage(id, kept.Name);
        return;
    case I::Seal:
        FHost.OpenSeal(id, kept.Name);
        return;
    default:
        break;
    }
    if (item == I::ClearSeal) {
        // The room (and this menu with it) may go while the question is up.
        const QPointer<TMemberMenu> alive(this);
        if (FHost.OpenClearSeal(id, kept.Name) != 1 || !alive) return;
        // Events kept arriving while the window was open.
        if (!FHost.FindMember(id)) return;
    }
    // The engine is read only now, after any modal window, so a reconnection's new engine is the
    // one used.
    IClientEngine* engine = FHost.CurrentEngine();
    if (!engine) return;
    switch (item) {
    case I::AddMic:
        // The same test as the mic caption: a target whose mic type was 1 when the menu was
        // prepared is removed, and any other is invited with type 1.
        if (kept.Target.MicType == 1)
            engine->RemoveFromMic(id);
        else
            engine->InviteToMic(1, id);
        break;
    case I::AddRoomManager:
        engine->AddAdmin(id);
        break;
    case I::AddTmpManager:
        // Roles below 29 are appointed, exactly 29 are removed, and above 29 nothing is sent.
        if (kept.Target.Role < 29)
            engine->AddTempAdmin(id);
        else if (kept.Target.Role == 29)
            engine->RemoveTempAdmin(id);
        break;
    case I::InquiryIP:
        engine->QueryUserIp(id);
        break;
    case I::DropUser:
        engine->ManageUser(KickOut, id);
        break;
    case I::BlackUser:
        engine->ManageUser(BlackListOnly, id);
        break;
    case I::DropAndBalckUser:
        engine->ManageUser(KickAndBlackList, id);
        break;
    case I::DropAndBlackIP:
        engine->ManageUser(KickAndBlackListAddress, id);
        break;
    case I::CancelPriMic:
        engine->RemoveFromMic(id);
        break;
    case I::UserInfo:
        // The rule is checked again at choose time, and it always refuses one's own id.
        if (MemberMenuRule::MayQueryUserInfo(kept.Own, id)) engine->QueryUserInfo(id);
        break;
    case I::ClearSeal:
        // kept is a local copy, so the name's buffer stays valid for the whole call.
        engine->ClearSeal(id, kept.Name.c_str());
        break;
    case I::ReqMic:
        engine->RequestVideo(id);
        break;
    case I::BanChat:
        // The last argument follows the state copied at Prepare: 1 bans a member who was not
        // banned, 0 lifts the ban.
        engine->BanChat(id, RoomBanKind, BanDurationMs, kept.Target.ChatBanned ? 0 : 1);
        break;
    case I::AddVIPMic:
        // No invite is sent to a member whose mic type is already 3.
        if (kept.Target.MicType != 3) engine->InviteToMic(3, id);
        break;
    // Items the window switch already handled, and WorldProp, end here and send nothing.
    default:
        break;
    }
}

// Presence is checked for receiverId when the window reports, not for the kept member, so a member
// who left meanwhile gets nothing.
void TMemberMenu::SendMessageGift(uint32_t receiverId, uint32_t giftId, uint32_t count, const std::string& message)
{
    IClientEngine* engine = FHost.CurrentEngine();
    if (!engine || !FHost.FindMember(receiverId)) return;
    engine->SendGift(receiverId, giftId, count, message.c_str(), 0);
}

// Like SendMessageGift: the engine and the member's presence are read when the seal window
// reports.
void TMemberMenu::PutSeal(uint32_t userId, int32_t seal, const std::string& name)
{
    IClientEngine* engine = FHost.CurrentEngine();
    if (!engine || !FHost.FindMember(userId)) return;
    engine->PutSeal(userId, seal, name.c_str());
}
