/*
 * Gives every HTML component a page on the shared profile and lets the component see keys and
 * mouse double clicks before the browser does. Filtering works by installing this view as event
 * filter on each child widget as it is added, so the browser's input widget is covered from its
 * creation. Scripts run through RunScript, whose callback is dropped if the view is gone. A free
 * helper adds menu accelerators.
 */
#include "client/web/SecureWebView.h"

#include "client/web/SecurePage.h"

#include <QAction>
#include <QChildEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QWebEngineScript>

TSecureWebView::TSecureWebView(TSecureWebProfile& profile, QWidget* parent)
    : QWebEngineView(parent), FProfile(profile), FPage(new TSecurePage(profile, this))
{
    // The page is a child of this view, so it is destroyed with it.
    setPage(FPage);
}

bool TSecureWebView::HandleMouse(QMouseEvent* event)
{
    // Only a right double click is swallowed; every other double click reaches the browser.
    return event->type() == QEvent::MouseButtonDblClick && event->button() == Qt::RightButton;
}

bool TSecureWebView::event(QEvent* event)
{
    // The browser's input widget is a child created with the page; filter it from birth.
    if (event->type() == QEvent::ChildAdded) {
        // Installed before the base class handles the event, so the first input event of the new
        // child already passes through eventFilter.
        if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            child->installEventFilter(this);
    }
    return QWebEngineView::event(event);
}

bool TSecureWebView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // A true return stops the event here, so the browser's widget never receives the key.
        if (HandleKey(static_cast<QKeyEvent*>(event))) return true;
        break;
    case QEvent::MouseButtonDblClick:
        if (HandleMouse(static_cast<QMouseEvent*>(event))) return true;
        break;
    default:
        break;
    }
    // Events not handled above go on to their target unchanged.
    return QWebEngineView::eventFilter(watched, event);
}

void TSecureWebView::RunScript(const QString& code, std::function<void(const QVariant&)> done)
{
    // The page may answer after the view is destroyed; the guarded pointer turns null then and the
    // callback does nothing.
    QPointer<TSecureWebView> self(this);
    FPage->runJavaScript(code, QWebEngineScript::ApplicationWorld,
                         [self, done = std::move(done)](const QVariant& result) {
                             // An empty done is allowed: the result is then thrown away.
                             if (self && done) done(result);
                         });
}

void AssignMenuHotkeys(QMenu& menu)
{
    // Letters are stored upper-case, so "c" and "C" count as the same key.
    QSet<QChar> used;
    for (QAction* action : menu.actions()) {
        // Captions that already hold "&" keep their key, but their letters are not added to used.
        if (action->isSeparator() || action->text().contains(QLatin1Char('&'))) continue;
        QString caption = action->text();
        for (qsizetype i = 0; i < caption.size(); ++i) {
            const QChar c = caption[i];
            // Only ASCII letters and digits are taken; with items "Copy" and "Close" the first
            // gets "&Copy" and the second skips C and becomes "C&lose". A caption with no free
            // character is left without a key.
            if (c.unicode() >= 0x80 || !c.isLetterOrNumber() || used.contains(c.toUpper())) continue;
            used.insert(c.toUpper());
            caption.insert(i, QLatin1Char('&'));
            action->setText(caption);
            break;
        }
    }
}
