// The relay's bindings driven datagram by datagram, with a fake room and fake clocks; every
// datagram it sends is recorded with its destination.
#include "server/MediaRelay.h"
#include "tests/server/media/FakeMediaRoster.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using TBytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

// One datagram the relay handed to its send callback, with the destination it named. The fixture
// appends these in call order, so a test can take a size as a mark and look only at what was sent
// after it.
struct TSent {
    TMediaEndpoint To;
    TBytes Bytes;
};

// Builds a datagram of 12 bytes plus `payload` bytes, so Rtp(7) is 172 bytes long. Every byte is
// filled with `seq` before the first two are overwritten, which makes packets of different `seq`
// compare unequal.
TBytes Rtp(uint8_t seq, size_t payload = 160)
{
    TBytes b(12 + payload, seq);
    b[0] = 0x80;
    b[1] = 111;
    return b;
}

class MediaRelayTest : public ::testing::Test {
protected:
    // Creates the relay on the first call only, so `limits` counts just on that call. A test that
    // needs limits must call Relay(limits) before Join, Deliver or any other helper reaches the
    // relay. The clock lambdas read `Now` and `Wall` each time they are called, so a test moves
    // time by assigning those fields.
    TMediaRelay& Relay(TMediaRelayLimits limits = {})
    {
        if (!FRelay) {
            TMediaRelayClocks clocks;
            clocks.Now = [this] { return Now; };
            clocks.WallSeconds = [this] { return Wall; };
            // The send callback copies the span into `Sent`, so the recorded bytes stay valid
            // after the relay's buffer is reused.
            FRelay = std::make_unique<TMediaRelay>(
                Roster, [this](const TMediaEndpoint& to, std::span<const uint8_t> d) { Sent.push_back({to, {d.begin(), d.end()}}); },
                clocks, limits);
        }
        return *FRelay;
    }

    static TMediaEndpoint Peer(quint16 port, const char* ip = "10.0.0.1") { return {QHostAddress(QString::fromLatin1(ip)), port}; }

    // Fills a join from roster member `self`: its room and session token, a fresh nonce and the
    // current `Wall` as its time. Tests alter fields of the result before encoding it to build
    // joins the relay must refuse. `at` throws for a member the roster lacks.
    TMediaJoin JoinOf(TMediaRole role, uint32_t self, uint32_t owner)
    {
        const TMediaMember& m = Roster.Members.at(self);
        TMediaJoin j;
        j.Role = role;
        j.RoomId = m.RoomId;
        j.StreamOwnerId = owner;
        j.OwnId = self;
        j.SessionToken = m.SessionToken;
        // The nonce is incremented before use, so the first join gets 1 and no two joins built
        // here are alike. Because of this the replay check only fires when the same encoded bytes
        // are sent again.
        j.Nonce = ++FNonce;
        j.Time = Wall;
        return j;
    }
    // Signs with the entry key of `j.OwnId`, so a join naming an unknown member must be encoded by
    // hand, as the stranger case does.
    TBytes Encode(const TMediaJoin& j) { return TMediaControl::EncodeJoin(j, Roster.Members.at(j.OwnId).EntryKey); }

    // Sends a JOIN and returns the relay's answer to that address (nullopt when none).
    std::optional<TMediaSignal> Join(const TMediaEndpoint& from, TMediaRole role, uint32_t self, uint32_t owner)
    {
        return Deliver(from, Encode(JoinOf(role, self, owner)));
    }
    // Only datagrams sent during this one call are scanned, and the first one addressed to `from`
    // is decoded. Later ones to the same address, and anything sent to other addresses, are
    // ignored; with none it returns nullopt.
    std::optional<TMediaSignal> Deliver(const TMediaEndpoint& from, const TBytes& datagram)
    {
        const size_t before = Sent.size();
        Relay().OnDatagram(from, datagram);
        for (size_t i = before; i < Sent.size(); ++i)
            if (Sent[i].To == from)
                return TMediaControl::DecodeSignal(Sent[i].Bytes);
        return std::nullopt;
    }
    static bool Acked(const std::optional<TMediaSignal>& s) { return s && s->Type == TMediaControlType::Ack; }
    // Gives nullopt both when nothing was answered and when the answer is not a NAK, so comparing
    // the result with a reason also checks that a NAK came back.
    static std::optional<TMediaNakReason> NakOf(const std::optional<TMediaSignal>& s)
    {
        if (s && s->Type == TMediaControlType::Nak)
            return s->Reason;
        return std::nullopt;
    }
    // The datagrams sent since index `from` to that address.
    std::vector<TBytes> SentTo(const TMediaEndpoint& to, size_t from = 0) const
    {
        std::vector<TBytes> out;
        for (size_t i = from; i < Sent.size(); ++i)
            if (Sent[i].To == to)
                out.push_back(Sent[i].Bytes);
        return out;
    }

