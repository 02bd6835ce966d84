// The relay driven by a program of arbitrary steps: raw datagrams, valid JOINs the harness
// signs, RTP, keep-alives and leaves of issued joins, room changes and clock steps. Whatever
// happens, the relay may answer only the address a datagram came from, may otherwise write
// only to addresses it once acknowledged, and forwards only what it received, unchanged, to
// addresses acknowledged as receivers.
#include "server/MediaRelay.h"
#include "tests/server/media/FakeMediaRoster.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

using TBytes = std::vector<uint8_t>;

// Reads the fuzz input as a stream of step bytes. Past the end, Byte returns 0 and Bytes returns
// fewer bytes than asked.
class TReader {
public:
    TReader(const uint8_t* data, size_t size) : FData(data), FSize(size) {}
    bool More() const { return FAt < FSize; }
    uint8_t Byte() { return FAt < FSize ? FData[FAt++] : 0; }
    // n is clamped to what is left: with 5 bytes remaining, Bytes(200) returns those 5.
    TBytes Bytes(size_t n)
    {
        n = std::min(n, FSize - FAt);
        TBytes out(FData + FAt, FData + FAt + n);
        FAt += n;
        return out;
    }

private:
    const uint8_t* FData;
    size_t FSize;
    size_t FAt = 0;
};

// One write the relay made, recorded by the send callback passed to the relay.
struct TSent {
    TMediaEndpoint To;
    TBytes Bytes;
};

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

}  // namespace

