#include "client/chat/ChatRoomActions.h"

#include "client/pickers/CatalogueMenus.h"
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

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr uint32_t GuestSilenceMs = 9999;
constexpr uint32_t MinLineGapMs = 300;
constexpr uint32_t MinShakeGapMs = 9999;
constexpr int VipFeatureLevel = 1009;
constexpr int SuperRole = 255;
constexpr int NoticeRole = 30;
constexpr int NoticeAnywayRole = 234;
constexpr int NotifyMenuRole = 236;
constexpr int SystemNoticeRole = 235;
constexpr int ShakeRole = 9;

bool IsBlank(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) > ' ') return false;
    return true;
}

}  // namespace

TChatRoomActions::TChatRoomActions(TframeChatView& frame, IClientEngine** engine, IChatFrameHost& host,
                                   TColorWordManager& colorWords, TfrmEmotion* picker, QObject* parent)
    : QObject(parent),
      OnErrorBox([&frame](const QString& text, const QString& caption) {
          QMessageBox::critical(frame.window(), caption, text);
      }),
      EditReplies([this](TReply& replies) { return RunReplyEditor(replies); }),
      FFrame(frame),
      FFrameAlive(&frame),
      FEngine(engine),
      FHost(host),
      FColorWords(colorWords),
      FPicker(picker)
{
    FillAutoReplyMenu();
    FColorWords.LoadColorWords(ColorWordFolderPath());
    FillColorWordMenu(FColorWords, *FFrame.popColorWord());
    FillQuickReplyMenu();
    ConnectFrame();
}

TChatRoomActions::~TChatRoomActions()
{
    if (FPicker && FPickerUsed) FPicker->SetReceiver(nullptr);
    if (!FFrameAlive) return;
    FFrame.OnSendChat = nullptr;
    FFrame.hceChat()->OnEnterChat = nullptr;
    for (THtmlChatView* view : {FFrame.hcvPublic(), FFrame.hcvPrivate()}) {
        view->OnSelect = nullptr;
        view->OnSelectToChat = nullptr;
        view->OnSelectToGift = nullptr;
        view->OnFindinUserList = nullptr;
    }
}

void TChatRoomActions::ConnectFrame()
{
    FFrame.OnSendChat = [this](int64_t id, const std::string& name, bool whisper, bool autoReply,
                               const std::string& html) { SendChat(id, name, whisper, autoReply, html); };
    FFrame.hceChat()->OnEnterChat = [this](THtmlChatEdit*) { SendAction(); };
    ConnectView(FFrame.hcvPublic());
    ConnectView(FFrame.hcvPrivate());

    connect(FFrame.btnSendMsg(), &QPushButton::clicked, this, &TChatRoomActions::SendAction);
    connect(FFrame.btnAutoReply(), &QPushButton::clicked, this, &TChatRoomActions::btnAutoReplyClick);
    connect(FFrame.popAutoReply(), &QMenu::triggered, this, &TChatRoomActions::popAutoReplyClick);
    connect(FFrame.popShortCutReply(), &QMenu::triggered, this, &TChatRoomActions::popShortCutReplyClick);
    connect(FFrame.btnVIPEmotion(), &QToolButton::clicked, this,
            [this] { FFrame.popColorWord()->popup(QCursor::pos()); });
    connect(FFrame.popColorWord(), &QMenu::triggered, this, &TChatRoomActions::popColorWordClick);
    connect(FFrame.btnSelectEmotion(), &QToolButton::clicked, this, &TChatRoomActions::btnSelectEmotionClick);
    connect(FFrame.btnLaba(), &QToolButton::clicked, this, &TChatRoomActions::btnLabaClick);
    connect(FFrame.popNotify(), &QMenu::aboutToShow, this, [this] {
        const TSessionRecord* self = Self();
        FFrame.miSendSystem()->setVisible(self && self->Role >= SystemNoticeRole);
    });
    connect(FFrame.miLaba(), &QAction::triggered, this, &TChatRoomActions::miLabaClick);
    connect(FFrame.miSendSystem(), &QAction::triggered, this, &TChatRoomActions::miSendSystemClick);
    connect(FFrame.btnShakeSomeBody(), &QToolButton::clicked, this, &TChatRoomActions::btnShakeSomeBodyClick);
    connect(FFrame.btnBet(), &QToolButton::clicked, this, &TChatRoomActions::btnBetClick);
    connect(FFrame.btnFavorites(), &QToolButton::clicked, this, &TChatRoomActions::btnFavoritesClick);
    connect(FFrame.btnRoomNotice(), &QToolButton::clicked, this, &TChatRoomActions::btnRoomNoticeClick);
    connect(FFrame.miIconInfo(), &QAction::triggered, this, [this] { FHost.OpenIconLegend(); });
}

