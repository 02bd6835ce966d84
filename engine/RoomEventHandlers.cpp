// Handlers of the room itself, its members and its text traffic.
#include "engine/MessageHandler.h"

#include "protocol/FrameBuilder.h"
#include "protocol/FrameReader.h"
#include "engine/GiftManager.h"
#include "engine/MessageTexts.h"
#include "shared/FormatInfo.h"
#include "shared/TickClock.h"

namespace {

// Members whose arrival in the first user list is announced: castle roles,
// the upper VIP and host levels and the week stars.
bool AnnouncedInList(const TUserRecord& u)
{
    // Only the low byte of Role is compared with the castle roles. The VIP and week-star ranges
    // are inclusive: VipLevel 1030 and 2030 pass, while 1081 and 2011 do not.
    const int role = u.Role & 0xFF;
    if (role == RoleLord || role == RoleQueen) return true;
    if ((u.VipLevel >= 1030 && u.VipLevel <= 1080) || (u.VipLevel >= 2012 && u.VipLevel <= 2030)) return true;
    return u.WeekStar >= 2016 && u.WeekStar <= 2023;
}

}  // namespace

// ---------------------------------------------------------------- room entry and keep-alive

void TMessageHandler::Handle(TEnterRoomReplyFrame& f, TBytes)
{
    // A non-empty refusal ends entry before the room and session records are touched.
    if (f.Refusal.Length > 0) {
        // Refused: the session stays signed out.
        View().ShowFatalError(TerminateShortString(f.Refusal));
        return;
    }
    *FRoom = f.Room;
    *FSession = f.Session;
    // The token is set after the whole-record copy of the session, which would otherwise replace
    // it.
    FSession->SessionToken = f.SessionToken;
    // All four ticks start at the same moment, so keep-alive and gift timing count from sign-in.
    const uint32_t now = TickCount();
    FSession->LastKeepAliveSent = now;
    FSession->LastKeepAliveAnswer = now;
    FSession->SignInTick = now;
    FSession->LastGiftRequest = now;

    // The acknowledgement goes out before the view hears of the room.
    Send(BuildEnterRoomAck(*FSession));

    // The engine's record stays as received; the view gets a terminated copy.
    TShortString<50> name = FRoom->RoomName;
    View().OnRoomEntered(TerminateShortString(name), "", FRoom->RoomId, FSession->Coins, FSession->Points,
                         FSession->Role, FSession->VipLevel);
}

// Each acknowledgement only moves the answer tick to now.
void TMessageHandler::Handle(TKeepAliveAckFrame&, TBytes) { FSession->LastKeepAliveAnswer = TickCount(); }

// ---------------------------------------------------------------- room state and texts

void TMessageHandler::Handle(TRoomStateFrame& f, TBytes)
{
    FSession->RouteId = f.RouteId;
    FSession->RouteSub = f.RouteSub;
    FSession->Role = f.Role;
    // Route and role are always updated. The banners, castle note and cheque are processed only
    // when BannerFlag is positive.
    if (f.BannerFlag <= 0) return;

    const TGiftBannerBlock& b = f.Banner;
    const std::string unit = GiftUnit(static_cast<int32_t>(b.GiftId));
    const std::string banner =
        FormatGiftBanner(b.SenderName.View(), b.ReceiverName.View(), b.GiftName.View(), unit, b.Message.View(),
                         b.SenderId, b.ReceiverId, b.GiftId, b.Count, b.EventTime, b.PartnerCode, b.PartnerFlag != 0);
    const TCastleBlock& c = f.Castle;
    const std::string castle = FormatCastleBanner(c.LordName.View(), c.QueenName.View(), c.LordId, c.QueenId,
                                                  c.CavalryCount, c.StartTime);
    const TChequeBlock& q = f.Cheque;
    // The cheque line needs a positive sender id. The rolling tip, castle note and gift system
    // line are shown regardless.
    if (q.SenderId > 0)
        Show(FormatCheque(q.SenderId, q.ReceiverId, q.Kind, q.Amount, q.SenderName.View(), q.ReceiverName.View(),
                          q.EventTime),
             ViewPanePrivate, ViewCategoryOrdinary);
    View().ShowRollingTip(banner.c_str());
    View().ShowRoomNote(castle.c_str());
    Show(FormatGiftSystemMessage(b.SenderName.View(), b.ReceiverName.View(), unit, b.SenderId, b.ReceiverId,
                                 b.GiftId, b.Count, b.EventTime, b.PartnerCode, b.PartnerFlag != 0),
         ViewPanePrivate, ViewCategoryOrdinary);
}

