/*
 * Tests TFrameCodec, which splits a byte stream into frames, each preceded by a 4-byte
 * little-endian length. Decode feeds a stream in pieces of a chosen size and drains every whole
 * frame after each piece, so one table of cases shows the results do not depend on how the bytes
 * arrive. A length of 0 or above MaxFrameLength breaks the codec once the header is complete. A
 * broken codec discards input until Reset, which also drops a half-received frame. Encode adds the
 * header and throws std::length_error for empty or oversized bodies.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "transport/FrameCodec.h"

namespace {

using TBytes = std::vector<uint8_t>;

// The error texts below show this limit as 4194304 bytes.
constexpr size_t MiB4 = TFrameCodec::MaxFrameLength;

TBytes Header(uint32_t length)
{
    // Writes the length low byte first, the order the codec reads and Encode writes.
    return {uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16), uint8_t(length >> 24)};
}

TBytes Pattern(size_t length, uint8_t seed)
{
    TBytes bytes(length);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<uint8_t>(seed + i * 7);
    return bytes;
}

TBytes Join(std::initializer_list<TBytes> parts)
{
    TBytes out;
    for (const TBytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

struct TDecoded {
    std::vector<TBytes> Frames;
    bool Broken = false;
    std::string Error;
    size_t Buffered = 0;
};

// Feeds `stream` in pieces of `chunk` bytes, taking every whole frame after each piece.
TDecoded Decode(const TBytes& stream, size_t chunk)
{
    TFrameCodec codec;
    TDecoded result;
    TBytes frame;
    for (size_t at = 0; at < stream.size(); at += chunk) {
        // The last piece may be shorter than chunk.
        const size_t n = std::min(chunk, stream.size() - at);
        codec.Feed({stream.data() + at, n});
        TFrameCodec::TStatus status;
        while ((status = codec.Next(frame)) == TFrameCodec::TStatus::Frame)
            result.Frames.push_back(frame);
        // Once broken, nothing more is decoded, so feeding stops.
        if (status == TFrameCodec::TStatus::Broken)
            break;
    }
    result.Broken = codec.Broken();
    result.Error = codec.Error();
    result.Buffered = codec.Buffered();
    return result;
}

struct TCodecCase {
    const char* Name;
    TBytes Stream;
    std::vector<TBytes> Frames;  // expected, in order
    const char* Error;           // nullptr: the stream stays sound
    size_t Buffered;             // bytes left waiting at the end
};

// Buffered counts bytes held for an incomplete frame, header included: PartialFrameWaits leaves a
// 4-byte header plus 4 of 9 body bytes, 8 in all. Frames before a bad header are still returned,
// and a broken codec holds 0 bytes.
std::vector<TCodecCase> CodecCases()
{
    const TBytes one = {0x5A};
    const TBytes small = Pattern(9, 1);
    const TBytes largest = Pattern(MiB4, 3);
    return {
        {"OneByteFrame", Join({Header(1), one}), {one}, nullptr, 0},
        {"TwoFramesBackToBack", Join({Header(1), one, Header(9), small}), {one, small}, nullptr, 0},
        {"LargestFrame", Join({Header(MiB4), largest}), {largest}, nullptr, 0},
        {"PartialFrameWaits", Join({Header(9), small, Header(9), TBytes(small.begin(), small.begin() + 4)}),
         {small}, nullptr, 8},
        {"PartialHeaderWaits", Join({Header(1), one, TBytes{9, 0}}), {one}, nullptr, 2},
        {"LengthZero", Join({Header(1), one, Header(0), small}), {one}, "frame length 0", 0},
        {"LengthAboveLimit", Join({Header(MiB4 + 1)}), {}, "frame length 4194305 above the limit of 4194304", 0},
        {"LengthAllOnes", Join({Header(0xFFFFFFFFu), small}), {}, "frame length 4294967295 above the limit of 4194304",
         0},
    };
}

TEST(FrameCodec, DecodesTheSameWhateverTheChunking)
{
    for (const TCodecCase& c : CodecCases()) {
        // Chunks of 1 and 3 split headers and bodies at every position; 4096 and the whole stream
        // deliver several frames at once.
        for (size_t chunk : {size_t(1), size_t(3), size_t(4096), c.Stream.size()}) {
            SCOPED_TRACE(std::string(c.Name) + ", chunk " + std::to_string(chunk));
            const TDecoded d = Decode(c.Stream, chunk);
            EXPECT_EQ(d.Frames, c.Frames);
            EXPECT_EQ(d.Broken, c.Error != nullptr);
            EXPECT_EQ(d.Error, c.Error ? c.Error : "");
            EXPECT_EQ(d.Buffered, c.Buffered);
        }
    }
}

TEST(FrameCodec, BadLengthIsReportedBeforeItsBodyArrives)
{
    TFrameCodec codec;
    TBytes frame;
    const TBytes header = Header(MiB4 + 1);
    // Three of the four header bytes give no length yet, so nothing is reported.
    codec.Feed({header.data(), 3});
    EXPECT_EQ(codec.Next(frame), TFrameCodec::TStatus::NeedMore);
    codec.Feed({header.data() + 3, 1});
    EXPECT_EQ(codec.Next(frame), TFrameCodec::TStatus::Broken);
    // Nothing more is buffered or decoded until a reset.
    const TBytes good = Join({Header(1), {7}});
    codec.Feed(good);
    // Bytes fed after the break are discarded, not buffered.
    EXPECT_EQ(codec.Buffered(), 0u);
    EXPECT_EQ(codec.Next(frame), TFrameCodec::TStatus::Broken);
    codec.Reset();
    EXPECT_FALSE(codec.Broken());
    EXPECT_TRUE(codec.Error().empty());
    codec.Feed(good);
    ASSERT_EQ(codec.Next(frame), TFrameCodec::TStatus::Frame);
    EXPECT_EQ(frame, TBytes{7});
}

TEST(FrameCodec, ResetDropsAHalfReceivedFrame)
{
    TFrameCodec codec;
    TBytes frame;
    // The header promises 9 bytes but only 3 follow; Reset must drop them so the next header is
    // read from the start of the new input.
    const TBytes half = Join({Header(9), {1, 2, 3}});
    codec.Feed(half);
    codec.Reset();
    const TBytes next = Join({Header(2), {8, 9}});
    codec.Feed(next);
    ASSERT_EQ(codec.Next(frame), TFrameCodec::TStatus::Frame);
    EXPECT_EQ(frame, (TBytes{8, 9}));
    EXPECT_EQ(codec.Next(frame), TFrameCodec::TStatus::NeedMore);
}

TEST(FrameCodec, EncodePrefixesTheLittleEndianLength)
{
    EXPECT_EQ(TFrameCodec::Encode(TBytes{0xAB}), (TBytes{1, 0, 0, 0, 0xAB}));
    // A length of 0x010203 has three distinct nonzero bytes, so any byte-order mistake in the
    // header shows.
    const TBytes body = Pattern(0x010203, 5);
    const TBytes encoded = TFrameCodec::Encode(body);
    ASSERT_EQ(encoded.size(), 4 + body.size());
    EXPECT_EQ(TBytes(encoded.begin(), encoded.begin() + 4), (TBytes{0x03, 0x02, 0x01, 0x00}));
    EXPECT_EQ(TBytes(encoded.begin() + 4, encoded.end()), body);

    // Exactly MaxFrameLength is allowed, while one byte more throws, as does an empty body,
    // matching the decoder's limits.
    EXPECT_EQ(TFrameCodec::Encode(Pattern(MiB4, 1)).size(), MiB4 + 4);
    EXPECT_THROW(TFrameCodec::Encode(TBytes{}), std::length_error);
    EXPECT_THROW(TFrameCodec::Encode(TBytes(MiB4 + 1)), std::length_error);
}

}  // namespace
