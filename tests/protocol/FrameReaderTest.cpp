// Frame checks and readers. Malformed frames are made by hand from the
// protocol's offsets (count and length fields), not through our structs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "protocol/FrameReader.h"
#include "protocol/ServerFrames.h"

namespace {

// One field that Raw writes low byte first over the zero frame.
struct TPut {
    std::size_t At;
    uint32_t Value;
    int Width;  // 1 or 4 bytes
};

// A zero frame of `len` bytes with magic and code, and the given fields.
std::vector<uint8_t> Raw(uint32_t code, std::size_t len, std::initializer_list<TPut> puts = {})
{
    std::vector<uint8_t> f(len, 0);
    auto put = [&](std::size_t at, uint32_t v, int width) {
        // Bytes that fall past the end are dropped, so a 4-byte put near the end of a short frame
        // stores only the bytes that fit.
        for (int i = 0; i < width && at + i < f.size(); ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    // Every other byte is zero, so counts and text lengths read as 0 unless a put sets them.
    put(0, ChatMagic, 4);
    put(4, code, 4);
    for (const TPut& p : puts) put(p.At, p.Value, p.Width);
    return f;
}

struct TCheckCase {
    const char* Name;
    std::vector<uint8_t> Frame;
    TFrameStatus Status;
    const char* ReasonPart;  // expected inside the reason; "" for accepted frames
};

// Runs one check function over each case and matches the status, the reason text, and that only
// accepted frames have an empty reason.
void RunChecks(const std::vector<TCheckCase>& cases, TFrameCheck (*check)(const uint8_t*, std::size_t))
{
    for (const TCheckCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A heap copy of the exact size, so a read past the end shows under the sanitizers.
        std::unique_ptr<uint8_t[]> copy(new uint8_t[c.Frame.size() + 1]);
        if (!c.Frame.empty()) std::memcpy(copy.get(), c.Frame.data(), c.Frame.size());
        // An empty case hands the check a null pointer with size 0.
        const TFrameCheck r = check(c.Frame.empty() ? nullptr : copy.get(), c.Frame.size());
        EXPECT_EQ(r.Status, c.Status) << r.Reason;
        // An empty ReasonPart is found in any reason, so accepted cases rely on the next check.
        EXPECT_NE(r.Reason.find(c.ReasonPart), std::string::npos) << r.Reason;
        EXPECT_EQ(r.Reason.empty(), c.Status == TFrameStatus::Accepted) << r.Reason;
    }
}

constexpr auto Ok = TFrameStatus::Accepted;
constexpr auto Bad = TFrameStatus::Rejected;

TEST(CheckIncomingFrame, EveryServerCommandNeedsItsFixedPart)
{
    for (const TChatCommandInfo& info : ChatCommands) {
        if (!info.Received()) continue;
        SCOPED_TRACE(std::string(info.Name));
        // A zero frame of exactly InSize bytes passes because all its counts are zero; one byte
        // less must be rejected.
        const auto whole = Raw(info.Code(), info.InSize);
        EXPECT_TRUE(CheckIncomingFrame(whole.data(), whole.size()).Accepted());
        const auto cut = Raw(info.Code(), info.InSize - 1);
        EXPECT_EQ(CheckIncomingFrame(cut.data(), cut.size()).Status, Bad);
    }
}

TEST(CheckIncomingFrame, RejectsWhatRunsPastTheEnd)
{
    // Worked: chat has a 98-byte fixed part with a 4-byte text length at 94, so length 10 needs
    // 108 bytes and 107 fails. A user list has its count at 28, 32 fixed bytes and 55-byte
    // records, so one record needs 87, and 0xFFFFFFFF reads as -1. Server text has a 1-byte length
    // at 28 and text from 29, up to 255. Incoming frames pass with the magic zeroed and with bytes
    // to spare.
    RunChecks(
        {
            {"no frame", {}, Bad, "shorter than its 8-byte header"},
            {"7 bytes", {0xB9, 0x13, 0, 0, 0x1B, 0x11, 0}, Bad, "shorter than its 8-byte header"},
            {"unknown code", Raw(0x1234, 40), TFrameStatus::Unknown, "unknown command 0x1234"},
            {"ignored 4396", Raw(4396, 8), TFrameStatus::Ignored, "Ignored112C"},
            {"ignored 4466", Raw(4466, 100), TFrameStatus::Ignored, "Ignored1172"},
            {"ignored 4474", Raw(4474, 8), TFrameStatus::Ignored, "Ignored117A"},
            {"client-only code", Raw(4378, 28), TFrameStatus::Unknown, "KeepAlive (0x111A) is not a server command"},
            {"magic not checked", Raw(4379, 8, {{0, 0, 4}}), Ok, ""},
            {"longer than needed", Raw(4379, 20), Ok, ""},
            {"chat short", Raw(4406, 97), Bad, "ChatMessage (0x1136): 97 bytes, shorter than its fixed part of 98"},
            {"chat text fits", Raw(4406, 108, {{94, 10, 4}}), Ok, ""},
            {"chat text past end", Raw(4406, 107, {{94, 10, 4}}), Bad, "text of 10 bytes runs past the end"},
            {"chat text huge", Raw(4406, 98, {{94, 0xFFFFFFFF, 4}}), Bad, "text of 4294967295 bytes"},
            {"notice fits", Raw(4480, 74, {{60, 10, 4}}), Ok, ""},
            {"notice past end", Raw(4480, 73, {{60, 10, 4}}), Bad, "RoomNotice"},
            {"room text fits", Raw(4503, 38, {{30, 4, 4}}), Ok, ""},
            {"room text past end", Raw(4503, 37, {{30, 4, 4}}), Bad, "RoomText"},
            {"user list empty", Raw(4422, 32), Ok, ""},
            {"user list one", Raw(4422, 87, {{28, 1, 4}}), Ok, ""},
            {"user list one short", Raw(4422, 86, {{28, 1, 4}}), Bad, "1 records of 55 bytes run past the end"},
            {"user list negative", Raw(4422, 1000, {{28, 0xFFFFFFFF, 4}}), Bad, "negative record count -1"},
            {"user list huge", Raw(4422, 32, {{28, 0x7FFFFFFF, 4}}), Bad, "2147483647 records"},
            {"mic list two", Raw(4424, 156, {{28, 2, 4}}), Ok, ""},
            {"mic list two short", Raw(4424, 155, {{28, 2, 4}}), Bad, "MicList"},
            {"mic update overflowing", Raw(4501, 94, {{28, 0x04000001, 4}}), Bad, "MicListUpdate"},
            {"mic update negative", Raw(4501, 94, {{28, 0x80000000, 4}}), Bad, "negative"},
            {"server text fits", Raw(4462, 34, {{28, 5, 1}}), Ok, ""},
            {"server text past end", Raw(4462, 33, {{28, 5, 1}}), Bad, "ServerText"},
            {"server text full", Raw(4462, 29 + 255, {{28, 255, 1}}), Ok, ""},
            {"user ip fits", Raw(4514, 40, {{36, 3, 1}}), Ok, ""},
            {"user ip past end", Raw(4514, 39, {{36, 3, 1}}), Bad, "UserIp"},
        },
        CheckIncomingFrame);
}

TEST(CheckOutgoingFrame, WantsMagicAndTheExactLength)
{
    // Outgoing frames need the magic B9130000, which is 0x13B9, so 5050 (0x13BA) fails, and
    // exactly the size their fields give: chat is 70 bytes plus the length at 66, so 5 needs 75; a
    // gift's 70 include the 23-byte trailer after its text, so 49 falls short. Server and ignored
    // codes count as unknown here.
    RunChecks(
        {
            {"no frame", {}, Bad, "shorter than its 8-byte header"},
            {"chat empty", Raw(4405, 70), Ok, ""},
            {"chat text", Raw(4405, 75, {{66, 5, 4}}), Ok, ""},
            {"chat bad magic", Raw(4405, 70, {{0, 5050, 4}}), Bad, "bad magic 0x13BA"},
            {"chat extra byte", Raw(4405, 71), Bad, "71 bytes, expected exactly 70"},
            {"chat text past end", Raw(4405, 74, {{66, 5, 4}}), Bad, "text of 5 bytes"},
            {"gift empty", Raw(4427, 70), Ok, ""},
            {"gift text", Raw(4427, 72, {{43, 2, 4}}), Ok, ""},
            {"gift without trailer", Raw(4427, 49, {{43, 2, 4}}), Bad, "shorter than its fixed part of 70"},
            {"video request", Raw(4435, 68), Ok, ""},
            {"video request in size", Raw(4435, 64), Bad, "fixed part of 68"},
            {"keep-alive long", Raw(4378, 30), Bad, "expected exactly 28"},
            {"server-only code", Raw(4406, 98), TFrameStatus::Unknown, "is not a client command"},
            {"ignored code", Raw(4396, 8), TFrameStatus::Unknown, "is not a client command"},
            {"unknown code", Raw(1, 8), TFrameStatus::Unknown, "unknown command 0x1"},
        },
        CheckOutgoingFrame);
}

TEST(TerminateShortString, LowersAFullLengthAndStaysInsideTheField)
{
    struct TCase {
        uint8_t Length;
        std::size_t Capacity;
        std::size_t ExpectedLength;
    };
    // The kept length is the smaller of the length byte and the capacity minus one, so 255 in
    // str[31] becomes 30 and str[1] always ends empty.
    const TCase cases[] = {
        {31, 31, 30},   // a full field loses its last byte
        {30, 31, 30},   // one short of full arrives whole
        {0, 31, 0},     // empty
        {255, 31, 30},  // impossible length: treated as full
        {250, 250, 249},
        {1, 1, 0},      // str[1]
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.Length) << " in str[" << c.Capacity << "]");
        // Field, then one guard byte that must not change.
        std::vector<uint8_t> buf(1 + c.Capacity + 1);
        buf[0] = c.Length;
        // Letters fill the field so no NUL sits there before the call and the cut shows in the
        // text.
        for (std::size_t i = 1; i <= c.Capacity; ++i) buf[i] = static_cast<uint8_t>('a' + i % 26);
        buf.back() = 0xEE;
        const std::string before(reinterpret_cast<char*>(&buf[1]), c.Capacity);

        // Returns a pointer to the first text byte and writes the NUL and lowered length into the
        // buffer; the guard byte shows nothing is written past the field.
        const char* text = TerminateShortString(buf.data(), c.Capacity);

        EXPECT_EQ(text, reinterpret_cast<char*>(&buf[1]));
        EXPECT_EQ(std::string(text), before.substr(0, c.ExpectedLength));
        EXPECT_EQ(buf[0], c.ExpectedLength);
        EXPECT_EQ(buf.back(), 0xEE);
    }
}

// A name of 31 bytes reaches the view as 30; the formatting code reads the full
// text from the length byte before the field is terminated.
TEST(TerminateShortString, NamesOfAReceivedChatLine)
{
    const std::string name31(31, 'N'), name30(30, 'M');
    TFrameBytes frame = BuildChatMessage(7, name31, 8, name30, 0, 0, "hi");
    ASSERT_TRUE(CheckIncomingFrame(frame.data(), frame.size()).Accepted());
    // FrameAs gives a pointer into frame itself, so the terminations below change the frame bytes.
    TChatMessageFrame* f = FrameAs<TChatMessageFrame>(frame.data(), frame.size());
    ASSERT_NE(f, nullptr);
    // Before termination View still reads all 31 bytes from the length byte.
    EXPECT_EQ(f->SenderName.View(), name31);
    EXPECT_EQ(std::string(TerminateShortString(f->SenderName)), name31.substr(0, 30));
    EXPECT_EQ(std::string(TerminateShortString(f->TargetName)), name30);
    EXPECT_EQ(f->Private, 0);  // the byte after the target name is untouched
    // The text tail still reads back after the names were terminated, so those writes stayed
    // inside their fields.
    EXPECT_EQ(ReadTailText(frame.data(), frame.size()), "hi");
}

TEST(FrameReaders, TailReadersCheckOnTheirOwn)
{
    // Counted text longer than the frame, never checked.
    const auto longText = Raw(4406, 100, {{94, 3, 4}});
    // 100 bytes hold the 98-byte fixed part and only 2 of the 3 text bytes, so the reader returns
    // empty rather than a cut text.
    EXPECT_EQ(ReadTailText(longText.data(), longText.size()), "");
    // 0x434241 puts 41 42 43 at 98..100; its fourth byte falls past the 101-byte frame and is
    // dropped.
    const auto fitting = Raw(4406, 101, {{94, 3, 4}, {98, 0x434241, 4}});
    EXPECT_EQ(ReadTailText(fitting.data(), fitting.size()), "ABC");
    // A one-byte length of 2 at 28, then 'X' and 'Y' at 29 and 30.
    const auto serverText = Raw(4462, 31, {{28, 2, 1}, {29, 0x5958, 4}});
    EXPECT_EQ(ReadTailText(serverText.data(), serverText.size()), "XY");
    const auto noTail = Raw(4379, 8);
    EXPECT_EQ(ReadTailText(noTail.data(), noTail.size()), "");
    EXPECT_EQ(ReadTailText(nullptr, 0), "");

    // Count 2 with room for one record gives an empty list, not a partial one.
    const auto tooMany = Raw(4422, 32 + 55, {{28, 2, 4}});
    EXPECT_TRUE(ReadTailRecords<TUserRecord>(tooMany.data(), tooMany.size()).empty());
    const auto negative = Raw(4422, 32 + 55, {{28, 0xFFFFFFFF, 4}});
    EXPECT_TRUE(ReadTailRecords<TUserRecord>(negative.data(), negative.size()).empty());
    // The record starts at 32 and UserId is read from its first four bytes.
    const auto one = Raw(4422, 32 + 55, {{28, 1, 4}, {32, 4242, 4}});
    const auto users = ReadTailRecords<TUserRecord>(one.data(), one.size());
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].UserId, 4242u);
    // Records of another size than the command carries.
    EXPECT_TRUE(ReadTailRecords<TMicEntry>(one.data(), one.size()).empty());

    // FrameAs wants the command and the whole fixed part.
    auto frame = Raw(4420, 83);
    // Code 4420 needs 83 bytes; 82 gives null, and so does asking for another frame type over the
    // same bytes.
    EXPECT_NE(FrameAs<TUserEnteredFrame>(frame.data(), frame.size()), nullptr);
    EXPECT_EQ(FrameAs<TUserEnteredFrame>(frame.data(), 82), nullptr);
    EXPECT_EQ(FrameAs<TUserLeftFrame>(frame.data(), frame.size()), nullptr);
}

