// Handlers of the mics, the watching of private mics and the outcomes of room
// management.
#include "engine/MessageHandler.h"

#include <exception>

#include "protocol/FrameBuilder.h"
#include "protocol/FrameReader.h"
#include "engine/MessageTexts.h"
#include "shared/APIUtils.h"
#include "shared/FormatInfo.h"
#include "shared/FormatString.h"

namespace {

// Mic type 1 is the public mic. The mic-changed handler treats any larger type as private, and a
// video request is ignored while the own MicType is 1 or less.
constexpr int16_t PublicMic = 1;

// A text of a table indexed by a received code; empty outside the table.
template <std::size_t N>
const std::string& TableText(const std::string (&table)[N], int64_t code)
{
    // A single static empty string lets out-of-range codes, negative ones included, return a
    // reference that outlives the call. For example, with N = 7, a code of 7 or -1 yields this
    // empty text.
    static const std::string none;
    return code >= 0 && code < static_cast<int64_t>(N) ? table[code] : none;
}

}  // namespace

// ---------------------------------------------------------------- mics

void TMessageHandler::HandleMicList(TBytes bytes, bool skipOwn)
{
    IUserManager& users = Users();
    // Records follow the frame's fixed part. An update (skipOwn) leaves out the own user's entry.
    // Entries for members unknown to the user manager are dropped, because both view calls need
    // the member's role and VIP level.
    for (TMicEntry& e : ReadTailRecords<TMicEntry>(bytes.data(), bytes.size())) {
        if (skipOwn && IsOwn(e.UserId)) continue;
        const TUserRecord* user = users.Find(e.UserId);
        if (!user) continue;
        const char* name = TerminateShortString(e.Name);
        // The member's mic state is reported before the slot opens. A first argument of 0 marks a
        // slot not belonging to the own user; the mic-changed handler passes 1 for the own target.
        View().OnUserMicChanged(e.UserId, name, user->Role, user->VipLevel, e.MicType);
        View().OnMicOpened(0, e.UserId, name, user->Role, user->VipLevel, e.MicType, e.MicIndex, e.MediaIp1,
                           e.MediaIp2, e.MediaPort);
    }
}

void TMessageHandler::Handle(TMicListFrame&, TBytes bytes) { HandleMicList(bytes, false); }
void TMessageHandler::Handle(TMicListUpdateFrame&, TBytes bytes) { HandleMicList(bytes, true); }

