// The engine as the room window gets it: libPellwort loaded by name through
// TClientEngineHelper, with the real transport, signing in to a listener on
// loopback that speaks the length-prefixed framing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "client/context/ClientEngineHelper.h"
#include "protocol/ChatCommand.h"
#include "protocol/ServerFrames.h"
#include "shared/APIUtils.h"
#include "tests/engine/RecordingViewSink.h"
#include "tests/shared/TempProgramFolder.h"
#include "transport/FrameCodec.h"

namespace {

using TBytes = std::vector<uint8_t>;

// Creates one QCoreApplication for all tests if none exists yet. argc and argv are static because
// the application keeps referring to them for its whole life. It is never deleted.
void EnsureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "engine_library_test";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

// Pumps events in slices of up to 20 ms until the condition holds or the time runs out. It returns
// done() evaluated again, so a condition that turned true on the last pass still counts.
bool WaitFor(const std::function<bool()>& done, int milliseconds = 10000)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// One room server connection: the frames it received, and a way to answer.
class TLoopbackServer {
public:
    // Port 0 picks any free port. Only the latest accepted connection is kept in FPeer, and Send
    // writes to that one.
    TLoopbackServer()
    {
        FServer.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&FServer, &QTcpServer::newConnection, &FServer, [this] {
            FPeer = FServer.nextPendingConnection();
            QObject::connect(FPeer, &QTcpSocket::readyRead, FPeer, [this] { Read(); });
            QObject::connect(FPeer, &QTcpSocket::disconnected, FPeer, [this] { Disconnected = true; });
        });
    }

    uint16_t Port() const { return FServer.serverPort(); }
    // Requires a connection to have arrived, because FPeer is null until then. The codec adds the
    // length prefix to the frame.
    void Send(const TBytes& frame)
    {
        const TBytes wire = TFrameCodec::Encode(frame);
        FPeer->write(reinterpret_cast<const char*>(wire.data()), static_cast<qint64>(wire.size()));
    }

    std::vector<TBytes> Frames;
    bool Disconnected = false;

private:
    // The codec keeps partial frames across reads, so a frame split over two readyRead signals is
    // still assembled. The loop drains every complete frame.
    void Read()
    {
        const QByteArray bytes = FPeer->readAll();
        FCodec.Feed(std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())));
        TBytes frame;
        while (FCodec.Next(frame) == TFrameCodec::TStatus::Frame)
            Frames.push_back(frame);
    }

    QTcpServer FServer;
    QTcpSocket* FPeer = nullptr;
    TFrameCodec FCodec;
};

// Copies the value in host byte order at the offset. The caller must leave sizeof(T) bytes of
// room.
template <class T>
void Put(TBytes& f, std::size_t offset, T value)
{
    std::memcpy(f.data() + offset, &value, sizeof value);
}
// Writes one length byte and then the raw characters, with no terminator. For example, "secret" at
// 89 fills byte 89 with 6 and bytes 90 to 95 with the text.
void PutStr(TBytes& f, std::size_t offset, const std::string& text)
{
    f[offset] = static_cast<uint8_t>(text.size());
    std::memcpy(f.data() + offset + 1, text.data(), text.size());
}

class EngineLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }
};

