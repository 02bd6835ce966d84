/*
 * Exercises TMediaControl's datagram codec. A join built from SampleJoin is encoded with a shared
 * key, decoded, and checked with VerifyJoin, while Ack, Nak, KeepAlive and Leave signals are
 * encoded and decoded without any key. Decoding only parses and the MAC is checked in the separate
 * VerifyJoin step, so tampered joins still decode yet fail verification. Malformed input must be
 * refused alike by TypeOf, DecodeJoin and DecodeSignal. Classify separates RTP from control
 * datagrams without decoding them, and NewNonce is checked only for two calls returning different
 * values.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "protocol/MediaControl.h"

namespace {

using TBytes = std::vector<uint8_t>;

// This 32-character key signs every join in this file; VerifyJoin succeeds only when given the key
// EncodeJoin used.
const std::string Key = "0123456789abcdef0123456789ABCDEF";

// Every join field gets a nonzero value, so a field dropped or misplaced on the wire fails the
// round trip.
TMediaJoin SampleJoin()
{
    TMediaJoin join;
    join.Role = TMediaRole::Send;
    join.RoomId = 1001;
    join.StreamOwnerId = 10002;
    join.OwnId = 10002;
    join.SessionToken = 0xDEADBEEF;
    join.Nonce = 0x0102030405060708ull;
    join.Time = 1'797'000'000;
    return join;
}

TEST(MediaControl, JoinRoundTripsWithItsMac)
{
    const TMediaJoin join = SampleJoin();
    const TBytes bytes = TMediaControl::EncodeJoin(join, Key);
    ASSERT_EQ(bytes.size(), TMediaControl::JoinSize);
    // TypeOf takes no key, so it reads the type of a join without verifying anything.
    EXPECT_EQ(TMediaControl::Classify(bytes), TMediaDatagramKind::Control);
    EXPECT_EQ(TMediaControl::TypeOf(bytes), TMediaControlType::Join);

    const auto decoded = TMediaControl::DecodeJoin(bytes);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Role, join.Role);
    EXPECT_EQ(decoded->RoomId, join.RoomId);
    EXPECT_EQ(decoded->StreamOwnerId, join.StreamOwnerId);
    EXPECT_EQ(decoded->OwnId, join.OwnId);
    EXPECT_EQ(decoded->SessionToken, join.SessionToken);
    EXPECT_EQ(decoded->Nonce, join.Nonce);
    EXPECT_EQ(decoded->Time, join.Time);
    EXPECT_TRUE(TMediaControl::VerifyJoin(*decoded, Key));
    // Big-endian on the wire: the room id 1001 = 0x3E9 at offset 6.
    EXPECT_EQ(bytes[9], 0xE9);
    EXPECT_EQ(bytes[8], 0x03);
}

TEST(MediaControl, MacIsTruncatedHmacSha256OfTheFieldsBeforeIt)
{
    // Computed independently of this code (HMAC-SHA256 of bytes 0..37, first 16 bytes).
    const TBytes expected = {0x07, 0x73, 0x83, 0x5e, 0xe1, 0x36, 0x01, 0xfe,
                             0x1e, 0x05, 0x04, 0x98, 0x49, 0xa4, 0xc1, 0xdf};
    const TBytes bytes = TMediaControl::EncodeJoin(SampleJoin(), Key);
    // The tag is the final 16 bytes of the encoded join. Comparing them with a fixed value pins
    // both the algorithm and the exact bytes fed to it.
    EXPECT_EQ(TBytes(bytes.end() - 16, bytes.end()), expected);
}

TEST(MediaControl, EveryChangedByteOrWrongKeyFailsTheMac)
{
    const TBytes good = TMediaControl::EncodeJoin(SampleJoin(), Key);
    // Bytes 0..5 (magic, type, role) only change what parses; every later byte is signed or the MAC.
    for (size_t i = 6; i < good.size(); ++i) {
        TBytes bad = good;
        // Flips the lowest bit of one byte per pass. DecodeJoin must still accept the result, so
        // these bytes are not validated on parse, and only VerifyJoin can notice.
        bad[i] ^= 0x01;
        const auto decoded = TMediaControl::DecodeJoin(bad);
        ASSERT_TRUE(decoded) << "byte " << i;
        EXPECT_FALSE(TMediaControl::VerifyJoin(*decoded, Key)) << "byte " << i;
    }
    const auto decoded = TMediaControl::DecodeJoin(good);
    ASSERT_TRUE(decoded);
    std::string otherKey = Key;
    // Changing only the last character of the key must break verification, and so must an empty
    // key.
    otherKey[31] = 'x';
    EXPECT_FALSE(TMediaControl::VerifyJoin(*decoded, otherKey));
    EXPECT_FALSE(TMediaControl::VerifyJoin(*decoded, ""));
    // The role is signed too: a receive join cannot be turned into a send join.
    TBytes asReceiver = good;
    // Byte 5 is the role. Receive is a valid role, so the join still decodes, and the failure
    // comes from the MAC alone.
    asReceiver[5] = static_cast<uint8_t>(TMediaRole::Receive);
    const auto flipped = TMediaControl::DecodeJoin(asReceiver);
    ASSERT_TRUE(flipped);
    EXPECT_FALSE(TMediaControl::VerifyJoin(*flipped, Key));
}

TEST(MediaControl, SignalsRoundTrip)
{
    // Reason is set for every type, but only the Nak encoding is longer (NakSize rather than
    // SignalSize), so only Nak checks it on the way back.
    for (TMediaControlType type : {TMediaControlType::Ack, TMediaControlType::Nak, TMediaControlType::KeepAlive,
                                   TMediaControlType::Leave}) {
        TMediaSignal signal;
        signal.Type = type;
        signal.Role = TMediaRole::Receive;
        signal.StreamOwnerId = 10003;
        signal.Nonce = 0xFFEEDDCCBBAA9988ull;
        signal.Reason = TMediaNakReason::NotAccepted;
        const TBytes bytes = TMediaControl::EncodeSignal(signal);
        EXPECT_EQ(bytes.size(),
                  type == TMediaControlType::Nak ? TMediaControl::NakSize : TMediaControl::SignalSize);
        const auto decoded = TMediaControl::DecodeSignal(bytes);
        ASSERT_TRUE(decoded) << int(type);
        EXPECT_EQ(decoded->Type, type);
        EXPECT_EQ(decoded->Role, signal.Role);
        EXPECT_EQ(decoded->StreamOwnerId, signal.StreamOwnerId);
        EXPECT_EQ(decoded->Nonce, signal.Nonce);
        if (type == TMediaControlType::Nak) {
            EXPECT_EQ(decoded->Reason, TMediaNakReason::NotAccepted);
        }
        // A signal's bytes must never decode as a join, whatever its type.
        EXPECT_FALSE(TMediaControl::DecodeJoin(bytes));
    }
    // Join is not a signal type, so EncodeSignal throws std::invalid_argument instead of emitting
    // bytes. The designated initializers here need C++20.
    EXPECT_THROW(TMediaControl::EncodeSignal({.Type = TMediaControlType::Join}), std::invalid_argument);
}

TEST(MediaControl, WrongLengthsTypesAndRolesAreRejected)
{
    const TBytes join = TMediaControl::EncodeJoin(SampleJoin(), Key);
    const TBytes ack = TMediaControl::EncodeSignal({.Type = TMediaControlType::Ack, .StreamOwnerId = 1, .Nonce = 2});
    const TBytes nak = TMediaControl::EncodeSignal({.Type = TMediaControlType::Nak, .Reason = TMediaNakReason::Busy});

    // Both helpers take the bytes by value, so each case changes its own copy of join, ack or nak.
    auto with = [](TBytes bytes, size_t at, uint8_t value) {
        bytes[at] = value;
        return bytes;
    };
    auto resized = [](TBytes bytes, size_t size) {
        bytes.resize(size, 0);
        return bytes;
    };
    // Offsets used below: 3 is the last magic byte, 4 the type, 5 the role and 18 the Nak reason.
    // Types 0 and 6, roles 0 and 3, and Nak reasons 0 and 200 all fall outside what the readers
    // accept.
    const std::vector<std::pair<const char*, TBytes>> bad = {
        {"empty", {}},
        {"magic only", {'S', 'V', 'M', '1'}},
        {"join one short", resized(join, join.size() - 1)},
        {"join one long", resized(join, join.size() + 1)},
        {"ack one short", resized(ack, ack.size() - 1)},
        {"ack with a reason byte", resized(ack, ack.size() + 1)},
        {"nak without reason", resized(nak, nak.size() - 1)},
        {"nak reason 0", with(nak, 18, 0)},
        {"nak reason unknown", with(nak, 18, 200)},
        {"type 0", with(ack, 4, 0)},
        {"type 6", with(ack, 4, 6)},
        {"role 0", with(join, 5, 0)},
        {"role 3", with(ack, 5, 3)},
        {"other magic", with(join, 3, '2')},
    };
    // Every malformed case must be refused by all three readers, so none of them is more lenient
    // than the others.
    for (const auto& [name, bytes] : bad) {
        EXPECT_FALSE(TMediaControl::TypeOf(bytes)) << name;
        EXPECT_FALSE(TMediaControl::DecodeJoin(bytes)) << name;
        EXPECT_FALSE(TMediaControl::DecodeSignal(bytes)) << name;
    }
}

TEST(MediaControl, ClassifiesRtpApartFromControl)
{
    TBytes rtp(12 + 160, 0);
    // 0x80 puts 2, the RTP version, in the top two bits of byte 0.
    rtp[0] = 0x80;
    rtp[1] = 111;
    EXPECT_EQ(TMediaControl::Classify(rtp), TMediaDatagramKind::Rtp);
    rtp[0] = 0x90;  // extension bit set: still RTP
    EXPECT_EQ(TMediaControl::Classify(rtp), TMediaDatagramKind::Rtp);
    // Eleven bytes are one short of the 12-byte RTP header, so they are Other even with a valid
    // version.
    EXPECT_EQ(TMediaControl::Classify(TBytes(rtp.begin(), rtp.begin() + 11)), TMediaDatagramKind::Other);
    rtp[0] = 0x40;  // version 1
    EXPECT_EQ(TMediaControl::Classify(rtp), TMediaDatagramKind::Other);
    EXPECT_EQ(TMediaControl::Classify({}), TMediaDatagramKind::Other);
    // Three bytes are an incomplete magic and stay Other. 'S' is 0x53, whose top two bits give
    // version 1, so a control datagram never looks like RTP version 2.
    EXPECT_EQ(TMediaControl::Classify(TBytes{'S', 'V', 'M'}), TMediaDatagramKind::Other);
    // A broken control datagram is still control (never forwarded as media).
    EXPECT_EQ(TMediaControl::Classify(TBytes{'S', 'V', 'M', '1', 9}), TMediaDatagramKind::Control);
}

TEST(MediaControl, NoncesDiffer)
{
    // Only one pair is compared, so this catches a nonce that never changes and nothing more.
    EXPECT_NE(TMediaControl::NewNonce(), TMediaControl::NewNonce());
}

}  // namespace
