// Frames the server sends, pinned byte for byte where they carry a tail, and
// read back through the client's checks and readers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "protocol/FrameReader.h"
#include "protocol/ServerFrames.h"
#include "tests/protocol/HexBytes.h"

namespace {

// Starts from an all-zero record and gives every field a distinct nonzero or negative value. A
// misplaced or sign-mangled field therefore changes the expected bytes.
TUserRecord User(uint32_t id, std::string_view name)
{
    TUserRecord u{};
    u.UserId = id;
    u.Name.Assign(name);
    u.Face = 3;
    u.MicType = -1;
    u.Role = 100;
    u.VipLevel = 1030;
    u.WeekStar = 2016;
    u.Attribute = 9;
    u.Hidden = 1;
    u.ChatBanned = 0;
    u.Seal = -1;
    return u;
}

TEST(ServerFrames, TailFramesHaveTheProtocolBytes)
{
    const TUserRecord amy = User(20002, "Amy");
    // Same approach as User: every field distinct, so the mic list bytes pin each offset.
    TMicEntry mic{};
    mic.UserId = 20002;
    mic.Name.Assign("Amy");
    mic.MicType = 1;
    mic.MicIndex = 2;
    mic.MediaIp1 = MakeIp4(10, 0, 0, 5);
    mic.MediaIp2 = MakeIp4(10, 0, 0, 6);
    mic.MediaPort = 9000;

    struct TCase {
        const char* Name;
        TFrameBytes Frame;
        const char* Expected;
    };
    // Each case pairs a builder's output with its expected bytes written in hex. Even the empty
    // lists end with a four-byte zero count, so they are more than a header.
    const TCase cases[] = {
        {"RoomUserList empty", BuildRoomUserList({}), "B9130000 46110000 00*20 00000000"},
        {"RoomUserList one", BuildRoomUserList({&amy, 1}),
         "B9130000 46110000 00*20 01000000 "
         "224E0000 03 416D79 00*28 0300 0000 FFFF 6400 0604 E007 09 01 00 FFFFFFFF"},
        {"MicList one", BuildMicList({&mic, 1}),
         "B9130000 48110000 00*20 01000000 "
         "224E0000 03 416D79 00*28 0000 0100 0000 0200 0A000005 0A000006 2823 00*8"},
        {"MicListUpdate empty", BuildMicListUpdate({}), "B9130000 95110000 00*20 00000000"},
        {"ChatMessage", BuildChatMessage(10001, "Bob", 20002, "Amy", 1, 1, "hey"),
         "B9130000 36110000 00*12 11270000 03 426F62 00*28 224E0000 03 416D79 00*28 01 01 03000000 686579"},
        {"RoomNotice", BuildRoomNotice(10001, "Bob", "up"),
         "B9130000 80110000 00*12 11270000 00000000 03 426F62 00*28 02000000 7570"},
        {"RoomText", BuildRoomText(2, "abc"), "B9130000 97110000 00*20 0200 03000000 616263"},
        {"ServerText", BuildServerText("ok"), "B9130000 6E110000 00*20 02 6F6B"},
        {"UserIp", BuildUserIp(0, 10001, 20002, MakeIp4(1, 2, 3, 4), "loc"),
         "B9130000 A2110000 00*12 00000000 11270000 224E0000 01020304 03 6C6F63"},
        {"SystemNotice", BuildSystemNotice("sys"), "B9130000 AD110000 00*12 737973 00*509"},
        {"KeepAliveAck", BuildKeepAliveAck(), "B9130000 1B110000"},
    };
    for (const TCase& c : cases) {
        // SCOPED_TRACE tags any failure with the case name, since the loop body is the same for
        // every case.
        SCOPED_TRACE(c.Name);
        EXPECT_TRUE(SameBytes(c.Frame, HexBytes(c.Expected)));
        // Every built frame must also pass CheckIncomingFrame, the check applied before a frame is
        // read.
        EXPECT_TRUE(CheckIncomingFrame(c.Frame.data(), c.Frame.size()).Accepted());
    }
}

TEST(ServerFrames, LengthByteTextsAreCut)
{
    // A length byte caps a text at 255 characters, so 300 are cut. The frame is 29 fixed bytes
    // plus 255, with the length at 28.
    const TFrameBytes text = BuildServerText(std::string(300, 's'));
    ASSERT_EQ(text.size(), 29u + 255u);
    EXPECT_EQ(text[28], 255);
    EXPECT_EQ(ReadTailText(text.data(), text.size()), std::string(255, 's'));

    const TFrameBytes notice = BuildSystemNotice(std::string(600, 'n'));
    // The notice is a fixed 512-byte zero-terminated field after 20 bytes, not a length-prefixed
    // one. 600 characters keep 511 and byte 531 stays 0, for 532 bytes in all.
    ASSERT_EQ(notice.size(), 532u);
    EXPECT_EQ(notice[20 + 510], 'n');
    EXPECT_EQ(notice[20 + 511], 0);
    EXPECT_EQ(FrameAs<TSystemNoticeFrame>(notice.data(), notice.size())->Text.View(), std::string(511, 'n'));
}

TEST(ServerFrames, EnterRoomReplyPlacesTheRecords)
{
    TRoomRecord room{};
    room.RoomId = 8888;
    room.RoomName.Assign("Hall");
    room.ShowEntrances = 1;
    TSessionRecord session{};
    session.UserId = 10001;
    session.Name.Assign("Bob");
    session.RouteId = 0x11223344;
    session.MicIndex = -1;

    const TFrameBytes reply = BuildEnterRoomReply(0xA1B2C3D4, "", room, session);
    // The frame is 435 bytes, with the room record from 131 and the session record from 267. The
    // checks below pin field offsets inside both.
    ASSERT_EQ(reply.size(), 435u);
    ASSERT_TRUE(CheckIncomingFrame(reply.data(), reply.size()).Accepted());
    // The first four bytes are 0xA1B2C3D4 lowest byte first. Byte 28 is the refusal text's length
    // byte, 0 when no refusal is given.
    EXPECT_TRUE(SameBytes({reply.begin() + 20, reply.begin() + 29}, HexBytes("D4C3B2A1 00000000 00")));
    EXPECT_TRUE(SameBytes({reply.begin() + 131, reply.begin() + 140}, HexBytes("B8220000 04 48616C6C")));
    EXPECT_EQ(reply[131 + 129], 1);  // ShowEntrances
    EXPECT_TRUE(SameBytes({reply.begin() + 267, reply.begin() + 275}, HexBytes("11270000 03 426F62")));
    EXPECT_TRUE(SameBytes({reply.begin() + 267 + 120, reply.begin() + 267 + 124}, HexBytes("44332211")));
    // MicIndex -1 in a two-byte field is two 0xFF bytes.
    EXPECT_TRUE(SameBytes({reply.begin() + 267 + 144, reply.begin() + 267 + 146}, HexBytes("FFFF")));

    const TFrameBytes refused = BuildEnterRoomReply(0, "no entry", room, session);
    const TEnterRoomReplyFrame* f = FrameAs<TEnterRoomReplyFrame>(refused.data(), refused.size());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Refusal.View(), "no entry");
    // "no entry" has 8 characters, so the length byte at 28 is 8.
    EXPECT_EQ(refused[28], 8);
}

// The records read back from a list are the records that went in.
TEST(ServerFrames, UserListRoundTrip)
{
    std::vector<TUserRecord> users;
    for (uint32_t i = 0; i < 100; ++i) users.push_back(User(1000 + i, "user" + std::to_string(i)));
    const TFrameBytes frame = BuildRoomUserList(users);
    // The fixed part, including the record count, is 32 bytes, and each user record is 55 bytes:
    // 32 + 5500 for 100 users.
    ASSERT_EQ(frame.size(), 32u + 55u * 100u);
    ASSERT_TRUE(CheckIncomingFrame(frame.data(), frame.size()).Accepted());
    const auto read = ReadTailRecords<TUserRecord>(frame.data(), frame.size());
    ASSERT_EQ(read.size(), users.size());
    // memcmp compares the raw records, so every byte must survive the frame unchanged, not just
    // the named fields.
    EXPECT_EQ(std::memcmp(read.data(), users.data(), read.size_bytes()), 0);
    EXPECT_EQ(read[99].Name.View(), "user99");
}

}  // namespace
