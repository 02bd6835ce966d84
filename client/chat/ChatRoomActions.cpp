/*
 * Acts as the room's send policy and as the handler of the chat frame's tool buttons and links.
 * The constructor loads the colour words, hands them to the frame, and registers itself as the
 * frame's policy and reply-editor callback. The destructor takes both back, but only while the
 * frame still exists. Every engine call reads the room window's engine variable again, so no
 * engine means the action does nothing. Rights are checked against the member's role and VIP
 * level. Refusals appear in the frame as room or system messages.
 */
#include "client/chat/ChatRoomActions.h"

#include "client/chat/ChatFrameHost.h"
#include "client/chat/ChatFrameTexts.h"
#include "client/chat/ChatText.h"
#include "client/chat/ChatViewFrame.h"
#include "client/catalogues/ColorWordManager.h"
#include "client/pickers/EmotionForm.h"
#include "client/catalogues/EmotionManager.h"
#include "client/chat/HtmlChatEdit.h"
#include "client/chat/HtmlChatView.h"
#include "client/chat/LinkTarget.h"
#include "client/chat/ReplyChatEditor.h"
#include "client/pickers/ReplyEditForm.h"
#include "engine/ClientEngineInf.h"
#include "shared/APIUtils.h"
#include "shared/FormatInfo.h"
#include "shared/GbkText.h"
#include "shared/TickClock.h"

#include <QDialog>
#include <QPointer>

namespace {

// A second shake within this many milliseconds of the last one is refused.
constexpr uint32_t MinShakeGapMs = 9999;
constexpr int VipFeatureLevel = 1009;
constexpr int ChatMaxLength = 700;
constexpr int NoticeRole = 30;
constexpr int NoticeAnywayRole = 234;
constexpr int NotifyMenuRole = 236;
constexpr int SystemNoticeRole = 235;
constexpr int ShakeRole = 9;

}  // namespace

TChatRoomActions::TChatRoomActions(TframeChatView& frame, IClientEngine** engine, IChatFrameHost& host,
                                   TColorWordManager& colorWords, TfrmEmotion* picker, QObject* parent)
    : QObject(parent),
      FFrame(frame),
      FFrameAlive(&frame),
      FEngine(engine),
      FHost(host),
      FColorWords(colorWords),
      FPicker(picker)
{
    // This has an effect only the first time a given manager is loaded, so several rooms can share
    // one manager.
    FColorWords.LoadColorWords(ColorWordFolderPath());
    FFrame.SetColorWords(FColorWords);
    ConnectFrame();
}

TChatRoomActions::~TChatRoomActions()
{
    // The picker may be shared, so its receiver is cleared only when this object set one.
    if (FPicker && FPickerUsed) FPicker->SetReceiver(nullptr);
    // FFrame is a plain reference. The QPointer tells whether the frame has already been
    // destroyed, in which case nothing is undone on it.
    if (!FFrameAlive) return;
    FFrame.SetSendPolicy(nullptr);
    FFrame.EditReplies = nullptr;
}

void TChatRoomActions::ConnectFrame()
{
    FFrame.SetSendPolicy(this);
    FFrame.EditReplies = [this](TReply& replies) { return RunReplyEditor(replies); };
    connect(&FFrame, &TframeChatView::linkClicked, this, &TChatRoomActions::LinkSelected);
    connect(&FFrame, &TframeChatView::giftReceiverChosen, this,
            [this](int64_t id, const std::string& name) { FHost.SelectGiftReceiver(id, name); });
    connect(&FFrame, &TframeChatView::findUserChosen, this, [this](int64_t id) { FHost.SelectUser(id); });

    connect(&FFrame, &TframeChatView::autoReplyClicked, this, &TChatRoomActions::btnAutoReplyClick);
    connect(&FFrame, &TframeChatView::emotionClicked, this, &TChatRoomActions::btnSelectEmotionClick);
    connect(&FFrame, &TframeChatView::loudspeakerClicked, this, &TChatRoomActions::btnLabaClick);
    connect(&FFrame, &TframeChatView::loudspeakerChosen, this, &TChatRoomActions::miLabaClick);
    connect(&FFrame, &TframeChatView::systemNoticeChosen, this, &TChatRoomActions::miSendSystemClick);
    connect(&FFrame, &TframeChatView::shakeClicked, this, &TChatRoomActions::btnShakeSomeBodyClick);
    connect(&FFrame, &TframeChatView::diceClicked, this, &TChatRoomActions::btnBetClick);
    connect(&FFrame, &TframeChatView::favouriteClicked, this, &TChatRoomActions::btnFavoritesClick);
    connect(&FFrame, &TframeChatView::roomNoticeClicked, this, &TChatRoomActions::btnRoomNoticeClick);
    connect(&FFrame, &TframeChatView::iconLegendChosen, this, [this] { FHost.OpenIconLegend(); });
}

