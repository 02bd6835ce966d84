// The room window's side of the chat frame: the room's IChatSendPolicy (the member's and the
// room's records, the pacing of the member's lines, the line length, the engine), the tools
// of the frame that need the records or the engine, the colour words and the reply editor
// the frame offers, the emotion choice and the actions of the links in the chat views. It
// reaches the engine through the room window's engine variable, so a replaced engine is
// used at once, and asks the room window for what the frame does not own through
// IChatFrameHost.
//
// The room window wires a frame like this:
//   frame   = new TframeChatView(profile, masks, wordFilter, this);
//   actions = new TChatRoomActions(*frame, engineHelper.Engine(), *this, colorWords, picker, this);
//   OnRoomEntered           -> actions->RoomEntered(); when first shown: frame->hcvPublic()->Initialize()
//                              and frame->LoadFont(ChatFont)
//   ShowMessage, ShowColorWord lines -> frame->ShowChatHtml(html, pane == 1, category)
//   OnPrivateChat           -> frame->AnswerPrivateChat(sender id, sender name)
//   OnUserLeft              -> frame->RemoveTarget(id); OnUserProfileChanged -> frame->RenameTarget(id, name)
//   the user list's OnSelectUser -> frame->AddTarget(id, name)
//   frame->OnChangeFont     -> keep the text as ChatFont and write it to the member's settings
//   IsMasked(kind)          -> masks.IsMaskedOff(kind)
#pragma once

#include "client/chat/ChatSendPolicy.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <cstdint>
#include <optional>
#include <string>

class IChatFrameHost;
class IClientEngine;
class TColorWordManager;
class TframeChatView;
class TfrmEmotion;
class THtmlChatView;
class TReply;

class TChatRoomActions : public QObject, public IChatSendPolicy {
    Q_OBJECT

public:
    // engine: the room window's engine variable (it may hold nil). The colour words are
    // loaded from "ColorWord" of the program folder unless they are. The picker may be null.
    // Every argument must outlive this object.
    TChatRoomActions(TframeChatView& frame, IClientEngine** engine, IChatFrameHost& host, TColorWordManager& colorWords,
                     TfrmEmotion* picker, QObject* parent = nullptr);
    // Takes back what it set on the frame.
    ~TChatRoomActions() override;

    // The room was entered now: guests may speak ten seconds later.
    void RoomEntered();
    // A link clicked in a chat view (GBK target).
    void LinkSelected(THtmlChatView* view, const std::string& target);
    // The emotion picker's choice: inserted in the edit when the member may use it.
    void EmotionChosen(const std::string& fileName, const std::string& tabNumber);

    // IChatSendPolicy
    const TSessionRecord* Self() const override;
    const TRoomRecord* Room() const override;
    uint32_t SinceEntered() const override;
    std::optional<uint32_t> SinceLastLine() const override;
    void LineAccepted() override;
    int MaxLength() const override;
    void Deliver(int64_t targetId, const std::string& targetName, bool whisper, bool autoReply,
                 const std::string& html) override;

private:
    IClientEngine* Engine() const;
    int64_t OwnId() const;
    bool HasVipFeatures();
    void ConnectFrame();
    bool RunReplyEditor(TReply& replies);

    void btnAutoReplyClick();
    void btnSelectEmotionClick(QPoint pressedAt);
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

    uint32_t FEnteredTick = 0;
    std::optional<uint32_t> FLastSend;
    std::optional<uint32_t> FLastShake;
};
