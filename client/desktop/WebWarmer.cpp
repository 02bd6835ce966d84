/*
 * A single-shot timer delays creating the hidden page; when it fires, Start loads the start page
 * and records in FWarm whether that load succeeded.
 */
#include "client/desktop/WebWarmer.h"

#include <QTimer>

#include "client/web/SecurePage.h"

TWebWarmer::TWebWarmer(TSecureWebProfile& profile, int delayMs, QObject* parent)
    : QObject(parent), FProfile(profile), FTimer(new QTimer(this))
{
    FTimer->setSingleShot(true);
    connect(FTimer, &QTimer::timeout, this, &TWebWarmer::Start);
    FTimer->start(delayMs);
}

TWebWarmer::~TWebWarmer()
{
    delete FPage;  // before the profile it belongs to, which outlives the warmer
}

void TWebWarmer::Start()
{
    FPage = new TSecurePage(FProfile);
    // A failed load leaves Warm() false.
    connect(FPage, &QWebEnginePage::loadFinished, this, [this](bool ok) { FWarm = ok; });
    FPage->InstallScripts({});
    FPage->LoadStartPage(QStringLiteral("template"));
}
