// Members enter a real devserver through the room protocol, then talk to its media relay from
// UDP sockets on loopback with JOINs built from their entry replies.
#include "protocol/ChatFrames.h"
#include "protocol/FrameBuilder.h"
#include "protocol/MediaControl.h"
#include "tests/server/QtTestApp.h"
#include "tests/server/ServerFixture.h"

#include <QDateTime>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Every member entered in these tests joins room 1001.
constexpr uint32_t RoomId = 1001;
// These are the chat-frame commands the tests wait for: mic change, the video answer to the
// viewer, and the private-viewer drop.
constexpr uint32_t MicChanged = 4478;
constexpr uint32_t VideoAnswer = 4436;
constexpr uint32_t PrivateViewerDrop = 4500;
// This is how long to wait to confirm that nothing arrives. It is also the JOIN timeout when no
// answer is expected.
constexpr int NoPacketWaitMs = 300;

// Builds a 92-byte RTP-shaped packet: 0x80, payload type 111, the sequence number big-endian in
// bytes 2-3, and the SSRC big-endian in bytes 8-11. Every other byte is the low byte of seq. For
// example, ssrc 10003 puts 00 00 27 13 in bytes 8-11.
TBytes Rtp(uint32_t ssrc, uint16_t seq)
{
    TBytes b(12 + 80, static_cast<uint8_t>(seq));
    b[0] = 0x80;
    b[1] = 111;
    b[2] = static_cast<uint8_t>(seq >> 8);
    b[3] = static_cast<uint8_t>(seq);
    for (int i = 0; i < 4; ++i)
        b[8 + i] = static_cast<uint8_t>(ssrc >> (24 - 8 * i));
    return b;
}

// One mic channel's socket: what it receives is split into control signals and RTP.
class TMediaPeer {
public:
    // The member is held by reference and must outlive the peer. The socket binds to any free
    // loopback port, and readyRead drains it into Signals or Rtp.
    TMediaPeer(const TTestMember& member, quint16 relayPort) : FMember(member), FRelayPort(relayPort)
    {
        EXPECT_TRUE(FSocket.bind(QHostAddress(QHostAddress::LocalHost), 0));
        QObject::connect(&FSocket, &QUdpSocket::readyRead, [this] { OnReadyRead(); });
    }

    void Send(const TBytes& datagram)
    {
        FSocket.writeDatagram(reinterpret_cast<const char*>(datagram.data()), static_cast<qint64>(datagram.size()),
                              QHostAddress(QHostAddress::LocalHost), FRelayPort);
    }
    // Sends a JOIN for the owner's stream and waits for the relay's answer.
    std::optional<TMediaSignal> Join(TMediaRole role, uint32_t ownerId, int timeoutMs = 10000)
    {
        // The JOIN carries the member's id and session token from its entry reply, a fresh nonce
        // and the current time in seconds, and is encoded with the entry key. The result is this
        // peer's next unread signal, which is the answer to this JOIN only if no earlier signal is
        // still unread.
        TMediaJoin join;
        join.Role = role;
        join.RoomId = RoomId;
        join.StreamOwnerId = ownerId;
        join.OwnId = FMember.Id();
        join.SessionToken = FMember.Session.SessionToken;
        join.Nonce = TMediaControl::NewNonce();
        join.Time = QDateTime::currentSecsSinceEpoch();
        Send(TMediaControl::EncodeJoin(join, FMember.Session.EntryKey.View()));
        return NextSignal(timeoutMs);
    }
    std::optional<TMediaSignal> NextSignal(int timeoutMs = 10000)
    {
        // Signals are returned once each, in arrival order. FSignalsTaken counts those already
        // returned. The result is empty if none arrives in time.
        if (!WaitUntil([this] { return FSignalsTaken < Signals.size(); }, timeoutMs))
            return std::nullopt;
        return Signals[FSignalsTaken++];
    }
    bool WaitForRtp(const TBytes& packet)
    {
        // This succeeds once an identical packet is anywhere in Rtp, whatever else has arrived.
        return WaitUntil([&] { return std::find(Rtp.begin(), Rtp.end(), packet) != Rtp.end(); }, 10000);
    }
    // Gives the relay time to send anything it would wrongly send.
    static void Settle() { WaitUntil([] { return false; }, NoPacketWaitMs); }

