// libTamrisk against real loopback servers, loaded the way its users load it.
#include <gtest/gtest.h>

#include <QThread>

#include <cstring>
#include <string>
#include <thread>

#include "tests/transport/TransportFixtures.h"
#include "transport/TamriskHelper.h"

using namespace transport_test;
using TKind = TRecordingSink::TKind;

namespace {

// Registers the environment that creates the single QCoreApplication before any test runs; the
// constant exists only so the call happens during static initialization, and gtest takes ownership
// of the environment.
const auto* const QtEnvironment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

// Produces repeatable, distinguishable test data: byte i is seed + 13·i truncated to 8 bits, so
// Pattern(3, 2) gives 2, 15, 28.
TBytes Pattern(size_t length, uint8_t seed)
{
    TBytes bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 13);
    return bytes;
}

// Builds a bare four-byte little-endian length header with no payload, so tests can forge lengths
// the codec would refuse or announce more bytes than follow; Header(10) is 0A 00 00 00.
QByteArray Header(uint32_t length)
{
    const char bytes[4] = {char(length), char(length >> 8), char(length >> 16), char(length >> 24)};
    return QByteArray(bytes, 4);
}

// Returns -1 if GetState leaves the value unwritten; a failing call is recorded by the EXPECT
// rather than stopping the test.
int32_t StateOf(ITamrisk* transport)
{
    int32_t state = -1;
    EXPECT_EQ(transport->GetState(&state), S_OK);
    return state;
}

// An object that is not a sink.
class TPlainObject final : public IInterface {
public:
    // Answers only IID_IInterface, so SetSink's query for the sink interface fails with
    // E_NOINTERFACE; AddRef runs only on success, which keeps References() at zero after a refused
    // SetSink.
    int32_t QueryInterface(const GUID& iid, void** out) override
    {
        *out = nullptr;
        if (!(iid == IID_IInterface))
            return E_NOINTERFACE;
        *out = this;
        AddRef();
        return S_OK;
    }
    // A stack object like the recording sink: the count is only observed and never frees it.
    uint32_t AddRef() override { return FCount.Increment(); }
    uint32_t Release() override { return FCount.Decrement(); }
    uint32_t References() const { return FCount.Value(); }

private:
    TRefCount FCount;
};

// Each test starts with a freshly loaded transport that already has FSink attached.
class TamriskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FHelper.Load());
        // T is borrowed without AddRef: the helper holds the only reference, so T dangles after
        // FHelper.Unload and tests that unload must reload and refresh T.
        T = *FHelper.Transport();
        ASSERT_EQ(T->SetSink(&FSink), S_OK);
    }

    // Connects, waits for OnConnected(0) and returns the server's side of the connection.
    QTcpSocket* ConnectTo(TLoopbackServer& server, size_t peerIndex = 0)
    {
        // Counted before Connect so that an OnConnected left over from an earlier connection is
        // not taken for this one.
        const size_t connectedBefore = FSink.Count(TKind::Connected);
        EXPECT_EQ(T->Connect("127.0.0.1", server.Port()), S_OK);
        EXPECT_TRUE(WaitFor([&] { return FSink.Count(TKind::Connected) > connectedBefore; }));
        EXPECT_EQ(FSink.Events.back().Kind, TKind::Connected);
        EXPECT_EQ(FSink.Events.back().Code, TAMRISK_OK);
        // Peer waits for the server to accept and returns nullptr on timeout, which is why callers
        // ASSERT_NE the result.
        return server.Peer(peerIndex);
    }

    // Counts every frame recorded since Events was last cleared, not only frames arriving after
    // the call.
    bool WaitFrames(size_t count)
    {
        return WaitFor([&] { return FSink.Frames().size() >= count; });
    }

    TRecordingSink FSink;  // outlives the transport, which holds a reference to it
    // Declared after FSink so it is destroyed first; members are destroyed in reverse order, and
    // swapping them would let the transport release a sink that no longer exists.
    TTamriskHelper FHelper;
    ITamrisk* T = nullptr;
};