void TMessageHandler::Handle(TRoomInfoChangedFrame& f, TBytes)
{
    // Only a changed name reaches the view. The record is replaced and the notice shown either
    // way.
    if (f.Room.RoomName.View() != FRoom->RoomName.View()) {
        // The record goes into FRoom as received; the view gets a terminated copy.
        TShortString<50> name = f.Room.RoomName;
        View().OnRoomNameChanged(FRoom->RoomId, TerminateShortString(name));
    }
    *FRoom = f.Room;
    ShowSystem(MessageTexts().RoomInfoChanged, ViewPanePrivate, ViewCategoryOrdinary);
}

void TMessageHandler::Handle(TRoomTextFrame& f, TBytes bytes)
{
    // Indexes outside 0..RoomTextCount-1 are ignored. A blank text still replaces the stored area
    // but is not shown.
    if (f.Index < 0 || f.Index >= RoomTextCount) return;
    TZString<RoomTextSize>& area = FRoomTexts->Texts[f.Index];
    area.Assign(ReadTailText(bytes.data(), bytes.size()));  // at most 500 bytes, so a NUL follows
    const std::string_view text = area.View();
    if (TrimBlanks(text).empty()) return;

    if (f.Index == 0) {
        // The welcome text: a whisper from the owner, when the owner is here.
        const uint32_t ownerId = FRoom->OwnerId;
        const TUserRecord* owner = Users().Find(ownerId);
        // The welcome text is dropped when the owner is absent or is the own user.
        if (!owner || IsOwn(ownerId)) return;
        const uint32_t own = FSession->UserId;
        // The line is a private line from the owner to the own user, with a fixed role of 50 and
        // seals of -1. A line break is appended and it is filed under the to-self category.
        Show(FormatChatLine(owner->Name.View(), "", FormatStyledText(text), ownerId, own, own, 50, 0, 0, 0, -1, -1,
                            true) +
                 "<BR>",
             ViewPanePrivate, ViewCategoryToSelf);
        return;
    }
    Show(FormatRoomNotice(text, "", 0), ViewPanePrivate, ViewCategoryOrdinary);
}

// ---------------------------------------------------------------- members present

void TMessageHandler::Handle(TRoomUserListFrame&, TBytes bytes)
{
    IUserManager& users = Users();
    for (TUserRecord& u : ReadTailRecords<TUserRecord>(bytes.data(), bytes.size())) {
        users.Add(&u);
        // Built from the name as received, before the view's copy is terminated.
        std::string entrance;
        // The first list announces a visible member only if it is the own user or a member
        // AnnouncedInList picks, and only when the room shows entrances.
        if (FRoom->ShowEntrances && !u.Hidden && (IsOwn(u.UserId) || AnnouncedInList(u)))
            entrance = FormatEntrance(u.Name.View(), u.UserId, u.Role, u.VipLevel, u.WeekStar);
        View().OnUserEntered(u.UserId, TerminateShortString(u.Name), u.Face, u.Role, u.VipLevel, u.WeekStar,
                             u.MicType, u.Attribute, u.Hidden, u.ChatBanned, u.Seal);
        if (!entrance.empty()) Show(entrance, ViewPanePublic, ViewCategoryEntrance);
    }
}

void TMessageHandler::Handle(TUserEnteredFrame& f, TBytes)
{
    TUserRecord& u = f.User;
    Users().Add(&u);
    std::string entrance;
    // A single arrival is announced for any visible member except the own user; no role or level
    // test applies.
    if (FRoom->ShowEntrances && !IsOwn(u.UserId) && !u.Hidden)
        entrance = FormatEntrance(u.Name.View(), u.UserId, u.Role, u.VipLevel, u.WeekStar);
    View().OnUserEntered(u.UserId, TerminateShortString(u.Name), u.Face, u.Role, u.VipLevel, u.WeekStar, u.MicType,
                         u.Attribute, u.Hidden, u.ChatBanned, u.Seal);
    if (!entrance.empty()) Show(entrance, ViewPanePublic, ViewCategoryEntrance);
}

