// Desktop notifications through the freedesktop notification service on the session bus.
// Texts are plain: where the service reads markup in the body, the body is escaped first.
// A click on a notification runs the callback given with it; without a service nothing is
// shown and nothing fails.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>
#include <map>

class TDesktopNotifier : public QObject {
    Q_OBJECT

public:
    explicit TDesktopNotifier(const QDBusConnection& bus, QObject* parent = nullptr);

    // Asks the service to show the notification; clicked runs (once) when the member
    // clicks it, unless it closed first.
    void Notify(const QString& summary, const QString& body, std::function<void()> clicked);

    // Whether the service reads markup in the body (assumed until it answers).
    bool BodyMarkup() const { return FBodyMarkup; }
    // Notifications shown and not yet clicked or closed.
    std::size_t Pending() const { return FClicked.size(); }

private slots:
    void ActionInvoked(uint id, const QString& action);
    void NotificationClosed(uint id, uint reason);

private:
    QDBusConnection FBus;
    bool FBodyMarkup = true;  // until the service says otherwise
    std::map<uint, std::function<void()>> FClicked;
};
