// The chat area of a room window: the public chat view above, the private chat view with the
// font bar below it, the toolbar with the chat target and the chat tools, and the chat edit
// with its send button. The frame keeps the chat targets, owns the whole way of a line out:
// the checks in order against the room's IChatSendPolicy, the echo of the member's own line
// in the private view (the engine shows nothing for it), the quick replies, the automatic
// answers to whispers and the colour words. It routes the room's chat fragments to the two
// views through the blocking settings and the word filter, and handles the tools that need
// nothing of the room; the others it reports as requests (TChatRoomActions answers them).
#pragma once

#include "client/catalogues/Reply.h"
#include "client/chat/FontFrame.h"

#include <QPoint>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IChatSendPolicy;
class QAction;
class QCheckBox;
class QComboBox;
class QMenu;
class QPushButton;
class QString;
class QToolButton;
class TColorWordManager;
class THtmlChatEdit;
class THtmlChatView;
class TMaskOffSet;
class TSecureWebProfile;
enum class TFrameText;

// Where a typed line was sent from: Enter in the edit checks the edit's length first.
enum class TSendTrigger { EnterKey, SendButton };

using TMessageBoxEvent = std::function<void(const QString& text, const QString& caption)>;

class TframeChatView : public QWidget {
    Q_OBJECT

public:
    // The blocking settings and the word filter (GBK words) are the program's; both must
    // outlive the frame.
    TframeChatView(TSecureWebProfile& profile, TMaskOffSet& masks, const std::vector<std::string>& wordFilter,
                   QWidget* parent = nullptr);

    // Chat targets. Names are GBK. Id 0 is everyone and cannot be added, renamed or removed.
    void AddTarget(int64_t userId, std::string_view name);
    void RenameTarget(int64_t userId, std::string_view name);
    void RemoveTarget(int64_t userId);
    // The current target: 0 everyone, -1 none selected, otherwise a user id.
    int64_t TargetId() const { return FTargetId; }
    const std::string& TargetName() const { return FTargetName; }
    int TargetCount() const { return static_cast<int>(FTargets.size()); }
    // The whisper box; it only takes effect with a user as the target.
    bool Whisper() const;
    void SetWhisper(bool on);

    // The room's side of sending; nullptr (nothing can be sent) until the room sets it. It
    // must outlive the frame or be taken back.
    void SetSendPolicy(IChatSendPolicy* policy) { FPolicy = policy; }

    // A font description: the font bar and the edit take it, the font bar hides.
    void LoadFont(std::string_view fontText);
    // The font description of the font bar.
    std::string FontText() const;
    // The typed line through every check, echoed and handed to the engine; an empty edit pops
    // up the quick replies instead. The send button, Enter and a quick reply come here.
    void SendTypedLine(TSendTrigger trigger = TSendTrigger::SendButton);
    // The automatic answer to a whisper, when answers are on.
    void AnswerPrivateChat(int64_t senderId, const std::string& senderName);
    // The frame's own message: a system message in the private view.
    void ShowSystemMessage(std::string_view text);
    // A message of the room: a system message in the private pane that alerts the member.
    void ShowRoomMessage(std::string_view text);
    // A fragment of the room for one pane (public or private) and category (0 the room's own
    // messages, 1 public chat, 2 private chat, 3 entrances, 4 gifts): filtered unless of
    // category 0, dropped when the member blocks its kind, else appended with "<BR>". A
    // private line alerts the member when the window is not active.
    void ShowChatHtml(std::string_view fragment, bool publicPane, int category);

    // The colour words offered by the colour-word tool, in list order.
    void SetColorWords(const TColorWordManager& words);
    // The quick replies and the automatic answers (from "Reply.dat").
    TReply& QuickReplies() { return FQuickReplies; }
    TReply& AutoReplies() { return FAutoReplies; }

    // Automatic answers to whispers. The button offers "自动回复" (tag 1) while they are off
    // and "取消回复" (tag 0) while they are on.
    bool AutoReplyOn() const { return FAutoReplyOn; }
    const std::string& AutoReplyText() const { return FAutoReplyText; }
    int AutoReplyTag() const { return FAutoReplyTag; }
    void SetAutoReply(bool on, std::string text);
    // Unchecks every item of the auto-reply menu and switches the answers off.
    void CancelAutoReply();
    // Pops up the automatic answers to choose from.
    void OfferAutoReplies();
    // Pops up the choice between the loudspeaker and, when offered, the system notice.
    void OfferNotices(bool systemNotice);
    // Pastes an emotion picture (folder and file name) into the edit.
    void InsertEmotion(const QString& folder, const QString& fileName);
    void FocusEdit();

    // Holds the rolling tip banner (64 pixels high).
    QWidget* pnlTop() const { return FTop; }
    THtmlChatView* hcvPublic() const { return FPublic; }
    THtmlChatView* hcvPrivate() const { return FPrivate; }
    THtmlChatEdit* hceChat() const { return FEdit; }