void TMessageHandler::Handle(TUserLeftFrame& f, TBytes)
{
    IUserManager& users = Users();
    // The record is found before removal: its Hidden flag decides the line, and its existence
    // decides the gift purge.
    const TUserRecord* user = users.Find(f.UserId);
    View().OnUserLeft(f.UserId);
    if (FRoom->ShowEntrances && user && !user->Hidden)
        ShowSystem(NameAndId(f.Name.View(), f.UserId) + MessageTexts().UserLeftSuffix, ViewPanePublic,
                   ViewCategoryEntrance);
    if (user) PurgeGifts(f.UserId);
    users.Remove(f.UserId);
    // Any video request the leaver had waiting is dropped too.
    FVideoRequests.erase(f.UserId);
}

void TMessageHandler::Handle(TUserProfileChangedFrame& f, TBytes)
{
    // Only the own session copies the new name and face; the user manager's record is not changed
    // here.
    if (IsOwn(f.UserId)) {
        FSession->Name.Assign(f.Name.View());
        FSession->Face = static_cast<int16_t>(f.Face);
    }
    View().OnUserProfileChanged(f.UserId, TerminateShortString(f.Name), f.Face);
}

template <class TFrame>
void TMessageHandler::HandleRoleChange(TFrame& f, int command)
{
    // command selects the RoleSuffix row, as the three callers below pass 0, 1 or 2. The manager
    // and view are updated before any line is shown.
    const TMessageTexts& t = MessageTexts();
    Users().SetRole(f.TargetId, f.NewRole);
    View().OnUserRoleChanged(f.TargetId, f.NewRole);

    const std::string(&suffix)[3] = t.RoleSuffix[command];
    const std::string_view operatorName = f.OperatorName.View();
    const std::string_view targetName = f.TargetName.View();
    // The own-target test comes first, so a role change the own user makes on themselves uses the
    // target form: prefix, operator name(id), suffix[0].
    if (IsOwn(f.TargetId)) {
        FSession->Role = static_cast<int16_t>(f.NewRole);
        ShowSystem(t.RoleTargetPrefix + NameAndId(operatorName, f.OperatorId) + suffix[0], ViewPanePrivate,
                   ViewCategoryOrdinary);
    } else if (IsOwn(f.OperatorId)) {
        ShowSystem(NameAndId(targetName, f.TargetId) + suffix[1], ViewPanePrivate, ViewCategoryOrdinary);
    } else {
        // A change between others goes to the public pane as target name(id), the join text,
        // operator name(id), then suffix[2].
        ShowSystem(NameAndId(targetName, f.TargetId) + t.RoleOthersJoin + NameAndId(operatorName, f.OperatorId) +
                       suffix[2],
                   ViewPanePublic, ViewCategoryOrdinary);
    }
}

void TMessageHandler::Handle(TTempAdminAddedFrame& f, TBytes) { HandleRoleChange(f, 0); }
void TMessageHandler::Handle(TTempAdminRemovedFrame& f, TBytes) { HandleRoleChange(f, 1); }
void TMessageHandler::Handle(TAdminAddedFrame& f, TBytes) { HandleRoleChange(f, 2); }

void TMessageHandler::Handle(TCastleChangedFrame& f, TBytes)
{
    const TCastleBlock& c = f.Castle;
    View().ShowRoomNote(
        FormatCastleBanner(c.LordName.View(), c.QueenName.View(), c.LordId, c.QueenId, c.CavalryCount, c.StartTime)
            .c_str());
    IUserManager& users = Users();
    // NormalizeRoles and the list refresh run on every frame. Only a zero RoleFlag goes on to give
    // the lord and queen their roles.
    users.NormalizeRoles();
    View().RefreshUserList();
    if (f.RoleFlag != 0) return;
    // An id of 0 or less means the castle has nobody in that place.
    if (c.LordId > 0) {
        users.SetRole(static_cast<uint32_t>(c.LordId), RoleLord);
        View().OnUserRoleChanged(static_cast<uint32_t>(c.LordId), RoleLord);
    }
    if (c.QueenId > 0) {
        users.SetRole(static_cast<uint32_t>(c.QueenId), RoleQueen);
        View().OnUserRoleChanged(static_cast<uint32_t>(c.QueenId), RoleQueen);
    }
}

