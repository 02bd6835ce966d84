/*
 * Implements the relay's bindings without a socket. OnDatagram sorts each datagram into RTP or
 * control. A JOIN passes a per-address rate check, MAC verification, a replay check and the access
 * rule before Bind records it in FBindings (keyed by address and port) and in FStreams (keyed by
 * StreamKey). RTP from a stream's bound sender is then copied to that stream's receivers. Only
 * Unbind removes entries, and it removes from both maps, so LEAVE, room events, displaced senders
 * and Sweep all end bindings through it. Sweep must be called periodically, or unrefreshed
 * bindings, old nonces and join counters stay.
 */
#include "server/MediaRelay.h"

#include <QDateTime>

#include <algorithm>
#include <cstdlib>

namespace {

// Every role other than Send is logged as "receive".
const char* RoleName(TMediaRole role) { return role == TMediaRole::Send ? "send" : "receive"; }

}  // namespace

// A token bucket: a never-used bucket (Last at its zero value) starts full, then gains perSecond
// tokens per elapsed second up to burst, and each successful call spends one. Example with 10 per
// second and burst 100: 3 tokens left, 0.5 s later gives 8, and the call leaves 7. A refused call
// still moves Last, and a now not later than Last adds nothing.
bool TMediaRelay::TBucket::Take(TClock::time_point now, double perSecond, double burst)
{
    if (Last == TClock::time_point{}) {
        Tokens = burst;
    } else if (now > Last) {
        const double seconds = std::chrono::duration<double>(now - Last).count();
        Tokens = std::min(burst, Tokens + seconds * perSecond);
    }
    Last = now;
    if (Tokens < 1)
        return false;
    Tokens -= 1;
    return true;
}

TMediaRelay::TMediaRelay(const IMediaRoster& roster, TSend send, TMediaRelayClocks clocks, TMediaRelayLimits limits)
    : FRoster(roster), FSend(std::move(send)), FClocks(std::move(clocks)), FLimits(limits)
{
}

int64_t TMediaRelay::WallSeconds() const
{
    // The test clock when set, else Qt's wall clock in seconds.
    return FClocks.WallSeconds ? FClocks.WallSeconds() : QDateTime::currentSecsSinceEpoch();
}

void TMediaRelay::OnDatagram(const TMediaEndpoint& from, std::span<const uint8_t> datagram)
{
    // Size is checked before classifying, so an oversized datagram is never parsed. A control
    // datagram is either a JOIN or a signal about an existing binding.
    if (datagram.size() > FLimits.MaxDatagram) {
        ++FStats.DroppedMalformed;
        return;
    }
    switch (TMediaControl::Classify(datagram)) {
    case TMediaDatagramKind::Rtp:
        OnRtp(from, datagram);
        return;
    case TMediaDatagramKind::Control:
        if (TMediaControl::TypeOf(datagram) == TMediaControlType::Join)
            OnJoin(from, datagram);
        else
            OnSignal(from, datagram);
        return;
    case TMediaDatagramKind::Other:
        ++FStats.DroppedMalformed;
        return;
    }
}

void TMediaRelay::OnRtp(const TMediaEndpoint& from, std::span<const uint8_t> datagram)
{
    auto it = FBindings.find(from);
    // Only an address bound as a sender may inject RTP; RTP from a receiver's address counts as
    // unbound.
    if (it == FBindings.end() || it->second.Role != TMediaRole::Send) {
        ++FStats.DroppedUnbound;
        return;
    }
    TBinding& sender = it->second;
    if (!sender.Packets.Take(FClocks.Now(), FLimits.PacketsPerSecond, FLimits.PacketBurst)) {
        ++FStats.DroppedRate;
        return;
    }
    auto stream = FStreams.find(StreamKey(sender.RoomId, sender.OwnerId));
    if (stream == FStreams.end())
        return;
    // Each receiver gets the unchanged datagram, and Forwarded grows by the number of copies, so a
    // stream without receivers forwards nothing.
    for (const TMediaEndpoint& receiver : stream->second.Receivers)
        FSend(receiver, datagram);
    FStats.Forwarded += stream->second.Receivers.size();
}