    std::vector<TMediaSignal> Signals;
    std::vector<TBytes> Rtp;

private:
    void OnReadyRead()
    {
        while (FSocket.hasPendingDatagrams()) {
            // The buffer is sized to the pending datagram so the whole datagram is read in one
            // call.
            QByteArray d(static_cast<int>(FSocket.pendingDatagramSize()), Qt::Uninitialized);
            FSocket.readDatagram(d.data(), d.size());
            const TBytes bytes(d.begin(), d.end());
            // Anything DecodeSignal rejects is stored as RTP, so the Rtp comparisons also catch
            // stray non-signal datagrams.
            if (auto signal = TMediaControl::DecodeSignal(bytes))
                Signals.push_back(*signal);
            else
                Rtp.push_back(bytes);
        }
    }

    const TTestMember& FMember;
    quint16 FRelayPort;
    QUdpSocket FSocket;
    size_t FSignalsTaken = 0;
};

// A missing signal (a timeout) is neither an ack nor a NAK, so the comparisons using these helpers
// fail on it.
bool IsAck(const std::optional<TMediaSignal>& s) { return s && s->Type == TMediaControlType::Ack; }
std::optional<TMediaNakReason> NakOf(const std::optional<TMediaSignal>& s)
{
    if (s && s->Type == TMediaControlType::Nak)
        return s->Reason;
    return std::nullopt;
}

class MediaRelayEndToEndTest : public TServerFixture {
protected:
    std::unique_ptr<TTestMember> Enter(uint32_t id)
    {
        auto m = std::make_unique<TTestMember>();
        // A failed entry is recorded as a test failure with its refusal text, and the member is
        // still returned.
        EXPECT_TRUE(m->Enter(RoomPort(), id, RoomId)) << id << " " << m->Refusal;
        return m;
    }
    std::unique_ptr<TMediaPeer> PeerOf(const TTestMember& m)
    {
        // Each peer sends to the relay port of the server currently running.
        return std::make_unique<TMediaPeer>(m, Server->MediaPort());
    }
};

