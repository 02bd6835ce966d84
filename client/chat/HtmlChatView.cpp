/*
 * Drives a web page that shows chat fragments. Appends, clears, scrolls and element edits are
 * queued as [kind, argument] pairs in one JSON array. A zero-delay timer runs Flush, which sends
 * the whole batch to the page script only after the start page has loaded and no earlier batch is
 * still running. The script's reply tells whether the page shows text, and it schedules the next
 * flush. The last fragments are kept in FRecent so the page can be rebuilt after many appends or
 * after its render process dies, and link clicks and right-clicks on user links become callbacks.
 */
#include "client/chat/HtmlChatView.h"

#include "client/chat/ChatText.h"
#include "client/web/SecurePage.h"
#include "client/security/FragmentLimit.h"
#include "shared/GbkText.h"
#include "client/gui/DesktopUtils.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QWebEngineContextMenuRequest>

namespace {

const QString OpClear = QStringLiteral("clear");
const QString OpAppend = QStringLiteral("append");
const QString OpScroll = QStringLiteral("scroll");

// The whole address with every escape decoded, as the member sees it.
QString LinkText(const QUrl& url)
{
    // Encoding and then percent-decoding turns every %XX escape back into its characters, so
    // callbacks and ParseUserLink see readable text rather than escapes.
    return QUrl::fromPercentEncoding(url.toEncoded());
}

}  // namespace

THtmlChatView::THtmlChatView(TSecureWebProfile& profile, QWidget* parent)
    : TSecureWebView(profile, parent),
      OpenWebAddress([](const QUrl& url) { OpenUrl(url.toEncoded().toStdString()); })
{
    // The script is installed before Initialize loads the start page; Flush calls the page's
    // SolvaneView.apply.
    SecurePage()->InstallScripts({QStringLiteral("view.js")});
    connect(SecurePage(), &QWebEnginePage::loadFinished, this, &THtmlChatView::PageLoaded);
    // After a crash the page is reloaded and refilled from FRecent.
    connect(SecurePage(), &QWebEnginePage::renderProcessTerminated, this, [this] { PageCrashed(); });
    connect(SecurePage(), &TSecurePage::LinkClicked, this, &THtmlChatView::LinkClicked);
    BuildMenus();
}

void THtmlChatView::BuildMenus()
{
    FGeneralMenu = new QMenu(this);
    FSelectAllItem = FGeneralMenu->addAction(QStringLiteral("全选(Ctrl+A)"), this, &THtmlChatView::SelectAll);
    FCopyItem = FGeneralMenu->addAction(QStringLiteral("复制(Ctrl+C)"), this, &THtmlChatView::CopySelection);
    FClearItem = FGeneralMenu->addAction(QStringLiteral("清除(Ctrl+Q)"), this, &THtmlChatView::ClearView);
    AssignMenuHotkeys(*FGeneralMenu);

    FUserMenu = new QMenu(this);
    FUserMenu->addAction(QStringLiteral("复制昵称"), this, [this] {
        // FClickedUserName is held as GBK, as contextMenuEvent stored it, so it is converted back
        // for the clipboard.
        QGuiApplication::clipboard()->setText(FromGbk(FClickedUserName));
    });
    FUserMenu->addAction(QStringLiteral("复制ID"), this, [this] {
        QGuiApplication::clipboard()->setText(QString::number(FClickedUserId));
    });
    FUserMenu->addSeparator();
    FUserMenu->addAction(QStringLiteral("选中赠送用户"), this, [this] { FireLinkEvent(OnSelectToGift); });
    FUserMenu->addAction(QStringLiteral("选中聊天对象"), this, [this] { FireLinkEvent(OnSelectToChat); });
    FUserMenu->addAction(QStringLiteral("用户定位"), this, [this] { FireLinkEvent(OnFindinUserList); });
    AssignMenuHotkeys(*FUserMenu);
}

void THtmlChatView::Initialize()
{
    SecurePage()->LoadStartPage(QStringLiteral("template"));
}

void THtmlChatView::AppendHtml(std::string_view whole)
{
    // Only the limited copy is kept in FRecent and shown.
    const std::string limited = LimitFragment(whole, "Chat view");
    const std::string_view fragment = limited;
    // Trace: after 150 appends the count is 150, so the 151st call clears the page, replays up to
    // 5 stored fragments and resets the count to 0. It then counts itself as 1, so the page holds
    // the 5 earlier fragments plus the new one.
    if (FAppendedCount > 149) {
        // Rebuilt from the last fragments, so the page never grows without end.
        Queue(OpClear);
        for (int i = 0; i < FRecent.Count(); ++i) Queue(OpAppend, FromGbk(FRecent[i]));
        FAppendedCount = 0;
    }
    ++FAppendedCount;
    // This comes after the rebuild loop so the new fragment is not queued twice; with 5 stored,
    // the oldest is dropped.
    FRecent.Add(std::string(fragment));
    Queue(OpAppend, FromGbk(fragment));
    if (FEnableScroll) ScrollToEnd();
}

void THtmlChatView::ClearView()
{
    Queue(OpClear);
}

void THtmlChatView::ReplaceHtml(std::string_view fragment)
{
    // With FRecent emptied, a later rebuild or crash recovery replays only this fragment.
    FRecent.Clear();
    FAppendedCount = 0;
    Queue(OpClear);
    AppendHtml(fragment);
}