TEST_F(TamriskTest, FramesArriveWholeWhateverTheSegments)
{
    struct TPlan {
        const char* Name;
        std::vector<TBytes> Frames;
        bool ByteByByte;
    };
    std::vector<TBytes> many;
    // 300 frames whose lengths cycle through 1..97 bytes, so frame boundaries fall at varied
    // places inside TCP segments.
    for (size_t i = 0; i < 300; ++i)
        many.push_back(Pattern(1 + i % 97, uint8_t(i)));
    // The largest plan uses exactly MaxFrameLength, the biggest length the codec accepts.
    const TPlan plans[] = {
        {"two frames back to back", {Bytes("first"), Bytes("second")}, false},
        {"one frame in single bytes", {Pattern(11, 9)}, true},
        {"many frames in one write", many, false},
        {"largest frame", {Pattern(TFrameCodec::MaxFrameLength, 5)}, false},
    };
    for (const TPlan& plan : plans) {
        SCOPED_TRACE(plan.Name);
        // Every plan gets a cleared record, a new server and a new connection, so counts and
        // frames start from zero.
        FSink.Events.clear();
        TLoopbackServer server;
        QTcpSocket* peer = ConnectTo(server);
        ASSERT_NE(peer, nullptr);
        QByteArray stream;
        for (const TBytes& frame : plan.Frames)
            stream += Framed(frame);
        // One byte per write, flushed, with a 3 ms pause between writes, so even the four header
        // bytes tend to arrive in separate reads.
        if (plan.ByteByByte) {
            for (char byte : stream) {
                peer->write(&byte, 1);
                peer->flush();
                QTest::qWait(3);
            }
        } else {
            peer->write(stream);
        }
        EXPECT_TRUE(WaitFrames(plan.Frames.size()));
        EXPECT_EQ(FSink.Frames(), plan.Frames);
        EXPECT_EQ(FSink.Events.size(), plan.Frames.size() + 1);  // nothing but OnConnected and the frames
        // Closing before the server goes out of scope keeps the next plan's ConnectTo from meeting
        // an open previous connection.
        EXPECT_EQ(T->Close(TAMRISK_CLOSE_GRACEFUL), S_OK);
    }
}

TEST_F(TamriskTest, SendPutsTheLittleEndianLengthBeforeEachFrame)
{
    TLoopbackServer server;
    QTcpSocket* peer = ConnectTo(server);
    ASSERT_NE(peer, nullptr);
    // 0x10203 = 66051 bytes, so the header 03 02 01 00 shows the little-endian order across three
    // non-zero bytes.
    const TBytes big = Pattern(0x10203, 1);
    EXPECT_EQ(T->Send("abc", 3), S_OK);
    EXPECT_EQ(T->Send(big.data(), int32_t(big.size())), S_OK);
    // Refused sizes send nothing: the marker frame follows at once.
    const TBytes tooBig(TFrameCodec::MaxFrameLength + 1);
    EXPECT_EQ(T->Send("x", 0), TAMRISK_E_INVALID_ARG);
    EXPECT_EQ(T->Send("x", -1), TAMRISK_E_INVALID_ARG);
    EXPECT_EQ(T->Send(nullptr, 1), TAMRISK_E_INVALID_ARG);
    EXPECT_EQ(T->Send(tooBig.data(), int32_t(tooBig.size())), TAMRISK_E_INVALID_ARG);
    EXPECT_EQ(T->Send("!", 1), S_OK);

    // Explicit lengths are needed because the literals contain NUL bytes that would otherwise end
    // them early.
    const QByteArray expected = QByteArray("\x03\x00\x00\x00" "abc", 7) + QByteArray("\x03\x02\x01\x00", 4) +
                                QByteArray(reinterpret_cast<const char*>(big.data()), qsizetype(big.size())) +
                                QByteArray("\x01\x00\x00\x00!", 5);
    // Read takes exactly the expected number of bytes, so any bytes sent by a refused call would
    // shift the comparison and fail it.
    EXPECT_EQ(TLoopbackServer::Read(peer, expected.size()), expected);
}

