/*
 * Builds the web page our HTML views use. It serves one start page and refuses every other
 * navigation. It denies feature permissions, opens no windows or file choosers, and injects our
 * scripts into the main frame. LoadStartPage arms a one-time pass for its URL, which
 * acceptNavigationRequest uses up.
 */
#include "client/web/SecurePage.h"

#include "client/web/SecureScheme.h"
#include "client/web/SecureWebProfile.h"
#include "shared/APIUtils.h"
#include "shared/GbkText.h"
#include "shared/ProgramFolder.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

QString ScriptResource(const QString& name)
{
    // Results are cached even when empty, so a missing resource is read only once.
    static QHash<QString, QString> cache;  // pages are made on the GUI thread only
    auto found = cache.constFind(name);
    if (found != cache.constEnd()) return *found;
    QFile file(name.startsWith(QLatin1String(":/")) ? name : QStringLiteral(":/solvane/room/") + name);
    QString source = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    cache.insert(name, source);
    return source;
}

TSecurePage::TSecurePage(TSecureWebProfile& profile, QObject* parent)
    : QWebEnginePage(profile.Profile(), parent)
{
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& origin, Feature feature) {
                setFeaturePermission(origin, feature, PermissionDeniedByUser);
            });
}

void TSecurePage::LoadStartPage(const QString& name)
{
    FStartUrl = StartPageUrl(name);
    FStartPending = true;
    load(FStartUrl);
}

void TSecurePage::InstallScripts(const QStringList& resourceNames)
{
    // The folder goes into a JSON array and back out with [0], so its quotes and backslashes
    // arrive escaped as a valid script string.
    const QString folder = QString::fromUtf8(
        QJsonDocument(QJsonArray{ProgramFolder()}).toJson(QJsonDocument::Compact));
    QString source = QStringLiteral("var SOLVANE_PROGRAM_FOLDER = %1[0];\n").arg(folder);
    // purify.js and sanitizer.js always come first, then the given names, all concatenated into
    // one script.
    for (const QString& name : QStringList{QStringLiteral("purify.js"), QStringLiteral("sanitizer.js")} + resourceNames)
        source += ScriptResource(name) + QLatin1Char('\n');

    QWebEngineScript script;
    script.setName(QStringLiteral("solvane"));
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(source);
    scripts().insert(script);
}

bool TSecurePage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    // The pass is used up on the first match, so a later reload or redirect to the start URL is
    // refused too.
    if (isMainFrame && FStartPending && url == FStartUrl) {
        FStartPending = false;
        return true;
    }
    // Link clicks in subframes, and every other navigation, are refused without a signal.
    if (isMainFrame && type == NavigationTypeLinkClicked) emit LinkClicked(url);
    return false;
}

QWebEnginePage* TSecurePage::createWindow(WebWindowType)
{
    return nullptr;
}

QStringList TSecurePage::chooseFiles(FileSelectionMode, const QStringList&, const QStringList&)
{
    return {};
}

void TSecurePage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message,
                                           int lineNumber, const QString& sourceId)
{
    DebugLine(ToGbk(QStringLiteral("Page message %1:%2: %3").arg(sourceId).arg(lineNumber).arg(message)));
}