IClientEngine* TChatRoomActions::Engine() const
{
    // The variable is read again on each call, so a replaced or cleared engine is seen at once. A
    // null variable or a null engine both give nullptr.
    return FEngine ? *FEngine : nullptr;
}

const TSessionRecord* TChatRoomActions::Self() const
{
    IClientEngine* engine = Engine();
    return engine ? engine->GetSelf() : nullptr;
}

const TRoomRecord* TChatRoomActions::Room() const
{
    IClientEngine* engine = Engine();
    return engine ? engine->GetRoom() : nullptr;
}

int64_t TChatRoomActions::OwnId() const
{
    const TSessionRecord* self = Self();
    return self ? static_cast<int64_t>(self->UserId) : 0;
}

bool TChatRoomActions::HasVipFeatures()
{
    const TSessionRecord* self = Self();
    // With no member record, the refusal is silent: no message is shown.
    if (!self) return false;
    if (self->VipLevel > VipFeatureLevel) return true;
    FFrame.ShowRoomMessage(FrameText(TFrameText::VipOnly));
    return false;
}

void TChatRoomActions::RoomEntered()
{
    FEnteredTick = TickCount();
}

uint32_t TChatRoomActions::SinceEntered() const
{
    // Unsigned subtraction stays correct when the tick counter wraps. Example: entered at
    // 0xFFFFFF00 and now 0x100 gives 0x200, which is 512 ms. Before RoomEntered has run, this is
    // the raw tick count.
    return TickCount() - FEnteredTick;
}

std::optional<uint32_t> TChatRoomActions::SinceLastLine() const
{
    // This is empty until the first line has been accepted.
    if (!FLastSend) return std::nullopt;
    return TickCount() - *FLastSend;
}

void TChatRoomActions::LineAccepted()
{
    FLastSend = TickCount();
}

int TChatRoomActions::MaxLength() const
{
    return ChatMaxLength;
}

void TChatRoomActions::Deliver(int64_t targetId, const std::string& targetName, bool whisper, bool autoReply,
                               const std::string& html)
{
    // With no engine the line is dropped silently. The target id is narrowed to 32 bits.
    if (IClientEngine* engine = Engine())
        engine->SendChat(static_cast<uint32_t>(targetId), targetName.c_str(), whisper ? 1 : 0, autoReply ? 1 : 0,
                         html.c_str());
}

bool TChatRoomActions::RunReplyEditor(TReply& replies)
{
    TSecureWebProfile& profile = FFrame.hceChat()->WebProfile();
    // The frame is held through a QPointer, so if the frame is gone when the editor's input runs,
    // the input gets no parent window. The profile is captured by reference and must outlive the
    // editor.
    QPointer<TframeChatView> frame(&FFrame);
    TfrmEmotion* picker = FPicker;
    TfrmReplyEdit editor(
        replies,
        [&profile, frame, picker](const std::string& text) {
            return ExecuteReplyInput(std::make_unique<TReplyChatEditor>(profile), picker,
                                     frame ? frame->window() : nullptr, text);
        },
        FFrame.window());
    // True only when the member confirms the dialog.
    return editor.exec() == QDialog::Accepted;
}

void TChatRoomActions::btnAutoReplyClick()
{
    if (!HasVipFeatures()) return;
    // Tag 1 offers the list of replies; any other tag cancels the current auto reply.
    if (FFrame.AutoReplyTag() == 1) {
        FFrame.OfferAutoReplies();
        return;
    }
    FFrame.CancelAutoReply();
}

void TChatRoomActions::btnSelectEmotionClick(QPoint pressedAt)
{
    if (!FPicker) return;
    // The receiver holds a QPointer to this object, so a choice that arrives after this object is
    // destroyed is ignored.
    QPointer<TChatRoomActions> self(this);
    // Recorded so the destructor clears the receiver set here.
    FPickerUsed = true;
    FPicker->SetReceiver([self](const std::string& fileName, const std::string& tabNumber) {
        if (self) self->EmotionChosen(fileName, tabNumber);
    });
    FPicker->ShowAt(pressedAt);
}

void TChatRoomActions::EmotionChosen(const std::string& fileName, const std::string& tabNumber)
{
    const TSessionRecord* self = Self();
    if (!self) return;
    if (!MayUseEmotion(self->Role, self->VipLevel, tabNumber)) {
        FFrame.ShowSystemMessage(VipEmotionRefusal());
        return;
    }
    FFrame.InsertEmotion(EmotionFolderPath(), FromGbk(fileName));
}

