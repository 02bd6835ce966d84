// Starts the page process of our HTML views ahead of the first room: once the hall has been
// idle for a moment, a hidden page of ours loads the chat start page with our page code, so
// the views of the room window that follows join a running page process with the code
// already read. The page stays until the warmer goes (it keeps the process alive).
#pragma once

#include <QObject>

class QTimer;
class TSecurePage;
class TSecureWebProfile;

class TWebWarmer : public QObject {
    Q_OBJECT

public:
    static constexpr int DefaultDelayMs = 1500;

    explicit TWebWarmer(TSecureWebProfile& profile, int delayMs = DefaultDelayMs, QObject* parent = nullptr);
    ~TWebWarmer() override;

    // The hidden page once it started loading; nullptr before.
    TSecurePage* Page() const { return FPage; }
    bool Warm() const { return FWarm; }

private:
    void Start();

    TSecureWebProfile& FProfile;
    QTimer* FTimer;
    TSecurePage* FPage = nullptr;
    bool FWarm = false;
};
