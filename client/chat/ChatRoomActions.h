// The room window's side of the chat frame: the checks that need the member's own record and
// the room's record before a line or a tool goes to the engine, the automatic answer to
// whispers, the quick-reply, auto-reply and colour-word menus, the emotion choice and the
// actions of the links in the chat views. It reaches the engine through the room window's
// engine variable, so a replaced engine is used at once, and asks the room window for what
// the frame does not own through IChatFrameHost.
//
// The room window wires a frame like this:
//   frame   = new TframeChatView(profile, masks, wordFilter, this);
//   actions = new TChatRoomActions(*frame, engineHelper.Engine(), *this, colorWords, picker, this);
//   OnRoomEntered           -> actions->RoomEntered(); when first shown: frame->hcvPublic()->Initialize()
//                              and frame->LoadFont(ChatFont)
//   ShowMessage, ShowColorWord lines -> frame->ShowChatHtml(html, pane == 1, category)
//   OnPrivateChat           -> actions->AnswerPrivateChat(sender id, sender name)
//   OnUserLeft              -> frame->RemoveTarget(id); OnUserProfileChanged -> frame->RenameTarget(id, name)
//   the user list's OnSelectUser -> frame->AddTarget(id, name)
//   frame->OnChangeFont     -> keep the text as ChatFont and write it to the member's settings
//   IsMasked(kind)          -> masks.IsMaskedOff(kind)
#pragma once

#include "client/catalogues/Reply.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class IChatFrameHost;
class IClientEngine;
class QAction;
class TColorWordManager;
class TframeChatView;
class TfrmEmotion;
class THtmlChatView;
struct TRoomRecord;
struct TSessionRecord;

class TChatRoomActions : public QObject {
    Q_OBJECT

public:
    // engine: the room window's engine variable (it may hold nil). The colour words are
    // loaded from "ColorWord" of the program folder unless they are; the reply lists come
    // from "Reply.dat". The picker may be null. Every argument must outlive this object.
    TChatRoomActions(TframeChatView& frame, IClientEngine** engine, IChatFrameHost& host, TColorWordManager& colorWords,
                     TfrmEmotion* picker, QObject* parent = nullptr);
    // Takes back the frame's events it set.
    ~TChatRoomActions() override;

    // The room was entered now: guests may speak ten seconds later.
    void RoomEntered();
    // The send button, Enter in the edit and a quick reply: the checks in order, then the
    // frame's send.
    void SendAction();
    // The frame's OnSendChat: the room's rules on whispers and public lines, then the engine.
    void SendChat(int64_t targetId, const std::string& targetName, bool whisper, bool autoReply,
                  const std::string& html);
    // The engine's OnPrivateChat: the automatic answer, when one is switched on.
    void AnswerPrivateChat(int64_t senderId, const std::string& senderName);
    // A system message of the room in the private pane (GBK).
    void ShowRoomMessage(std::string_view text);
    // A link clicked in a chat view (GBK target).
    void LinkSelected(THtmlChatView* view, const std::string& target);
    // The emotion picker's choice: inserted in the edit when the member may use it.
    void EmotionChosen(const std::string& fileName, const std::string& tabNumber);

    TReply& AutoReplies() { return FAutoReplies; }
    TReply& QuickReplies() { return FQuickReplies; }

    // The box shown when the line is too long; an error box by default.
    std::function<void(const QString& text, const QString& caption)> OnErrorBox;
    // Edits a reply list in the reply editor; true when it closed with OK.
    std::function<bool(TReply& replies)> EditReplies;

private:
    const TSessionRecord* Self() const;
    const TRoomRecord* Room() const;
    IClientEngine* Engine() const;
    int64_t OwnId() const;
    // The room's engine is signed in: lines can reach the server.
    bool SignedIn() const;
    bool HasVipFeatures();
    void ConnectFrame();
    void ConnectView(THtmlChatView* view);
    void FillAutoReplyMenu();
    void FillQuickReplyMenu();
    bool RunReplyEditor(TReply& replies);

    void btnAutoReplyClick();
    void popAutoReplyClick(QAction* item);
    void popShortCutReplyClick(QAction* item);
    void popColorWordClick(QAction* item);
    void btnSelectEmotionClick();
    void btnLabaClick();
    void miLabaClick();
    void miSendSystemClick();
    void btnShakeSomeBodyClick();
    void btnBetClick();
    void btnFavoritesClick();
    void btnRoomNoticeClick();

    TframeChatView& FFrame;
    QPointer<TframeChatView> FFrameAlive;
    IClientEngine** FEngine;
    IChatFrameHost& FHost;
    TColorWordManager& FColorWords;
    TfrmEmotion* FPicker;
    bool FPickerUsed = false;
    TReply FAutoReplies{TReplyKind::Auto};
    TReply FQuickReplies{TReplyKind::ShortCut};

    uint32_t FEnteredTick = 0;
    std::optional<uint32_t> FLastSend;
    std::optional<uint32_t> FLastShake;
};