TEST_F(TamriskTest, SendWithoutAConnectionSendsNothing)
{
    EXPECT_EQ(T->Send("a", 1), TAMRISK_E_NOT_CONNECTED);

    // Against the silent listener the connect stays pending, which holds the transport in the
    // connecting state for the Send below.
    TSilentListener silent;
    ASSERT_EQ(T->Connect("127.0.0.1", silent.Port()), S_OK);
    EXPECT_EQ(StateOf(T), TAMRISK_STATE_CONNECTING);
    EXPECT_EQ(T->Send("a", 1), TAMRISK_E_NOT_CONNECTED);

    TLoopbackServer server;
    // Connect is called again while the first attempt is still pending and must still reach the
    // loopback server and report success.
    QTcpSocket* peer = ConnectTo(server);
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(T->Close(TAMRISK_CLOSE_GRACEFUL), S_OK);
    EXPECT_EQ(T->Send("a", 1), TAMRISK_E_NOT_CONNECTED);
    EXPECT_TRUE(TLoopbackServer::WaitClosedByClient(peer));
    EXPECT_EQ(peer->bytesAvailable(), 0);
}

TEST_F(TamriskTest, FailedConnectsReportTheirCauseFromTheEventLoop)
{
    int32_t timeout = 0;
    // With the default connect timeout the "no answer" case would take far longer, hence the 300
    // ms set below; zero and an unknown option number are both refused.
    EXPECT_EQ(T->GetOption(TAMRISK_OPTION_CONNECT_TIMEOUT, &timeout), S_OK);
    EXPECT_EQ(timeout, TAMRISK_DEFAULT_CONNECT_TIMEOUT);
    EXPECT_EQ(T->SetOption(TAMRISK_OPTION_CONNECT_TIMEOUT, 0), TAMRISK_E_INVALID_ARG);
    EXPECT_EQ(T->SetOption(TAMRISK_OPTION_CONNECT_TIMEOUT + 1, 300), TAMRISK_E_INVALID_ARG);
    ASSERT_EQ(T->SetOption(TAMRISK_OPTION_CONNECT_TIMEOUT, 300), S_OK);

    TSilentListener silent;
    const uint16_t closed = ClosedPort();
    struct TCase {
        const char* Name;
        const char* Host;
        uint16_t Port;
        int32_t Error;
    };
    const TCase cases[] = {
        {"refused", "127.0.0.1", closed, TAMRISK_ERROR_REFUSED},
        {"host not found", "bad..name", 7400, TAMRISK_ERROR_HOST_NOT_FOUND},
        {"no answer", "127.0.0.1", silent.Port(), TAMRISK_ERROR_TIMED_OUT},
        {"no host", nullptr, 7400, TAMRISK_ERROR_INVALID_ADDRESS},
        {"empty host", "", 7400, TAMRISK_ERROR_INVALID_ADDRESS},
        {"port 0", "127.0.0.1", 0, TAMRISK_ERROR_INVALID_ADDRESS},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        FSink.Events.clear();
        // Connect accepts even a null, empty or zero-port address; every failure arrives later as
        // OnConnected with an error.
        EXPECT_EQ(T->Connect(c.Host, c.Port), S_OK);
        // Nothing may be reported from inside Connect itself: the sink is called only from the
        // event loop.
        EXPECT_TRUE(FSink.Events.empty());
        EXPECT_TRUE(WaitFor([&] { return !FSink.Events.empty(); }));
        // Exactly one event: a failed connect reports no OnClosed after its OnConnected.
        ASSERT_EQ(FSink.Events.size(), 1u);
        EXPECT_EQ(FSink.Events[0].Kind, TKind::Connected);
        EXPECT_EQ(FSink.Events[0].Code, c.Error);
        EXPECT_EQ(StateOf(T), TAMRISK_STATE_CLOSED);
    }
}

