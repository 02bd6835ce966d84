#include "client/loudspeaker/RollingTipPanel.h"

#include "client/web/SecurePage.h"
#include "client/security/FragmentLimit.h"
#include "shared/GbkText.h"

#include <QContextMenuEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QTimer>

TRollingTipPanel::TRollingTipPanel(TSecureWebProfile& profile, QWidget* parent)
    : TSecureWebView(profile, parent)
{
    resize(200, 50);
    SecurePage()->InstallScripts({QStringLiteral(":/solvane/gifts/tip.js")});
    connect(SecurePage(), &QWebEnginePage::loadFinished, this, &TRollingTipPanel::PageLoaded);
    connect(SecurePage(), &QWebEnginePage::renderProcessTerminated, this, [this] { PageCrashed(); });
    SecurePage()->LoadStartPage(QStringLiteral("rollingtip"));
}

void TRollingTipPanel::SetTip(std::string_view html)
{
    FTip = FromGbk(LimitFragment(html, "Rolling tip"));
    FHasTip = true;
    FTipPending = true;
    Flush();
}

void TRollingTipPanel::Flush()
{
    if (!FReady || FInFlight || !FTipPending) return;
    FTipPending = false;
    FInFlight = true;
    const QString argument = QString::fromUtf8(QJsonDocument(QJsonArray{FTip}).toJson(QJsonDocument::Compact));
    RunScript(QStringLiteral("SolvaneTip.set(%1[0])").arg(argument), [this](const QVariant&) {
        FInFlight = false;
        // A tip that came in meanwhile goes next, outside this callback.
        QTimer::singleShot(0, this, &TRollingTipPanel::Flush);
    });
}

void TRollingTipPanel::PageLoaded(bool ok)
{
    // A refused navigation also reports a failed load; only the start page counts.
    if (!ok || FReady) return;
    FReady = true;
    Flush();
}

void TRollingTipPanel::PageCrashed()
{
    // The page's process died: load it again and show the newest tip once it is back.
    FReady = false;
    FInFlight = false;
    FTipPending = FHasTip;
    SecurePage()->LoadStartPage(QStringLiteral("rollingtip"));
}

bool TRollingTipPanel::HandleKey(QKeyEvent* event)
{
    return RollingTipSwallowsKey(event->key(), event->modifiers());
}

void TRollingTipPanel::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
}

bool RollingTipSwallowsKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return true;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F15) return true;
    switch (key) {
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Menu:
    case Qt::Key_Sleep:
        return true;
    default:
        break;
    }
    if (!(modifiers & Qt::KeypadModifier)) return false;
    // Keypad digits and operators; with Num Lock off the keypad sends navigation keys,
    // which pass.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return true;
    switch (key) {
    case Qt::Key_Asterisk:
    case Qt::Key_Plus:
    case Qt::Key_Comma:
    case Qt::Key_Minus:
    case Qt::Key_Period:
    case Qt::Key_Slash:
        return true;
    default:
        return false;
    }
}