TEST_F(MediaRelayEndToEndTest, ThePublicMicReachesItsReceiversUntilItsHolderLeavesIt)
{
    auto a = Enter(10003);
    auto b = Enter(10006);
    auto c = Enter(10007);
    auto d = Enter(10005);

    // Mic type 1 is open to every receiver without consent.
    a->Client.Send(BuildMicRequest(a->Session, 1));
    std::optional<TBytes> opened = b->Client.WaitFor(MicChanged);
    ASSERT_TRUE(opened);
    EXPECT_EQ(At<uint16_t>(*opened, 108), Server->MediaPort()) << "mics are sent to the relay";

    auto aPeer = PeerOf(*a), bPeer = PeerOf(*b), cPeer = PeerOf(*c), dPeer = PeerOf(*d);
    // Each Join reads the next signal on its own peer, so the sender's ack is checked before the
    // receivers join.
    const std::optional<TMediaSignal> ack = aPeer->Join(TMediaRole::Send, a->Id());
    ASSERT_TRUE(IsAck(ack));
    EXPECT_EQ(ack->StreamOwnerId, a->Id());
    ASSERT_TRUE(IsAck(bPeer->Join(TMediaRole::Receive, a->Id())));
    ASSERT_TRUE(IsAck(cPeer->Join(TMediaRole::Receive, a->Id())));
    // d holds no mic: it may not send, neither its own stream nor a's.
    EXPECT_EQ(NakOf(dPeer->Join(TMediaRole::Send, d->Id())), TMediaNakReason::NotMicHolder);
    EXPECT_EQ(NakOf(dPeer->Join(TMediaRole::Send, a->Id())), TMediaNakReason::NotMicHolder);

    // d's packet goes first and is dropped; a's arrives alone.
    dPeer->Send(Rtp(d->Id(), 1));
    const TBytes a1 = Rtp(a->Id(), 1);
    aPeer->Send(a1);
    ASSERT_TRUE(bPeer->WaitForRtp(a1));
    ASSERT_TRUE(cPeer->WaitForRtp(a1));
    // Exact equality shows that d's packet reached neither receiver and that nothing else was
    // relayed.
    EXPECT_EQ(bPeer->Rtp, std::vector<TBytes>{a1});
    EXPECT_EQ(cPeer->Rtp, std::vector<TBytes>{a1});

    // a leaves the mic: every binding to its stream ends and is told so.
    a->Client.Send(BuildMicLeave(a->Session));
    // The sender and both receivers each get an Ended NAK as their next signal.
    for (TMediaPeer* peer : {aPeer.get(), bPeer.get(), cPeer.get()})
        EXPECT_EQ(NakOf(peer->NextSignal()), TMediaNakReason::Ended);
    // This packet is sent after the bindings ended and must reach no one.
    aPeer->Send(Rtp(a->Id(), 2));
    TMediaPeer::Settle();
    EXPECT_EQ(bPeer->Rtp.size(), 1u);
    EXPECT_EQ(cPeer->Rtp.size(), 1u);
    // a no longer holds a mic, so a new send JOIN is refused.
    EXPECT_EQ(NakOf(aPeer->Join(TMediaRole::Send, a->Id())), TMediaNakReason::NotMicHolder);
    // d never bound as a receiver, so it must have received no RTP at all.
    EXPECT_TRUE(dPeer->Rtp.empty());
}

TEST_F(MediaRelayEndToEndTest, AConsentMicReachesOnlyTheViewersItsHostAccepted)
{
    auto host = Enter(10009);
    auto viewer = Enter(10006);
    auto stranger = Enter(10005);

    // Mic type 4 requires the host to accept each viewer.
    host->Client.Send(BuildMicRequest(host->Session, 4));
    ASSERT_TRUE(stranger->Client.WaitFor(MicChanged));

    auto hostPeer = PeerOf(*host), viewerPeer = PeerOf(*viewer), strangerPeer = PeerOf(*stranger);
    ASSERT_TRUE(IsAck(hostPeer->Join(TMediaRole::Send, host->Id())));
    EXPECT_EQ(NakOf(strangerPeer->Join(TMediaRole::Receive, host->Id())), TMediaNakReason::NotAccepted);
    // Before any consent, the viewer and the stranger are refused the same way.
    EXPECT_EQ(NakOf(viewerPeer->Join(TMediaRole::Receive, host->Id())), TMediaNakReason::NotAccepted);

    // The viewer asks for video, and the host sees the request as command 4435.
    viewer->Client.Send(BuildVideoRequest(viewer->Session, host->Id()));
    ASSERT_TRUE(host->Client.WaitFor(4435u));
    TSessionRecord hostSession = host->Session;
    // The answer is built from a copy with mic type 4 set, so host->Session itself is left
    // unchanged.
    hostSession.MicType = 4;
    host->Client.Send(BuildVideoAnswer(hostSession, viewer->Id(), 1));
    // Once the viewer has received the answer (value 1), its next receive JOIN is expected to be
    // acked.
    ASSERT_TRUE(viewer->Client.WaitFor(VideoAnswer));
    ASSERT_TRUE(IsAck(viewerPeer->Join(TMediaRole::Receive, host->Id())));

    const TBytes e1 = Rtp(host->Id(), 1);
    hostPeer->Send(e1);
    ASSERT_TRUE(viewerPeer->WaitForRtp(e1));
    TMediaPeer::Settle();
    // The stranger was refused, so even after Settle it must have received nothing.
    EXPECT_TRUE(strangerPeer->Rtp.empty());

    // The host drops the viewer: its binding ends at once and a new JOIN is refused.
    host->Client.Send(BuildPrivateViewerDrop(host->Session, viewer->Id()));
    // The drop frame is awaited on the chat connection before the peer's Ended signal is read.
    ASSERT_TRUE(viewer->Client.WaitFor(PrivateViewerDrop));
    EXPECT_EQ(NakOf(viewerPeer->NextSignal()), TMediaNakReason::Ended);
    hostPeer->Send(Rtp(host->Id(), 2));
    TMediaPeer::Settle();
    EXPECT_EQ(viewerPeer->Rtp, std::vector<TBytes>{e1});
    // Consent is gone, so a fresh JOIN gets NotAccepted again.
    EXPECT_EQ(NakOf(viewerPeer->Join(TMediaRole::Receive, host->Id())), TMediaNakReason::NotAccepted);
}

