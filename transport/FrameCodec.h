// Length-prefixed framing of the stream between the client and the servers: every frame is
// preceded by its length as a little-endian uint32. Plain C++ so that the transport library and
// the server share it, each on its own socket.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TFrameCodec {
public:
    static constexpr size_t HeaderSize = 4;
    static constexpr uint32_t MaxFrameLength = 4u * 1024 * 1024;

    enum class TStatus { Frame, NeedMore, Broken };

    static bool IsValidLength(size_t length) { return length > 0 && length <= MaxFrameLength; }

    // The length prefix followed by the frame. Throws std::length_error for an empty frame or
    // one above MaxFrameLength: the peer would close the connection on it.
    static std::vector<uint8_t> Encode(std::span<const uint8_t> frame);

    // Appends received bytes; ignored once the stream is broken.
    void Feed(std::span<const uint8_t> bytes);

    // Moves the next whole frame into `frame`. Broken (for good, until Reset) as soon as a
    // length of 0 or above MaxFrameLength arrives; the connection must then be closed.
    TStatus Next(std::vector<uint8_t>& frame);

    bool Broken() const { return FBroken; }
    // Why the stream is broken, for the log; empty while it is not.
    const std::string& Error() const { return FError; }
    // Bytes received and not yet taken as frames.
    size_t Buffered() const { return FBuffer.size() - FStart; }
    // Back to a fresh stream (a new connection).
    void Reset();

private:
    std::vector<uint8_t> FBuffer;
    size_t FStart = 0;  // first byte of FBuffer not yet taken
    bool FBroken = false;
    std::string FError;
};
