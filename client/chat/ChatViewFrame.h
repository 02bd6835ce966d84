// The chat area of a room window: the public chat view above, the private chat view with the
// font bar below it, the toolbar with the chat target and the chat tools, and the chat edit
// with its send button. The frame keeps the chat targets, writes the member's own line as an
// echo in the private view (the engine shows nothing for it), routes the room's chat
// fragments to the two views through the blocking settings and the word filter, and handles
// the tools that need nothing of the room. The tools that need the member's and the room's
// records are handled by TChatRoomActions.
#pragma once

#include "client/chat/FontFrame.h"

#include <QPoint>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QMenu;
class QPushButton;
class QToolButton;
class THtmlChatEdit;
class THtmlChatView;
class TMaskOffSet;
class TSecureWebProfile;

// A line to send: target id and name (GBK), whisper, automatic answer, HTML (GBK).
using TSendChatEvent = std::function<void(int64_t AUserIDTo, const std::string& ANickNameTo, bool AIsStealthily,
                                          bool AIsAutoReply, const std::string& AHtml)>;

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

    // A font description: the font bar and the edit take it, the font bar hides.
    void LoadFont(std::string_view fontText);
    // The member's line (GBK HTML): echo in the private view, then OnSendChat.
    void SendOwnLine(std::string_view html);
    // A line sent without echo (colour words).
    void SendSilent(std::string_view html);
    // The frame's own message: a system message in the private view.
    void ShowSystemMessage(std::string_view text);
    // A fragment of the room for one pane (public or private) and category (0 the room's own
    // messages, 1 public chat, 2 private chat, 3 entrances, 4 gifts): filtered unless of
    // category 0, dropped when the member blocks its kind, else appended with "<BR>". A
    // private line alerts the member when the window is not active.
    void ShowChatHtml(std::string_view fragment, bool publicPane, int category);
    // The frame's part of sending: the edit's content becomes the member's line; an empty
    // edit pops up the quick replies instead.
    void Send();

    // Automatic answers to whispers. The button offers "自动回复" (tag 1) while they are off
    // and "取消回复" (tag 0) while they are on.
    bool AutoReplyOn() const { return FAutoReplyOn; }
    const std::string& AutoReplyText() const { return FAutoReplyText; }
    int AutoReplyTag() const { return FAutoReplyTag; }
    void SetAutoReply(bool on, std::string text);
    // Unchecks every item of the auto-reply menu and switches the answers off.
    void CancelAutoReply();

    // Where the mouse button went down on the emotion button (screen co-ordinates).
    QPoint EmotionPressPoint() const { return FEmotionPressPoint; }

    // Holds the rolling tip banner (64 pixels high).
    QWidget* pnlTop() const { return FTop; }
    THtmlChatView* hcvPublic() const { return FPublic; }
    THtmlChatView* hcvPrivate() const { return FPrivate; }
    THtmlChatEdit* hceChat() const { return FEdit; }
    QWidget* pnlFont() const { return FFontPanel; }
    TframeFont* frmFont() const { return FFont; }
    QComboBox* cbbNickNameTo() const { return FTargetBox; }
    QCheckBox* ckStealthily() const { return FStealthily; }
    QCheckBox* ckScroll() const { return FScroll; }
    QToolButton* btnSelectFont() const { return FSelectFont; }
    QToolButton* btnSelectEmotion() const { return FSelectEmotion; }
    QToolButton* btnVIPEmotion() const { return FVipEmotion; }
    QToolButton* btnLaba() const { return FLaba; }
    QToolButton* btnMaskOffSet() const { return FMaskOffSet; }
    QToolButton* btnClearScreen() const { return FClearScreen; }
    QToolButton* btnShakeSomeBody() const { return FShake; }
    QToolButton* btnBet() const { return FBet; }
    QToolButton* btnFavorites() const { return FFavorites; }
    QToolButton* btnRoomNotice() const { return FRoomNotice; }
    QPushButton* btnAutoReply() const { return FAutoReply; }
    QPushButton* btnSendMsg() const { return FSendMsg; }
    QMenu* popClear() const { return FClearMenu; }
    QMenu* popMaskOffType() const { return FMaskMenu; }
    QMenu* popAutoReply() const { return FAutoReplyMenu; }
    QMenu* popShortCutReply() const { return FShortCutMenu; }
    QMenu* popNotify() const { return FNotifyMenu; }
    QAction* miLaba() const { return FLabaItem; }
    QAction* miSendSystem() const { return FSendSystemItem; }
    QMenu* popColorWord() const { return FColorWordMenu; }
    QMenu* popIcoInfo() const { return FIconMenu; }
    QAction* miIconInfo() const { return FIconInfoItem; }

    TSendChatEvent OnSendChat;
    TOnChangeFont OnChangeFont;
    // Draws the member's attention to the window; QApplication::alert by default.
    std::function<void()> OnAlert;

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

    TMaskOffSet& FMasks;
    const std::vector<std::string>& FWordFilter;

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
