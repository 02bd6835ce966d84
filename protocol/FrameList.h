// What every command list has in common: the row type of a list, the tail
// descriptions, the frame header, the direction of a frame, the frame-type
// registry and the generated frame-type visitor. The room commands
// (ChatCommand.h) and the login and bank commands (LoginFrames.h) are two lists
// of this form; the writer (FrameWriter.h) and the reader (FrameReader.h) serve
// both.
//
// A list is an X-macro of rows X(Name, Code, OutSize, InSize, Tail):
//   OutSize: exact size of the frame the client sends (its fixed part when it ends
//            in a variable tail), -1 when the client never sends it.
//   InSize:  fixed part the client reads of a received frame, -1 when the client
//            never receives it, 0 for codes that are received and ignored.
//   Tail:    what follows the fixed part. No command has a tail in both
//            directions, so the one column serves the direction that has it.
//            CountedTextTail(at[, trailer]): uint32 n at `at`, then n bytes of
//              text right after it, then `trailer` zero bytes (part of the size).
//            ByteTextTail(at): one length byte at `at`, then that many bytes.
//            RecordsTail(at, size): int32 count at `at`, then count records of
//              `size` bytes each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <type_traits>

enum class TFrameTailKind : uint8_t { None, CountedText, ByteText, Records };

struct TFrameTail {
    TFrameTailKind Kind = TFrameTailKind::None;
    uint16_t Offset = 0;      // of the count or length field
    uint16_t RecordSize = 0;  // Records only
    uint16_t Trailer = 0;     // zero bytes after a counted text (included in the fixed size)
};

constexpr TFrameTail NoTail() { return {}; }
constexpr TFrameTail CountedTextTail(uint16_t countAt, uint16_t trailer = 0)
{
    return {TFrameTailKind::CountedText, countAt, 0, trailer};
}
constexpr TFrameTail ByteTextTail(uint16_t lengthAt) { return {TFrameTailKind::ByteText, lengthAt, 0, 0}; }
constexpr TFrameTail RecordsTail(uint16_t countAt, uint16_t recordSize)
{
    return {TFrameTailKind::Records, countAt, recordSize, 0};
}

// The marker at offset 0 of every frame the client sends, room and login alike.
constexpr uint32_t ChatMagic = 5049;

enum class TFrameDirection : uint8_t {
    Out,  // client to server
    In,   // server to client
};

#pragma pack(push, 1)
struct TFrameHeader {
    uint32_t Magic;    // ChatMagic in frames the client sends; not checked on receipt
    uint32_t Command;  // the list's command enum
};
#pragma pack(pop)
static_assert(sizeof(TFrameHeader) == 8);

// A row without its enum type, for the code that serves every list.
struct TFrameRow {
    uint32_t Code;
    std::string_view Name;
    int OutSize;
    int InSize;
    TFrameTail Tail;
};

// One row of a list, for code that needs sizes at run time or compile time.
template <class C>
struct TCommandInfo {
    C Command;
    std::string_view Name;
    int OutSize;
    int InSize;
    TFrameTail Tail;

    constexpr uint32_t Code() const { return static_cast<uint32_t>(Command); }
    constexpr bool Sent() const { return OutSize > 0; }
    constexpr bool Received() const { return InSize > 0; }
    constexpr bool Ignored() const { return InSize == 0; }
    constexpr TFrameRow Row() const { return {Code(), Name, OutSize, InSize, Tail}; }
};

// The rows of the list of command enum C, sorted by code:
//     template <> struct TCommandList<TMyCommand> { static constexpr const auto& Rows = MyCommands; };
template <class C>
struct TCommandList;

namespace frame_list_detail {
template <class C, std::size_t N>
constexpr bool SortedAndConsistent(const TCommandInfo<C> (&rows)[N])
{
    for (std::size_t i = 0; i < N; ++i) {
        const TCommandInfo<C>& c = rows[i];
        if (i > 0 && rows[i - 1].Code() >= c.Code()) return false;
        // A tail belongs to exactly one direction.
        if (c.Tail.Kind != TFrameTailKind::None && (c.OutSize > 0) == (c.InSize > 0)) return false;
    }
    return true;
}
}  // namespace frame_list_detail

// The row of a code in list C, nullptr for codes outside it.
template <class C>
constexpr const TCommandInfo<C>* FindCommand(uint32_t code)
{
    const auto& rows = TCommandList<C>::Rows;
    std::size_t lo = 0, hi = std::size(rows);
    while (lo < hi) {
        std::size_t mid = lo + (hi - lo) / 2;
        uint32_t c = rows[mid].Code();
        if (c == code) return &rows[mid];
        if (c < code) lo = mid + 1; else hi = mid;
    }
    return nullptr;
}
template <class C>
constexpr const TCommandInfo<C>& CommandInfo(C command)
{
    return *FindCommand<C>(static_cast<uint32_t>(command));
}