    TFakeMediaRoster Roster;
    std::vector<TSent> Sent;
    // `Now` feeds the relay's monotonic clock and drives expiry and rate limits. `Wall` is what
    // the relay reads as wall seconds and also the time JoinOf stamps into each join, so by
    // default a join's time and the relay's agree.
    TMediaRelay::TClock::time_point Now{1000s};
    int64_t Wall = 1'800'000'000;

private:
    // Stays null until the first Relay() call, which is what makes the limits of later calls
    // ineffective.
    std::unique_ptr<TMediaRelay> FRelay;
    uint64_t FNonce = 0;
};

TEST_F(MediaRelayTest, TheHoldersRtpReachesItsBoundReceiversUnchangedAndNobodyElse)
{
    Roster.Add(1, 1);
    Roster.Add(2);
    Roster.Add(3);
    Roster.Add(4, 2);
    // `c` differs from the others in its IP as well, so forwarding is shown to follow the binding
    // rather than a shared address.
    const TMediaEndpoint a = Peer(5001), b = Peer(5002), c = Peer(5003, "10.0.0.3"), d = Peer(5004);
    ASSERT_TRUE(Acked(Join(a, TMediaRole::Send, 1, 1)));
    ASSERT_TRUE(Acked(Join(b, TMediaRole::Receive, 2, 1)));
    ASSERT_TRUE(Acked(Join(c, TMediaRole::Receive, 3, 1)));
    // Member 4 sends its own stream with nobody bound to receive it, so its RTP later must produce
    // no datagram at all.
    ASSERT_TRUE(Acked(Join(d, TMediaRole::Send, 4, 4)));  // another stream, no receivers

    // The mark excludes the four ACKs, so SentTo(..., mark) sees only what the RTP caused.
    const size_t mark = Sent.size();
    const TBytes packet = Rtp(7);
    Relay().OnDatagram(a, packet);
    EXPECT_EQ(SentTo(b, mark), std::vector<TBytes>{packet});
    EXPECT_EQ(SentTo(c, mark), std::vector<TBytes>{packet});
    // Exactly two datagrams were sent: one to each receiver, none back to the sender and none to
    // `d`.
    EXPECT_EQ(Sent.size(), mark + 2);

    // A receiver, the sender's address from another port, a stranger and the other stream's
    // sender are not forwarded to a's receivers.
    Relay().OnDatagram(b, Rtp(8));
    // Same IP as `a` on another port: the binding is to the full address, not to the host.
    Relay().OnDatagram(Peer(5009), Rtp(9));
    // Same port as `a` from another IP, which also must not count as `a`.
    Relay().OnDatagram(Peer(5001, "10.0.0.9"), Rtp(10));
    Relay().OnDatagram(d, Rtp(11));
    EXPECT_EQ(Sent.size(), mark + 2);
    EXPECT_EQ(Relay().Stats().Forwarded, 2u);
    // Three of the four datagrams above count as unbound, and `Forwarded` still holds only the two
    // copies of a's packet.
    EXPECT_EQ(Relay().Stats().DroppedUnbound, 3u);

    // Every datagram the relay ever sent went to a bound address.
    const std::set<quint16> bound = {5001, 5002, 5003, 5004};
    // Only ports are compared here, which works because each bound address in this test has its
    // own port.
    for (const TSent& s : Sent)
        EXPECT_TRUE(bound.count(s.To.Port)) << s.To.Port;
}

