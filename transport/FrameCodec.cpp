/*
 * Turns frames into a byte stream and back. Encode puts a four-byte little-endian length in front
 * of one frame. On the receiving side, Feed appends bytes to FBuffer, and Next reads a header at
 * FStart, copies out the payload and moves FStart past it. A bad length makes the codec broken:
 * Feed then ignores input and Next returns Broken until Reset.
 */
#include "transport/FrameCodec.h"

#include <stdexcept>

std::vector<uint8_t> TFrameCodec::Encode(std::span<const uint8_t> frame)
{
    if (!IsValidLength(frame.size()))
        throw std::length_error("frame length " + std::to_string(frame.size()) + " is outside 1.." +
                                std::to_string(MaxFrameLength));
    const auto length = static_cast<uint32_t>(frame.size());
    std::vector<uint8_t> out;
    out.reserve(HeaderSize + frame.size());
    // The low byte goes first: a length of 300 (0x12C) is written as 2C 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(length >> shift));
    out.insert(out.end(), frame.begin(), frame.end());
    return out;
}

void TFrameCodec::Feed(std::span<const uint8_t> bytes)
{
    if (FBroken || bytes.empty())
        return;
    // Drop what was taken once it is at least half the buffer: linear cost, bounded memory.
    if (FStart > 0 && FStart >= FBuffer.size() / 2) {
        FBuffer.erase(FBuffer.begin(), FBuffer.begin() + static_cast<std::ptrdiff_t>(FStart));
        FStart = 0;
    }
    FBuffer.insert(FBuffer.end(), bytes.begin(), bytes.end());
}

TFrameCodec::TStatus TFrameCodec::Next(std::vector<uint8_t>& frame)
{
    if (FBroken)
        return TStatus::Broken;
    const size_t available = FBuffer.size() - FStart;
    if (available < HeaderSize)
        return TStatus::NeedMore;
    const uint8_t* header = FBuffer.data() + FStart;
    const uint32_t length = uint32_t(header[0]) | uint32_t(header[1]) << 8 | uint32_t(header[2]) << 16 |
                            uint32_t(header[3]) << 24;
    if (!IsValidLength(length)) {
        FBroken = true;
        FError = length == 0 ? std::string("frame length 0")
                             : "frame length " + std::to_string(length) + " above the limit of " +
                                   std::to_string(MaxFrameLength);
        // A broken stream is never read again, so its bytes are dropped and their memory is freed.
        FBuffer.clear();
        FBuffer.shrink_to_fit();
        FStart = 0;
        return TStatus::Broken;
    }
    // Subtracting instead of adding HeaderSize to length cannot overflow, because available is
    // already at least HeaderSize.
    if (available - HeaderSize < length)
        return TStatus::NeedMore;
    const auto begin = FBuffer.begin() + static_cast<std::ptrdiff_t>(FStart + HeaderSize);
    frame.assign(begin, begin + length);
    FStart += HeaderSize + length;
    // Once every byte is taken, the buffer starts over at offset zero with nothing to copy. For
    // example, a 10-byte frame taken from 14 buffered bytes puts FStart at 14, which equals the
    // size.
    if (FStart == FBuffer.size()) {
        FBuffer.clear();
        FStart = 0;
    }
    return TStatus::Frame;
}

void TFrameCodec::Reset()
{
    FBuffer.clear();
    FBuffer.shrink_to_fit();
    FStart = 0;
    FBroken = false;
    FError.clear();
}