    TOnChangeFont OnChangeFont;
    // Draws the member's attention to the window; QApplication::alert by default.
    std::function<void()> OnAlert;
    // The box of a line too long for the send button, an error box by default; and the one
    // of Enter, a warning box by default.
    TMessageBoxEvent OnErrorBox;
    TMessageBoxEvent OnWarningBox;
    // Edits a reply list in the reply editor; true when it closed with OK. Nothing to edit
    // with until the room sets it.
    std::function<bool(TReply& replies)> EditReplies;

signals:
    // The tools that need the room: the member asked for them.
    void autoReplyClicked();
    void emotionClicked(QPoint pressedAt);
    void loudspeakerClicked();
    void loudspeakerChosen();
    void systemNoticeChosen();
    void shakeClicked();
    void diceClicked();
    void favouriteClicked();
    void roomNoticeClicked();
    void iconLegendChosen();
    // A link clicked in one of the chat views (GBK target).
    void linkClicked(THtmlChatView* view, const std::string& target);
    // The user menu of the chat views, for another member than the member (GBK name).
    void giftReceiverChosen(int64_t userId, const std::string& name);
    void findUserChosen(int64_t userId);

private:
    struct TTarget {
        int64_t Id;
        std::string Name;
    };

    QWidget* BuildToolbar();
    void BuildMenus();
    int IndexOfTarget(int64_t userId) const;
    void SelectTargetEntry(int index);
    void SetCurrentTarget(int64_t userId, std::string name);
    void cbbNickNameToChange(int index);
    void FontChanged(const std::string& text);
    void ApplyFontToEdit();
    void btnClearScreenClick();
    void btnMaskOffSetClick();
    void ConnectTools();
    void ConnectView(THtmlChatView* view);
    // The member's own id; 0 while the room has no engine.
    int64_t OwnId() const;
    void FillAutoReplyMenu();
    void FillQuickReplyMenu();
    void popAutoReplyClick(QAction* item);
    void popShortCutReplyClick(QAction* item);
    void popColorWordClick(QAction* item);
    void PopupQuickReplies();
    // The member's own checks (records and pacing); the first refusal, if any.
    std::optional<TFrameText> SpeakerRefusal() const;
    // The length of the typed line; none (logged) when a picture is not an emotion.
    std::optional<int> TypedLength() const;
    // The member's line: echo in the private view, then the room's checks.
    void SendOwnLine(const std::string& html);
    // A line without echo (colour words): a target is needed.
    void SendSilent(const std::string& html);
    // The room's checks (flags of the room), then the engine.
    void DeliverLine(int64_t targetId, const std::string& targetName, bool whisper, bool autoReply,
                     const std::string& html);

    TMaskOffSet& FMasks;
    const std::vector<std::string>& FWordFilter;

    IChatSendPolicy* FPolicy = nullptr;
    TReply FAutoReplies{TReplyKind::Auto};
    TReply FQuickReplies{TReplyKind::ShortCut};
    std::vector<TTarget> FTargets;
    int64_t FTargetId = 0;
    std::string FTargetName;
    bool FAutoReplyOn = false;
    std::string FAutoReplyText;
    int FAutoReplyTag = 1;
    QPoint FEmotionPressPoint;

    QWidget* FTop;
    THtmlChatView* FPublic;
    THtmlChatView* FPrivate;
    QWidget* FFontPanel;
    TframeFont* FFont;
    THtmlChatEdit* FEdit;
    QComboBox* FTargetBox = nullptr;
    QCheckBox* FStealthily = nullptr;
    QCheckBox* FScroll = nullptr;
    QToolButton* FSelectFont = nullptr;
    QToolButton* FSelectEmotion = nullptr;
    QToolButton* FVipEmotion = nullptr;
    QToolButton* FLaba = nullptr;
    QToolButton* FMaskOffSet = nullptr;
    QToolButton* FClearScreen = nullptr;
    QToolButton* FShake = nullptr;
    QToolButton* FBet = nullptr;
    QToolButton* FFavorites = nullptr;
    QToolButton* FRoomNotice = nullptr;
    QPushButton* FAutoReply = nullptr;
    QPushButton* FSendMsg = nullptr;
    QMenu* FClearMenu = nullptr;
    QAction* FStopPublicScroll = nullptr;
    QAction* FStopPrivateScroll = nullptr;
    QMenu* FMaskMenu = nullptr;
    QMenu* FAutoReplyMenu = nullptr;
    QMenu* FShortCutMenu = nullptr;
    QMenu* FNotifyMenu = nullptr;
    QAction* FLabaItem = nullptr;
    QAction* FSendSystemItem = nullptr;
    QMenu* FColorWordMenu = nullptr;
    QMenu* FIconMenu = nullptr;
    QAction* FIconInfoItem = nullptr;
};
