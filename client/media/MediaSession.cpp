/*
 * Tracks the join state of one link and builds its control datagrams from the identity. Each JOIN
 * picks a new nonce, and a reply is accepted only when it carries the latest nonce and this
 * stream's owner.
 */
#include "client/media/MediaSession.h"

TMediaSession::TMediaSession(TMediaIdentity identity, TMediaRole role) : FIdentity(std::move(identity)), FRole(role) {}

std::vector<uint8_t> TMediaSession::Join(int64_t unixTime)
{
    TMediaJoin join;
    join.Role = FRole;
    join.RoomId = FIdentity.RoomId;
    join.StreamOwnerId = FIdentity.MemberId;
    join.OwnId = FIdentity.OwnId;
    join.SessionToken = FIdentity.SessionToken;
    // A fresh nonce on each JOIN makes answers to any earlier JOIN stale in Receive.
    join.Nonce = FNonce = TMediaControl::NewNonce();
    join.Time = unixTime;
    // A rejoin from Joined falls back to Joining, so Tick keeps sending JOIN until a new ACK
    // arrives; Refused stays Refused.
    if (FState == TState::Joined) FState = TState::Joining;
    return TMediaControl::EncodeJoin(join, FIdentity.EntryKey);
}

std::vector<uint8_t> TMediaSession::Tick(int64_t unixTime)
{
    // Both Joining and Refused resend JOIN.
    if (FState != TState::Joined) return Join(unixTime);
    TMediaSignal s;
    s.Type = TMediaControlType::KeepAlive;
    s.Role = FRole;
    s.StreamOwnerId = FIdentity.MemberId;
    s.Nonce = FNonce;
    return TMediaControl::EncodeSignal(s);
}

std::vector<uint8_t> TMediaSession::Leave() const
{
    TMediaSignal s;
    s.Type = TMediaControlType::Leave;
    s.Role = FRole;
    s.StreamOwnerId = FIdentity.MemberId;
    s.Nonce = FNonce;
    return TMediaControl::EncodeSignal(s);
}

bool TMediaSession::Receive(std::span<const uint8_t> datagram)
{
    const auto signal = TMediaControl::DecodeSignal(datagram);
    // Answers to an older JOIN (or about another stream) are stale.
    if (!signal || signal->Nonce != FNonce || signal->StreamOwnerId != FIdentity.MemberId) return false;
    const TState before = FState;
    if (signal->Type == TMediaControlType::Ack) {
        FState = TState::Joined;
        FRefusal.reset();
    } else if (signal->Type == TMediaControlType::Nak) {
        FState = TState::Refused;
        FRefusal = signal->Reason;
    }
    // Other signal types, and an ACK while already joined, report no change.
    return FState != before;
}