TEST_F(MediaRelayEndToEndTest, AMemberWhoLeavesTheRoomOrIsPutOutLosesItsBindings)
{
    // The member whose session sends the ManageUser frames that put others out.
    auto owner = Enter(10001);
    auto a = Enter(10003);
    a->Client.Send(BuildMicRequest(a->Session, 1));
    ASSERT_TRUE(owner->Client.WaitFor(MicChanged));
    auto aPeer = PeerOf(*a);
    ASSERT_TRUE(IsAck(aPeer->Join(TMediaRole::Send, a->Id())));

    enum class TWay { Disconnects, LeavesTheRoom, IsKicked };
    // seq keeps rising across loop passes, so each packet differs from every earlier one.
    uint16_t seq = 0;
    for (TWay way : {TWay::Disconnects, TWay::LeavesTheRoom, TWay::IsKicked}) {
        SCOPED_TRACE(static_cast<int>(way));
        // Each way of leaving uses a freshly entered b with a new receive binding, while a's send
        // binding stays in place.
        auto b = Enter(10006);
        auto bPeer = PeerOf(*b);
        ASSERT_TRUE(IsAck(bPeer->Join(TMediaRole::Receive, a->Id())));
        const TBytes before = Rtp(a->Id(), ++seq);
        aPeer->Send(before);
        ASSERT_TRUE(bPeer->WaitForRtp(before));

        switch (way) {
        case TWay::Disconnects:
            b->Client.Disconnect();
            break;
        case TWay::LeavesTheRoom:
            b->Client.Send(BuildLeaveRoom(b->Session, b->Room));
            break;
        case TWay::IsKicked:
            // The owner's ManageUser frame puts b out of the room.
            owner->Client.Send(BuildManageUser(owner->Session, 1, b->Id()));
            break;
        }
        // All three ways must end b's binding with an Ended NAK.
        EXPECT_EQ(NakOf(bPeer->NextSignal()), TMediaNakReason::Ended);
        aPeer->Send(Rtp(a->Id(), ++seq));
        TMediaPeer::Settle();
        // The packet sent after the NAK must not reach b, so only the earlier one is present.
        EXPECT_EQ(bPeer->Rtp, std::vector<TBytes>{before});
        // Its token and key no longer open anything: no answer at all.
        EXPECT_FALSE(bPeer->Join(TMediaRole::Receive, a->Id(), NoPacketWaitMs));
    }

    // The holder put out: its stream ends for every receiver.
    auto c = Enter(10007);
    // c binds to a's stream before a is put out, so both a's and c's bindings are expected to end.
    auto cPeer = PeerOf(*c);
    ASSERT_TRUE(IsAck(cPeer->Join(TMediaRole::Receive, a->Id())));
    owner->Client.Send(BuildManageUser(owner->Session, 1, a->Id()));
    EXPECT_EQ(NakOf(aPeer->NextSignal()), TMediaNakReason::Ended);
    EXPECT_EQ(NakOf(cPeer->NextSignal()), TMediaNakReason::Ended);
}

}  // namespace