TEST_F(MediaRelayTest, JoinsWithoutAProvenSessionAreNotAnswered)
{
    Roster.Add(1, 1);
    Roster.Add(2);
    const TMediaEndpoint b = Peer(5002);

    TMediaJoin wrongToken = JoinOf(TMediaRole::Receive, 2, 1);
    // The token is changed after signing data is chosen but before encoding, so the signature is
    // valid and only the session proof fails.
    wrongToken.SessionToken ^= 1;
    // An unproven join gets no answer at all, not even a NAK; Deliver returns nullopt.
    EXPECT_FALSE(Deliver(b, Encode(wrongToken)));

    const TMediaJoin good = JoinOf(TMediaRole::Receive, 2, 1);
    // This is a correctly formed join signed with member 1's entry key while claiming to be member
    // 2.
    EXPECT_FALSE(Deliver(b, TMediaControl::EncodeJoin(good, Roster.Members.at(1).EntryKey))) << "another member's key";
    TBytes tampered = Encode(good);
    tampered[13] ^= 0x40;  // the stream owner
    // Flipping a byte after encoding leaves the signature not matching the content.
    EXPECT_FALSE(Deliver(b, tampered));

    TMediaJoin stranger = JoinOf(TMediaRole::Receive, 2, 1);
    stranger.OwnId = 99;
    // Member 99 is not in the roster, so the join is signed with member 2's key directly; Encode
    // would throw on `at(99)`.
    EXPECT_FALSE(Deliver(b, TMediaControl::EncodeJoin(stranger, Roster.Members.at(2).EntryKey)));

    TBytes truncated = Encode(good);
    truncated.pop_back();
    // A datagram one byte short must be dropped silently as well.
    EXPECT_FALSE(Deliver(b, truncated));
    // None of the five bad joins produced a datagram or a binding.
    EXPECT_TRUE(Sent.empty());
    EXPECT_EQ(Relay().BindingCount(), 0u);

    // The same join once: answered; replayed from anywhere: not.
    const TBytes once = Encode(good);
    // `good` was built before the other joins but never sent, so its nonce is still fresh here.
    EXPECT_TRUE(Acked(Deliver(b, once)));
    const size_t mark = Sent.size();
    // The same bytes from a new address and from the original one are both ignored, and no second
    // binding appears.
    Relay().OnDatagram(Peer(6000, "10.9.9.9"), once);
    Relay().OnDatagram(b, once);
    EXPECT_EQ(Sent.size(), mark);
    EXPECT_EQ(Relay().BindingCount(), 1u);
}

TEST_F(MediaRelayTest, ProvenJoinsAreRefusedWithTheirReason)
{
    Roster.Add(1, 4);
    Roster.Add(2);
    // Member 3's roster room differs from the room the join below claims.
    Roster.Add(3, -1, 1, 0, 1002);  // in another room
    const TMediaEndpoint b = Peer(5002);

    // Member 1 has not yet accepted member 2 as a viewer; Roster.Accept at the end of this test
    // turns the same join into an ACK.
    EXPECT_EQ(NakOf(Join(b, TMediaRole::Receive, 2, 1)), TMediaNakReason::NotAccepted);
    EXPECT_EQ(NakOf(Join(b, TMediaRole::Send, 2, 1)), TMediaNakReason::NotMicHolder);
    // Asking to send one's own stream still needs the mic, which member 2 lacks.
    EXPECT_EQ(NakOf(Join(b, TMediaRole::Send, 2, 2)), TMediaNakReason::NotMicHolder);
    EXPECT_EQ(NakOf(Join(b, TMediaRole::Receive, 2, 77)), TMediaNakReason::NoStream);

    TMediaJoin otherRoom = JoinOf(TMediaRole::Receive, 3, 1);
    otherRoom.RoomId = 1001;
    // The join names room 1001 while member 3 is in 1002, so it is refused even though the
    // signature is good.
    EXPECT_EQ(NakOf(Deliver(b, Encode(otherRoom))), TMediaNakReason::NotInRoom);

    // With 31 s of skew either way the join is refused. The edge case below shows that exactly 30
    // s behind is still accepted, so the window is at least ±30 s inclusive.
    for (int64_t skew : {-31, 31}) {
        TMediaJoin stale = JoinOf(TMediaRole::Send, 1, 1);
        stale.Time = Wall + skew;
        EXPECT_EQ(NakOf(Deliver(b, Encode(stale))), TMediaNakReason::StaleTime) << skew;
    }
    TMediaJoin edge = JoinOf(TMediaRole::Send, 1, 1);
    edge.Time = Wall - 30;
    // It is sent from a new address, because all the refused joins above came from `b`.
    EXPECT_TRUE(Acked(Deliver(Peer(5001), Encode(edge))));

    // A NAK leaves no binding behind; only the edge join is bound.
    EXPECT_EQ(Relay().BindingCount(), 1u);
    Roster.Accept(1, 2);
    EXPECT_TRUE(Acked(Join(b, TMediaRole::Receive, 2, 1)));
}

