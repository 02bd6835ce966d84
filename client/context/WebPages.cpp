/*
 * Sets up the embedded browsers of the service's pages. RegisterWebSchemes declares "room" before
 * the application exists. NewServicePageProfile builds a memory-only profile with three parts: a
 * request guard that blocks every scheme except http, https, data and about; a "room" handler that
 * refuses anything reaching it; and scripts, plugins, PDF and local file access all turned off.
 * TServicePage decides each main-frame navigation. A "room:" address becomes the RoomLink signal
 * only on a click. Redirects follow only web addresses. Any other navigation needs either the
 * program's own Open or FFollowLinks.
 */
#include "client/context/WebPages.h"

#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

namespace {

const QByteArray RoomScheme = "room";

class TAddressGuard : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QString scheme = info.requestUrl().scheme();
        const bool allowed = scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                             scheme == QLatin1String("data") || scheme == QLatin1String("about");
        if (!allowed) info.block(true);
    }
};

// "room:" addresses are taken by the page before they load; anything that
// still reaches the scheme is refused.
class TRoomSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override { job->fail(QWebEngineUrlRequestJob::RequestDenied); }
};

}  // namespace

void RegisterWebSchemes()
{
    // Returns at once when the scheme is already registered, so a second call changes nothing.
    if (QWebEngineUrlScheme::schemeByName(RoomScheme).name() == RoomScheme) return;
    QWebEngineUrlScheme scheme(RoomScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QWebEngineProfile* NewServicePageProfile()
{
    auto* profile = new QWebEngineProfile();  // off the record: nothing on disk
    // The guard and the handler take the profile as parent and are deleted with it.
    profile->setUrlRequestInterceptor(new TAddressGuard(profile));
    profile->installUrlSchemeHandler(RoomScheme, new TRoomSchemeHandler(profile));
    QWebEngineSettings* s = profile->settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    s->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    return profile;
}

bool IsWebAddress(const QUrl& url)
{
    // A host is required, so an address such as "http:page" without one is refused.
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}

TServicePage::TServicePage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

bool TServicePage::Open(const QUrl& url)
{
    if (!IsWebAddress(url)) return false;
    // Marks the next main-frame navigation as the program's own; acceptNavigationRequest clears
    // the mark.
    FProgramLoad = true;
    load(url);
    return true;
}

bool TServicePage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    // Frames inside the page may load web or about addresses; they never emit a signal and never
    // open rooms.
    if (!isMainFrame) return IsWebAddress(url) || url.scheme() == QLatin1String("about");
    // Emitted for every main-frame request, including ones refused below.
    emit NavigationStarting(url);
    if (url.scheme() == QLatin1String(RoomScheme)) {
        // Only the member opens rooms: a refresh, a redirect or a form of the
        // page cannot.
        if (type == NavigationTypeLinkClicked)
            emit RoomLink(QUrl::fromPercentEncoding(url.toEncoded()));
        else
            qWarning("Hall page: a room address the member did not click was refused");
        return false;
    }
    // Redirects do not clear the program's mark. With SetFollowLinks(false), Open(x) is accepted
    // and clears the mark. A later click then finds programLoad and FFollowLinks both false and is
    // refused.
    if (type == NavigationTypeRedirect) return IsWebAddress(url);
    const bool programLoad = FProgramLoad;
    FProgramLoad = false;
    if (!IsWebAddress(url)) return false;
    return programLoad || FFollowLinks;
}

QWebEnginePage* TServicePage::createWindow(WebWindowType)
{
    // Returning no page refuses every new window or tab the content asks for.
    return nullptr;
}