void TMessageHandler::Handle(TMicChangedFrame& f, TBytes)
{
    // An unknown target ends the handler, since its record's role, VIP level and MicType are used
    // below.
    TUserRecord* target = Users().Find(f.TargetId);
    if (!target) return;
    const TMessageTexts& t = MessageTexts();
    const bool ownTarget = IsOwn(f.TargetId);
    const bool ownOperator = IsOwn(f.OperatorId);
    const std::string_view operatorName = f.OperatorName.View();
    const std::string_view targetName = f.TargetName.View();

    // 1. The announcement.
    std::string notice;
    // Four cases pick the announcement. The own user switching themselves gets a system line
    // naming "You". Another member switching themselves gets the private-mic notice. An invitation
    // with the own user on either side gets a system line with "You" on that side. An invitation
    // between two others gets the private-mic notice.
    if (f.OperatorId == f.TargetId && ownTarget) {
        notice = FormatSystemMessage(
            FormatString(t.OwnMicSwitch, {t.You, MicTypeName(f.OldMicType), MicTypeName(f.NewMicType)}));
    } else if (f.OperatorId == f.TargetId) {
        // Operator and target are the same member here, so the operator's name is the target's
        // name.
        notice = FormatPrivateMicNotice(f.OperatorId, operatorName, FSession->VipLevel, f.NewMicType);
    } else if (ownTarget || ownOperator) {
        // NameAndId escapes the name, while t.You is inserted as is. MicInvited takes target,
        // operator and mic type in that order.
        const std::string who = ownTarget ? t.You : NameAndId(targetName, f.TargetId);
        const std::string by = ownOperator ? t.You : NameAndId(operatorName, f.OperatorId);
        notice = FormatSystemMessage(FormatString(t.MicInvited, {who, by, MicTypeName(f.NewMicType)}));
    } else {
        notice = FormatPrivateMicNotice(f.TargetId, targetName, FSession->VipLevel, f.NewMicType);
    }
    // The private-mic announcement is empty for mic types it does not announce.
    if (!notice.empty()) Show(notice, ViewPanePrivate, ViewCategoryOrdinary);

    const char* name = TerminateShortString(f.TargetName);
    if (f.NewMicType == PublicMic) {
        // 2. A public slot: whoever showed in it and the member's private display go first.
        View().OnMicClosed(-1, f.MicIndex);
        View().OnMicClosed(static_cast<int32_t>(f.TargetId), -1);
        View().OnMicOpened(ownTarget ? 1 : 0, f.TargetId, name, target->Role, target->VipLevel, f.NewMicType,
                           f.MicIndex, f.MediaIp1, f.MediaIp2, f.MediaPort);
        if (ownTarget) {
            // The session mirrors the own slot and media endpoint. The video-request handler later
            // reads MicType from here.
            FSession->MicIndex = f.MicIndex;
            FSession->MicType = f.NewMicType;
            FSession->MediaIp1 = f.MediaIp1;
            FSession->MediaIp2 = f.MediaIp2;
            FSession->MediaPort = f.MediaPort;
        }
    } else if (f.NewMicType > PublicMic) {
        // 3. A private mic: another member's is opened only for viewers.
        View().OnMicClosed(static_cast<int32_t>(f.TargetId), -1);
        // Another member's private mic is opened elsewhere, by the private-mic-opened frame and
        // accepted video answers. The own session stores MicIndex -1 because a private mic has no
        // slot.
        if (ownTarget) {
            View().OnMicOpened(1, f.TargetId, name, target->Role, target->VipLevel, f.NewMicType, f.MicIndex,
                               f.MediaIp1, f.MediaIp2, f.MediaPort);
            FSession->MicType = f.NewMicType;
            FSession->MicIndex = -1;
            FSession->MediaIp1 = f.MediaIp1;
            FSession->MediaIp2 = f.MediaIp2;
            FSession->MediaPort = f.MediaPort;
        }
    }
    // 4.
    target->MicType = f.NewMicType;
    View().OnUserMicChanged(f.TargetId, name, target->Role, target->VipLevel, f.NewMicType);
}

void TMessageHandler::Handle(TMicLeftFrame& f, TBytes)
{
    const TMessageTexts& t = MessageTexts();
    const std::string operatorName(f.OperatorName.View());
    const std::string targetName(f.TargetName.View());
    const bool ownTarget = IsOwn(f.TargetId);
    // OperatorId is signed. Only a non-negative value is compared with user ids; -2 and -3 are
    // shown as the system further down.
    const bool ownOperator = f.OperatorId >= 0 && IsOwn(static_cast<uint32_t>(f.OperatorId));

    View().OnUserMicChanged(f.TargetId, TerminateShortString(f.TargetName), -1, -1, -1);
    if (ownTarget) {
        // The session and the user record return to "no mic": index and type -1, media endpoint
        // zeroed.
        FSession->MicIndex = -1;
        FSession->MicType = -1;
        FSession->MediaIp1 = 0;
        FSession->MediaIp2 = 0;
        FSession->MediaPort = 0;
    }
    if (TUserRecord* target = Users().Find(f.TargetId)) target->MicType = -1;

    std::string who = ownTarget ? t.You : NameAndId(targetName, f.TargetId);
    // -2 also appends the relogin words, but only to another member's name. The own user stays
    // plain "You".
    if (!ownTarget && f.OperatorId == -2) who += t.Relogin;
    std::string by;
    // The operator text is one of four: the target itself when it left on its own (reusing who,
    // relogin words included), "You", the system for -2 or -3, or name(id). For example, with
    // operator -2 and target 7 who is not the own user, who becomes name(7) plus the relogin text,
    // and by becomes the system text.
    if (f.OperatorId >= 0 && static_cast<uint32_t>(f.OperatorId) == f.TargetId)
        by = who;
    else if (ownOperator)
        by = t.You;
    else if (f.OperatorId == -2 || f.OperatorId == -3)
        by = t.System;
    else
        by = NameAndId(operatorName, f.OperatorId);

    // Reasons 1..8 pick their own format; any other value, 0 and negatives included, uses entry 0.
    // Lines involving the own user go to the private pane, all others to the public pane.
    const std::string& format = f.Reason >= 1 && f.Reason <= 8 ? t.MicLeftReason[f.Reason] : t.MicLeftReason[0];
    ShowSystem(FormatString(format, {who, by}), ownTarget || ownOperator ? ViewPanePrivate : ViewPanePublic,
               ViewCategoryOrdinary);
    // Read as signed, so that 0xFFFF reaches the view as -1, the private mic.
    View().OnMicClosed(static_cast<int32_t>(f.TargetId), static_cast<int16_t>(f.MicIndex));
}

