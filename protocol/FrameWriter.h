// Composes one frame of a type of a command list (the room frames of
// ChatFrames.h, the login and bank frames of LoginFrames.h): the fixed part starts
// zero-filled with magic and command written, the caller sets Fields, then adds
// the tail (text or records) and takes the bytes. Used by the client's request
// builders and by the server side; tests may overwrite a length or count field
// after the tail is set to produce malformed frames.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "protocol/FrameList.h"

using TFrameBytes = std::vector<uint8_t>;

namespace frame_writer_detail {
struct TNoRecord {};
template <class T>
struct TRecordOf {
    using Type = TNoRecord;
};
template <CRecordsFrame T>
struct TRecordOf<T> {
    using Type = typename T::TRecord;
};
}  // namespace frame_writer_detail

template <class T>
class TFrameWriter {
    using TRecord = typename frame_writer_detail::TRecordOf<T>::Type;

public:
    T Fields{};

    TFrameWriter()
    {
        const TFrameHeader head{ChatMagic, static_cast<uint32_t>(T::Command)};
        std::memcpy(&Fields, &head, sizeof head);
    }

    // Sets the text tail and its length field. A one-byte length field cuts the
    // text to 255 bytes; a counted text is taken whole.
    TFrameWriter& Text(std::string_view text)
        requires CTextTailFrame<T>
    {
        using TLength = decltype(Fields.TextLength);
        constexpr std::size_t maxLength = std::numeric_limits<TLength>::max();
        if (text.size() > maxLength) {
            if constexpr (sizeof(TLength) == 1)
                text = text.substr(0, maxLength);
            else
                throw std::length_error("frame text too long");
        }
        Fields.TextLength = static_cast<TLength>(text.size());
        FTail.assign(text.begin(), text.end());
        return *this;
    }

    // Sets the records that follow the fixed part and the count field.
    TFrameWriter& Records(std::span<const TRecord> records)
        requires CRecordsFrame<T>
    {
        if (records.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max() / sizeof(TRecord)))
            throw std::length_error("too many frame records");
        Fields.Count = static_cast<int32_t>(records.size());
        const auto* p = reinterpret_cast<const uint8_t*>(records.data());
        FTail.assign(p, p + records.size_bytes());
        return *this;
    }

    TFrameBytes Bytes() const
    {
        constexpr std::size_t trailer = CommandInfo(T::Command).Tail.Trailer;
        TFrameBytes out(sizeof(T) + FTail.size() + trailer, 0);
        std::memcpy(out.data(), &Fields, sizeof(T));
        // Only frames with a tail can have one (and GCC then sees no copy past a fixed-size frame).
        if constexpr (CTextTailFrame<T> || CRecordsFrame<T>)
            if (!FTail.empty()) std::memcpy(out.data() + sizeof(T), FTail.data(), FTail.size());
        return out;
    }

private:
    std::vector<uint8_t> FTail;
};
