// The service's web pages (hall, login banner, registration) in embedded
// browsers. They come from the network, so the browsers only load http,
// https and data addresses, never open windows, run no page scripts, and hand
// "room:" links to the program instead of following them.
#pragma once

#include <QString>
#include <QUrl>
#include <QWebEnginePage>

class QWebEngineProfile;

// Registers the "room" scheme; call before the application object exists.
void RegisterWebSchemes();
// A profile kept in memory only, with the address guard installed.
QWebEngineProfile* NewServicePageProfile();

class TServicePage : public QWebEnginePage {
    Q_OBJECT

public:
    explicit TServicePage(QWebEngineProfile* profile, QObject* parent = nullptr);

    // When false, the page refuses every navigation after the first load the
    // program starts (banner and registration pages stay where they are put).
    void SetFollowLinks(bool follow) { FFollowLinks = follow; }

    // Loads an address the program chose (http or https only).
    bool Open(const QUrl& url);

signals:
    // The page asked for a "room:" address; the text is the whole address.
    void RoomLink(const QString& address);
    // Any navigation is about to start (the hall forgets its room password).
    void NavigationStarting(const QUrl& url);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    bool FFollowLinks = true;
    bool FProgramLoad = false;
};

// True for http and https addresses with a host.
bool IsWebAddress(const QUrl& url);