// Only messages above info and debug level reach stderr.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The relay logs every binding; at fuzzing speed that is only noise.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtInfoMsg && type != QtDebugMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Members 1 to 4 are added with 1 for member 1 and -1 for the others. Member 5 gets further
    // arguments, among them 1002, the same number the join and room steps use as a room.
    TFakeMediaRoster roster;
    for (uint32_t id = 1; id <= 4; ++id)
        roster.Add(id, id == 1 ? 1 : -1);
    roster.Add(5, -1, 1, 0, 1002);

    // Time is fixed: now moves only in the clock step, and wall never moves. A join's Time is
    // therefore wall offset by -128 to 127 seconds.
    auto now = TMediaRelay::TClock::time_point(std::chrono::seconds(1000));
    const int64_t wall = 1'800'000'000;
    std::vector<TSent> sent;
    TMediaRelayClocks clocks;
    clocks.Now = [&] { return now; };
    clocks.WallSeconds = [&] { return wall; };
    TMediaRelayLimits limits;
    // Small limits, so that bursts and the per-session binding cap are reached within short
    // inputs.
    limits.JoinBurst = 8;
    limits.PacketBurst = 20;
    limits.MaxBindingsPerSession = 3;
    // The relay's only way out is this callback, so every write it makes lands in sent.
    TMediaRelay relay(
        roster, [&](const TMediaEndpoint& to, std::span<const uint8_t> d) { sent.push_back({to, {d.begin(), d.end()}}); },
        clocks, limits);

    // Four sources: two ports on one IPv4 host, a second IPv4 host, and IPv6 loopback.
    const TMediaEndpoint peers[] = {{QHostAddress(QStringLiteral("10.0.0.1")), 1},
                                    {QHostAddress(QStringLiteral("10.0.0.1")), 2},
                                    {QHostAddress(QStringLiteral("10.0.0.2")), 1},
                                    {QHostAddress(QStringLiteral("::1")), 1}};
    std::vector<TMediaSignal> issued;  // bindings the relay acknowledged, for keep-alives and leaves
    // These hold the indices of peers that got an Ack, and of those whose Ack had the Receive
    // role.
    std::set<size_t> acked, ackedReceivers;
    // A write to any address other than the four peers aborts the run.
    auto peerIndex = [&](const TMediaEndpoint& e) {
        for (size_t i = 0; i < 4; ++i)
            if (peers[i] == e)
                return i;
        std::abort();
    };

    TReader in(data, size);
    while (in.More()) {
        // Each step is an op byte taken modulo 8 and a source byte taken modulo 4, followed by the
        // op's own bytes. At the end of input both read as 0.
        const uint8_t op = in.Byte() % 8;
        const size_t from = in.Byte() % 4;
        std::optional<TBytes> datagram;
        switch (op) {
        case 0:
            // A raw datagram whose length, 0 to 255, comes from the next byte.
            datagram = in.Bytes(in.Byte());
            break;
        // A join signed with the member's own token and entry key. Ids run 1 to 5, so Members.at
        // finds every one.
        case 1: {
            TMediaJoin j;
            j.Role = in.Byte() & 1 ? TMediaRole::Send : TMediaRole::Receive;
            j.OwnId = 1 + in.Byte() % 5;
            j.StreamOwnerId = 1 + in.Byte() % 5;
            const TMediaMember& self = roster.Members.at(j.OwnId);
            j.RoomId = in.Byte() & 1 ? 1002 : 1001;
            j.SessionToken = self.SessionToken;
            j.Nonce = in.Byte();
            j.Time = wall + static_cast<int8_t>(in.Byte());
            datagram = TMediaControl::EncodeJoin(j, self.EntryKey);
            break;
        }
        case 2: {
            TBytes rtp = in.Bytes(12 + in.Byte() % 64);
            rtp.resize(12, 0);
            // The top two bits of the first byte are set to the RTP version 2 pattern, and the low
            // six bits are kept.
            rtp[0] = 0x80 | (rtp[0] & 0x3F);
            datagram = rtp;
            break;
        }
        // Replays an acknowledged binding as a keep-alive or a leave. Before any Ack, nothing is
        // sent.
        case 3:
            if (!issued.empty()) {
                TMediaSignal s = issued[in.Byte() % issued.size()];
                s.Type = in.Byte() & 1 ? TMediaControlType::KeepAlive : TMediaControlType::Leave;
                datagram = TMediaControl::EncodeSignal(s);
            }
            break;
        // Room events call the relay directly, with no datagram, so any write they cause must pass
        // the unsolicited-write check below.
        case 4: {
            const uint32_t a = 1 + in.Byte() % 5, b = 1 + in.Byte() % 5;
            const uint32_t room = in.Byte() & 1 ? 1002 : 1001;
            switch (in.Byte() % 3) {
            case 0: relay.MicChanged(room, a); break;
            case 1: relay.ViewingEnded(room, a, b); break;
            default: relay.MemberLeft(room, a); break;
            }
            break;
        }
        case 5:
            // Advances the clock by 0 to 25.5 seconds before sweeping.
            now += std::chrono::milliseconds(in.Byte() * 100);
            relay.Sweep();
            break;
        case 6: {
            TMediaMember& m = roster.Members.at(1 + in.Byte() % 5);
            // The mic type is set to a value from -1 to 4.
            m.MicType = static_cast<int16_t>(in.Byte() % 6) - 1;
            m.VipLevel = in.Byte() & 1 ? 1000 : 0;
            break;
        }
        default:
            roster.Accept(1 + in.Byte() % 5, 1 + in.Byte() % 5);
            break;
        }

        // Only writes caused by this step are checked.
        const size_t mark = sent.size();
        if (datagram)
            relay.OnDatagram(peers[from], *datagram);
        for (size_t i = mark; i < sent.size(); ++i) {
            const size_t to = peerIndex(sent[i].To);
            // Anything that does not decode as a control signal is treated as a forwarded packet.
            const auto signal = TMediaControl::DecodeSignal(sent[i].Bytes);
            if (!signal) {
                // A forwarded packet: what came in, to an acknowledged receiver.
                Check(datagram && sent[i].Bytes == *datagram && ackedReceivers.count(to));
                continue;
            }
            // An answer is a write to the step's own source. Any other write must be a Nak with
            // reason Ended, sent to a peer acknowledged earlier.
            const bool answer = datagram && to == from;
            Check(answer || (acked.count(to) && signal->Type == TMediaControlType::Nak
                             && signal->Reason == TMediaNakReason::Ended));
            // Only Acks answering this step's source are recorded, along with the signal, for
            // later keep-alive and leave steps.
            if (answer && signal->Type == TMediaControlType::Ack) {
                acked.insert(to);
                if (signal->Role == TMediaRole::Receive)
                    ackedReceivers.insert(to);
                issued.push_back(*signal);
            }
        }
        // The relay never holds more bindings than there are distinct acknowledged peers.
        Check(relay.BindingCount() <= acked.size());
    }
    return 0;
}
