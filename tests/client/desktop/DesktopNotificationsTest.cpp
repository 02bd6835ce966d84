// Whisper reminders through the freedesktop notification service: a bus of the test's own
// with a recording notification service on it.
#include <QDBusConnection>
#include <QAction>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QVariantMap>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "client/desktop/DesktopNotifier.h"
#include "client/desktop/WhisperReminder.h"
#include "tests/client/GuiTestSupport.h"

namespace {

// The object path and interface are shared between exporting the fake service and emitting its
// signals.
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");

// Polls the condition, processing events for up to 20 ms per round. It returns false once more
// than 10 s have passed.
bool WaitUntil(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 10000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// What one Notify call carried.
struct TShown {
    QString App;
    QString Summary;
    QString Body;
    QStringList Actions;
};

// The notification service: records what it is asked to show.
class TFakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // Includes body-markup by default; BodyStaysAsItIsWhereTheServiceShowsNoMarkup narrows the
    // list to plain body.
    QStringList Capabilities{QStringLiteral("body"), QStringLiteral("actions"), QStringLiteral("body-markup")};
    std::vector<TShown> Shown;

public slots:
    QStringList GetCapabilities() { return Capabilities; }
    // The arguments follow the freedesktop Notify order; the unnamed ones (replaced id, icon,
    // hints, timeout) are ignored. The returned id is the number of calls so far, so a test's
    // first notification gets id 1, the id its emitted signals use.
    uint Notify(const QString& app, uint, const QString&, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap&, int)
    {
        Shown.push_back({app, summary, body, actions});
        return static_cast<uint>(Shown.size());
    }
};

class DesktopNotifications : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        TestApp();
        // Starts a private session bus for the whole suite, so the tests never touch the user's
        // own bus.
        FDaemon = new QProcess;
        // --print-address=1 writes the bus address to standard output, and the first line read is
        // taken as that address.
        FDaemon->start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        ASSERT_TRUE(FDaemon->waitForStarted(10000)) << "dbus-daemon is missing";
        ASSERT_TRUE(WaitUntil([] { return FDaemon->canReadLine(); }));
        FAddress = QString::fromLatin1(FDaemon->readLine().trimmed());
    }
    static void TearDownTestSuite()
    {
        // The two named connections are closed before the daemon is killed.
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        QDBusConnection::disconnectFromBus(QStringLiteral("service"));
        FDaemon->kill();
        FDaemon->waitForFinished(5000);
        delete FDaemon;
        FDaemon = nullptr;
    }
    // Exports the fake's slots and claims the notification service name, so the client finds a
    // service. TearDown releases both, which WithoutAServiceNothingIsShown relies on.
    void SetUp() override
    {
        ASSERT_TRUE(Service.isConnected());
        ASSERT_TRUE(Service.registerObject(Path, &Fake, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(Service.registerService(Interface));
    }
    void TearDown() override
    {
        Service.unregisterService(Interface);
        Service.unregisterObject(Path);
    }
    // What the service says when the member acts on a notification.
    void Emit(const char* name, uint id, const QVariant& second)
    {
        QDBusMessage signal = QDBusMessage::createSignal(Path, Interface, QString::fromLatin1(name));
        signal << id << second;
        Service.send(signal);
    }

    static inline QProcess* FDaemon = nullptr;
    static inline QString FAddress;
    // Connections are named, so every fixture reuses the same two connections on the suite's bus;
    // they are made after SetUpTestSuite has set FAddress.
    QDBusConnection Service = QDBusConnection::connectToBus(FAddress, QStringLiteral("service"));
    QDBusConnection Client = QDBusConnection::connectToBus(FAddress, QStringLiteral("client"));
    // A fresh fake per test: Shown starts empty and ids restart at 1.
    TFakeNotifications Fake;
    QTemporaryDir Settings;
};

TEST_F(DesktopNotifications, PlainTextsAndAClickRunsOnce)
{
    TDesktopNotifier notifier(Client);
    int clicks = 0;
    notifier.Notify(QStringLiteral("<b>花仙子</b>"), QStringLiteral("a<b>&c"), [&] { ++clicks; });
    ASSERT_TRUE(WaitUntil([&] { return notifier.Pending() == 1; }));
    ASSERT_EQ(Fake.Shown.size(), 1u);
    EXPECT_EQ(Fake.Shown[0].Summary, QStringLiteral("<b>花仙子</b>"));  // the summary is never markup
    EXPECT_EQ(Fake.Shown[0].Body, QStringLiteral("a&lt;b&gt;&amp;c"));   // the body is, here
    EXPECT_TRUE(Fake.Shown[0].Actions.contains(QStringLiteral("default")));

    // An action other than default must not run the click.
    Emit("ActionInvoked", 1, QStringLiteral("other"));
    Emit("ActionInvoked", 7, QStringLiteral("default"));  // someone else's notification
    // Only this default action on id 1 runs the click.
    Emit("ActionInvoked", 1, QStringLiteral("default"));
    ASSERT_TRUE(WaitUntil([&] { return clicks == 1; }));
    // A repeated default action for the same notification must not click again.
    Emit("ActionInvoked", 1, QStringLiteral("default"));
    ASSERT_TRUE(WaitUntil([&] { return notifier.Pending() == 0; }));
    // One more round of events lets any late callback run before clicks is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1);
}

TEST_F(DesktopNotifications, BodyStaysAsItIsWhereTheServiceShowsNoMarkup)
{
    // Before the notifier is made, the fake stops offering body-markup.
    Fake.Capabilities = {QStringLiteral("body")};
    TDesktopNotifier notifier(Client);
    // Waits for the notifier to learn the capabilities, so Notify sees that no markup is allowed.
    ASSERT_TRUE(WaitUntil([&] { return !notifier.BodyMarkup(); }));
    notifier.Notify(QStringLiteral("a"), QStringLiteral("x < y & z"), {});
    ASSERT_TRUE(WaitUntil([&] { return Fake.Shown.size() == 1; }));
    EXPECT_EQ(Fake.Shown[0].Body, QStringLiteral("x < y & z"));
}

TEST_F(DesktopNotifications, ClosedNotificationsForgetTheirClick)
{
    TDesktopNotifier notifier(Client);
    int clicks = 0;
    notifier.Notify(QStringLiteral("a"), QStringLiteral("b"), [&] { ++clicks; });
    ASSERT_TRUE(WaitUntil([&] { return notifier.Pending() == 1; }));
    // Reason 2 is "dismissed by the user" in the freedesktop signal.
    Emit("NotificationClosed", 1, 2u);
    ASSERT_TRUE(WaitUntil([&] { return notifier.Pending() == 0; }));
    Emit("ActionInvoked", 1, QStringLiteral("default"));
    // This wait is expected to run out; its result is ignored, and only clicks is checked.
    WaitUntil([&] { return clicks > 0; });
    EXPECT_EQ(clicks, 0);
}

TEST_F(DesktopNotifications, WithoutAServiceNothingIsShown)
{
    // Drops the service name and object for this test. SetUp at the end restores them for the
    // fixture's own TearDown.
    TearDown();
    TDesktopNotifier notifier(Client);
    notifier.Notify(QStringLiteral("a"), QStringLiteral("b"), [] {});
    QElapsedTimer clock;
    clock.start();
    WaitUntil([&] { return clock.elapsed() > 300; });
    EXPECT_EQ(notifier.Pending(), 0u);
    SetUp();
}

class WhisperReminders : public DesktopNotifications {
protected:
    // The window is shown at a fixed size so it can become active and be minimized.
    void SetUp() override
    {
        DesktopNotifications::SetUp();
        Window.resize(200, 100);
        Window.show();
    }
    // The file lives in the per-test temporary folder, so a second reminder in the same test reads
    // what the first one saved.
    QString SettingsFile() const { return Settings.filePath(QStringLiteral("registry.ini")); }

    QWidget Window;
};

TEST_F(WhisperReminders, OnlyForAWindowInTheBackgroundAndItsClickBringsItForward)
{
    TDesktopNotifier notifier(Client);
    TWhisperReminder reminder(notifier, SettingsFile());
    const QString line = QStringLiteral(R"(<a href="id:10001:x" class="red">欢乐室主(10001)</a><FONT class="red"> 对 </FONT>)"
                                        R"(<FONT class="red">你</FONT><FONT class="red"> 悄悄说: </FONT>)"
                                        R"(<FONT STYLE="font:10pt 宋体">八点&lt;开始&gt;</FONT><IMG SRC="x.gif"> (04:01:34))");
    // While the window is active, this first Remind must show nothing.
    QApplication::setActiveWindow(&Window);
    ASSERT_TRUE(WaitUntil([&] { return Window.isActiveWindow(); }));
    reminder.Remind(&Window, QStringLiteral("欢乐室主"), line);

    // Once the window is minimized, the same Remind produces one notification.
    Window.showMinimized();
    ASSERT_TRUE(WaitUntil([&] { return Window.isMinimized(); }));
    reminder.Remind(&Window, QStringLiteral("欢乐室主"), line);
    ASSERT_TRUE(WaitUntil([&] { return notifier.Pending() == 1; }));
    ASSERT_EQ(Fake.Shown.size(), 1u);  // none for the window in front
    EXPECT_EQ(Fake.Shown[0].Summary, QStringLiteral("欢乐室主"));
    // Tags are stripped and entities decoded, then the text is escaped once for the markup-capable
    // service.
    EXPECT_EQ(Fake.Shown[0].Body,
              QStringLiteral("欢乐室主(10001) 对 你 悄悄说: 八点&lt;开始&gt; (04:01:34)"));  // escaped once, for the service

    // Clicking the notification must restore the minimized window.
    Emit("ActionInvoked", 1, QStringLiteral("default"));
    ASSERT_TRUE(WaitUntil([&] { return !Window.isMinimized(); }));
    EXPECT_TRUE(Window.isVisible());
}

TEST_F(WhisperReminders, TheSettingTurnsThemOffAndIsKept)
{
    TDesktopNotifier notifier(Client);
    {
        TWhisperReminder reminder(notifier, SettingsFile());
        EXPECT_TRUE(reminder.MenuAction()->isChecked());
        // Triggering the checked menu action switches reminders off.
        reminder.MenuAction()->trigger();
        EXPECT_FALSE(reminder.Enabled());
    }
    // A new reminder on the same settings file starts switched off.
    TWhisperReminder reminder(notifier, SettingsFile());
    EXPECT_FALSE(reminder.MenuAction()->isChecked());
    // Hiding the window puts it in the background, so only the setting can stop the notification.
    Window.hide();
    reminder.Remind(&Window, QStringLiteral("a"), QStringLiteral("b"));
    QElapsedTimer clock;
    clock.start();
    WaitUntil([&] { return clock.elapsed() > 300; });
    EXPECT_TRUE(Fake.Shown.empty());

    // Switching the setting back on lets the next Remind through.
    reminder.MenuAction()->trigger();
    reminder.Remind(&Window, QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_TRUE(WaitUntil([&] { return Fake.Shown.size() == 1; }));
}

TEST(PlainExcerpt, TextOfALine)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("<FONT>a</FONT><br>b<BR/>c"), QStringLiteral("a b c")},
        {QStringLiteral("&lt;b&gt; &amp;amp; &#25105;&#x4F60; &bogus; & x"), QStringLiteral("<b> &amp; 我你 &bogus; & x")},
        {QStringLiteral("  a \r\n\t b  "), QStringLiteral("a b")},
        {QStringLiteral("a<img src=\"x\""), QStringLiteral("a")},
        {QString(100, QLatin1Char('x')), QString(79, QLatin1Char('x')) + QChar(0x2026)},
    };
    // A limit of 80 turns 100 x's into 79 x's plus an ellipsis, 80 characters in all. Line breaks
    // become spaces, whitespace is collapsed and trimmed, and an unclosed tag is dropped. Known
    // entities are decoded once ("&amp;amp;" gives "&amp;"), while unknown ones and a lone & stay
    // as they are.
    for (const auto& [html, text] : cases) EXPECT_EQ(PlainExcerpt(html, 80), text) << html.toStdString();
}

} // namespace

#include "DesktopNotificationsTest.moc"
