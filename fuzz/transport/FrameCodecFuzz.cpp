// Feeds arbitrary bytes to the frame codec in arbitrary pieces: the frames, the error and the
// bytes left over must not depend on how the stream was cut, and re-encoding the frames must
// give back the bytes they came from.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "transport/FrameCodec.h"

namespace {

struct TOutcome {
    std::vector<std::vector<uint8_t>> Frames;
    bool Broken = false;
    std::string Error;
    size_t Buffered = 0;
};

void Drain(TFrameCodec& codec, TOutcome& outcome)
{
    std::vector<uint8_t> frame;
    while (codec.Next(frame) == TFrameCodec::TStatus::Frame)
        outcome.Frames.push_back(frame);
}

TOutcome Finish(TFrameCodec& codec, TOutcome outcome)
{
    outcome.Broken = codec.Broken();
    outcome.Error = codec.Error();
    outcome.Buffered = codec.Buffered();
    return outcome;
}

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    uint32_t seed = uint32_t(data[0]) | uint32_t(data[1]) << 8;
    const uint8_t* stream = data + 2;
    const size_t length = size - 2;

    TFrameCodec whole;
    TOutcome expected;
    whole.Feed({stream, length});
    Drain(whole, expected);
    expected = Finish(whole, std::move(expected));

    TFrameCodec pieces;
    TOutcome actual;
    for (size_t at = 0; at < length;) {
        seed = seed * 1103515245u + 12345u;
        const size_t piece = std::min<size_t>(length - at, 1 + (seed >> 16) % 17);
        pieces.Feed({stream + at, piece});
        at += piece;
        // Take frames only now and then, so several pile up between takes.
        if ((seed >> 8) & 1)
            Drain(pieces, actual);
    }
    Drain(pieces, actual);
    actual = Finish(pieces, std::move(actual));

    Check(actual.Frames == expected.Frames);
    Check(actual.Broken == expected.Broken);
    Check(actual.Error == expected.Error);
    Check(actual.Buffered == expected.Buffered);
    Check(expected.Broken == !expected.Error.empty());

    // The frames are the input's prefix, cut at the length fields.
    size_t consumed = 0;
    for (const auto& frame : expected.Frames) {
        Check(TFrameCodec::IsValidLength(frame.size()));
        const std::vector<uint8_t> encoded = TFrameCodec::Encode(frame);
        Check(consumed + encoded.size() <= length);
        Check(std::memcmp(encoded.data(), stream + consumed, encoded.size()) == 0);
        consumed += encoded.size();
    }
    if (!expected.Broken)
        Check(expected.Buffered == length - consumed);
    return 0;
}