void TChatRoomActions::ConnectView(THtmlChatView* view)
{
    view->OnSelect = [this](THtmlChatView* sender, const std::string& target) { LinkSelected(sender, target); };
    view->OnSelectToChat = [this](THtmlChatView*, int id, const std::string& name) {
        if (id != OwnId()) FFrame.AddTarget(id, name);
    };
    view->OnSelectToGift = [this](THtmlChatView*, int id, const std::string& name) {
        if (id != OwnId()) FHost.SelectGiftReceiver(id, name);
    };
    view->OnFindinUserList = [this](THtmlChatView*, int id, const std::string&) { FHost.SelectUser(id); };
}

IClientEngine* TChatRoomActions::Engine() const
{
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

void TChatRoomActions::ShowRoomMessage(std::string_view text)
{
    FFrame.ShowChatHtml(FormatSystemMessage(text), false, 0);
}

bool TChatRoomActions::HasVipFeatures()
{
    const TSessionRecord* self = Self();
    if (!self) return false;
    if (self->VipLevel > VipFeatureLevel) return true;
    ShowRoomMessage(FrameText(TFrameText::VipOnly));
    return false;
}

void TChatRoomActions::RoomEntered()
{
    FEnteredTick = TickCount();
}

bool TChatRoomActions::SignedIn() const
{
    const TSessionRecord* self = Self();
    return self && self->UserId != 0;
}

void TChatRoomActions::SendAction()
{
    const TSessionRecord* self = Self();
    // Without a signed-in room nothing could arrive: the line stays in the edit.
    if (!SignedIn()) {
        FFrame.ShowSystemMessage(FrameText(TFrameText::NotConnected));
        return;
    }
    const uint32_t now = TickCount();
    if (self->ChatBanned) {
        FFrame.ShowSystemMessage(FrameText(TFrameText::ChatBanned));
        return;
    }
    if (self->Role <= 1 && now - FEnteredTick <= GuestSilenceMs) {
        FFrame.ShowSystemMessage(FrameText(TFrameText::GuestWait));
        return;
    }
    if (FLastSend && now - *FLastSend < MinLineGapMs) {
        FFrame.ShowSystemMessage(FrameText(TFrameText::TooFast));
        return;
    }
    THtmlChatEdit& edit = *FFrame.hceChat();
    try {
        if (edit.TextLength() > edit.MaxLength()) {
            if (OnErrorBox) OnErrorBox(QStringLiteral("您输入的字数超过最大字符限制！"), QStringLiteral("错误"));
            return;
        }
    } catch (const EChatConvertError& error) {
        // A picture that is no emotion: the line stays in the edit.
        WriteLog(error.what());
        return;
    }
    FLastSend = now;
    FFrame.Send();
}

void TChatRoomActions::SendChat(int64_t targetId, const std::string& targetName, bool whisper, bool autoReply,
                                const std::string& html)
{
    if (IsBlank(html)) return;
    IClientEngine* engine = Engine();
    const TSessionRecord* self = Self();
    const TRoomRecord* room = Room();
    if (!engine || !self || !room) return;
    if (!SignedIn()) {
        ShowRoomMessage(FrameText(TFrameText::NotConnected));
        return;
    }
    const bool super = self->Role == SuperRole;
    if (whisper && !room->AllowPrivateChat && !super) {
        ShowRoomMessage(FrameText(TFrameText::NoPrivateChat));
        return;
    }
    if (!whisper && !room->AllowPublicChat && !super) {
        ShowRoomMessage(FrameText(TFrameText::NoPublicChat));
        return;
    }
    engine->SendChat(static_cast<uint32_t>(targetId), targetName.c_str(), whisper ? 1 : 0, autoReply ? 1 : 0,
                     html.c_str());
}

void TChatRoomActions::AnswerPrivateChat(int64_t senderId, const std::string& senderName)
{
    if (!FFrame.AutoReplyOn() || FFrame.AutoReplyText().empty()) return;
    SendChat(senderId, senderName, false, true,
             WrapInFontStyle(FFrame.hceChat()->FontStyle(), FFrame.AutoReplyText()));
}

void TChatRoomActions::FillAutoReplyMenu()
{
    QMenu& menu = *FFrame.popAutoReply();
    FillReplyMenu(FAutoReplies, menu);
    // A chosen answer is switched off again by choosing it once more.
    for (QActionGroup* group : menu.findChildren<QActionGroup*>(QString(), Qt::FindDirectChildrenOnly))
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
}

void TChatRoomActions::FillQuickReplyMenu()
{
    FillReplyMenu(FQuickReplies, *FFrame.popShortCutReply());
}

bool TChatRoomActions::RunReplyEditor(TReply& replies)
{
    TSecureWebProfile& profile = FFrame.hceChat()->WebProfile();
    QPointer<TframeChatView> frame(&FFrame);
    TfrmEmotion* picker = FPicker;
    TfrmReplyEdit editor(
        replies,
        [&profile, frame, picker](const std::string& text) {
            return ExecuteReplyInput(std::make_unique<TReplyChatEditor>(profile), picker,
                                     frame ? frame->window() : nullptr, text);
        },
        FFrame.window());
    return editor.exec() == QDialog::Accepted;
}

void TChatRoomActions::btnAutoReplyClick()
{
    if (!HasVipFeatures()) return;
    if (FFrame.AutoReplyTag() == 1) {
        FFrame.popAutoReply()->popup(QCursor::pos());
        return;
    }
    FFrame.CancelAutoReply();
}

void TChatRoomActions::popAutoReplyClick(QAction* item)
{
    const int position = item->data().toInt();
    if (position == kEditRepliesItem) {
        if (EditReplies && EditReplies(FAutoReplies)) FillAutoReplyMenu();
        return;
    }
    if (item->isChecked())
        FFrame.SetAutoReply(true, FAutoReplies.ReplyText(position));
    else
        FFrame.SetAutoReply(false, std::string());
}

void TChatRoomActions::popShortCutReplyClick(QAction* item)
{
    const int position = item->data().toInt();
    if (position == kEditRepliesItem) {
        if (EditReplies && EditReplies(FQuickReplies)) FillQuickReplyMenu();
        return;
    }
    FFrame.hceChat()->SetHtml(ExpandEmotions(FQuickReplies.ReplyText(position)));
    SendAction();
}

void TChatRoomActions::popColorWordClick(QAction* item)
{
    const TRoomRecord* room = Room();
    if (!room) return;
    if (!room->ColorWords) {
        ShowRoomMessage(FrameText(TFrameText::ColorWordsOff));
        return;
    }
    FFrame.SendSilent("\\ColorWord" + std::to_string(item->data().toInt() + 1));
}

void TChatRoomActions::btnSelectEmotionClick()
{
    if (!FPicker) return;
    QPointer<TChatRoomActions> self(this);
    FPickerUsed = true;
    FPicker->SetReceiver([self](const std::string& fileName, const std::string& tabNumber) {
        if (self) self->EmotionChosen(fileName, tabNumber);
    });
    FPicker->ShowAt(FFrame.EmotionPressPoint());
}

void TChatRoomActions::EmotionChosen(const std::string& fileName, const std::string& tabNumber)
{
    const TSessionRecord* self = Self();
    if (!self) return;
    if (!MayUseEmotion(self->Role, self->VipLevel, tabNumber)) {
        FFrame.ShowSystemMessage(VipEmotionRefusal());
        return;
    }
    FFrame.hceChat()->InsertImage(EmotionFolderPath(), FromGbk(fileName));
}

void TChatRoomActions::btnLabaClick()
{
    const TSessionRecord* self = Self();
    if (!self) return;
    if (self->Role < NotifyMenuRole) {
        miLabaClick();
        return;
    }
    FFrame.popNotify()->popup(QCursor::pos());
}

void TChatRoomActions::miLabaClick()
{
    if (HasVipFeatures()) FHost.OpenLoudspeaker();
}

void TChatRoomActions::miSendSystemClick()
{
    const TSessionRecord* self = Self();
    if (self && self->Role >= SystemNoticeRole) FHost.OpenSystemNotice();
}

void TChatRoomActions::btnShakeSomeBodyClick()
{
    const TSessionRecord* self = Self();
    IClientEngine* engine = Engine();
    if (!self || !engine) return;
    if (self->Role <= ShakeRole) {
        ShowRoomMessage(FrameText(TFrameText::NoShakeRight));
        return;
    }
    const int64_t target = FFrame.TargetId();
    if (target <= 0) {
        ShowRoomMessage(FrameText(TFrameText::ChooseValidUser));
        return;
    }
    const uint32_t now = TickCount();
    if (FLastShake && now - *FLastShake <= MinShakeGapMs) {
        ShowRoomMessage(FrameText(TFrameText::ShakeTooOften));
        return;
    }
    FLastShake = now;
    ShowRoomMessage(ShakeSentText(FFrame.TargetName(), target));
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
    const bool other = link.UserId > 0 && link.UserId != own;
    IClientEngine* engine = Engine();
    THtmlChatView& privateView = *FFrame.hcvPrivate();
    switch (link.Kind) {
    case TLinkKind::User:
        if (other) FHost.LocateUser(link.UserId);
        break;
    case TLinkKind::VideoAnswer:
        if (other && engine && link.Accept) engine->AnswerVideo(static_cast<uint32_t>(link.UserId), *link.Accept ? 1 : 0);
        privateView.ElementToText(QStringLiteral("action_%1").arg(link.UserId));
        break;
    case TLinkKind::Mic:
    case TLinkKind::MicArrow:
        if (other && engine) engine->RequestVideo(static_cast<uint32_t>(link.UserId));
        if (link.Kind == TLinkKind::MicArrow && link.Tick)
            privateView.EmptyElement(QStringLiteral("need_arrow_%1").arg(*link.Tick));
        break;
    case TLinkKind::Other:
        break;
    }
}
