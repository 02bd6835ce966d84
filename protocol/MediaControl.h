// Control datagrams between a mic's media link and the room server's media relay. They share
// one UDP address pair with the RTP they govern, so the first byte tells them apart: control
// starts with "SVM1" ('S' = 0b01...), RTP with the version bits 0b10.
//
// All integers are big-endian. Every datagram starts with
//   0  magic "SVM1"            4 bytes
//   4  type                    1  (1 JOIN, 2 ACK, 3 NAK, 4 KEEPALIVE, 5 LEAVE)
//   5  role                    1  (1 send, 2 receive)
// JOIN (54 bytes), client to relay:
//   6  room id                 4
//  10  stream owner id         4  the member whose mic the stream belongs to
//  14  own id                  4
//  18  session token           4  from the room entry reply
//  22  nonce                   8  random, never reused within the time window
//  30  time                    8  signed seconds since 1970 (UTC)
//  38  MAC                    16  HMAC-SHA256 of bytes 0..37 keyed with the session's entry
//                                 key (32 characters), first 16 bytes
// ACK, KEEPALIVE, LEAVE (18 bytes) and NAK (19 bytes) name the binding a JOIN made:
//   6  stream owner id         4
//  10  join nonce              8
//  18  reason                  1  NAK only
// The relay answers a JOIN with ACK or NAK, a KEEPALIVE from a bound address with ACK, and
// tells a bound address with a NAK (reason Ended) when its binding is dropped.
// Any other length or an unknown type or role is not a control datagram.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

enum class TMediaDatagramKind { Control, Rtp, Other };

enum class TMediaControlType : uint8_t { Join = 1, Ack = 2, Nak = 3, KeepAlive = 4, Leave = 5 };

enum class TMediaRole : uint8_t { Send = 1, Receive = 2 };

enum class TMediaNakReason : uint8_t {
    NotInRoom = 1,     // the session is not in that room (or the token is not its own)
    StaleTime = 2,     // the time is too far from the relay's clock
    NotMicHolder = 3,  // send asked by a member who does not hold that mic
    NoStream = 4,      // the stream owner holds no mic
    VipOnly = 5,       // a VIP-only private mic the member may not watch
    NotAccepted = 6,   // a consent private mic whose host has not accepted the member
    Ended = 7,         // the binding was dropped (mic changed hands, viewer dropped, left)
    Busy = 8,          // the relay holds as many bindings as it takes
};

struct TMediaJoin {
    TMediaRole Role = TMediaRole::Receive;
    uint32_t RoomId = 0;
    uint32_t StreamOwnerId = 0;
    uint32_t OwnId = 0;
    uint32_t SessionToken = 0;
    uint64_t Nonce = 0;
    int64_t Time = 0;
    std::array<uint8_t, 16> Mac{};
};

// ACK, NAK, KEEPALIVE or LEAVE.
struct TMediaSignal {
    TMediaControlType Type = TMediaControlType::Ack;
    TMediaRole Role = TMediaRole::Receive;
    uint32_t StreamOwnerId = 0;
    uint64_t Nonce = 0;
    TMediaNakReason Reason = TMediaNakReason::Ended;  // NAK only
};

class TMediaControl {
public:
    static constexpr std::array<uint8_t, 4> Magic{'S', 'V', 'M', '1'};
    static constexpr size_t MacSize = 16;
    static constexpr size_t JoinSize = 54;
    static constexpr size_t SignalSize = 18;
    static constexpr size_t NakSize = 19;
    static constexpr size_t RtpHeaderSize = 12;

    // Control when the magic is there (whether or not it parses), Rtp for version-2 RTP of at
    // least a fixed header, Other for everything else.
    static TMediaDatagramKind Classify(std::span<const uint8_t> datagram);
    // The type of a well-formed control datagram (magic, known type and role, exact length).
    static std::optional<TMediaControlType> TypeOf(std::span<const uint8_t> datagram);

    // The JOIN with its MAC computed from the entry key (join.Mac is ignored).
    static std::vector<uint8_t> EncodeJoin(const TMediaJoin& join, std::string_view entryKey);
    static std::optional<TMediaJoin> DecodeJoin(std::span<const uint8_t> datagram);
    // Whether the MAC was made with that entry key (constant time; false for an empty key).
    static bool VerifyJoin(const TMediaJoin& join, std::string_view entryKey);

    // Throws std::invalid_argument for the type Join.
    static std::vector<uint8_t> EncodeSignal(const TMediaSignal& signal);
    static std::optional<TMediaSignal> DecodeSignal(std::span<const uint8_t> datagram);

    // A fresh random nonce for a JOIN.
    static uint64_t NewNonce();
};