TEST_F(EngineLibraryTest, AnEngineFromTheLibrarySignsInOverLoopbackWithTheExactFrames)
{
    TLoopbackServer server;
    ASSERT_NE(server.Port(), 0);
    TClientEngineHelper helper;
    ASSERT_EQ(helper.CreateInstance(), 1);
    IClientEngine** engine = helper.Engine();
    ASSERT_NE(*engine, nullptr);
    TRecordingViewSink sink;
    // SetViewSink takes the address of a pointer variable, so sinkVariable must stay alive for as
    // long as the engine may use it.
    IClientViewSink* sinkVariable = &sink;
    (*engine)->SetViewSink(&sinkVariable);

    // Copying the bytes 127, 0, 0, 1 in memory order gives the same address bytes whatever the
    // host's endianness.
    const uint8_t loopback[4] = {127, 0, 0, 1};
    uint32_t ip4;
    std::memcpy(&ip4, loopback, 4);
    (*engine)->AddServerAddress(ip4);
    (*engine)->SetCameraFlag(1);
    const std::string digest = "0123456789abcdef0123456789abcdef";
    (*engine)->EnterRoom(77, 1234, "secret", digest.c_str(), server.Port(), 1);

    ASSERT_TRUE(WaitFor([&] { return server.Frames.size() == 1; }));
    // The expected 125-byte enter frame holds user id 1234 at 24, the digest at 28, the MAC text
    // at 62, room 77 at 85 and the password at 89. The two trailing bytes are 1, matching the
    // camera flag and the last EnterRoom argument, which are both 1 above.
    TBytes enter(125, 0);
    Put<uint32_t>(enter, 0, 5049);
    Put<uint32_t>(enter, 4, 4418);
    Put<uint32_t>(enter, 24, 1234);
    PutStr(enter, 28, digest);
    PutStr(enter, 62, GetMacAddress());
    Put<uint32_t>(enter, 85, 77);
    PutStr(enter, 89, "secret");
    enter[123] = 1;
    enter[124] = 1;
    EXPECT_EQ(server.Frames[0], enter);

    // Each session field gets a distinct value, so it can be traced into the acknowledgement frame
    // and the OnRoomEntered line.
    TSessionRecord session{};
    session.UserId = 1234;
    session.Name.Assign("Me");
    session.EntryKey.Assign("key-42");
    session.Coins = 9000;
    session.Points = 500;
    session.Role = 50;
    session.VipLevel = 120;
    session.RouteId = 0x01020304;
    session.RouteSub = 0x0506;
    TRoomRecord room{};
    room.RoomId = 77;
    room.RoomName.Assign("Lobby");
    server.Send(BuildEnterRoomReply(0xA1B2C3D4, "", room, session));

    ASSERT_TRUE(WaitFor([&] { return server.Frames.size() == 2 && !sink.Named("OnRoomEntered").empty(); }));
    // The acknowledgement echoes values from the reply: the route id at 8, the route sub at 12,
    // 0xA1B2C3D4 at 20, user id 1234 at 24 and the entry key at 28.
    TBytes ack(62, 0);
    Put<uint32_t>(ack, 0, 5049);
    Put<uint32_t>(ack, 4, 4421);
    Put<uint32_t>(ack, 8, 0x01020304);
    Put<uint16_t>(ack, 12, 0x0506);
    Put<uint32_t>(ack, 20, 0xA1B2C3D4);
    Put<uint32_t>(ack, 24, 1234);
    PutStr(ack, 28, "key-42");
    EXPECT_EQ(server.Frames[1], ack);
    // Room name, an empty text, room 77, coins 9000, points 500, role 50 and VIP level 120, all
    // taken from the reply.
    EXPECT_EQ(sink.Lines("OnRoomEntered"),
              std::vector<std::string>{"OnRoomEntered(\"Lobby\", \"\", 77, 9000, 500, 50, 120)"});
    EXPECT_EQ((*engine)->GetSelf()->UserId, 1234u);

    (*engine)->LeaveRoom();
    // Waiting for the disconnect first ensures the leave frame has arrived before the frames are
    // counted.
    ASSERT_TRUE(WaitFor([&] { return server.Disconnected; }));
    ASSERT_EQ(server.Frames.size(), 3u);
    // The leave frame repeats the acknowledgement's header fields and puts room 77 at 28.
    TBytes leave(32, 0);
    Put<uint32_t>(leave, 0, 5049);
    Put<uint32_t>(leave, 4, 4425);
    Put<uint32_t>(leave, 8, 0x01020304);
    Put<uint16_t>(leave, 12, 0x0506);
    Put<uint32_t>(leave, 20, 0xA1B2C3D4);
    Put<uint32_t>(leave, 24, 1234);
    Put<uint32_t>(leave, 28, 77);
    EXPECT_EQ(server.Frames[2], leave);

    // CloseInstance nulls the engine slot but keeps its address. A caller still holding the
    // address sees null rather than a freed engine.
    EXPECT_TRUE(helper.CloseInstance());
    EXPECT_EQ(*engine, nullptr);
    EXPECT_EQ(helper.Engine(), engine);
}

