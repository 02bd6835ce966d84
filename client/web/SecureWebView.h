// Base of our HTML components: a browser widget on a TSecurePage whose keyboard and right
// mouse button reach the component before the browser, and whose script calls run in the
// application world.
#pragma once

#include <QVariant>
#include <QWebEngineView>

#include <functional>

class QKeyEvent;
class QMenu;
class QMouseEvent;
class TSecurePage;
class TSecureWebProfile;

class TSecureWebView : public QWebEngineView {
    Q_OBJECT

public:
    TSecureWebView(TSecureWebProfile& profile, QWidget* parent);

    TSecurePage* SecurePage() const { return FPage; }
    TSecureWebProfile& WebProfile() const { return FProfile; }

    // Keyboard filter: true when the component handled the key down (the browser never
    // sees it).
    virtual bool HandleKey(QKeyEvent* event) = 0;
    // Mouse filter: a right double click does nothing.
    virtual bool HandleMouse(QMouseEvent* event);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Runs our code in the application world; done gets the result unless this is gone.
    void RunScript(const QString& code, std::function<void(const QVariant&)> done = {});

private:
    TSecureWebProfile& FProfile;
    TSecurePage* FPage;
};

// Adds "&" before the first letter or digit of each caption that no earlier caption of the
// menu uses yet, so every item gets a shortcut key.
void AssignMenuHotkeys(QMenu& menu);