void TMediaRelay::OnJoin(const TMediaEndpoint& from, std::span<const uint8_t> datagram)
{
    const TClock::time_point now = FClocks.Now();
    // Before any MAC work: a flood of joins from one address costs little.
    auto rate = FJoinRates.find(from.Address);
    // An unseen address is admitted only while fewer than MaxJoinSources are counted, and joins
    // from new addresses are dropped until Sweep forgets full buckets. The port is ignored, so all
    // ports of one address share a bucket.
    if (rate == FJoinRates.end()) {
        if (FJoinRates.size() >= FLimits.MaxJoinSources) {
            ++FStats.DroppedRate;
            return;
        }
        rate = FJoinRates.emplace(from.Address, TBucket{}).first;
    }
    if (!rate->second.Take(now, FLimits.JoinsPerSecond, FLimits.JoinBurst)) {
        ++FStats.DroppedRate;
        return;
    }
    const std::optional<TMediaJoin> join = TMediaControl::DecodeJoin(datagram);
    if (!join) {
        ++FStats.DroppedMalformed;
        return;
    }
    // Unknown sessions and bad MACs get no answer: the source address is not proven.
    const std::optional<TMediaMember> self = FRoster.Session(join->OwnId, join->SessionToken);
    if (!self || !TMediaControl::VerifyJoin(*join, self->EntryKey)) {
        ++FStats.JoinsRefused;
        qInfo("devserver media: join from %s port %u for member %u refused: unknown session or bad MAC",
              qPrintable(from.Address.toString()), from.Port, join->OwnId);
        return;
    }
    // The nonce is recorded before the room, time and access checks, so even a NAKed JOIN uses it
    // up and an exact repeat is refused without answer. It is kept for twice the skew because a
    // copy passes the time check only while the wall clock is within TimeSkewSeconds of its Time:
    // at most 2 × 30 = 60 s with default limits.
    auto& nonces = FNonces[join->OwnId];
    if (!nonces.emplace(join->Nonce, now + 2 * std::chrono::seconds(FLimits.TimeSkewSeconds)).second) {
        ++FStats.JoinsRefused;
        qInfo("devserver media: join of member %u repeated a nonce", join->OwnId);
        return;
    }
    if (self->RoomId != join->RoomId) {
        Nak(from, *join, TMediaNakReason::NotInRoom);
        return;
    }
    // Example with skew 30 and a wall clock of 1000: a Time of 1031 differs by 31 and is NAKed as
    // stale, while 970 differs by exactly 30 and passes.
    if (std::llabs(join->Time - WallSeconds()) > FLimits.TimeSkewSeconds) {
        Nak(from, *join, TMediaNakReason::StaleTime);
        return;
    }
    // Binding to one's own stream uses the session record as the owner. Otherwise the owner must
    // be present in the same room, and Accepted is asked only then.
    const std::optional<TMediaMember> owner = join->StreamOwnerId == self->UserId
                                                  ? self
                                                  : FRoster.Member(join->RoomId, join->StreamOwnerId);
    const bool accepted = owner && FRoster.Accepted(join->RoomId, owner->UserId, self->UserId);
    if (const auto refusal = TMediaAccess::Decide(join->Role, *self, owner, accepted)) {
        Nak(from, *join, *refusal);
        return;
    }
    // An address that already has a binding skips both caps, because Bind drops that binding
    // first. New addresses get Busy at MaxBindings in total or at MaxBindingsPerSession (16 by
    // default) for this session.
    const bool rebinding = FBindings.count(from) != 0;
    if (!rebinding && (FBindings.size() >= FLimits.MaxBindings
                       || BindingsOfSession(self->UserId, self->SessionToken) >= FLimits.MaxBindingsPerSession)) {
        Nak(from, *join, TMediaNakReason::Busy);
        return;
    }
    Bind(from, *join, *self);
}