TEST_F(TamriskTest, SinkMayConnectElsewhereFromAFailedOnConnected)
{
    TLoopbackServer server;
    const uint16_t closed = ClosedPort();
    // Reconnects from inside the failed OnConnected, which the transport must allow without losing
    // the new attempt's result.
    FSink.Hook = [&](const TRecordingSink::TEvent& e, uint8_t*, int32_t, ITamrisk* sender) {
        if (e.Kind == TKind::Connected && e.Code != TAMRISK_OK) {
            EXPECT_EQ(sender->Connect("127.0.0.1", server.Port()), S_OK);
        }
    };
    ASSERT_EQ(T->Connect("127.0.0.1", closed), S_OK);
    EXPECT_TRUE(WaitFor([&] { return FSink.Count(TKind::Connected) == 2; }));
    ASSERT_EQ(FSink.Events.size(), 2u);
    EXPECT_EQ(FSink.Events[0].Code, TAMRISK_ERROR_REFUSED);
    EXPECT_EQ(FSink.Events[1].Code, TAMRISK_OK);
    EXPECT_NE(server.Peer(), nullptr);
    EXPECT_EQ(StateOf(T), TAMRISK_STATE_CONNECTED);
}

TEST_F(TamriskTest, BadLengthFromTheServerClosesTheConnection)
{
    // Both the zero length and one byte above MaxFrameLength count as bad frames.
    for (uint32_t length : {0u, TFrameCodec::MaxFrameLength + 1}) {
        SCOPED_TRACE(length);
        FSink.Events.clear();
        TLoopbackServer server;
        QTcpSocket* peer = ConnectTo(server);
        ASSERT_NE(peer, nullptr);
        // A valid frame, then the bad header, then 16 filler bytes, so the transport has data
        // beyond the header when it rejects it.
        peer->write(Framed(Bytes("ok")) + Header(length) + QByteArray(16, 'z'));
        EXPECT_TRUE(WaitFor([&] { return FSink.Count(TKind::Closed) == 1; }));
        ASSERT_EQ(FSink.Events.size(), 3u);
        // The frame before the bad header is still delivered, as event 1 after OnConnected.
        EXPECT_EQ(FSink.Events[1].Data, Bytes("ok"));
        EXPECT_EQ(FSink.Events[2].Kind, TKind::Closed);
        EXPECT_EQ(FSink.Events[2].Code, TAMRISK_ERROR_BAD_FRAME);
        EXPECT_EQ(StateOf(T), TAMRISK_STATE_CLOSED);
        EXPECT_EQ(T->Send("a", 1), TAMRISK_E_NOT_CONNECTED);
        // After a bad frame the transport closes its own socket, which the server side observes.
        EXPECT_TRUE(TLoopbackServer::WaitClosedByClient(peer));
    }
}

TEST_F(TamriskTest, FramesBeforeTheServersCloseAreDeliveredFirst)
{
    TLoopbackServer server;
    QTcpSocket* peer = ConnectTo(server);
    ASSERT_NE(peer, nullptr);
    // Two whole frames, then a header announcing 10 bytes followed by only the 4 bytes of "half".
    peer->write(Framed(Bytes("one")) + Framed(Bytes("two")) + Header(10) + "half");
    peer->disconnectFromHost();
    EXPECT_TRUE(WaitFor([&] { return FSink.Count(TKind::Closed) == 1; }));
    // The incomplete third frame is dropped at the close, never delivered in part.
    EXPECT_EQ(FSink.Frames(), (std::vector<TBytes>{Bytes("one"), Bytes("two")}));
    EXPECT_EQ(FSink.Events.back().Kind, TKind::Closed);
    EXPECT_EQ(FSink.Events.back().Code, TAMRISK_ERROR_PEER_CLOSED);
    EXPECT_EQ(StateOf(T), TAMRISK_STATE_CLOSED);
}

