/*
 * Hosts the registration page in a web view and, however the window closes, reads the account and
 * password fields from the page before handing them to FOnDone. The address is rebuilt from the
 * kind and promotion number on each navigation. Finish is guarded, so close, Escape and a hidden
 * load run it once, and it then deletes the window.
 */
#include "client/hall/WbRegistForm.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QVariantList>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <cstdio>

#include "client/context/Quenry.h"
#include "client/context/WebPages.h"
#include "shared/ConstUtils.h"
#include "shared/GbkText.h"

namespace {

// The text of the element with that id (or name): an input's value, any other
// element's inner text; null when there is none.
const QString ReadFieldsScript = QStringLiteral(
    "(function(){"
    "function f(n){var e=document.getElementById(n)||document.getElementsByName(n)[0];"
    "if(!e)return null;"
    "if(e.tagName==='INPUT'||e.tagName==='TEXTAREA')return e.value;"
    "return e.innerText;}"
    "return [f('Label1'),f('Account'),f('Label2'),f('LogonPassword')];})()");

}  // namespace

TfrmWbRegist::TfrmWbRegist(TgQuenry& quenry, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setWindowTitle(QStringLiteral("用户注册"));
    setFixedSize(562, 449);
    wbRgst = new QWebEngineView(this);
    wbRgst->setObjectName(QStringLiteral("wbRgst"));
    auto* page = new TServicePage(quenry.WebProfile(), wbRgst);
    wbRgst->setPage(page);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(wbRgst);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QString TfrmWbRegist::RegistrationAddress() const
{
    // The format gets the kind and promotion number as ints; snprintf cuts a result longer than
    // the 1023 characters the buffer holds, and the bytes are read as GBK.
    const std::string format = ProtectedString(6);
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, format.c_str(), static_cast<int>(FKind), static_cast<int>(FPromotionId));
    return FromGbk(buffer);
}

void TfrmWbRegist::Navigate()
{
    static_cast<TServicePage*>(wbRgst->page())->Open(QUrl(RegistrationAddress()));
}

void TfrmWbRegist::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!FHidden) Navigate();
}

void TfrmWbRegist::StartHidden()
{
    FHidden = true;
    // Every loadFinished, successful or not, ends the hidden window; Finish's guard makes later
    // loads do nothing.
    connect(wbRgst->page(), &QWebEnginePage::loadFinished, this, [this](bool) {
        wbRgst->page()->triggerAction(QWebEnginePage::Stop);
        Finish();
    });
    Navigate();
}

void TfrmWbRegist::closeEvent(QCloseEvent* event)
{
    // The close is ignored so the page stays alive while its fields are read; the window goes
    // through done and deleteLater afterwards.
    event->ignore();
    Finish();
}

void TfrmWbRegist::reject()
{
    Finish();
}

void TfrmWbRegist::Finish()
{
    if (FFinishing) return;
    FFinishing = true;
    wbRgst->page()->runJavaScript(ReadFieldsScript, QWebEngineScript::ApplicationWorld, [this](const QVariant& v) {
        const QVariantList fields = v.toList();
        if (fields.size() == 4) {
            if (!fields[0].isNull()) FAccount = fields[0].toString();
            // When both names are found the later one wins (Account over Label1, LogonPassword
            // over Label2), and a null field leaves the earlier value in place.
            if (!fields[1].isNull()) FAccount = fields[1].toString();
            if (!fields[2].isNull()) FPassword = fields[2].toString();
            if (!fields[3].isNull()) FPassword = fields[3].toString();
        }
        if (FOnDone) FOnDone(FAccount, FPassword);
        done(QDialog::Accepted);
        deleteLater();
    });
}