void TMediaRelay::Bind(const TMediaEndpoint& from, const TMediaJoin& join, const TMediaMember& self)
{
    // One binding per address pair: a new JOIN from it replaces the old one.
    Unbind(from, false);
    // operator[] creates the stream entry on its first binding.
    TStream& stream = FStreams[StreamKey(join.RoomId, join.StreamOwnerId)];
    // A stream keeps at most one sender: a sender from another address displaces the current one,
    // which is told NAK Ended.
    if (join.Role == TMediaRole::Send && stream.Sender)
        Unbind(stream.Sender->Peer, true);  // the sender moved to another address (Unbind copies it)

    TBinding binding;
    binding.Peer = from;
    binding.Role = join.Role;
    binding.RoomId = join.RoomId;
    binding.OwnerId = join.StreamOwnerId;
    binding.MemberId = self.UserId;
    binding.SessionToken = self.SessionToken;
    binding.Nonce = join.Nonce;
    binding.LastSeen = FClocks.Now();
    // Sender points into the map's node, which unordered_map keeps in place on rehash. It stays
    // valid until Unbind erases that binding and clears the pointer.
    const TBinding& stored = FBindings.emplace(from, binding).first->second;
    // Unbind may have erased the stream; look it up again.
    TStream& current = FStreams[StreamKey(join.RoomId, join.StreamOwnerId)];
    if (join.Role == TMediaRole::Send)
        current.Sender = &stored;
    else
        current.Receivers.push_back(from);

    qInfo("devserver media: member %u bound %s port %u to the stream of %u in room %u as %s", self.UserId,
          qPrintable(from.Address.toString()), from.Port, join.StreamOwnerId, join.RoomId, RoleName(join.Role));
    // The ACK echoes role, owner and nonce. KEEPALIVE and LEAVE must carry the same three, because
    // OnSignal matches them against the binding.
    FSend(from, TMediaControl::EncodeSignal({.Type = TMediaControlType::Ack,
                                             .Role = join.Role,
                                             .StreamOwnerId = join.StreamOwnerId,
                                             .Nonce = join.Nonce}));
}

// Reached only from OnJoin after the MAC verified and the nonce was new; bindings and streams are
// left as they are.
void TMediaRelay::Nak(const TMediaEndpoint& to, const TMediaJoin& join, TMediaNakReason reason)
{
    qInfo("devserver media: join of member %u to %u in room %u as %s refused (reason %d)", join.OwnId,
          join.StreamOwnerId, join.RoomId, RoleName(join.Role), int(reason));
    FSend(to, TMediaControl::EncodeSignal({.Type = TMediaControlType::Nak,
                                           .Role = join.Role,
                                           .StreamOwnerId = join.StreamOwnerId,
                                           .Nonce = join.Nonce,
                                           .Reason = reason}));
}

void TMediaRelay::OnSignal(const TMediaEndpoint& from, std::span<const uint8_t> datagram)
{
    const std::optional<TMediaSignal> signal = TMediaControl::DecodeSignal(datagram);
    if (!signal) {
        ++FStats.DroppedMalformed;
        return;
    }
    auto it = FBindings.find(from);
    // Only the address a binding belongs to, naming it, keeps it or ends it.
    if (it == FBindings.end() || it->second.Nonce != signal->Nonce || it->second.OwnerId != signal->StreamOwnerId
        || it->second.Role != signal->Role) {
        ++FStats.DroppedUnbound;
        return;
    }
    switch (signal->Type) {
    // KEEPALIVE refreshes LastSeen so Sweep keeps the binding, and is answered with an ACK.
    case TMediaControlType::KeepAlive:
        it->second.LastSeen = FClocks.Now();
        FSend(from, TMediaControl::EncodeSignal({.Type = TMediaControlType::Ack,
                                                 .Role = signal->Role,
                                                 .StreamOwnerId = signal->StreamOwnerId,
                                                 .Nonce = signal->Nonce}));
        return;
    // LEAVE removes the binding without a NAK, since the peer asked for it.
    case TMediaControlType::Leave:
        Unbind(from, false);
        return;
    default:  // ACK and NAK go from the relay, never to it
        ++FStats.DroppedMalformed;
        return;
    }
}

void TMediaRelay::Unbind(TMediaEndpoint peer, bool tell)
{
    auto it = FBindings.find(peer);
    if (it == FBindings.end())
        return;
    // The binding is copied before it is erased, so the NAK can still carry its role, owner and
    // nonce.
    const TBinding binding = it->second;
    const uint64_t key = StreamKey(binding.RoomId, binding.OwnerId);
    if (auto stream = FStreams.find(key); stream != FStreams.end()) {
        TStream& s = stream->second;
        // The sender is recognised by the address of its stored binding. A receiver is removed
        // from the list by endpoint, and std::erase does nothing when it is absent.
        if (s.Sender == &it->second)
            s.Sender = nullptr;
        std::erase(s.Receivers, peer);
        // A stream with no sender and no receivers is erased, so FStreams holds only streams with
        // at least one binding.
        if (!s.Sender && s.Receivers.empty())
            FStreams.erase(stream);
    }
    FBindings.erase(it);
    if (tell)
        FSend(peer, TMediaControl::EncodeSignal({.Type = TMediaControlType::Nak,
                                                 .Role = binding.Role,
                                                 .StreamOwnerId = binding.OwnerId,
                                                 .Nonce = binding.Nonce,
                                                 .Reason = TMediaNakReason::Ended}));
}

