// The control conversation of one media link with the relay: JOIN when the channel opens,
// KEEPALIVE every 5 s once acknowledged (a fresh JOIN instead while refused or dropped, so a
// link comes back when the mic or the relay does), LEAVE when it closes. Keeps no socket and
// reads no clock: the caller sends what it returns and passes the time in.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/MediaControl.h"

// Who the link speaks for, handed in by the mic frame from its room session.
struct TMediaIdentity {
    uint32_t RoomId = 0;
    uint32_t OwnId = 0;
    uint32_t SessionToken = 0;
    std::string EntryKey;
    uint32_t MemberId = 0;  // the member shown in the slot (the stream's owner)
};

class TMediaSession {
public:
    enum class TState { Joining, Joined, Refused };
    static constexpr int KeepAliveSeconds = 5;

    TMediaSession(TMediaIdentity identity, TMediaRole role);

    std::vector<uint8_t> Join(int64_t unixTime);
    // What the 5 s timer sends: KEEPALIVE while joined, otherwise a new JOIN.
    std::vector<uint8_t> Tick(int64_t unixTime);
    std::vector<uint8_t> Leave() const;
    // A datagram from the relay; true when the state changed.
    bool Receive(std::span<const uint8_t> datagram);

    TState State() const { return FState; }
    std::optional<TMediaNakReason> Refusal() const { return FRefusal; }
    TMediaRole Role() const { return FRole; }

private:
    TMediaIdentity FIdentity;
    TMediaRole FRole;
    TState FState = TState::Joining;
    uint64_t FNonce = 0;
    std::optional<TMediaNakReason> FRefusal;
};