// ---------------------------------------------------------------- text traffic

void TMessageHandler::Handle(TChatMessageFrame& f, TBytes bytes)
{
    // The builders take the names as they arrived; the view's copies are escaped.
    const std::string senderName = EscapeNameField(f.SenderName);
    const std::string targetName = EscapeNameField(f.TargetName);

    IUserManager& users = Users();
    // A missing sender or target falls back to role 0, VIP 0 and seal -1.
    const TUserRecord* sender = users.Find(f.SenderId);
    const TUserRecord* target = users.Find(f.TargetId);
    const int senderRole = sender ? sender->Role : 0;
    const int senderVip = sender ? sender->VipLevel : 0;
    const int senderSeal = sender ? sender->Seal : -1;
    const int targetRole = target ? target->Role : 0;
    const int targetVip = target ? target->VipLevel : 0;
    const int targetSeal = target ? target->Seal : -1;

    const std::string_view message = ReadTailText(bytes.data(), bytes.size());
    // A color word goes to the view even for the own user's lines, and the normal line is skipped.
    // The view receives the escaped field contents.
    if (ColorWordIndex(message) >= 0) {
        // The room window looks the word up and shows its line, the own user's too.
        const std::string text(message);
        View().ShowColorWord(TerminateShortString(f.SenderName), TerminateShortString(f.TargetName), text.c_str(),
                             f.SenderId, f.TargetId, senderRole, senderVip, targetRole, targetVip, senderSeal,
                             targetSeal);
        return;
    }
    // The room window writes the own user's lines itself.
    if (IsOwn(f.SenderId)) return;

    const bool toSelf = IsOwn(f.TargetId);
    // A line is shown when it is for the own user, when it is public, or when the own role is
    // above 234 and the line is not an automatic reply. For example, role 235 sees others' private
    // lines and role 234 does not.
    const bool shown = toSelf || !f.Private || (FSession->Role > 234 && !f.AutoReply);
    if (!shown) return;
    const std::string line =
        FormatChatLine(senderName, targetName, message, f.SenderId, f.TargetId, FSession->UserId, senderRole,
                       senderVip, targetRole, targetVip, senderSeal, targetSeal, f.Private != 0);
    if (toSelf) {
        Show(line, ViewPanePrivate, ViewCategoryToSelf);
        // An automatic answer gets none back.
        if (!f.AutoReply) View().OnPrivateChat(f.SenderId, TerminateShortString(f.SenderName), f.Private);
        return;
    }
    Show(line, ViewPanePublic, ViewCategoryOthersChat);
}

void TMessageHandler::Handle(TRoomNoticeFrame& f, TBytes bytes)
{
    Show(FormatRoomNotice(ReadTailText(bytes.data(), bytes.size()), f.PublisherName.View(), f.PublisherId),
         ViewPanePrivate, ViewCategoryOrdinary);
}

void TMessageHandler::Handle(TLoudspeakerFrame& f, TBytes)
{
    // The sender id is read signed: 0 or less is the system.
    View().ShowHorn(FormatLoudspeaker(f.SenderName.View(), f.Message.View(), static_cast<int32_t>(f.SenderId),
                                      f.RoomId, f.SenderSeal, f.SenderRole, f.SenderVip, f.PartnerCode, f.Kind)
                        .c_str());
}

void TMessageHandler::Handle(TServerTextFrame&, TBytes bytes)
{
    const std::string_view text = ReadTailText(bytes.data(), bytes.size());
    // Empty text shows nothing; anything else is marked as foreign text before it is shown.
    if (!text.empty()) Show(MarkForeignText(text), ViewPanePrivate, ViewCategoryOrdinary);
}

void TMessageHandler::Handle(TSystemNoticeFrame& f, TBytes)
{
    const std::string_view text = f.Text.View();
    // An empty notice is skipped; otherwise the formatted notice goes to the horn display.
    if (!text.empty()) View().ShowHorn(FormatSystemNotice(text).c_str());
}