void TMediaRelay::UnbindWhere(const std::function<bool(const TBinding&)>& pick)
{
    // Peers are collected first and unbound afterwards, because Unbind erases from FBindings and
    // would invalidate the loop's iterators.
    std::vector<TMediaEndpoint> ended;
    for (const auto& [peer, binding] : FBindings)
        if (pick(binding))
            ended.push_back(peer);
    for (const TMediaEndpoint& peer : ended)
        Unbind(peer, true);
}

size_t TMediaRelay::BindingsOfSession(uint32_t memberId, uint32_t sessionToken) const
{
    // A linear scan over every binding, run for each JOIN from a new address.
    return static_cast<size_t>(std::count_if(FBindings.begin(), FBindings.end(), [&](const auto& entry) {
        return entry.second.MemberId == memberId && entry.second.SessionToken == sessionToken;
    }));
}

void TMediaRelay::MicChanged(uint32_t roomId, uint32_t userId)
{
    // Ends every binding to the member's stream, both the sender and all receivers, each told NAK
    // Ended.
    UnbindWhere([&](const TBinding& b) { return b.RoomId == roomId && b.OwnerId == userId; });
}

void TMediaRelay::ViewingEnded(uint32_t roomId, uint32_t hostId, uint32_t viewerId)
{
    UnbindWhere([&](const TBinding& b) {
        // Ends only this viewer's receive bindings on this host's stream; the viewer's own stream
        // and its other views remain.
        return b.RoomId == roomId && b.OwnerId == hostId && b.MemberId == viewerId && b.Role == TMediaRole::Receive;
    });
}

void TMediaRelay::MemberLeft(uint32_t roomId, uint32_t userId)
{
    // Ends the streams the member owns and every binding the member holds in that room.
    UnbindWhere([&](const TBinding& b) { return b.RoomId == roomId && (b.OwnerId == userId || b.MemberId == userId); });
}

void TMediaRelay::Sweep()
{
    const TClock::time_point now = FClocks.Now();
    std::vector<TMediaEndpoint> expired;
    for (const auto& [peer, binding] : FBindings)
        if (now - binding.LastSeen >= FLimits.Expiry)
            expired.push_back(peer);
    for (const TMediaEndpoint& peer : expired) {
        qInfo("devserver media: binding of %s port %u expired", qPrintable(peer.Address.toString()), peer.Port);
        Unbind(peer, true);
    }
    // Nonces past their time are dropped, then members left with no nonces.
    for (auto it = FNonces.begin(); it != FNonces.end();) {
        std::erase_if(it->second, [&](const auto& entry) { return entry.second <= now; });
        it = it->second.empty() ? FNonces.erase(it) : std::next(it);
    }
    // A full bucket is the same as none.
    std::erase_if(FJoinRates, [&](const auto& entry) {
        // Example with the defaults: 40 tokens and 6 s since last use gives 40 + 60 = 100 ≥ 100,
        // so the bucket is erased; a new one starts at burst anyway.
        const double seconds = std::chrono::duration<double>(now - entry.second.Last).count();
        return entry.second.Tokens + seconds * FLimits.JoinsPerSecond >= FLimits.JoinBurst;
    });
}

size_t TMediaRelay::ReceiverCount(uint32_t roomId, uint32_t ownerId) const
{
    auto it = FStreams.find(StreamKey(roomId, ownerId));
    return it == FStreams.end() ? 0 : it->second.Receivers.size();
}

bool TMediaRelay::HasSender(uint32_t roomId, uint32_t ownerId) const
{
    auto it = FStreams.find(StreamKey(roomId, ownerId));
    return it != FStreams.end() && it->second.Sender;
}