// The frame type of a command in one direction; void when that direction has none.
template <auto Command, TFrameDirection D>
struct TFrameOf {
    using Type = void;
};

#define SOLVANE_REGISTER_FRAME(T)                                 \
    template <>                                                   \
    struct TFrameOf<T::Command, T::Direction> {                   \
        using Type = T;                                           \
    };

// Frames that end in a text tail (counted or length-byte) or in records.
template <class T>
concept CTextTailFrame = requires(T t) { t.TextLength; };

template <class T>
concept CRecordsFrame = requires(T t) {
    typename T::TRecord;
    t.Count;
};

// TFrameVisitor<C>::Visit<D>(code, f) calls f(std::type_identity<T>{}) with the
// frame type of a code of list C in direction D. It returns false (and calls
// nothing) for unknown codes, ignored codes and codes that do not travel in
// that direction. The switch is generated from the list by
// SOLVANE_DEFINE_FRAME_VISITOR, so every row is a case.
template <class C>
struct TFrameVisitor;

#define SOLVANE_FRAME_VISIT_CASE(Name, Code, OutSize, InSize, Tail)       \
    case Code: {                                                          \
        using T = typename TFrameOf<TEnum::Name, D>::Type;                \
        if constexpr (std::is_void_v<T>) {                                \
            return false;                                                 \
        } else {                                                          \
            f(std::type_identity<T>{});                                   \
            return true;                                                  \
        }                                                                 \
    }

#define SOLVANE_DEFINE_FRAME_VISITOR(Enum, List)                          \
    template <>                                                           \
    struct TFrameVisitor<Enum> {                                          \
        using TEnum = Enum;                                               \
        template <TFrameDirection D, class F>                             \
        static bool Visit(uint32_t code, F&& f)                           \
        {                                                                 \
            switch (code) {                                               \
                List(SOLVANE_FRAME_VISIT_CASE)                            \
            default:                                                      \
                return false;                                             \
            }                                                             \
        }                                                                 \
    };

// ---------------------------------------------------------------- checks against a list

namespace frame_list_detail {
template <class T, int Size, TFrameTail Tail>
constexpr bool MatchesList()
{
    if constexpr (std::is_void_v<T>) {
        return Size <= 0;
    } else if constexpr (Tail.Kind == TFrameTailKind::CountedText) {
        return sizeof(T) + Tail.Trailer == static_cast<std::size_t>(Size) &&
               offsetof(T, TextLength) == Tail.Offset && sizeof(T::TextLength) == 4 &&
               Tail.Offset + 4u == sizeof(T);
    } else if constexpr (Tail.Kind == TFrameTailKind::ByteText) {
        return sizeof(T) == static_cast<std::size_t>(Size) && offsetof(T, TextLength) == Tail.Offset &&
               sizeof(T::TextLength) == 1 && Tail.Offset + 1u == sizeof(T);
    } else if constexpr (Tail.Kind == TFrameTailKind::Records) {
        return sizeof(T) == static_cast<std::size_t>(Size) && offsetof(T, Count) == Tail.Offset &&
               sizeof(T::Count) == 4 && Tail.Offset + 4u == sizeof(T) &&
               sizeof(typename T::TRecord) == Tail.RecordSize;
    } else {
        return sizeof(T) == static_cast<std::size_t>(Size);
    }
}
}  // namespace frame_list_detail

// Each command of the list has a frame type exactly where the list gives it a
// size, and the type's size and tail fields are the list's. Use after the
// frames are registered: SOLVANE_CHECK_FRAMES(TMyCommand, MY_COMMANDS)
#define SOLVANE_CHECK_FRAME_ITEM(Name, Code, OutSize, InSize, Tail)                                            \
    static_assert(frame_list_detail::MatchesList<TFrameOf<TCheckedEnum::Name, TFrameDirection::Out>::Type,     \
                                                 OutSize, Tail>(),                                             \
                  #Name ": client frame does not match the command list");                                    \
    static_assert(frame_list_detail::MatchesList<TFrameOf<TCheckedEnum::Name, TFrameDirection::In>::Type,      \
                                                 InSize, Tail>(),                                              \
                  #Name ": server frame does not match the command list");

#define SOLVANE_CHECK_FRAMES(Enum, List)      \
    namespace frame_list_detail {             \
    namespace check_##Enum {                  \
    using TCheckedEnum = ::Enum;              \
    List(SOLVANE_CHECK_FRAME_ITEM)            \
    }                                         \
    }
