/*
 * Runs a TDevServer in a per-test temporary folder with its login, room and HTTP ports set to 0,
 * and signs test members in to its rooms. SetUp checks the folder, then starts the server.
 * TearDown destroys the server. Restart destroys it, lets the event loop run, and starts a new one
 * on the same folder, so whatever the old server stored is still there. TTestMember::Enter drives
 * the entry handshake: EnterRoom, its reply, an acknowledgement, then the room state.
 */
#include "tests/server/ServerFixture.h"

#include "protocol/ChatFrames.h"
#include "protocol/FrameBuilder.h"
#include "server/PasswordHash.h"
#include "shared/GbkText.h"
#include "tests/server/QtTestApp.h"

void TServerFixture::SetUp()
{
    ASSERT_TRUE(Dir.isValid());
    Start();
}

void TServerFixture::TearDown() { Server.reset(); }

void TServerFixture::Start()
{
    TServerOptions options;
    options.DataDir = Dir.path();
    options.LoginPort = 0;
    options.RoomPort = 0;
    options.HttpPort = 0;
    options.ClientVersion = QStringLiteral("1.0.0.1");
    options.HashIterations = 1000;
    Server = std::make_unique<TDevServer>(options);
    QString error;
    ASSERT_TRUE(Server->Start(&error)) << error.toStdString();
}

void TServerFixture::Restart()
{
    Server.reset();
    // Closed sockets and their sessions go away in the event loop.
    WaitUntil([] { return false; }, 50);
    // Start reuses Dir, so the new server opens the data folder the old one wrote.
    Start();
}

std::string Gbk(std::string_view utf8) { return Utf8ToGbk(utf8); }

std::string DemoDigest(uint32_t id) { return PasswordDigest("pass" + std::to_string(id)); }

bool TTestMember::Enter(quint16 port, uint32_t id, uint32_t roomId, std::string_view roomPassword,
                        std::string_view digest, uint8_t hidden)
{
    if (!Client.Connect(port))
        return false;
    // An empty digest means the demo member's digest, PasswordDigest of "pass" followed by the id.
    const std::string ownDigest = digest.empty() ? DemoDigest(id) : std::string(digest);
    Client.Send(BuildEnterRoom(id, ownDigest, "00-11-22-33-44-55", roomId, roomPassword, 1, hidden));
    std::optional<TBytes> reply = Client.WaitFor(TChatCommand::EnterRoomReply);
    // A missing reply or one shorter than the frame fails before the memcpy below, which copies
    // sizeof(TEnterRoomReplyFrame) bytes.
    if (!reply || reply->size() < sizeof(TEnterRoomReplyFrame))
        return false;
    Reply = *reply;
    TEnterRoomReplyFrame f;
    std::memcpy(&f, reply->data(), sizeof f);
    Refusal = std::string(f.Refusal.View());
    // A non-empty refusal text means entry was refused. Reply and Refusal are already stored so
    // the test can inspect them.
    if (!Refusal.empty())
        return false;
    Session = f.Session;
    // The token comes in its own field of the reply. It is copied into Session so that frames
    // built from Session, such as the ack below, carry it.
    Session.SessionToken = f.SessionToken;
    Room = f.Room;
    // Enter succeeds only if RoomState arrives after the ack, before WaitFor gives up.
    Client.Send(BuildEnterRoomAck(Session));
    return Client.WaitFor(TChatCommand::RoomState).has_value();
}
