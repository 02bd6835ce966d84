// Checking and reading received frames. A frame is read in place only after
// CheckIncomingFrame (client side) or CheckOutgoingFrame (server side) accepted
// it; the tail readers check again on their own, so they never read past the
// end even on a frame nobody checked.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "protocol/ChatData.h"
#include "protocol/ChatFrames.h"

enum class TFrameStatus : uint8_t {
    Accepted,  // long enough for its fixed part and its tail: may be read
    Ignored,   // one of the codes that are received and dropped
    Unknown,   // a code outside the list, or one that does not travel this way
    Rejected,  // too short, or a count or text runs past the end
};

template <class C>
struct TFrameCheckOf {
    TFrameStatus Status = TFrameStatus::Rejected;
    uint32_t Code = 0;                      // the command at offset 4; 0 when there is none
    const TCommandInfo<C>* Info = nullptr;  // the command's row when the code is in the list
    std::string Reason;                     // for the log; empty when accepted

    bool Accepted() const { return Status == TFrameStatus::Accepted; }
};
using TFrameCheck = TFrameCheckOf<TChatCommand>;

// Checks a frame against its row of a list (nullptr: the code is not in it) in
// direction dir: a frame from the server (In) may be longer than needed (the
// extra bytes are not read) and its magic is not checked; a frame from a client
// (Out) must carry ChatMagic and have the exact length.
TFrameStatus CheckFrameAgainst(const TFrameRow* row, const uint8_t* data, std::size_t len, TFrameDirection dir,
                               std::string& reason);

// The same for a frame of list C.
template <class C>
TFrameCheckOf<C> CheckFrame(const uint8_t* data, std::size_t len, TFrameDirection dir);

// A frame from the server. Longer frames than needed are accepted (the extra
// bytes are not read); the magic is not checked.
TFrameCheck CheckIncomingFrame(const uint8_t* data, std::size_t len);
// A frame from a client: the magic must be ChatMagic and the length exact.
TFrameCheck CheckOutgoingFrame(const uint8_t* data, std::size_t len);

// The command code at offset 4; 0 for frames shorter than 8 bytes.
uint32_t FrameCode(const uint8_t* data, std::size_t len);

// The frame as its record when it is long enough and carries T's command code,
// otherwise nullptr. Frames are packed, so any address will do.
template <class T>
T* FrameAs(uint8_t* data, std::size_t len)
{
    if (!data || len < sizeof(T) || FrameCode(data, len) != static_cast<uint32_t>(T::Command)) return nullptr;
    return reinterpret_cast<T*>(data);
}
template <class T>
const T* FrameAs(const uint8_t* data, std::size_t len)
{
    return FrameAs<T>(const_cast<uint8_t*>(data), len);
}

template <class C>
TFrameCheckOf<C> CheckFrame(const uint8_t* data, std::size_t len, TFrameDirection dir)
{
    TFrameCheckOf<C> r;
    r.Code = FrameCode(data, len);
    r.Info = FindCommand<C>(r.Code);
    const TFrameRow row = r.Info ? r.Info->Row() : TFrameRow{};
    r.Status = CheckFrameAgainst(r.Info ? &row : nullptr, data, len, dir, r.Reason);
    return r;
}

// Copies a frame of type T out of a buffer when CheckFrame accepts it in T's
// direction and it carries T's command; false (out untouched) otherwise. The
// buffer's alignment and lifetime do not matter.
template <class T>
bool ReadFrame(const uint8_t* data, std::size_t len, T& out)
{
    using C = std::remove_cv_t<decltype(T::Command)>;
    if (FrameCode(data, len) != static_cast<uint32_t>(T::Command)) return false;
    if (!CheckFrame<C>(data, len, T::Direction).Accepted()) return false;
    std::memcpy(&out, data, sizeof(T));
    return true;
}

// The text tail (counted or length-byte) of a frame; empty when the command has
// none or the text does not fit.
std::string_view ReadTailText(const uint8_t* data, std::size_t len);
// The records after a frame's count; empty when the command carries no records
// of that size, the count is negative or the records do not fit.
const uint8_t* ReadTailRecordBytes(const uint8_t* data, std::size_t len, std::size_t recordSize,
                                   std::size_t& count);
template <class R>
std::span<const R> ReadTailRecords(const uint8_t* data, std::size_t len)
{
    std::size_t count = 0;
    const uint8_t* p = ReadTailRecordBytes(data, len, sizeof(R), count);
    return {reinterpret_cast<const R*>(p), p ? count : 0};
}
// The same records of a received buffer, to be changed in place.
template <class R>
std::span<R> ReadTailRecords(uint8_t* data, std::size_t len)
{
    std::size_t count = 0;
    const uint8_t* p = ReadTailRecordBytes(data, len, sizeof(R), count);
    return {reinterpret_cast<R*>(const_cast<uint8_t*>(p)), p ? count : 0};
}

// Counted text: uint32 n at countField, n bytes after it. `available` is the
// number of bytes from countField to the end of the frame. Empty when n does
// not fit.
std::string_view ReadCountedText(const uint8_t* countField, std::size_t available);
// zstr[capacity]: up to the first NUL, at most capacity bytes.
std::string_view ReadZString(const char* area, std::size_t capacity);

// Turns a str[capacity] field into a NUL-terminated text in place and returns
// its first character: a length byte of capacity (or more, which no valid
// field has) is first lowered to capacity - 1, then a NUL is written after the
// text. The NUL always lands inside the field. capacity must be at least 1.
char* TerminateShortString(uint8_t* field, std::size_t capacity);
template <std::size_t N>
char* TerminateShortString(TShortString<N>& s)
{
    static_assert(N >= 1);
    return TerminateShortString(reinterpret_cast<uint8_t*>(&s), N);
}

// An ip4 field as dotted text, first octet at the lowest address.
std::string IpText(uint32_t ip4);
// The ip4 value of four octets in their order on the wire.
uint32_t MakeIp4(uint8_t a, uint8_t b, uint8_t c, uint8_t d);
