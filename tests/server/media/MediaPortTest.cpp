// Where the media relay listens: the option, a taken port, and the port mics are given.
#include "server/DevServer.h"
#include "server/ServerOptions.h"
#include "tests/server/QtTestApp.h"
#include "tests/server/ServerFixture.h"

#include "protocol/FrameBuilder.h"

#include <QUdpSocket>

#include <gtest/gtest.h>

namespace {

// These are the same settings as TServerFixture::Start, except that each test sets the media port
// itself.
TServerOptions OptionsIn(const QTemporaryDir& dir)
{
    TServerOptions options;
    options.DataDir = dir.path();
    options.LoginPort = 0;
    options.RoomPort = 0;
    options.HttpPort = 0;
    options.ClientVersion = QStringLiteral("1.0.0.1");
    options.HashIterations = 1000;
    return options;
}

TEST(MediaPort, TheOptionTakesAPortOrZero)
{
    struct TCase {
        QStringList Extra;
        bool Valid;
        std::optional<quint16> Port;
    };
    // Without the flag, MediaPort stays empty, and "0" is kept as 0. Values above 65535 and
    // non-numbers are refused with a message naming the flag.
    const TCase cases[] = {
        {{}, true, std::nullopt},
        {{"--media-port", "0"}, true, 0},
        {{"--media-port", "10090"}, true, 10090},
        {{"--media-port", "65536"}, false, std::nullopt},
        {{"--media-port", "udp"}, false, std::nullopt},
    };
    for (const TCase& c : cases) {
        QString message;
        // The arguments are given argv-style with the program name first. --data is always
        // present, so only --media-port decides whether parsing succeeds.
        const auto options = ParseServerOptions(QStringList{"devserver", "--data", "/tmp/x"} + c.Extra, &message);
        ASSERT_EQ(options.has_value(), c.Valid) << c.Extra.join(' ').toStdString();
        if (options)
            EXPECT_EQ(options->MediaPort, c.Port) << c.Extra.join(' ').toStdString();
        else
            EXPECT_TRUE(message.contains("--media-port")) << message.toStdString();
    }
}

TEST(MediaPort, ATakenPortStopsTheStartWithAClearError)
{
    QUdpSocket taken;
    // The socket stays bound until the test ends, so its port is already taken when the server
    // starts.
    ASSERT_TRUE(taken.bind(QHostAddress(QHostAddress::LocalHost), 0));
    QTemporaryDir dir;
    TServerOptions options = OptionsIn(dir);
    options.MediaPort = taken.localPort();
    TDevServer server(options);
    QString error;
    EXPECT_FALSE(server.Start(&error));
    // The error must name both the media relay and the taken port number.
    EXPECT_TRUE(error.contains(QStringLiteral("media"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QString::number(taken.localPort()))) << error.toStdString();
}

TEST(MediaPort, MicsAreGivenTheRelaysPort)
{
    QTemporaryDir dir;
    TServerOptions options = OptionsIn(dir);
    // With 0 requested, the check below expects MediaPort() to report a real, nonzero port once
    // Start succeeds.
    options.MediaPort = 0;
    TDevServer server(options);
    QString error;
    ASSERT_TRUE(server.Start(&error)) << error.toStdString();
    ASSERT_NE(server.MediaPort(), 0);

    TTestMember host, other;
    ASSERT_TRUE(host.Enter(server.RoomPort(), 10003, 1001));
    ASSERT_TRUE(other.Enter(server.RoomPort(), 10006, 1001));
    // The host requests mic type 2. The other member's mic-change frame (4478) must carry the
    // relay's port as a 16-bit value at byte offset 108.
    host.Client.Send(BuildMicRequest(host.Session, 2));
    const std::optional<TBytes> opened = other.Client.WaitFor(4478u);
    ASSERT_TRUE(opened);
    EXPECT_EQ(At<uint16_t>(*opened, 108), server.MediaPort());
}

}  // namespace