TEST_F(EngineLibraryTest, ClosingTheInstanceFreesTheEngineAndItsConnection)
{
    TLoopbackServer server;
    TClientEngineHelper helper;
    ASSERT_EQ(helper.CreateInstance(), 1);
    const uint8_t loopback[4] = {127, 0, 0, 1};
    uint32_t ip4;
    std::memcpy(&ip4, loopback, 4);
    (*helper.Engine())->AddServerAddress(ip4);
    (*helper.Engine())->EnterRoom(77, 1234, "", "digest", server.Port(), 0);
    ASSERT_TRUE(WaitFor([&] { return server.Frames.size() == 1; }));

    // A second instance replaces the first through the same address; the first one's
    // connection goes with it.
    IClientEngine** address = helper.Engine();
    // Creating again while an engine is live replaces it in the same slot. The old engine's
    // connection closing is what the disconnect wait detects.
    ASSERT_EQ(helper.CreateInstance(), 1);
    EXPECT_EQ(helper.Engine(), address);
    EXPECT_NE(*address, nullptr);
    EXPECT_TRUE(WaitFor([&] { return server.Disconnected; }));
}

TEST_F(EngineLibraryTest, AMissingLibraryGivesNoEngineAndTheHelperSaysWhatItDoes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // An empty Debug.txt is placed in a fresh working directory before the helpers run. The stdout
    // they print is captured and compared below.
    QFile debug(QDir(folder.path()).filePath("Debug.txt"));
    ASSERT_TRUE(debug.open(QIODevice::WriteOnly));
    debug.close();
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));

    testing::internal::CaptureStdout();
    {
        // A library name that cannot be found: CreateInstance returns 0 and the slot stays null.
        TClientEngineHelper missing(QStringLiteral("NoSuchEngineLibrary"));
        EXPECT_EQ(missing.CreateInstance(), 0);
        EXPECT_EQ(*missing.Engine(), nullptr);
    }
    const std::string missingLines = testing::internal::GetCapturedStdout();

    testing::internal::CaptureStdout();
    {
        TClientEngineHelper real;
        EXPECT_EQ(real.CreateInstance(), 1);
    }
    const std::string realLines = testing::internal::GetCapturedStdout();
    QDir::setCurrent(before);

    // Without a library there is no success line between the two CloseInstance lines. With the
    // real library, the CreateInstance line appears between them.
    EXPECT_EQ(missingLines,
              "TClientEngineHelper.Create called\n"
              "TClientEngineHelper.CloseInstance() successed\n"
              "TClientEngineHelper.CloseInstance() successed\n"
              "TClientEngineHelper.Destroy called\n");
    EXPECT_EQ(realLines,
              "TClientEngineHelper.Create called\n"
              "TClientEngineHelper.CloseInstance() successed\n"
              "TClientEngineHelper.CreateInstance successed\n"
              "TClientEngineHelper.CloseInstance() successed\n"
              "TClientEngineHelper.Destroy called\n");
}

TEST_F(EngineLibraryTest, PrefersACopyInTheProgramFolderOverride)
{
    TTempProgramFolder folder;
    {
        TClientEngineHelper helper;
        ASSERT_EQ(helper.CreateInstance(), 1);
        // Without a copy in the override folder, the library is loaded from the executable's
        // folder.
        EXPECT_EQ(WithTrailingSlash(QFileInfo(helper.LibraryFile()).absolutePath()), ExecutableFolder());
    }
    ASSERT_TRUE(folder.CopyLibrary(QStringLiteral("Pellwort")));
    TClientEngineHelper helper;
    ASSERT_EQ(helper.CreateInstance(), 1);
    // Once the override folder holds a copy, that copy is loaded instead. CloseInstance then
    // clears LibraryFile.
    EXPECT_EQ(QFileInfo(helper.LibraryFile()).absolutePath() + QLatin1Char('/'), folder.Path());
    EXPECT_NE(*helper.Engine(), nullptr);
    EXPECT_TRUE(helper.CloseInstance());
    EXPECT_TRUE(helper.LibraryFile().isEmpty());
}

}  // namespace
