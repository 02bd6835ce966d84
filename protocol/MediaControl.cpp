/*
 * Encodes, checks and decodes the relay's control datagrams in the fixed big-endian layouts of its
 * header. TypeOf is the single gate: DecodeJoin and DecodeSignal read fixed offsets only after it
 * has confirmed the magic, a known type and role, and the exact length. A JOIN is built and
 * checked by the same JoinBody serializer, so EncodeJoin signs, and VerifyJoin re-derives the HMAC
 * over, identical bytes. DecodeJoin itself checks no MAC, so a caller must follow it with
 * VerifyJoin and the entry key.
 */
#include "protocol/MediaControl.h"

#include <QtEndian>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <algorithm>
#include <stdexcept>

namespace {

constexpr size_t TypeAt = 4;
constexpr size_t RoleAt = 5;
// 54 - 16 = 38: the MAC covers bytes 0..37 and fills bytes 38..53.
constexpr size_t SignedSize = TMediaControl::JoinSize - TMediaControl::MacSize;

bool HasMagic(std::span<const uint8_t> d)
{
    return d.size() >= TMediaControl::Magic.size()
           && std::equal(TMediaControl::Magic.begin(), TMediaControl::Magic.end(), d.begin());
}

bool KnownRole(uint8_t role)
{
    return role == static_cast<uint8_t>(TMediaRole::Send) || role == static_cast<uint8_t>(TMediaRole::Receive);
}

bool KnownReason(uint8_t reason)
{
    // The reasons run from 1 to 8 without gaps, so this range test accepts exactly the enum's
    // values.
    return reason >= static_cast<uint8_t>(TMediaNakReason::NotInRoom)
           && reason <= static_cast<uint8_t>(TMediaNakReason::Busy);
}

// Neither Put nor Get checks bounds; callers use them only on a buffer already sized to the
// datagram, or after TypeOf has confirmed its exact length.
template <typename T>
void Put(std::vector<uint8_t>& out, size_t at, T value)
{
    qToBigEndian<T>(value, out.data() + at);
}

template <typename T>
T Get(std::span<const uint8_t> in, size_t at)
{
    return qFromBigEndian<T>(in.data() + at);
}

std::array<uint8_t, TMediaControl::MacSize> MacOf(std::span<const uint8_t> signedBytes, std::string_view key)
{
    unsigned char full[EVP_MAX_MD_SIZE];
    unsigned int fullLength = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), signedBytes.data(), signedBytes.size(), full,
         &fullLength);
    std::array<uint8_t, TMediaControl::MacSize> mac{};
    // HMAC-SHA256 yields 32 bytes; only the first 16 are kept, and the full digest is wiped from
    // the stack afterwards.
    std::copy_n(full, mac.size(), mac.begin());
    OPENSSL_cleanse(full, sizeof full);
    return mac;
}

std::vector<uint8_t> JoinBody(const TMediaJoin& join)
{
    // Zero-filled, so the last 16 bytes (the MAC slot) stay zero until EncodeJoin overwrites them;
    // VerifyJoin signs only the first 38.
    std::vector<uint8_t> out(TMediaControl::JoinSize, 0);
    std::copy(TMediaControl::Magic.begin(), TMediaControl::Magic.end(), out.begin());
    out[TypeAt] = static_cast<uint8_t>(TMediaControlType::Join);
    out[RoleAt] = static_cast<uint8_t>(join.Role);
    Put<uint32_t>(out, 6, join.RoomId);
    Put<uint32_t>(out, 10, join.StreamOwnerId);
    Put<uint32_t>(out, 14, join.OwnId);
    Put<uint32_t>(out, 18, join.SessionToken);
    Put<uint64_t>(out, 22, join.Nonce);
    Put<int64_t>(out, 30, join.Time);
    return out;
}

}  // namespace

TMediaDatagramKind TMediaControl::Classify(std::span<const uint8_t> datagram)
{
    if (HasMagic(datagram))
        return TMediaDatagramKind::Control;
    // The magic's 'S' (0x53) has top bits 01, so the two tests never both match. For example, a
    // 12-byte datagram starting 0x80 gives 0x80 & 0xC0 = 0x80, which is Rtp, while one starting
    // 0x40, or one shorter than 12 bytes, is Other.
    if (datagram.size() >= RtpHeaderSize && (datagram[0] & 0xC0) == 0x80)
        return TMediaDatagramKind::Rtp;
    return TMediaDatagramKind::Other;
}

