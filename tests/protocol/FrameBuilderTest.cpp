// Every client request pinned byte for byte. The expected bytes are written out
// from the protocol's offset tables, not from our structs:
//   std header   B9130000 <code> 44332211 6655 000000000000 D4C3B2A1 11270000
//                (magic, command, RouteId, RouteSub, zero, SessionToken, own id)
//   short header B9130000 <code> 00*12 11270000
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "protocol/FrameBuilder.h"
#include "protocol/FrameReader.h"
#include "tests/protocol/HexBytes.h"

namespace {

// All fields differ, so each lands as recognisable bytes: RouteId 0x11223344 shows as 44332211 and
// SessionToken 0xA1B2C3D4 as D4C3B2A1, low byte first.
TSessionRecord Session()
{
    TSessionRecord s{};
    s.UserId = 10001;  // 11270000
    s.Name.Assign("Bob");
    s.EntryKey.Assign("KEY123");
    s.RouteId = 0x11223344;
    s.RouteSub = 0x5566;
    s.SessionToken = 0xA1B2C3D4;
    s.MicType = 2;
    s.MediaIp1 = MakeIp4(10, 0, 0, 5);
    s.MediaIp2 = MakeIp4(192, 168, 1, 9);
    // 9000 is 0x2328, stored low byte first; MediaIp1 shows in VideoAnswer as 0A000005, in dotted
    // order.
    s.MediaPort = 9000;  // 2823
    return s;
}

// RoomId 8888 is 0x22B8, written B8220000, and the reserved bytes 1..6 and 9..4 come back
// unchanged at the ends of the RoomSettingsUpdate frame.
TRoomRecord Room()
{
    TRoomRecord r{};
    r.RoomId = 8888;  // B8220000
    r.RoomName.Assign("Hall");
    r.OwnerId = 10001;
    r.HasPassword = 1;
    r.Password.Assign("pw");
    const uint8_t reserved110[6] = {1, 2, 3, 4, 5, 6};
    std::memcpy(r.Reserved110, reserved110, 6);
    r.GiftDisplayInterval = 3000;
    r.Reserved120 = 0x77;
    r.AllowDice = 1;
    r.FreePrivateMic = 1;
    r.ColorWords = 1;
    r.AllowPublicChat = 1;
    r.AllowPrivateChat = 1;
    r.ShowEntrances = 1;
    const uint8_t reserved130[6] = {9, 8, 7, 6, 5, 4};
    std::memcpy(r.Reserved130, reserved130, 6);
    return r;
}

// Starts zero-filled, so a shorter text is NUL-terminated, while a text of RoomTextSize bytes or
// more fills the area with no NUL.
TZString<RoomTextSize> Area(std::string_view text)
{
    TZString<RoomTextSize> a{};
    std::memcpy(a.Text, text.data(), std::min(text.size(), RoomTextSize));
    return a;
}

// STD is the 28-byte standard header built from S; SHORT keeps magic, command and user id but
// zeroes the twelve bytes between.
#define STD(code) "B9130000 " code " 44332211 6655 000000000000 D4C3B2A1 11270000 "
#define SHORT(code) "B9130000 " code " 00*12 11270000 "
// A str[31] field takes 32 bytes: one length byte, then the text padded with zeros to 31 bytes.
#define BOB "03 426F62 00*28 "  // str[31] "Bob"
#define AMY "03 416D79 00*28 "  // str[31] "Amy"

// Name must equal the command name CheckOutgoingFrame finds for the built frame.
struct TRequestCase {
    const char* Name;
    std::function<TFrameBytes()> Build;
    const char* Expected;
};

// Built once at namespace scope; the Build lambdas read them only when each case runs.
const TSessionRecord S = Session();
const TRoomRecord R = Room();

// Numbers follow the same little-endian rule: 20002 is 0x4E22, written 224E0000, and ChatBan's
// 86400000 is 0x05265C00, written 005C2605. EnterRoom takes no session, so its header has 16 zero
// bytes before the user id, and some commands lay out route, token and room in their own order.
const TRequestCase RequestCases[] = {
    {"KeepAlive", [] { return BuildKeepAlive(S); }, STD("1A110000")},
    {"ModifyProfile", [] { return BuildModifyProfile(S, "abc", "Zed", "", 7); },
     STD("1C110000") "03 616263 00*30  03 5A6564 00*28  00 00*33  0700"},
    {"ManageUser", [] { return BuildManageUser(S, 2, 20002); }, STD("2F110000") "02 224E0000"},
    {"ChatSend", [] { return BuildChatSend(S, 20002, "Amy", 1, 0, "hello"); },
     STD("35110000") "224E0000 " AMY "01 00 05000000 68656C6C6F"},
    {"AddTempAdmin", [] { return BuildAddTempAdmin(S, 20002); }, STD("3A110000") "224E0000"},
    {"EnterRoom", [] { return BuildEnterRoom(10001, "abc", "00-1A-2B-3C-4D-5E", 8888, "pw", 1, 0); },
     "B9130000 42110000 00*16 11270000 03 616263 00*30 "
     "11 30302D31412D32422D33432D34442D3545 00 00000000 B8220000 02 7077 00*31 01 00"},
    {"EnterRoomAck", [] { return BuildEnterRoomAck(S); }, STD("45110000") "06 4B4559313233 00*27"},
    {"LeaveRoom", [] { return BuildLeaveRoom(S, R); }, STD("49110000") "B8220000"},
    {"GiftSend", [] { return BuildGiftSend(S, 20002, 301, 10, "hi", 0); },
     STD("4B110000") "224E0000 2D010000 0A000000 0100 00 02000000 6869 00*23"},
    {"ExchangePoints", [] { return BuildExchangePoints(S, 500); }, STD("4E110000") "00 00*33 F4010000"},
    {"VideoRequest", [] { return BuildVideoRequest(S, 20002); }, STD("53110000") "00000000 " BOB "224E0000"},
    {"VideoAnswer", [] { return BuildVideoAnswer(S, 20002, 1); },
     SHORT("54110000") BOB "224E0000 0200 0A000005 C0A80109 2823 01"},
    {"RoomSettingsUpdate", [] { return BuildRoomSettingsUpdate(S, R); },
     STD("61110000") "B8220000 04 48616C6C 00*46 11270000 00*16 01 02 7077 00*31 010203040506 B80B0000 77 "
                     "01 00 01 00 01 01 01 00 01 090807060504"},
    {"AddAdmin", [] { return BuildAddAdmin(S, 20002); },
     "B9130000 63110000 44332211 6655 000000000000 00000000 11270000 0100 224E0000"},
    {"RemoveTempAdmin", [] { return BuildRemoveTempAdmin(S, 20002); }, STD("65110000") "224E0000"},
    {"LoudspeakerSend", [] { return BuildLoudspeakerSend(S, R, 1, "test"); },
     "B9130000 69110000 44332211 6655 000000000000 11270000 B8220000 D4C3B2A1 000000000000 0100 0100 " BOB
     "04 74657374 00*246 0000"},
    {"SystemMessageSend", [] { return BuildSystemMessageSend(S, R, "test"); },
     "B9130000 6D110000 44332211 6655 000000000000 11270000 B8220000 D4C3B2A1 04 74657374 00*246"},
    {"MicRequest", [] { return BuildMicRequest(S, 1); }, STD("73110000") "0100"},
    {"MicRemove", [] { return BuildMicRemove(S, 20002); }, STD("76110000") BOB "224E0000"},
    {"MicLeave", [] { return BuildMicLeave(S); }, STD("79110000")},
    {"MicInvite", [] { return BuildMicInvite(S, 20002, 3); }, STD("7C110000") BOB "224E0000 0300"},
    {"RoomNoticeSend", [] { return BuildRoomNoticeSend(S, "notice"); },
     STD("7F110000") "00000000 " BOB "06000000 6E6F74696365"},
    {"ChatBan", [] { return BuildChatBan(S, 20002, 2, 86400000, 1); },
     SHORT("85110000") "D4C3B2A1 224E0000 02000000 005C2605 01"},
    {"DiceThrow", [] { return BuildDiceThrow(S, 1); }, SHORT("88110000") "0100"},
    {"FavouriteAdd", [] { return BuildFavouriteAdd(S, R); }, SHORT("8B110000") "B8220000"},
    {"UserInfoQuery", [] { return BuildUserInfoQuery(S, R, 20002); },
     "B9130000 91110000 00*12 B8220000 11270000 D4C3B2A1 224E0000"},
    {"PrivateViewerLeave", [] { return BuildPrivateViewerLeave(S, 20002); }, SHORT("93110000") "224E0000"},
    {"PrivateViewerDrop", [] { return BuildPrivateViewerDrop(S, 20002); }, SHORT("94110000") BOB "224E0000"},
    {"RoomTextUpdate", [] { return BuildRoomTextUpdate(S, 1, Area("  \tWelcome!\r\n ")); },
     STD("98110000") "00000000 0100 08000000 57656C636F6D6521"},
    {"SealPut", [] { return BuildSealPut(S, R, 20002, "Amy", 12); },
     SHORT("99110000") BOB "B8220000 D4C3B2A1 224E0000 " AMY "0C000000 0000"},
    {"SealClear", [] { return BuildSealClear(S, R, 20002, "Amy"); },
     SHORT("9C110000") BOB "B8220000 D4C3B2A1 224E0000 " AMY "00000000"},
    {"UserIpQuery", [] { return BuildUserIpQuery(S, 20002); },
     "B9130000 A1110000 00*12 D4C3B2A1 11270000 224E0000"},
    {"ChequeSend", [] { return BuildChequeSend(S, R, 20002, "Amy", 1, 5); },
     SHORT("A7110000") "D4C3B2A1 B8220000 0100 0500 " BOB "224E0000 " AMY},
    {"WindowShake", [] { return BuildWindowShake(S, 20002); }, SHORT("B0110000") BOB "224E0000 00*32"},
};

TEST(FrameBuilder, EveryRequestHasTheProtocolBytes)
{
    // Counts the commands the client sends; a client command added without a case here makes the
    // two counts differ.
    std::size_t sent = 0;
    for (const TChatCommandInfo& info : ChatCommands)
        if (info.Sent()) ++sent;
    EXPECT_EQ(std::size(RequestCases), sent) << "a client command has no case here";

    for (const TRequestCase& c : RequestCases) {
        SCOPED_TRACE(c.Name);
        const TFrameBytes frame = c.Build();
        // On failure SameBytes names the first differing offset and dumps both frames in hex.
        EXPECT_TRUE(SameBytes(frame, HexBytes(c.Expected)));
        // The server's reader takes every real request.
        const TFrameCheck check = CheckOutgoingFrame(frame.data(), frame.size());
        EXPECT_TRUE(check.Accepted()) << check.Reason;
        // A frame with no recognised command has a null Info, compared as an empty name so the
        // case fails.
        EXPECT_EQ(check.Info ? check.Info->Name : "", c.Name);
    }
}

// str[N] copies keep the first N bytes, even when that splits a GBK character.
TEST(FrameBuilder, TextsAreCutToTheirFieldInBytes)
{
    // Sixteen two-byte characters make 32 bytes, one more than the 31-byte field holds.
    const std::string gbk16 = [] {
        std::string s;
        for (int i = 0; i < 16; ++i) s += "\xC4\xE3";  // 16 double-byte characters, 32 bytes
        return s;
    }();
    struct TCase {
        std::string Name;
        std::string Stored;
    };
    const TCase cases[] = {
        {std::string(30, 'a'), std::string(30, 'a')},
        {std::string(31, 'b'), std::string(31, 'b')},
        {std::string(40, 'c'), std::string(31, 'c')},
        {gbk16, gbk16.substr(0, 31)},  // ends on a lone lead byte
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name.size());
        const TFrameBytes frame = BuildChatSend(S, 1, c.Name, 0, 0, "x");
        // The 28-byte header, 4-byte target id, 32-byte name field, two flag bytes, 4-byte length
        // and the single text byte give 71.
        ASSERT_EQ(frame.size(), 71u);
        // The name's length byte sits at offset 32, right after the target id, and its text starts
        // at 33.
        EXPECT_EQ(frame[32], c.Stored.size());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&frame[33]), c.Stored.size()), c.Stored);
        EXPECT_EQ(frame[64], 0);  // the private flag right after the field is untouched
    }

    // The text field's length byte is at 74, after 42 bytes of header and room fields and the
    // 32-byte sender name; 300 bytes are cut to 250, filling 75..324, and the two closing bytes
    // stay zero.
    const TFrameBytes loud = BuildLoudspeakerSend(S, R, 0, std::string(300, 'L'));
    ASSERT_EQ(loud.size(), 327u);
    EXPECT_EQ(loud[74], 250);
    EXPECT_EQ(loud[324], 'L');
    EXPECT_EQ(loud[325], 0);
    EXPECT_EQ(loud[326], 0);

    // A name in the session record with an impossible length byte is cut to its field.
    TSessionRecord broken = S;
    // 200 is more than the 31-byte field holds; MicRemove puts the name right after the 28-byte
    // header, so its length byte at 28 must read 31.
    broken.Name.Length = 200;
    const TFrameBytes mic = BuildMicRemove(broken, 1);
    EXPECT_EQ(mic[28], 31);
}

