/*
 * Validates received or sent frames against their command list row and reads their tails in place
 * without going past the end of the buffer. CheckFrameAgainst checks, in order, the header,
 * whether the code is known, the direction, the magic and the fixed size, and only then calls
 * MeasureTail. MeasureTail reads the count or length field that lies inside the fixed part. The
 * tail readers call FindTail, which repeats the length and tail checks by itself against the chat
 * list, so these readers do not depend on an earlier check. Each failure comes with a reason text
 * for the log.
 */
#include "protocol/FrameReader.h"

#include <cstdio>

namespace {

// memcpy makes the read work at any alignment; the value comes out in host byte order, as the
// packed frame structs are read.
uint32_t LoadU32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

int32_t LoadI32(const uint8_t* p)
{
    int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

std::string Hex(uint32_t v)
{
    // 16 bytes hold the longest result, "0xFFFFFFFF" plus its NUL.
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

std::string Describe(const TFrameRow& info)
{
    return std::string(info.Name) + " (" + Hex(info.Code) + ")";
}

// Where a frame's tail lies. The fixed part (of `fixed` bytes) is known to be
// present; the count or length field lies inside it.
struct TTail {
    std::size_t Begin = 0;  // offset of the first text byte or record
    std::size_t Count = 0;  // text bytes or records
    std::size_t End = 0;    // the size the frame needs
};

// Returns an empty text when the tail fits, else why not.
std::string MeasureTail(const TFrameRow& info, std::size_t fixed, const uint8_t* data, std::size_t len,
                        TTail& tail)
{
    const TFrameTail& t = info.Tail;
    // Callers have already checked that len >= fixed, so this subtraction cannot wrap.
    const std::size_t room = len - fixed;
    switch (t.Kind) {
    case TFrameTailKind::None:
        tail = {fixed, 0, fixed};
        return {};
    case TFrameTailKind::CountedText:
    case TFrameTailKind::ByteText: {
        const bool counted = t.Kind == TFrameTailKind::CountedText;
        const std::size_t n = counted ? LoadU32(data + t.Offset) : data[t.Offset];
        if (n > room)
            return Describe(info) + ": text of " + std::to_string(n) + " bytes runs past the end of the " +
                   std::to_string(len) + "-byte frame";
        // A text starts right after its count or length field, which ends the struct; a counted
        // text's trailer is part of fixed. With the field at 20, a trailer of 23 and n = 10: fixed
        // is 47, the text begins at 24 and the frame needs 57 bytes.
        tail = {std::size_t(t.Offset) + (counted ? 4u : 1u), n, fixed + n};
        return {};
    }
    case TFrameTailKind::Records: {
        const int32_t count = LoadI32(data + t.Offset);
        if (count < 0) return Describe(info) + ": negative record count " + std::to_string(count);
        // Divide rather than multiply: count * size may not fit.
        if (static_cast<std::size_t>(count) > room / t.RecordSize)
            return Describe(info) + ": " + std::to_string(count) + " records of " + std::to_string(t.RecordSize) +
                   " bytes run past the end of the " + std::to_string(len) + "-byte frame";
        tail = {fixed, static_cast<std::size_t>(count), fixed + static_cast<std::size_t>(count) * t.RecordSize};
        return {};
    }
    }
    return "bad tail description";
}

// The tail of a frame of a command that has one, without a reason text.
bool FindTail(const uint8_t* data, std::size_t len, TFrameTailKind kind, const TChatCommandInfo*& info, TTail& tail)
{
    // Neither the direction nor the magic is checked here. Only the chat list is searched, so
    // codes of other lists find no tail.
    if (!data || len < sizeof(TFrameHeader)) return false;
    info = FindChatCommand(LoadU32(data + 4));
    if (!info || info->Tail.Kind != kind) return false;
    // A tail belongs to one direction only, so the larger size is its fixed part.
    const int size = info->InSize > info->OutSize ? info->InSize : info->OutSize;
    if (size <= 0 || len < static_cast<std::size_t>(size)) return false;
    return MeasureTail(info->Row(), static_cast<std::size_t>(size), data, len, tail).empty();
}

}  // namespace

TFrameStatus CheckFrameAgainst(const TFrameRow* row, const uint8_t* data, std::size_t len, TFrameDirection dir,
                               std::string& reason)
{
    reason.clear();
    if (!data || len < sizeof(TFrameHeader)) {
        reason = "frame of " + std::to_string(data ? len : 0) + " bytes is shorter than its 8-byte header";
        return TFrameStatus::Rejected;
    }
    if (!row) {
        reason = "unknown command " + Hex(LoadU32(data + 4));
        return TFrameStatus::Unknown;
    }
    const bool incoming = dir == TFrameDirection::In;
    // Checking for 0 before checking for a negative size keeps the codes that are received and
    // ignored apart from the codes that never travel this way.
    const int size = incoming ? row->InSize : row->OutSize;
    if (incoming && size == 0) {
        reason = "ignored command " + Describe(*row);
        return TFrameStatus::Ignored;
    }
    if (size < 0) {
        reason = Describe(*row) + (incoming ? " is not a server command" : " is not a client command");
        return TFrameStatus::Unknown;
    }
    // The magic is checked only on client frames; a server frame's magic is never compared.
    if (!incoming && LoadU32(data) != ChatMagic) {
        reason = Describe(*row) + ": bad magic " + Hex(LoadU32(data));
        return TFrameStatus::Rejected;
    }
    const std::size_t fixed = static_cast<std::size_t>(size);
    // This must come before MeasureTail, which reads the count inside the fixed part and subtracts
    // fixed from len.
    if (len < fixed) {
        reason = Describe(*row) + ": " + std::to_string(len) + " bytes, shorter than its fixed part of " +
                 std::to_string(fixed);
        return TFrameStatus::Rejected;
    }
    TTail tail;
    reason = MeasureTail(*row, fixed, data, len, tail);
    if (!reason.empty()) return TFrameStatus::Rejected;
    // A server frame may carry bytes past tail.End, but a client frame must end exactly there.
    if (!incoming && len != tail.End) {
        reason = Describe(*row) + ": " + std::to_string(len) + " bytes, expected exactly " + std::to_string(tail.End);
        return TFrameStatus::Rejected;
    }
    return TFrameStatus::Accepted;
}

TFrameCheck CheckIncomingFrame(const uint8_t* data, std::size_t len)
{
    return CheckFrame<TChatCommand>(data, len, TFrameDirection::In);
}

TFrameCheck CheckOutgoingFrame(const uint8_t* data, std::size_t len)
{
    return CheckFrame<TChatCommand>(data, len, TFrameDirection::Out);
}

uint32_t FrameCode(const uint8_t* data, std::size_t len)
{
    return data && len >= sizeof(TFrameHeader) ? LoadU32(data + 4) : 0;
}

std::string_view ReadTailText(const uint8_t* data, std::size_t len)
{
    const TChatCommandInfo* info = nullptr;
    TTail tail;
    // The counted form is tried first, then the length-byte form. A frame matches at most one,
    // because FindTail requires the row's own tail kind.
    if (!FindTail(data, len, TFrameTailKind::CountedText, info, tail) &&
        !FindTail(data, len, TFrameTailKind::ByteText, info, tail))
        return {};
    return {reinterpret_cast<const char*>(data) + tail.Begin, tail.Count};
}

const uint8_t* ReadTailRecordBytes(const uint8_t* data, std::size_t len, std::size_t recordSize, std::size_t& count)
{
    // count is set to 0 first, so on every failure the caller sees no records.
    count = 0;
    const TChatCommandInfo* info = nullptr;
    TTail tail;
    // The size the caller asks for must equal the list's record size, or the bytes would be cast
    // to the wrong record type.
    if (!FindTail(data, len, TFrameTailKind::Records, info, tail) || info->Tail.RecordSize != recordSize)
        return nullptr;
    count = tail.Count;
    return data + tail.Begin;
}

std::string_view ReadCountedText(const uint8_t* countField, std::size_t available)
{
    if (!countField || available < 4) return {};
    const uint32_t n = LoadU32(countField);
    // available is at least 4 here, so comparing against available - 4 cannot wrap, unlike adding
    // 4 to n.
    if (n > available - 4) return {};
    return {reinterpret_cast<const char*>(countField) + 4, n};
}

std::string_view ReadZString(const char* area, std::size_t capacity)
{
    if (!area) return {};
    const void* nul = std::memchr(area, 0, capacity);
    // With no NUL, the whole capacity is the text and nothing past it is read.
    return {area, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - area) : capacity};
}

char* TerminateShortString(uint8_t* field, std::size_t capacity)
{
    assert(field && capacity >= 1);
    if (capacity == 0) {
        // No room for a text: the length byte itself becomes the terminator.
        field[0] = 0;
        return reinterpret_cast<char*>(field);
    }
    // With capacity 16 and a length byte of 20, n is lowered to 15, the length byte is rewritten,
    // and the NUL goes to field[16].
    std::size_t n = field[0];
    if (n >= capacity) {
        n = capacity - 1;
        field[0] = static_cast<uint8_t>(n);
    }
    field[1 + n] = 0;
    return reinterpret_cast<char*>(field + 1);
}

std::string IpText(uint32_t ip4)
{
    uint8_t b[4];
    std::memcpy(b, &ip4, sizeof b);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return buf;
}

uint32_t MakeIp4(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    // This undoes IpText: the octets are stored at rising addresses, so MakeIp4(a, b, c, d) prints
    // as "a.b.c.d".
    const uint8_t bytes[4] = {a, b, c, d};
    uint32_t v;
    std::memcpy(&v, bytes, sizeof v);
    return v;
}