void TMessageHandler::Handle(TMicRequestFailedFrame& f, TBytes)
{
    // Reason 0, unfilled reasons and out-of-range reasons all map to an empty text, and nothing is
    // shown.
    const std::string& text = TableText(MessageTexts().MicRequestFailed, f.Reason);
    if (!text.empty()) ShowSystem(text, ViewPanePrivate, ViewCategoryOrdinary);
}

void TMessageHandler::Handle(TMicInviteFailedFrame& f, TBytes)
{
    const std::string& text = TableText(MessageTexts().MicInviteFailed, f.Reason);
    if (!text.empty()) ShowSystem(text, ViewPanePrivate, ViewCategoryOrdinary);
}

// ---------------------------------------------------------------- private mic viewing

void TMessageHandler::Handle(TPrivateMicOpenedFrame& f, TBytes)
{
    // The own user's private mic is opened by the mic-changed handler instead. An unknown member
    // is dropped because the view needs its role and VIP level. A private mic opens at slot -1.
    if (IsOwn(f.UserId)) return;
    const TUserRecord* user = Users().Find(f.UserId);
    if (!user) return;
    View().OnMicOpened(0, f.UserId, TerminateShortString(f.Name), user->Role, user->VipLevel, f.MicType, -1,
                       f.MediaIp1, f.MediaIp2, f.MediaPort);
}

void TMessageHandler::Handle(TVideoRequestInFrame& f, TBytes)
{
    // The field is escaped before any early return. The raw copy feeds FormatVideoRequest, and the
    // view later receives the escaped field.
    const std::string requesterName = EscapeNameField(f.RequesterName);
    const int16_t ownMic = FSession->MicType;
    if (ownMic <= PublicMic) return;

    bool accept = false;
    // The low byte of the requester's role is checked first, and the listed role codes are
    // accepted on any private mic. Otherwise type 2 accepts everyone, type 3 accepts VIP levels of
    // 1000 and up (999 / 100 is 9, so refused), and type 4 leaves the request to the host.
    switch (f.Role & 0xFF) {
    case 50: case 60: case 70: case 235: case 255:
        accept = true;
        break;
    default:
        if (ownMic == 2)
            accept = true;
        else if (ownMic == 3)
            accept = f.VipLevel / 100 >= 10;
        else if (ownMic == 4) {
            // The host answers through the two links of the line; only such a
            // request can be answered.
            FVideoRequests.insert(f.RequesterId);
            Show(FormatVideoRequest(requesterName, f.RequesterId), ViewPanePrivate, ViewCategoryOrdinary);
            return;
        }
        break;
    }
    // Private mic types other than 2, 3 and 4 reach this point with accept still false.
    if (!accept) {
        // A request the rules turn down is refused at once rather than left waiting.
        Send(BuildVideoAnswer(*FSession, f.RequesterId, 0));
        return;
    }
    // After answer 1, the view learns the requester is now watching. The final argument is 1 here;
    // the viewer-leave handler passes 0.
    Send(BuildVideoAnswer(*FSession, f.RequesterId, 1));
    View().OnPrivateViewer(f.RequesterId, TerminateShortString(f.RequesterName), f.VipLevel,
                           static_cast<uint16_t>(f.Role), 1);
}