TEST(FrameBuilder, CountedTextsSizeTheFrame)
{
    struct TCase {
        const char* Name;
        TFrameBytes Frame;
        std::size_t Size;
    };
    const std::string big(5000, 'z');
    // Fixed parts are 70 bytes for gift and chat and 68 for the notice; the text adds its own byte
    // count with no upper cut, as 5000 shows.
    const TCase cases[] = {
        {"empty gift message", BuildGiftSend(S, 1, 2, 3, "", 1), 70},
        {"gift message", BuildGiftSend(S, 1, 2, 3, big, 1), 70 + 5000},
        {"empty chat", BuildChatSend(S, 1, "", 0, 0, ""), 70},
        {"long chat", BuildChatSend(S, 1, "", 0, 0, big), 70 + 5000},
        {"empty notice", BuildRoomNoticeSend(S, ""), 68},
        {"long notice", BuildRoomNoticeSend(S, big), 68 + 5000},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Frame.size(), c.Size);
        EXPECT_TRUE(CheckOutgoingFrame(c.Frame.data(), c.Frame.size()).Accepted());
    }
    // The empty gift frame: 47 bytes of fields, then 23 zero bytes.
    const TFrameBytes gift = cases[0].Frame;
    EXPECT_EQ(gift[42], 1);
    for (std::size_t i = 43; i < 70; ++i) EXPECT_EQ(gift[i], 0) << i;
    // A long gift message still ends in 23 zero bytes.
    const TFrameBytes& longGift = cases[1].Frame;
    // The 5000 bytes fill 47..5046, so the trailer runs from 5047 to 5069.
    EXPECT_EQ(longGift[47 + 4999], 'z');
    for (std::size_t i = 47 + 5000; i < longGift.size(); ++i) EXPECT_EQ(longGift[i], 0) << i;
}