TEST_F(MediaRelayTest, BindingsExpireFifteenSecondsAfterTheLastKeepAlive)
{
    Roster.Add(1, 1);
    Roster.Add(2);
    const TMediaEndpoint a = Peer(5001), b = Peer(5002);
    const auto ackA = Join(a, TMediaRole::Send, 1, 1);
    const auto ackB = Join(b, TMediaRole::Receive, 2, 1);
    ASSERT_TRUE(Acked(ackA) && Acked(ackB));

    // A keep-alive names its binding by role, stream owner and the nonce the relay returned in its
    // ACK, not the nonce of the join.
    const TBytes keepB = TMediaControl::EncodeSignal(
        {.Type = TMediaControlType::KeepAlive, .Role = TMediaRole::Receive, .StreamOwnerId = 1, .Nonce = ackB->Nonce});
    // Now is 1010 s. `b` is kept alive; `a` sends nothing after its join at 1000 s.
    Now += 10s;
    EXPECT_TRUE(Acked(Deliver(b, keepB)));
    // From another address, or naming another binding, a keep-alive is not answered.
    EXPECT_FALSE(Deliver(Peer(5003), keepB));
    // The nonce is one more than the ACK's, so this keep-alive names no binding and gets no
    // answer.
    EXPECT_FALSE(Deliver(b, TMediaControl::EncodeSignal({.Type = TMediaControlType::KeepAlive,
                                                         .Role = TMediaRole::Receive,
                                                         .StreamOwnerId = 1,
                                                         .Nonce = ackB->Nonce + 1})));

    // Now is 1014.999 s, 1 ms short of 15 s since a's join, so the sweep keeps it.
    Now += 4999ms;  // a: 14.999 s since its join
    Relay().Sweep();
    EXPECT_TRUE(Relay().HasSender(1001, 1));
    // At exactly 15 s the binding expires, so an age equal to the limit already counts as expired.
    Now += 1ms;
    size_t mark = Sent.size();
    Relay().Sweep();
    EXPECT_FALSE(Relay().HasSender(1001, 1));
    ASSERT_EQ(SentTo(a, mark).size(), 1u);
    // The expired sender is told once, with reason Ended.
    EXPECT_EQ(NakOf(TMediaControl::DecodeSignal(SentTo(a, mark)[0])), TMediaNakReason::Ended);
    EXPECT_EQ(Relay().ReceiverCount(1001, 1), 1u) << "b was kept alive 5 s ago";

    mark = Sent.size();
    Relay().OnDatagram(a, Rtp(1));
    EXPECT_EQ(Sent.size(), mark) << "an expired sender is not forwarded";

    // Now is 1025 s, 15 s since b's keep-alive, so the last binding goes too.
    Now += 10s;
    Relay().Sweep();
    EXPECT_EQ(Relay().BindingCount(), 0u);
}