void TMessageHandler::Handle(TVideoAnswerInFrame& f, TBytes)
{
    // Only answers to the own user's requests are handled.
    if (!IsOwn(f.RequesterId)) return;
    // An error inside one of the view's calls is ignored and the rest goes on;
    // any other error ends the handler with its own log line.
    auto guarded = [](auto&& call) {
        try {
            call();
        } catch (const std::exception&) {
        }
    };
    try {
        const TMessageTexts& t = MessageTexts();
        // The text is formatted before any view call, so it is ready even if a guarded call fails.
        // On acceptance, the answerer's display is closed before the private mic opens at slot -1.
        const std::string text = FormatSystemMessage(FormatString(
            f.Accepted ? t.VideoAccepted : t.VideoRefused, {VisibleName(f.AnswererName.View()), f.AnswererId}));
        if (f.Accepted) {
            guarded([&] { View().OnMicClosed(static_cast<int32_t>(f.AnswererId), -1); });
            if (const TUserRecord* user = Users().Find(f.AnswererId)) {
                const char* name = TerminateShortString(f.AnswererName);
                guarded([&] {
                    View().OnMicOpened(0, f.AnswererId, name, user->Role, user->VipLevel, f.MicType, -1, f.MediaIp1,
                                       f.MediaIp2, f.MediaPort);
                });
            }
        }
        guarded([&] { Show(text, ViewPanePrivate, ViewCategoryOrdinary); });
    } catch (const std::exception& e) {
        WriteLog(std::string("DoAnsReqVideo4:") + e.what());
    }
}

// An empty name, zero levels and a final 0 tell the view the viewer has gone.
void TMessageHandler::Handle(TPrivateViewerLeaveInFrame& f, TBytes) { View().OnPrivateViewer(f.ViewerId, "", 0, 0, 0); }

void TMessageHandler::Handle(TPrivateViewerDropInFrame& f, TBytes)
{
    View().OnPrivateMicDropped(f.HostId, TerminateShortString(f.HostName));
}

// ---------------------------------------------------------------- management

void TMessageHandler::Handle(TUserKickedFrame& f, TBytes)
{
    const TMessageTexts& t = MessageTexts();
    const std::string_view operatorName = f.OperatorName.View();
    if (IsOwn(f.TargetId)) {
        // The room window tells the user and closes; nothing else changes.
        const std::string text = FormatString(t.KickedOwn, {VisibleName(operatorName), f.OperatorId});
        View().OnConnectionLost(text.c_str(), 0);
        return;
    }
    // For others, the line is built from three pieces: the target's name(id), "You" or the
    // operator's name(id), and the kind text. The kind text is empty for kind 0 or any kind
    // outside 0..3.
    const bool ownOperator = IsOwn(f.OperatorId);
    std::string text = FormatString(t.KickedBy, {VisibleName(f.TargetName.View()), f.TargetId});
    text += ownOperator ? t.KickedByOwn : NameAndId(operatorName, f.OperatorId);
    text += TableText(t.KickedKind, f.Kind);

    // Gifts are purged while the member is still registered, then the record and the view row are
    // removed. The line goes to the private pane only when the own user did the kick.
    PurgeGifts(f.TargetId);
    Users().Remove(f.TargetId);
    View().OnUserLeft(f.TargetId);
    ShowSystem(text, ownOperator ? ViewPanePrivate : ViewPanePublic, ViewCategoryEntrance);
}