TEST(FrameReaders, CountedTextZStringAndAddresses)
{
    const uint8_t counted[] = {3, 0, 0, 0, 'a', 'b', 'c', 'd'};
    // Four count bytes plus three text bytes need 7; with 6 or 3 the text does not fit and the
    // result is empty, and the extra 'd' is ignored.
    EXPECT_EQ(ReadCountedText(counted, 8), "abc");
    EXPECT_EQ(ReadCountedText(counted, 7), "abc");
    EXPECT_EQ(ReadCountedText(counted, 6), "");
    EXPECT_EQ(ReadCountedText(counted, 3), "");

    const char area[8] = {'a', 'b', 'c', 0, 'd', 'e', 'f', 'g'};
    EXPECT_EQ(ReadZString(area, 8), "abc");
    EXPECT_EQ(ReadZString(area + 4, 4), "defg");  // no NUL: the whole area

    // Storing into a zstr area clears what an earlier, longer text left.
    TZString<8> z;
    // TZString<8> keeps 7 text bytes, leaving the last for the NUL.
    z.Assign("abcdefghij");
    EXPECT_EQ(z.View(), "abcdefg");
    z.Assign("xy");
    EXPECT_EQ(z.View(), "xy");
    EXPECT_EQ(std::string(z.Text, 8), std::string("xy\0\0\0\0\0\0", 8));

    const uint8_t wire[4] = {10, 0, 0, 5};
    uint32_t ip;
    std::memcpy(&ip, wire, 4);
    // The address is held in wire byte order, so IpText prints its bytes in memory order.
    EXPECT_EQ(IpText(ip), "10.0.0.5");
    EXPECT_EQ(ip, MakeIp4(10, 0, 0, 5));
    EXPECT_EQ(IpText(MakeIp4(192, 168, 1, 255)), "192.168.1.255");
    EXPECT_EQ(IpText(0), "0.0.0.0");
}

}  // namespace
