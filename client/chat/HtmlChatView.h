// The read-only chat page to which the room appends HTML fragments (chat lines, gifts,
// system messages). It keeps the page short (rebuilt from the last 5 fragments after 150
// appends), scrolls to the newest line, offers copy and clear, and reports link clicks
// instead of following them. Every fragment is sanitized before it reaches the page.
#pragma once

#include "client/chat/MsgArray.h"
#include "client/web/SecureWebView.h"

#include <QJsonArray>
#include <QUrl>

#include <functional>
#include <string>
#include <string_view>

class QAction;
class QMenu;
class THtmlChatView;

// AContext: the link target (GBK).
using TSelectEvent = std::function<void(THtmlChatView* sender, const std::string& context)>;
// ANickName: GBK.
using TSelectLinkEvent = std::function<void(THtmlChatView* sender, int id, const std::string& nickName)>;

class THtmlChatView : public TSecureWebView {
    Q_OBJECT

public:
    explicit THtmlChatView(TSecureWebProfile& profile, QWidget* parent = nullptr);

    // Loads the start page "template" of the resource library.
    void Initialize();
    // One fragment (GBK), appended at the end of the page.
    void AppendHtml(std::string_view fragment);
    // Empties the page; the appended count and the recent fragments stay.
    void ClearView();
    // The page shows this fragment alone, now and after a reload; nothing before it
    // comes back.
    void ReplaceHtml(std::string_view fragment);
    void ScrollToEnd();
    void SelectAll();
    void CopySelection();
    // For the link actions of the chat frame: the element with this id loses the id and
    // keeps only its text, or loses the id and its content.
    void ElementToText(const QString& id);
    void EmptyElement(const QString& id);

    bool EnableScroll() const { return FEnableScroll; }
    void SetEnableScroll(bool on) { FEnableScroll = on; }

    bool HandleKey(QKeyEvent* event) override;

    int AppendedCount() const { return FAppendedCount; }
    const TMsgArray& RecentFragments() const { return FRecent; }
    int ClickedUserId() const { return FClickedUserId; }
    const std::string& ClickedUserName() const { return FClickedUserName; }
    // True when the page has applied everything asked of it so far.
    bool Idle() const { return FReady && !FInFlight && FOps.isEmpty(); }

    TSelectEvent OnSelect;
    TSelectLinkEvent OnSelectToGift;
    TSelectLinkEvent OnSelectToChat;
    TSelectLinkEvent OnFindinUserList;
    // Opens a clicked web address (http and https only; the page keeps such links only
    // where they asked for a new window); the system browser by default.
    std::function<void(const QUrl& url)> OpenWebAddress;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void BuildMenus();
    void Queue(const QString& kind, const QString& argument = QString());
    void ScheduleFlush();
    void Flush();
    void PageLoaded(bool ok);
    void PageCrashed();
    void LinkClicked(const QUrl& url);
    void FireLinkEvent(const TSelectLinkEvent& event);

    bool FEnableScroll = true;
    int FAppendedCount = 0;
    TMsgArray FRecent{5};
    int FClickedUserId = 0;
    std::string FClickedUserName;
    bool FHasText = false;

    bool FReady = false;
    bool FInFlight = false;
    bool FFlushScheduled = false;
    QJsonArray FOps;

    QMenu* FGeneralMenu = nullptr;
    QAction* FSelectAllItem = nullptr;
    QAction* FCopyItem = nullptr;
    QAction* FClearItem = nullptr;
    QMenu* FUserMenu = nullptr;
};
