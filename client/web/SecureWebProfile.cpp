/*
 * Builds one in-memory browser profile that our scheme handler and request guard serve, and that
 * drops every download and turns off most browser features. The handler, the guard and the profile
 * are owned here, and the profile is handed out to the views through Profile(). The profile holds
 * raw pointers to the handler and the guard, which the members' destruction order keeps valid.
 */
#include "client/web/SecureWebProfile.h"

#include "client/web/RequestGuard.h"
#include "client/web/SecureScheme.h"

#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

TSecureWebProfile::TSecureWebProfile(QObject* parent)
    : QObject(parent),
      FHandler(std::make_unique<TSecureSchemeHandler>()),
      FGuard(std::make_unique<TRequestGuard>()),
      FProfile(std::make_unique<QWebEngineProfile>())  // no storage name: off the record
{
    // Cache and cookies stay in memory, so nothing a page loads is left on disk when the profile
    // goes.
    FProfile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    FProfile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    FProfile->setSpellCheckEnabled(false);
    // Requests for "solvane:" addresses go to FHandler; the profile does not own it, so FHandler
    // must outlive FProfile.
    FProfile->installUrlSchemeHandler(SecureSchemeName, FHandler.get());
    // Every request of every page passes the guard before it is loaded.
    FProfile->setUrlRequestInterceptor(FGuard.get());
    // Each download is cancelled as soon as it is requested, so no page can write a file.
    connect(FProfile.get(), &QWebEngineProfile::downloadRequested, this,
            [](QWebEngineDownloadRequest* download) { download->cancel(); });

    using S = QWebEngineSettings;
    QWebEngineSettings* settings = FProfile->settings();
    // Page scripts stay off; our own code runs in the application world regardless.
    for (S::WebAttribute off :
         {S::JavascriptEnabled, S::JavascriptCanOpenWindows, S::JavascriptCanAccessClipboard,
          S::JavascriptCanPaste, S::LocalStorageEnabled, S::LocalContentCanAccessRemoteUrls,
          S::LocalContentCanAccessFileUrls, S::HyperlinkAuditingEnabled, S::ErrorPageEnabled,
          S::PluginsEnabled, S::FullScreenSupportEnabled, S::ScreenCaptureEnabled, S::WebGLEnabled,
          S::Accelerated2dCanvasEnabled, S::AutoLoadIconsForPage, S::TouchIconsEnabled,
          S::FocusOnNavigationEnabled, S::AllowRunningInsecureContent,
          S::AllowGeolocationOnInsecureOrigins, S::AllowWindowActivationFromJavaScript,
          S::DnsPrefetchEnabled, S::PdfViewerEnabled, S::NavigateOnDropEnabled})
        settings->setAttribute(off, false);
    // Images stay on because the pages show pictures served through our scheme.
    settings->setAttribute(S::AutoLoadImages, true);
    settings->setAttribute(S::PlaybackRequiresUserGesture, true);
    settings->setAttribute(S::WebRTCPublicInterfacesOnly, true);
}

TSecureWebProfile::~TSecureWebProfile() = default;