void THtmlChatView::ScrollToEnd()
{
    Queue(OpScroll);
}

void THtmlChatView::SelectAll()
{
    triggerPageAction(QWebEnginePage::SelectAll);
}

void THtmlChatView::CopySelection()
{
    triggerPageAction(QWebEnginePage::Copy);
}

void THtmlChatView::ElementToText(const QString& id)
{
    Queue(QStringLiteral("toText"), id);
}

void THtmlChatView::EmptyElement(const QString& id)
{
    Queue(QStringLiteral("empty"), id);
}

void THtmlChatView::Queue(const QString& kind, const QString& argument)
{
    // Whatever waits before a clear would be erased by it anyway.
    if (kind == OpClear) FOps = QJsonArray();
    // Only the last queued entry is checked, so two scrolls in a row collapse into one, but a
    // scroll after an append is kept.
    if (kind == OpScroll && !FOps.isEmpty() && FOps.last().toArray().first().toString() == OpScroll) return;
    FOps.append(QJsonArray{kind, argument});
    ScheduleFlush();
}

void THtmlChatView::ScheduleFlush()
{
    // At most one timer is pending, however many Queue calls arrive.
    if (FFlushScheduled) return;
    FFlushScheduled = true;
    // The zero delay runs after the current calls return to the event loop, so a burst of Queue
    // calls goes out as one batch.
    QTimer::singleShot(0, this, [this] {
        FFlushScheduled = false;
        Flush();
    });
}

void THtmlChatView::Flush()
{
    // One script call at a time: what arrives meanwhile goes in the next one.
    if (!FReady || FInFlight || FOps.isEmpty()) return;
    // The batch becomes the call's argument as compact JSON, for example
    // SolvaneView.apply([["scroll",""]]).
    const QString code = QStringLiteral("SolvaneView.apply(%1)")
                             .arg(QString::fromUtf8(QJsonDocument(FOps).toJson(QJsonDocument::Compact)));
    // The queue is emptied before the asynchronous call, so operations queued while it runs wait
    // for the next batch.
    FOps = QJsonArray();
    FInFlight = true;
    RunScript(code, [this](const QVariant& hasText) {
        FInFlight = false;
        // The script's result enables or disables Select All and Clear in the context menu.
        FHasText = hasText.toBool();
        // Sends whatever was queued while this batch ran.
        ScheduleFlush();
    });
}

void THtmlChatView::PageLoaded(bool ok)
{
    // A refused navigation also reports a failed load; only the start page counts.
    if (!ok || FReady) return;
    // Once FReady is set, later load reports change nothing until PageCrashed clears it.
    FReady = true;
    ScheduleFlush();
}

void THtmlChatView::PageCrashed()
{
    // The browser process of the page died: reload and show the last fragments again.
    FReady = false;
    FInFlight = false;
    Queue(OpClear);
    for (int i = 0; i < FRecent.Count(); ++i) Queue(OpAppend, FromGbk(FRecent[i]));
    if (FEnableScroll) ScrollToEnd();
    // Unlike the rebuild in AppendHtml, the replayed fragments count here, so the next rebuild
    // comes 150 appends after the crash recovery, counting them.
    FAppendedCount = FRecent.Count();
    Initialize();
}

void THtmlChatView::LinkClicked(const QUrl& url)
{
    // OnSelect receives every clicked link, decoded and in GBK, whatever its scheme.
    if (OnSelect) OnSelect(this, ToGbk(LinkText(url)));
    const QString scheme = url.scheme();
    if (OpenWebAddress && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        OpenWebAddress(url);
}

void THtmlChatView::FireLinkEvent(const TSelectLinkEvent& event)
{
    // Id and name are those stored by the last right-click on a user link.
    if (event) event(this, FClickedUserId, FClickedUserName);
}

bool THtmlChatView::HandleKey(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    // Returning true swallows the key, so F5 never reaches the page.
    case Qt::Key_F5:  // no refresh
        return true;
    case Qt::Key_A:
        if (!ctrl) return false;
        SelectAll();
        return true;
    case Qt::Key_C:
        if (!ctrl) return false;
        CopySelection();
        return true;
    case Qt::Key_F:  // no find bar
        // Ctrl+F is swallowed; a plain F goes to the page.
        return ctrl;
    default:
        return false;
    }
}

void THtmlChatView::contextMenuEvent(QContextMenuEvent* event)
{
    const QWebEngineContextMenuRequest* request = lastContextMenuRequest();
    const QString href = request ? LinkText(request->linkUrl()) : QString();
    // A right-click on a user link stores its id and name and shows the user menu at the event
    // position. Any other right-click shows the general menu at the cursor.
    if (const std::optional<TUserLink> link = ParseUserLink(href)) {
        FClickedUserId = link->Id;
        FClickedUserName = ToGbk(link->Name);
        FUserMenu->popup(event->globalPos());
        return;
    }
    FSelectAllItem->setEnabled(FHasText);
    FClearItem->setEnabled(FHasText);
    // Copy is enabled only when the page has a selection right now.
    FCopyItem->setEnabled(!selectedText().isEmpty());
    FGeneralMenu->popup(QCursor::pos());
}