TEST_F(MediaRelayTest, RoomChangesEndBindingsAtOnce)
{
    Roster.Add(1, 4);
    Roster.Add(2);
    Roster.Add(3);
    Roster.Add(4, 1);
    // Both viewers must be accepted by member 1 before their receive joins can be acknowledged.
    Roster.Accept(1, 2);
    Roster.Accept(1, 3);
    // `bOnD` is member 2's second address, bound to member 4's stream, so one member holds two
    // bindings.
    const TMediaEndpoint a = Peer(5001), b = Peer(5002), c = Peer(5003), bOnD = Peer(5012), d = Peer(5004);
    ASSERT_TRUE(Acked(Join(a, TMediaRole::Send, 1, 1)));
    ASSERT_TRUE(Acked(Join(b, TMediaRole::Receive, 2, 1)));
    ASSERT_TRUE(Acked(Join(c, TMediaRole::Receive, 3, 1)));
    ASSERT_TRUE(Acked(Join(d, TMediaRole::Send, 4, 4)));
    ASSERT_TRUE(Acked(Join(bOnD, TMediaRole::Receive, 2, 4)));

    // The host drops viewer 2: only that binding ends, and 2 is told.
    size_t mark = Sent.size();
    Relay().ViewingEnded(1001, 1, 2);
    // `at(0)` throws unless something was sent to `b`, which makes the notice part of the check.
    EXPECT_EQ(NakOf(TMediaControl::DecodeSignal(SentTo(b, mark).at(0))), TMediaNakReason::Ended);
    EXPECT_EQ(Relay().ReceiverCount(1001, 1), 1u);
    // Ending 2's viewing of stream 1 leaves its binding to stream 4 untouched.
    EXPECT_EQ(Relay().ReceiverCount(1001, 4), 1u);
    mark = Sent.size();
    Relay().OnDatagram(a, Rtp(1));
    EXPECT_TRUE(SentTo(b, mark).empty());
    EXPECT_EQ(SentTo(c, mark).size(), 1u);

    // Member 1's mic changes hands: its sender and its receivers go.
    mark = Sent.size();
    Relay().MicChanged(1001, 1);
    EXPECT_FALSE(Relay().HasSender(1001, 1));
    EXPECT_EQ(Relay().ReceiverCount(1001, 1), 0u);
    // The sender and the remaining receiver `c` each get exactly one datagram from the mic change.
    EXPECT_EQ(SentTo(a, mark).size(), 1u);
    EXPECT_EQ(SentTo(c, mark).size(), 1u);
    mark = Sent.size();
    Relay().OnDatagram(a, Rtp(2));
    // After the mic change a's RTP reaches nobody, because both its sender binding and its
    // receivers are gone.
    EXPECT_EQ(Sent.size(), mark);

    // Member 2 leaves: also its binding to member 4's stream ends; 4 keeps sending to nobody.
    Relay().MemberLeft(1001, 2);
    EXPECT_EQ(Relay().ReceiverCount(1001, 4), 0u);
    EXPECT_TRUE(Relay().HasSender(1001, 4));
    // Events of another room change nothing.
    Relay().MemberLeft(1002, 4);
    EXPECT_TRUE(Relay().HasSender(1001, 4));
}

TEST_F(MediaRelayTest, LeaveAndANewAddressOfTheSenderReplaceBindings)
{
    Roster.Add(1, 1);
    Roster.Add(2);
    const TMediaEndpoint a = Peer(5001), a2 = Peer(5101), b = Peer(5002);
    ASSERT_TRUE(Acked(Join(a, TMediaRole::Send, 1, 1)));
    const auto ackB = Join(b, TMediaRole::Receive, 2, 1);
    ASSERT_TRUE(Acked(ackB));

    size_t mark = Sent.size();
    // A second send join of the same member from a new address replaces the first, and the old
    // address is sent an Ended NAK.
    ASSERT_TRUE(Acked(Join(a2, TMediaRole::Send, 1, 1)));
    EXPECT_EQ(NakOf(TMediaControl::DecodeSignal(SentTo(a, mark).at(0))), TMediaNakReason::Ended);
    mark = Sent.size();
    Relay().OnDatagram(a, Rtp(1));
    EXPECT_TRUE(SentTo(b, mark).empty());
    // b's receive binding survives the change of sender address and now gets the new address's
    // RTP.
    Relay().OnDatagram(a2, Rtp(2));
    EXPECT_EQ(SentTo(b, mark).size(), 1u);

    // The leave names the binding with the nonce from b's ACK, like a keep-alive.
    const TBytes leave = TMediaControl::EncodeSignal(
        {.Type = TMediaControlType::Leave, .Role = TMediaRole::Receive, .StreamOwnerId = 1, .Nonce = ackB->Nonce});
    // A leave from an address other than the bound one removes nothing.
    Relay().OnDatagram(Peer(5003), leave);
    EXPECT_EQ(Relay().ReceiverCount(1001, 1), 1u) << "a leave from another address";
    mark = Sent.size();
    Relay().OnDatagram(b, leave);
    EXPECT_EQ(Relay().ReceiverCount(1001, 1), 0u);
    EXPECT_TRUE(SentTo(b, mark).empty()) << "a leave is not answered";
}

