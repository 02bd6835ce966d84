// Feeds arbitrary bytes to both frame checks; every accepted frame is then read
// the way the engine and the server read it: the typed record in place, each
// str field terminated, the text tail, the records, times and addresses.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "protocol/DayTime.h"
#include "protocol/FrameReader.h"

namespace {

// Each read result is added here; because the variable is volatile, the stores stay, so the
// compiler cannot drop the reads that feed them as dead code.
volatile std::size_t Sink;

// A failed requirement aborts, which the fuzzer reports as a crash for that input.
void Require(bool ok)
{
    if (!ok) std::abort();
}

// The view must fit in N bytes. After terminating in place, the returned pointer must be the
// field's own buffer, with a NUL at Length and a C string of at most N - 1 characters; for N = 32
// that is at most 31.
template <std::size_t N>
void Terminate(TShortString<N>& s)
{
    const std::string_view whole = s.View();
    Require(whole.size() <= N);
    const char* text = TerminateShortString(s);
    const std::size_t len = std::strlen(text);
    Require(text == s.Text && len <= N - 1 && len <= s.Length && text[s.Length] == 0);
    Sink = Sink + len + whole.size();
}

// Only times that split into parts are read further; their hour goes to Sink.
void Time(double t)
{
    if (const auto parts = SplitDayTime(t)) Sink = Sink + static_cast<std::size_t>(parts->Hour);
}

// Each overload terminates the str fields of one record or block type and reads its time or
// addresses. Walk and TerminateAll pick the overload by the member's static type.
void Block(TGiftBannerBlock& b)
{
    Terminate(b.SenderName);
    Terminate(b.ReceiverName);
    Terminate(b.GiftName);
    Terminate(b.Message);
    Time(b.EventTime);
}
void Block(TCastleBlock& b)
{
    Terminate(b.LordName);
    Terminate(b.QueenName);
    Time(b.StartTime);
}
void Block(TChequeBlock& b)
{
    Terminate(b.SenderName);
    Terminate(b.ReceiverName);
    Time(b.EventTime);
}
void Block(TRoomRecord& r)
{
    Terminate(r.RoomName);
    Terminate(r.Password);
}
void Block(TSessionRecord& s)
{
    Terminate(s.Name);
    Terminate(s.EntryKey);
    Sink = Sink + IpText(s.MediaIp1).size() + IpText(s.MediaIp2).size();
}
void Block(TUserRecord& u) { Terminate(u.Name); }
void Block(TMicEntry& m)
{
    Terminate(m.Name);
    Sink = Sink + IpText(m.MediaIp1).size();
}

// Every str field any frame has, by the names the frames use.
template <class T>
void TerminateAll(T& f)
{
// The requires-expression compiles the call only for frame types that have a member of this name
// with a Length. For every other type it expands to nothing, so a str field under a name missing
// from this list is never terminated here.
#define SOLVANE_TERMINATE(Field) \
    if constexpr (requires { f.Field.Length; }) Terminate(f.Field);
    SOLVANE_TERMINATE(SenderName)
    SOLVANE_TERMINATE(TargetName)
    SOLVANE_TERMINATE(OperatorName)
    SOLVANE_TERMINATE(ReceiverName)
    SOLVANE_TERMINATE(RequesterName)
    SOLVANE_TERMINATE(AnswererName)
    SOLVANE_TERMINATE(PublisherName)
    SOLVANE_TERMINATE(HostName)
    SOLVANE_TERMINATE(WinnerName)
    SOLVANE_TERMINATE(UserName)
    SOLVANE_TERMINATE(GiftName)
    SOLVANE_TERMINATE(Name)
    SOLVANE_TERMINATE(OwnName)
    SOLVANE_TERMINATE(Refusal)
    SOLVANE_TERMINATE(Message)
    SOLVANE_TERMINATE(PasswordDigest)
    SOLVANE_TERMINATE(NewName)
    SOLVANE_TERMINATE(NewPasswordDigest)
    SOLVANE_TERMINATE(EntryKey)
    SOLVANE_TERMINATE(MacAddress)
    SOLVANE_TERMINATE(RoomPassword)
    SOLVANE_TERMINATE(Empty)
#undef SOLVANE_TERMINATE
#define SOLVANE_BLOCK(Field) \
    if constexpr (requires { Block(f.Field); }) Block(f.Field);
    SOLVANE_BLOCK(Banner)
    SOLVANE_BLOCK(Castle)
    SOLVANE_BLOCK(Cheque)
    SOLVANE_BLOCK(Room)
    SOLVANE_BLOCK(Session)
    SOLVANE_BLOCK(User)
#undef SOLVANE_BLOCK
    if constexpr (requires { f.Text.View(); }) Sink = Sink + f.Text.View().size();
    // Frames with an Ip member also get it formatted as text.
    if constexpr (requires { f.Ip; }) Sink = Sink + IpText(f.Ip).size();
}

// D picks which direction's frame-type table VisitFrameType consults for the frame's code.
template <TFrameDirection D>
void Walk(uint8_t* frame, std::size_t len)
{
    const bool typed = VisitFrameType<D>(FrameCode(frame, len), [&](auto type) {
        using T = typename decltype(type)::type;
        // An accepted frame must be long enough to view as its typed record.
        T* f = FrameAs<T>(frame, len);
        Require(f != nullptr);
        const std::string_view text = ReadTailText(frame, len);
        // A non-empty text tail must start after the fixed record and end inside the frame.
        Require(text.empty() || (text.data() >= reinterpret_cast<char*>(frame) + sizeof(T) &&
                                 text.data() + text.size() <= reinterpret_cast<char*>(frame) + len));
        Sink = Sink + text.size();
        if constexpr (CRecordsFrame<T>) {
            using R = typename T::TRecord;
            // The record tail must hold exactly as many records as the frame's Count field says.
            const auto records = ReadTailRecords<R>(frame, len);
            Require(records.size() == static_cast<std::size_t>(f->Count));
            for (R& r : records) Block(r);
        }
        TerminateAll(*f);
    });
    // Every frame the check accepted must map to a type in that direction's table.
    Require(typed);
}

}  // namespace

// Each direction gets its own copy, because terminating str fields writes into the frame.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    // Exact-size heap copies, so any read past the frame shows.
    std::unique_ptr<uint8_t[]> in(new uint8_t[size ? size : 1]);
    // At size zero the checks receive nullptr, and the one-byte buffer is never read.
    if (size) std::memcpy(in.get(), data, size);
    const TFrameCheck incoming = CheckIncomingFrame(size ? in.get() : nullptr, size);
    // A frame is accepted exactly when no rejection reason is given.
    Require(incoming.Accepted() == incoming.Reason.empty());
    if (incoming.Accepted()) Walk<TFrameDirection::In>(in.get(), size);

    // A fresh copy of the input, because Walk may already have written terminators into the
    // incoming buffer.
    std::unique_ptr<uint8_t[]> out(new uint8_t[size ? size : 1]);
    if (size) std::memcpy(out.get(), data, size);
    const TFrameCheck outgoing = CheckOutgoingFrame(size ? out.get() : nullptr, size);
    Require(outgoing.Accepted() == outgoing.Reason.empty());
    if (outgoing.Accepted()) Walk<TFrameDirection::Out>(out.get(), size);

    // The tail readers must hold on frames nobody checked.
    Sink = Sink + ReadTailText(data, size).size();
    // Also run on the raw input, which may hold a half record or a count larger than the bytes
    // that follow.
    Sink = Sink + ReadTailRecords<TUserRecord>(data, size).size() + ReadTailRecords<TMicEntry>(data, size).size();
    return 0;
}