std::optional<TMediaControlType> TMediaControl::TypeOf(std::span<const uint8_t> datagram)
{
    // The size > 5 test keeps the role read at offset 5 in bounds before the type, and so the
    // expected length, is known.
    if (!HasMagic(datagram) || datagram.size() <= RoleAt || !KnownRole(datagram[RoleAt]))
        return std::nullopt;
    const auto type = static_cast<TMediaControlType>(datagram[TypeAt]);
    size_t expected = 0;
    switch (type) {
    case TMediaControlType::Join:
        expected = JoinSize;
        break;
    case TMediaControlType::Ack:
    case TMediaControlType::KeepAlive:
    case TMediaControlType::Leave:
        expected = SignalSize;
        break;
    case TMediaControlType::Nak:
        expected = NakSize;
        break;
    default:
        return std::nullopt;
    }
    if (datagram.size() != expected)
        return std::nullopt;
    // Offset 18 is in bounds here because a NAK has just been checked to be exactly 19 bytes.
    if (type == TMediaControlType::Nak && !KnownReason(datagram[SignalSize]))
        return std::nullopt;
    return type;
}

std::vector<uint8_t> TMediaControl::EncodeJoin(const TMediaJoin& join, std::string_view entryKey)
{
    std::vector<uint8_t> out = JoinBody(join);
    const auto mac = MacOf(std::span(out).first(SignedSize), entryKey);
    std::copy(mac.begin(), mac.end(), out.begin() + SignedSize);
    return out;
}

std::optional<TMediaJoin> TMediaControl::DecodeJoin(std::span<const uint8_t> datagram)
{
    if (TypeOf(datagram) != TMediaControlType::Join)
        return std::nullopt;
    TMediaJoin join;
    join.Role = static_cast<TMediaRole>(datagram[RoleAt]);
    join.RoomId = Get<uint32_t>(datagram, 6);
    join.StreamOwnerId = Get<uint32_t>(datagram, 10);
    join.OwnId = Get<uint32_t>(datagram, 14);
    join.SessionToken = Get<uint32_t>(datagram, 18);
    join.Nonce = Get<uint64_t>(datagram, 22);
    join.Time = Get<int64_t>(datagram, 30);
    std::copy_n(datagram.begin() + SignedSize, MacSize, join.Mac.begin());
    return join;
}

bool TMediaControl::VerifyJoin(const TMediaJoin& join, std::string_view entryKey)
{
    if (entryKey.empty())
        return false;
    // Rebuilding from the decoded fields reproduces the received bytes 0..37, because decoding
    // loses nothing and the magic and type are fixed.
    const std::vector<uint8_t> body = JoinBody(join);
    const auto expected = MacOf(std::span(body).first(SignedSize), entryKey);
    // CRYPTO_memcmp takes the same time wherever the bytes differ.
    return CRYPTO_memcmp(expected.data(), join.Mac.data(), MacSize) == 0;
}

std::vector<uint8_t> TMediaControl::EncodeSignal(const TMediaSignal& signal)
{
    if (signal.Type == TMediaControlType::Join)
        throw std::invalid_argument("a JOIN is encoded with EncodeJoin");
    const bool nak = signal.Type == TMediaControlType::Nak;
    // Role and Reason are written as given, without checks; Reason goes only into the 19th byte
    // that a NAK adds.
    std::vector<uint8_t> out(nak ? NakSize : SignalSize, 0);
    std::copy(Magic.begin(), Magic.end(), out.begin());
    out[TypeAt] = static_cast<uint8_t>(signal.Type);
    out[RoleAt] = static_cast<uint8_t>(signal.Role);
    Put<uint32_t>(out, 6, signal.StreamOwnerId);
    Put<uint64_t>(out, 10, signal.Nonce);
    if (nak)
        out[SignalSize] = static_cast<uint8_t>(signal.Reason);
    return out;
}

std::optional<TMediaSignal> TMediaControl::DecodeSignal(std::span<const uint8_t> datagram)
{
    const auto type = TypeOf(datagram);
    if (!type || *type == TMediaControlType::Join)
        return std::nullopt;
    TMediaSignal signal;
    signal.Type = *type;
    signal.Role = static_cast<TMediaRole>(datagram[RoleAt]);
    signal.StreamOwnerId = Get<uint32_t>(datagram, 6);
    signal.Nonce = Get<uint64_t>(datagram, 10);
    // For every other type, Reason keeps its default, Ended.
    if (*type == TMediaControlType::Nak)
        signal.Reason = static_cast<TMediaNakReason>(datagram[SignalSize]);
    return signal;
}

uint64_t TMediaControl::NewNonce()
{
    uint64_t nonce = 0;
    // RAND_bytes returns 1 on success; any other result throws rather than yield a predictable
    // nonce.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&nonce), sizeof nonce) != 1)
        throw std::runtime_error("no random bytes for a media nonce");
    return nonce;
}