TEST_F(MediaRelayTest, JoinRatePacketRateSizeAndBindingCountAreBounded)
{
    TMediaRelayLimits limits;
    limits.JoinBurst = 3;
    limits.JoinsPerSecond = 1;
    limits.PacketBurst = 5;
    limits.PacketsPerSecond = 50;
    limits.MaxBindingsPerSession = 2;
    limits.MaxJoinSources = 2;
    // This must come first, because the relay keeps the limits it is created with.
    Relay(limits);
    Roster.Add(1, 1);
    Roster.Add(2);

    ASSERT_TRUE(Acked(Join(Peer(5001), TMediaRole::Send, 1, 1)));
    ASSERT_TRUE(Acked(Join(Peer(5002), TMediaRole::Receive, 2, 1)));
    ASSERT_TRUE(Acked(Join(Peer(5003), TMediaRole::Receive, 2, 1)));
    // The source address used its three joins; its other ports too, another address has its own.
    EXPECT_FALSE(Join(Peer(5004), TMediaRole::Receive, 2, 1));
    EXPECT_EQ(NakOf(Join(Peer(5004, "10.0.0.2"), TMediaRole::Receive, 2, 1)), TMediaNakReason::Busy)
        << "two bindings per session";
    Now += 1s;
    EXPECT_EQ(NakOf(Join(Peer(5004), TMediaRole::Receive, 2, 1)), TMediaNakReason::Busy);
    // Join counters of two addresses are kept: a third address waits until one is forgotten.
    EXPECT_FALSE(Join(Peer(5005, "10.0.0.3"), TMediaRole::Receive, 2, 1));
    Now += 10s;
    // After ten idle seconds the sweep forgets a counter, and the third source is answered.
    Relay().Sweep();
    EXPECT_EQ(NakOf(Join(Peer(5005, "10.0.0.3"), TMediaRole::Receive, 2, 1)), TMediaNakReason::Busy);

    // Five packets at once, then 50 a second.
    size_t mark = Sent.size();
    const uint64_t droppedBefore = Relay().Stats().DroppedRate;
    // A full bucket of five passes at once and the other three count as DroppedRate.
    for (uint8_t i = 0; i < 8; ++i)
        Relay().OnDatagram(Peer(5001), Rtp(i));
    EXPECT_EQ(SentTo(Peer(5002), mark).size(), 5u);
    EXPECT_EQ(Relay().Stats().DroppedRate - droppedBefore, 3u);
    // 100 ms at 50 packets a second refills 5 tokens, so again exactly five of eight pass.
    Now += 100ms;
    mark = Sent.size();
    for (uint8_t i = 0; i < 8; ++i)
        Relay().OnDatagram(Peer(5001), Rtp(i));
    EXPECT_EQ(SentTo(Peer(5002), mark).size(), 5u);

    // Larger than a datagram the relay takes.
    Now += 1s;
    mark = Sent.size();
    // Rtp(1, MaxDatagram - 12 + 1) is one byte over the limit and is dropped. The next packet is
    // exactly MaxDatagram bytes and is forwarded unchanged.
    Relay().OnDatagram(Peer(5001), Rtp(1, limits.MaxDatagram - 12 + 1));
    Relay().OnDatagram(Peer(5001), Rtp(2, limits.MaxDatagram - 12));
    ASSERT_EQ(SentTo(Peer(5002), mark).size(), 1u);
    EXPECT_EQ(SentTo(Peer(5002), mark)[0].size(), limits.MaxDatagram);
}

}  // namespace