// The sink scribbles over each buffer and, on the first frame, runs a nested event loop (a
// dialog) while the server sends more and closes: later frames stay intact, in order, and
// wait until the first OnReceive has returned; the close comes after them.
TEST_F(TamriskTest, SinkMayChangeTheBufferAndRunANestedLoop)
{
    TLoopbackServer server;
    QTcpSocket* peer = ConnectTo(server);
    ASSERT_NE(peer, nullptr);
    // The 70000-byte frame needs a length too large for 16 bits.
    const std::vector<TBytes> sent = {Pattern(40, 1), Pattern(3, 2), Pattern(70000, 3), Pattern(5, 4)};
    int depth = 0;
    FSink.Hook = [&](const TRecordingSink::TEvent& e, uint8_t* data, int32_t len, ITamrisk*) {
        if (e.Kind != TKind::Received)
            return;
        // depth stays 0 on entry only if no OnReceive starts while the nested loop of the first
        // one is running.
        EXPECT_EQ(depth, 0);
        ++depth;
        // The recording runs before the hook, so inside the first frame's notification Frames()
        // already holds one frame.
        if (FSink.Frames().size() == 1) {
            peer->write(Framed(sent[2]) + Framed(sent[3]));
            peer->disconnectFromHost();
            // qWait spins a nested event loop for 100 ms, during which the later frames and the
            // server's close reach the transport.
            QTest::qWait(100);
        }
        // Events already holds a copy, so the scribble would show up only if the transport reused
        // this buffer for later frames.
        std::memset(data, 0xEE, size_t(len));
        --depth;
    };
    peer->write(Framed(sent[0]) + Framed(sent[1]));
    EXPECT_TRUE(WaitFor([&] { return FSink.Count(TKind::Closed) == 1; }));
    EXPECT_EQ(FSink.Frames(), sent);
    EXPECT_EQ(FSink.Events.back().Kind, TKind::Closed);
}