void TMessageHandler::Handle(TRoomAlertFrame& f, TBytes)
{
    const TMessageTexts& t = MessageTexts();
    // The alert and the result are checked independently, so one frame can both close the room
    // window and show a refusal. Values not listed do nothing.
    if (f.Alert == 10)
        View().OnConnectionLost(t.SignedInElsewhere.c_str(), 0);
    else if (f.Alert == 4)
        View().OnConnectionLost(t.RoomClosed.c_str(), 0);
    if (f.Result == 3)
        ShowSystem(t.KickRefused, ViewPanePrivate, ViewCategoryOrdinary);
    else if (f.Result == 4)
        ShowSystem(t.BlackListRefused, ViewPanePrivate, ViewCategoryOrdinary);
}

void TMessageHandler::Handle(TPermissionDeniedFrame&, TBytes)
{
    ShowSystem(MessageTexts().PermissionDenied, ViewPanePrivate, ViewCategoryOrdinary);
}

void TMessageHandler::Handle(TChatBanChangedFrame& f, TBytes)
{
    // The record and the own session take the new flag before the line is shown. The view's ban
    // call comes last.
    if (TUserRecord* target = Users().Find(f.TargetId)) target->ChatBanned = f.Banned;
    if (IsOwn(f.TargetId)) FSession->ChatBanned = f.Banned;

    const TMessageTexts& t = MessageTexts();
    const std::string operatorName = VisibleName(f.OperatorName.View());
    const std::string targetName = VisibleName(f.TargetName.View());
    const bool banned = f.Banned != 0;
    std::string text;
    int32_t pane = ViewPanePrivate;
    // The operator test comes first, so when the own user bans themselves the "by own" text
    // appears. A lift between others names only the target.
    if (IsOwn(f.OperatorId)) {
        text = FormatString(banned ? t.BanByOwn : t.LiftByOwn, {targetName, f.TargetId});
    } else if (IsOwn(f.TargetId)) {
        text = FormatString(banned ? t.BanOfOwn : t.LiftOfOwn, {operatorName, f.OperatorId});
    } else {
        text = banned ? FormatString(t.BanOthers, {operatorName, f.OperatorId, targetName, f.TargetId})
                      : FormatString(t.LiftOthers, {targetName, f.TargetId});
        pane = ViewPanePublic;
    }
    ShowSystem(text, pane, ViewCategoryOrdinary);
    View().OnUserChatBan(f.TargetId, static_cast<int32_t>(f.Kind), f.Banned);
}

void TMessageHandler::Handle(TUserInfoFrame& f, TBytes)
{
    const TMessageTexts& t = MessageTexts();
    // Results other than 0, 1 and 2 show nothing.
    if (f.Result == 0)
        View().ShowUserInfo(f.MemberNumber, f.Points, f.Coins, f.Ip);
    else if (f.Result == 1)
        ShowSystem(t.UserInfoNotPermitted, ViewPanePrivate, ViewCategoryOrdinary);
    else if (f.Result == 2)
        ShowSystem(t.UserInfoGone, ViewPanePrivate, ViewCategoryOrdinary);
}

void TMessageHandler::Handle(TUserIpFrame& f, TBytes bytes)
{
    // Only answers to the own user's query are shown. For result 0, the trimmed location text
    // after the fixed part follows the masked IP.
    if (!IsOwn(f.RequesterId)) return;
    const TMessageTexts& t = MessageTexts();
    std::string text;
    if (f.Result == 0)
        text = FormatString(t.UserIpFound, {f.SubjectId, MaskIp(IpToText(f.Ip)),
                                            TrimBlanks(ReadTailText(bytes.data(), bytes.size()))});
    else if (f.Result == 1)
        text = FormatString(t.UserIpGone, {f.SubjectId});
    else if (f.Result == 2)
        text = FormatString(t.UserIpNoLocation, {f.SubjectId, MaskIp(IpToText(f.Ip))});
    ShowSystem(text, ViewPanePrivate, ViewCategoryOrdinary);
}

// Returns true only if the id was waiting, and the id is removed either way. A second call for the
// same requester therefore returns false.
bool TMessageHandler::TakeVideoRequest(uint32_t requesterId) { return FVideoRequests.erase(requesterId) > 0; }
