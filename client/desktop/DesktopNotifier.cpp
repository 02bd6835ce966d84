/*
 * Shows desktop notifications through the freedesktop notification service on the given D-Bus
 * connection, and runs a callback when one is clicked. The constructor subscribes to the service's
 * ActionInvoked and NotificationClosed signals and asks for its capabilities asynchronously.
 * Notify also sends asynchronously, and once the service replies with an id it files the callback
 * under that id in FClicked. The two slots use that map up: a default-action click runs and
 * removes the callback, and a close only removes it.
 */
#include "client/desktop/DesktopNotifier.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

#include "shared/APIUtils.h"

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
// The action a click on the notification itself invokes.
const QString DefaultAction = QStringLiteral("default");

QDBusMessage Call(const QString& method)
{
    return QDBusMessage::createMethodCall(Service, Path, Interface, method);
}

} // namespace

TDesktopNotifier::TDesktopNotifier(const QDBusConnection& bus, QObject* parent) : QObject(parent), FBus(bus)
{
    // With no connection nothing is subscribed, the map stays empty and the markup flag keeps its
    // assumed value.
    if (!FBus.isConnected()) return;
    FBus.connect(Service, Path, Interface, QStringLiteral("ActionInvoked"), this,
                 SLOT(ActionInvoked(uint, QString)));
    FBus.connect(Service, Path, Interface, QStringLiteral("NotificationClosed"), this,
                 SLOT(NotificationClosed(uint, uint)));
    auto* watcher = new QDBusPendingCallWatcher(FBus.asyncCall(Call(QStringLiteral("GetCapabilities"))), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<QStringList> reply = *w;
        // On an error reply the flag stays true, so bodies keep being escaped.
        if (!reply.isError()) FBodyMarkup = reply.value().contains(QStringLiteral("body-markup"));
        w->deleteLater();
    });
}

void TDesktopNotifier::Notify(const QString& summary, const QString& body, std::function<void()> clicked)
{
    if (!FBus.isConnected()) return;
    QDBusMessage message = Call(QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("category"), QStringLiteral("im.received")},
                            {QStringLiteral("urgency"), QVariant::fromValue<uchar>(1)}};
    // The arguments follow the service's Notify signature: application name, 0 so a new
    // notification is made rather than one replaced, no icon, summary, body, action key and label
    // pairs, hints, and -1 for the service's own timeout.
    message << QCoreApplication::applicationName() << 0u << QString() << summary
            << (FBodyMarkup ? body.toHtmlEscaped() : body) << QStringList{DefaultAction, QStringLiteral("查看")}
            << hints << -1;
    auto* watcher = new QDBusPendingCallWatcher(FBus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, clicked = std::move(clicked)](QDBusPendingCallWatcher* w) {
                const QDBusPendingReply<uint> reply = *w;
                if (reply.isError())
                    DebugLine("Desktop notification not shown: " + reply.error().message().toStdString());
                else if (clicked)
                    FClicked[reply.value()] = clicked;
                w->deleteLater();
            });
}

void TDesktopNotifier::ActionInvoked(uint id, const QString& action)
{
    const auto it = FClicked.find(id);
    // Signals for every notification of the service arrive here, so ids this object did not file,
    // and actions other than the default, are ignored.
    if (it == FClicked.end() || action != DefaultAction) return;
    // The callback is moved out and erased before it runs, so it runs once even if it sends a new
    // notification.
    const std::function<void()> clicked = std::move(it->second);
    FClicked.erase(it);
    clicked();
}

void TDesktopNotifier::NotificationClosed(uint id, uint)
{
    FClicked.erase(id);
}
