// The media relay's bindings and decisions, without a socket: control datagrams bind an
// address and port to one stream (a member's mic) as its sender or one of its receivers, and
// RTP from a stream's bound sender is handed unchanged to its bound receivers. Nothing is ever
// sent to an address that is not bound, except the ACK or NAK of a JOIN whose MAC verified.
#pragma once

#include "protocol/MediaControl.h"
#include "server/MediaAccess.h"
#include "server/MediaEvents.h"

#include <QHostAddress>

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <unordered_map>
#include <vector>

struct TMediaEndpoint {
    QHostAddress Address;
    quint16 Port = 0;
    bool operator==(const TMediaEndpoint& o) const { return Port == o.Port && Address == o.Address; }
};

struct TMediaEndpointHash {
    size_t operator()(const TMediaEndpoint& e) const { return qHash(e.Address, e.Port); }
};

struct TMediaAddressHash {
    size_t operator()(const QHostAddress& a) const { return qHash(a); }
};

struct TMediaRelayLimits {
    size_t MaxDatagram = 1500;             // larger datagrams are dropped unread
    double JoinsPerSecond = 10;            // per source address (all ports)
    double JoinBurst = 100;
    size_t MaxJoinSources = 65536;         // addresses with joins counted at once (spoofed floods)
    double PacketsPerSecond = 600;         // per bound sender
    double PacketBurst = 600;
    std::chrono::milliseconds Expiry{15000};  // without KEEPALIVE
    int64_t TimeSkewSeconds = 30;          // a JOIN's time against the relay's clock
    size_t MaxBindings = 4096;
    size_t MaxBindingsPerSession = 16;
};

struct TMediaRelayStats {
    uint64_t Forwarded = 0;        // copies sent to receivers
    uint64_t DroppedUnbound = 0;   // RTP or signals from addresses with no binding (or a receiver's)
    uint64_t DroppedRate = 0;      // over a sender's packet rate or a source's join rate
    uint64_t DroppedMalformed = 0; // bad size, bad control datagram, neither control nor RTP
    uint64_t JoinsRefused = 0;     // bad MAC, unknown session, replayed nonce (no answer)
};

// The relay's clocks; tests set them.
struct TMediaRelayClocks {
    std::function<std::chrono::steady_clock::time_point()> Now = [] { return std::chrono::steady_clock::now(); };
    std::function<int64_t()> WallSeconds;  // seconds since 1970; the system clock when empty
};

class TMediaRelay : public IMediaEvents {
public:
    using TClock = std::chrono::steady_clock;
    using TSend = std::function<void(const TMediaEndpoint& to, std::span<const uint8_t> datagram)>;

    TMediaRelay(const IMediaRoster& roster, TSend send, TMediaRelayClocks clocks = {}, TMediaRelayLimits limits = {});

    void OnDatagram(const TMediaEndpoint& from, std::span<const uint8_t> datagram);
    // A datagram the socket dropped unread for its size.
    void CountOversized() { ++FStats.DroppedMalformed; }
    // Ends the bindings that were not kept alive and forgets old nonces and join counters.
    void Sweep();

    void MicChanged(uint32_t roomId, uint32_t userId) override;
    void ViewingEnded(uint32_t roomId, uint32_t hostId, uint32_t viewerId) override;
    void MemberLeft(uint32_t roomId, uint32_t userId) override;

    const TMediaRelayLimits& Limits() const { return FLimits; }
    const TMediaRelayStats& Stats() const { return FStats; }
    size_t BindingCount() const { return FBindings.size(); }
    // The receivers bound to a member's stream in a room.
    size_t ReceiverCount(uint32_t roomId, uint32_t ownerId) const;
    bool HasSender(uint32_t roomId, uint32_t ownerId) const;

private:
    struct TBucket {
        double Tokens = 0;
        TClock::time_point Last{};
        bool Take(TClock::time_point now, double perSecond, double burst);
    };
    struct TBinding {
        TMediaEndpoint Peer;
        TMediaRole Role = TMediaRole::Receive;
        uint32_t RoomId = 0;
        uint32_t OwnerId = 0;
        uint32_t MemberId = 0;
        uint32_t SessionToken = 0;
        uint64_t Nonce = 0;
        TClock::time_point LastSeen{};
        TBucket Packets;
    };
    struct TStream {
        const TBinding* Sender = nullptr;
        std::vector<TMediaEndpoint> Receivers;
    };

    static uint64_t StreamKey(uint32_t roomId, uint32_t ownerId) { return (uint64_t(roomId) << 32) | ownerId; }

    void OnJoin(const TMediaEndpoint& from, std::span<const uint8_t> datagram);
    void OnSignal(const TMediaEndpoint& from, std::span<const uint8_t> datagram);
    void OnRtp(const TMediaEndpoint& from, std::span<const uint8_t> datagram);
    void Bind(const TMediaEndpoint& from, const TMediaJoin& join, const TMediaMember& self);
    void Nak(const TMediaEndpoint& to, const TMediaJoin& join, TMediaNakReason reason);
    // Removes the binding of that address; tells the peer with NAK Ended when asked. By value:
    // callers pass endpoints that live in the bindings it erases.
    void Unbind(TMediaEndpoint peer, bool tell);
    // Unbinds every binding the predicate picks, telling each peer.
    void UnbindWhere(const std::function<bool(const TBinding&)>& pick);
    size_t BindingsOfSession(uint32_t memberId, uint32_t sessionToken) const;
    int64_t WallSeconds() const;

    const IMediaRoster& FRoster;
    TSend FSend;
    TMediaRelayClocks FClocks;
    TMediaRelayLimits FLimits;
    TMediaRelayStats FStats;
    std::unordered_map<TMediaEndpoint, TBinding, TMediaEndpointHash> FBindings;
    std::unordered_map<uint64_t, TStream> FStreams;
    std::unordered_map<QHostAddress, TBucket, TMediaAddressHash> FJoinRates;
    // Nonces of accepted JOINs by member, with when they may be forgotten.
    std::unordered_map<uint32_t, std::unordered_map<uint64_t, TClock::time_point>> FNonces;
};
