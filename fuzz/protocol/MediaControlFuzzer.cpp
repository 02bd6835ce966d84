// Arbitrary datagrams through the relay's parser: whatever decodes must re-encode to the same
// bytes, and nothing that is not exactly one well-formed control datagram may decode.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "protocol/MediaControl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> datagram(data, size);
    const TMediaDatagramKind kind = TMediaControl::Classify(datagram);
    const auto type = TMediaControl::TypeOf(datagram);
    if (type && kind != TMediaDatagramKind::Control)
        std::abort();

    if (const auto join = TMediaControl::DecodeJoin(datagram)) {
        if (type != TMediaControlType::Join)
            std::abort();
        // The MAC is copied, not checked, by the decoder: verify cannot crash on any input.
        (void)TMediaControl::VerifyJoin(*join, "0123456789abcdef0123456789abcdef");
        std::vector<uint8_t> again = TMediaControl::EncodeJoin(*join, "k");
        std::copy(join->Mac.begin(), join->Mac.end(), again.end() - TMediaControl::MacSize);
        if (!std::equal(again.begin(), again.end(), datagram.begin(), datagram.end()))
            std::abort();
    }
    if (const auto signal = TMediaControl::DecodeSignal(datagram)) {
        if (type != signal->Type || type == TMediaControlType::Join)
            std::abort();
        const std::vector<uint8_t> again = TMediaControl::EncodeSignal(*signal);
        if (!std::equal(again.begin(), again.end(), datagram.begin(), datagram.end()))
            std::abort();
    }
    if (type && !TMediaControl::DecodeJoin(datagram) && !TMediaControl::DecodeSignal(datagram))
        std::abort();
    return 0;
}