TEST_F(TamriskTest, SinkMayEndTheConnectionOrItsOwnRoleFromOnReceive)
{
    struct TCase {
        const char* Name;
        std::function<void(ITamrisk* sender, uint16_t port)> Action;
    };
    const TCase cases[] = {
        {"Close", [](ITamrisk* sender, uint16_t) { sender->Close(TAMRISK_CLOSE_GRACEFUL); }},
        {"SetSink(nullptr)", [](ITamrisk* sender, uint16_t) { sender->SetSink(nullptr); }},
        {"Connect anew", [](ITamrisk* sender, uint16_t port) { sender->Connect("127.0.0.1", port); }},
        // The last reference goes, and the library is unloaded, while OnReceive runs.
        {"Unload", [this](ITamrisk*, uint16_t) { FHelper.Unload(); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Cleared first because the previous case's hook captured that iteration's case and server
        // by reference, and those are gone.
        FSink.Hook = nullptr;
        FSink.Events.clear();
        // Reloads only when an earlier case has unloaded the library; T and the sink are then set
        // up again on the new transport.
        if (!*FHelper.Transport()) {
            ASSERT_TRUE(FHelper.Load());
        }
        T = *FHelper.Transport();
        // Setting the sink again also restores it after the SetSink(nullptr) case dropped it.
        ASSERT_EQ(T->SetSink(&FSink), S_OK);
        TLoopbackServer server;
        QTcpSocket* peer = ConnectTo(server);
        ASSERT_NE(peer, nullptr);
        FSink.Hook = [&](const TRecordingSink::TEvent& e, uint8_t*, int32_t, ITamrisk* sender) {
            if (e.Kind == TKind::Received && e.Data == Bytes("1"))
                c.Action(sender, server.Port());
        };
        // All three frames in one write, so "2" and "3" are most likely already buffered when the
        // action runs on "1" and must not be delivered afterwards.
        peer->write(Framed(Bytes("1")) + Framed(Bytes("2")) + Framed(Bytes("3")));
        ASSERT_TRUE(WaitFrames(1));
        // The new connection becomes the server's second peer; only its frame "4" may follow "1",
        // never the old connection's "2" and "3".
        if (std::string(c.Name) == "Connect anew") {
            QTcpSocket* second = server.Peer(1);
            ASSERT_NE(second, nullptr);
            EXPECT_TRUE(WaitFor([&] { return FSink.Count(TKind::Connected) == 2; }));
            second->write(Framed(Bytes("4")));
            EXPECT_TRUE(WaitFrames(2));
            EXPECT_EQ(FSink.Frames(), (std::vector<TBytes>{Bytes("1"), Bytes("4")}));
        } else {
            EXPECT_EQ(FSink.Frames(), (std::vector<TBytes>{Bytes("1")}));
        }
        // SetSink(nullptr) leaves the connection open, so only the other actions make the client
        // close it.
        if (std::string(c.Name) != "SetSink(nullptr)") {
            EXPECT_TRUE(TLoopbackServer::WaitClosedByClient(peer));
        }
        // None of the actions produces OnClosed, including the client's own Close.
        EXPECT_EQ(FSink.Count(TKind::Closed), 0u);
        if (std::string(c.Name) == "SetSink(nullptr)" || std::string(c.Name) == "Unload") {
            EXPECT_EQ(FSink.References(), 0u);
        }
    }
}

TEST_F(TamriskTest, CloseThenConnectStartsAfresh)
{
    TLoopbackServer server;
    QTcpSocket* first = ConnectTo(server);
    ASSERT_NE(first, nullptr);
    // A frame and the start of another: the half must not leak into the next connection.
    first->write(Framed(Bytes("a")) + Header(9) + "abc");
    ASSERT_TRUE(WaitFrames(1));
    // Gives the partial bytes time to reach the transport before Close, so the test really checks
    // that they are discarded.
    QTest::qWait(50);
    EXPECT_EQ(T->Close(TAMRISK_CLOSE_GRACEFUL), S_OK);
    EXPECT_EQ(StateOf(T), TAMRISK_STATE_CLOSED);
    EXPECT_TRUE(TLoopbackServer::WaitClosedByClient(first));

    // Second accepted connection on the same server, hence peer index 1.
    QTcpSocket* second = ConnectTo(server, 1);
    ASSERT_NE(second, nullptr);
    second->write(Framed(Bytes("b")));
    EXPECT_TRUE(WaitFrames(2));
    EXPECT_EQ(FSink.Frames(), (std::vector<TBytes>{Bytes("a"), Bytes("b")}));
    EXPECT_EQ(T->Send("c", 1), S_OK);
    // Five bytes: the four-byte header plus "c".
    EXPECT_EQ(TLoopbackServer::Read(second, 5), Framed(Bytes("c")));
    EXPECT_EQ(FSink.Count(TKind::Closed), 0u);
}

// Sending a last frame, closing and letting the transport go at once (leaving a room) still
// gets the frame to the server, also when it is too large to leave in one go.
TEST_F(TamriskTest, GracefulCloseDeliversWhatWasSent)
{
    for (size_t size : {size_t(20), size_t(3) * 1024 * 1024}) {
        SCOPED_TRACE(size);
        // The previous iteration unloaded the library, so the transport is loaded and given its
        // sink again.
        if (!*FHelper.Transport()) {
            ASSERT_TRUE(FHelper.Load());
            T = *FHelper.Transport();
            ASSERT_EQ(T->SetSink(&FSink), S_OK);
        }
        TLoopbackServer server;
        QTcpSocket* peer = ConnectTo(server);
        ASSERT_NE(peer, nullptr);
        const TBytes last = Pattern(size, 7);
        EXPECT_EQ(T->Send(last.data(), int32_t(last.size())), S_OK);
        EXPECT_EQ(T->Close(TAMRISK_CLOSE_GRACEFUL), S_OK);
        // Unloading right after Close leaves the transport and library gone while the frame may
        // still be queued.
        FHelper.Unload();
        const QByteArray expected = Framed(last);
        EXPECT_EQ(TLoopbackServer::Read(peer, expected.size()), expected);
        EXPECT_TRUE(TLoopbackServer::WaitClosedByClient(peer));
    }
}

TEST_F(TamriskTest, SinkIsHeldByOneCountedReference)
{
    // One reference, taken by SetSink in SetUp.
    EXPECT_EQ(FSink.References(), 1u);
    // Setting the same sink again must not take a second reference.
    EXPECT_EQ(T->SetSink(&FSink), S_OK);
    EXPECT_EQ(FSink.References(), 1u);

    TRecordingSink other;
    EXPECT_EQ(T->SetSink(&other), S_OK);
    EXPECT_EQ(FSink.References(), 0u);
    EXPECT_EQ(other.References(), 1u);

    TPlainObject plain;
    // A refused sink still drops the previous one: afterwards both other and plain hold no
    // references.
    EXPECT_EQ(T->SetSink(&plain), E_NOINTERFACE);
    EXPECT_EQ(other.References(), 0u);
    EXPECT_EQ(plain.References(), 0u);

    EXPECT_EQ(T->SetSink(&FSink), S_OK);
    EXPECT_EQ(T->SetSink(nullptr), S_OK);
    EXPECT_EQ(FSink.References(), 0u);

    // Freeing the transport lets go of its sink.
    EXPECT_EQ(T->SetSink(&FSink), S_OK);
    FHelper.Unload();
    EXPECT_EQ(FSink.References(), 0u);
}

TEST_F(TamriskTest, ReportsStateAndAddresses)
{
    // The initial text shows whether a failing call wrote into the buffer.
    char host[64] = "unchanged";
    uint16_t port = 0;
    int32_t pending = -1;
    EXPECT_EQ(StateOf(T), TAMRISK_STATE_CLOSED);
    EXPECT_EQ(T->GetRemoteAddress(host, sizeof host, &port), TAMRISK_E_NOT_CONNECTED);

    TLoopbackServer server;
    QTcpSocket* peer = ConnectTo(server);
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(StateOf(T), TAMRISK_STATE_CONNECTED);
    EXPECT_EQ(T->GetRemoteAddress(host, sizeof host, &port), S_OK);
    EXPECT_STREQ(host, "127.0.0.1");
    EXPECT_EQ(port, server.Port());
    EXPECT_EQ(T->GetLocalAddress(host, sizeof host, &port), S_OK);
    EXPECT_STREQ(host, "127.0.0.1");
    // The transport's local port is the one the server sees as its peer's port.
    EXPECT_EQ(port, peer->peerPort());
    EXPECT_EQ(T->GetLocalAddress(host, 9, &port), TAMRISK_E_BUFFER_TOO_SMALL);
    // A null buffer with size 0 is accepted, which returns only the port.
    EXPECT_EQ(T->GetLocalAddress(nullptr, 0, &port), S_OK);
    EXPECT_EQ(T->GetPendingBytes(&pending), S_OK);
    EXPECT_GE(pending, 0);

    EXPECT_EQ(T->Close(TAMRISK_CLOSE_GRACEFUL), S_OK);
    EXPECT_EQ(StateOf(T), TAMRISK_STATE_CLOSED);
    EXPECT_EQ(T->GetLocalAddress(host, sizeof host, &port), TAMRISK_E_NOT_CONNECTED);
    EXPECT_EQ(T->GetPendingBytes(&pending), S_OK);
    // After Close nothing stays pending.
    EXPECT_EQ(pending, 0);
}

TEST_F(TamriskTest, CallsFromAnotherThreadAreRefused)
{
    TLoopbackServer server;
    ASSERT_NE(ConnectTo(server), nullptr);
    std::vector<int32_t> results;
    // join() finishes the thread before results is read, so no locking is needed.
    std::thread([&] {
        results = {T->Send("a", 1), T->Connect("127.0.0.1", server.Port()), T->Close(0), T->SetSink(nullptr)};
    }).join();
    for (int32_t result : results)
        EXPECT_EQ(result, TAMRISK_E_WRONG_THREAD);
    // Refused calls change nothing: the connection stays up and the sink keeps its one reference.
    EXPECT_EQ(StateOf(T), TAMRISK_STATE_CONNECTED);
    EXPECT_EQ(FSink.References(), 1u);
}

}  // namespace