void TChatRoomActions::btnLabaClick()
{
    const TSessionRecord* self = Self();
    if (!self) return;
    // Members below the menu role go straight to the loudspeaker, which still needs the VIP level.
    if (self->Role < NotifyMenuRole) {
        miLabaClick();
        return;
    }
    FFrame.OfferNotices(self->Role >= SystemNoticeRole);
}

void TChatRoomActions::miLabaClick()
{
    if (HasVipFeatures()) FHost.OpenLoudspeaker();
}

void TChatRoomActions::miSendSystemClick()
{
    // The role is checked again because this slot also runs from the frame's menu signal.
    const TSessionRecord* self = Self();
    if (self && self->Role >= SystemNoticeRole) FHost.OpenSystemNotice();
}

void TChatRoomActions::btnShakeSomeBodyClick()
{
    const TSessionRecord* self = Self();
    IClientEngine* engine = Engine();
    if (!self || !engine) return;
    // The checks run in a fixed order: the shake right first, then a valid target, then the
    // pacing. Only the first failing check shows its message.
    if (self->Role <= ShakeRole) {
        FFrame.ShowRoomMessage(FrameText(TFrameText::NoShakeRight));
        return;
    }
    const int64_t target = FFrame.TargetId();
    if (target <= 0) {
        FFrame.ShowRoomMessage(FrameText(TFrameText::ChooseValidUser));
        return;
    }
    const uint32_t now = TickCount();
    // Worked example: with the last shake at 1000, a shake at 10999 is refused (gap 9999) and one
    // at 11000 goes out. The first shake always goes out.
    if (FLastShake && now - *FLastShake <= MinShakeGapMs) {
        FFrame.ShowRoomMessage(FrameText(TFrameText::ShakeTooOften));
        return;
    }
    // The time is stored only when a shake actually goes out, so refused clicks do not restart the
    // wait.
    FLastShake = now;
    FFrame.ShowRoomMessage(ShakeSentText(FFrame.TargetName(), target));
    engine->ShakeWindow(static_cast<uint32_t>(target));
    FHost.StartShake();
}

void TChatRoomActions::btnBetClick()
{
    IClientEngine* engine = Engine();
    if (engine && HasVipFeatures()) engine->ThrowDice(1);
}

void TChatRoomActions::btnFavoritesClick()
{
    if (IClientEngine* engine = Engine()) engine->AddFavourite();
}

void TChatRoomActions::btnRoomNoticeClick()
{
    const TSessionRecord* self = Self();
    const TRoomRecord* room = Room();
    if (!self || !room) return;
    // Roles below 30 may never post notices. When the room turns temporary notices off, only roles
    // above 234 may still post them.
    if (self->Role < NoticeRole) {
        FFrame.ShowSystemMessage(FrameText(TFrameText::NoNoticeRight));
        return;
    }
    if (!room->AllowTempNotices && self->Role <= NoticeAnywayRole) {
        FFrame.ShowSystemMessage(FrameText(TFrameText::NoticesOff));
        return;
    }
    FHost.OpenRoomNotice();
}

void TChatRoomActions::LinkSelected(THtmlChatView*, const std::string& target)
{
    const TLinkTarget link = ParseLinkTarget(target);
    const int64_t own = OwnId();
    // Links to the member's own id or to a non-positive id trigger no user or video action.
    const bool other = link.UserId > 0 && link.UserId != own;
    IClientEngine* engine = Engine();
    THtmlChatView& privateView = *FFrame.hcvPrivate();
    switch (link.Kind) {
    case TLinkKind::User:
        if (other) FHost.LocateUser(link.UserId);
        break;
    case TLinkKind::VideoAnswer:
        // The engine answers only when the link carries an accept flag. The action element is
        // still turned into text in every case, even for the member's own id.
        if (other && engine && link.Accept) engine->AnswerVideo(static_cast<uint32_t>(link.UserId), *link.Accept ? 1 : 0);
        privateView.ElementToText(QStringLiteral("action_%1").arg(link.UserId));
        break;
    case TLinkKind::Mic:
    case TLinkKind::MicArrow:
        if (other && engine) engine->RequestVideo(static_cast<uint32_t>(link.UserId));
        // Only an arrow link that carries a tick empties its "need_arrow_<tick>" element.
        if (link.Kind == TLinkKind::MicArrow && link.Tick)
            privateView.EmptyElement(QStringLiteral("need_arrow_%1").arg(*link.Tick));
        break;
    case TLinkKind::Other:
        break;
    }
}