TEST(FrameBuilder, RoomTextUpdateSendsTheTrimmedAreaUpToItsNul)
{
    struct TCase {
        const char* Name;
        TZString<RoomTextSize> Area;
        std::string Sent;
    };
    TZString<RoomTextSize> full;
    // With no NUL every one of the RoomTextSize bytes counts as text and must be sent.
    std::memset(full.Text, 'w', RoomTextSize);  // no NUL at all
    TZString<RoomTextSize> afterNul = Area("kept");
    // Area zero-filled the rest, so "kept" ends with a NUL at offset 4 and "hidden" starts just
    // past it.
    std::memcpy(afterNul.Text + 5, "hidden", 6);  // bytes after the NUL are not sent
    // Leading and trailing blanks and control bytes, 0x7F included, are dropped; inner blanks and
    // bytes of 0x80 and above stay.
    const TCase cases[] = {
        {"empty", Area(""), ""},
        {"blanks only", Area(" \t\r\n "), ""},
        {"inner blanks kept", Area("  a  b  "), "a  b"},
        {"control bytes", Area("\x01\x1Fnote\x7F\x0B"), "note"},
        {"GBK with trailing blank", Area("\xBB\xB6\xD3\xAD "), "\xBB\xB6\xD3\xAD"},
        {"full area", full, std::string(RoomTextSize, 'w')},
        {"after the NUL", afterNul, "kept"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TFrameBytes frame = BuildRoomTextUpdate(S, 3, c.Area);
        // Layout: 28-byte header, 4 zero bytes, the 2-byte second argument at 32, a 4-byte length
        // at 34 and the text from 38.
        ASSERT_EQ(frame.size(), 38 + c.Sent.size());
        EXPECT_EQ(frame[32], 3);
        uint32_t n;
        std::memcpy(&n, &frame[34], 4);
        EXPECT_EQ(n, c.Sent.size());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(frame.data()) + 38, c.Sent.size()), c.Sent);
    }
}

}  // namespace
