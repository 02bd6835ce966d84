// Bytes of the login and bank frames, written out by offset, and the length
// and marker checks of the readers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "protocol/LoginFrames.h"

namespace {

// Reads four bytes at offset at in host byte order. memcpy avoids an unaligned access into the
// vector's buffer. at + 4 must not exceed b.size().
uint32_t U32(const std::vector<uint8_t>& b, std::size_t at)
{
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
// Works like U32 for a two-byte field. Callers compare against unsigned values, so a signed field
// holding -1 shows up as 0xFFFF.
uint16_t U16(const std::vector<uint8_t>& b, std::size_t at)
{
    uint16_t v;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}
// Reads a length-prefixed text: b[at] is the count and the characters start at at + 1. So Str(b,
// 30) == "abc" means b[30] == 3 and b[31..33] hold the letters.
std::string Str(const std::vector<uint8_t>& b, std::size_t at)
{
    return std::string(reinterpret_cast<const char*>(b.data() + at + 1), b[at]);
}
// Checks the half-open range [from, to). An empty range (from == to) returns true.
bool ZeroRange(const std::vector<uint8_t>& b, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to; ++i)
        if (b[i] != 0) return false;
    return true;
}

TEST(LoginFrames, VersionQueryBytes)
{
    // The address 0x0100007F lands as bytes 127, 0, 0, 1, lowest byte first. The third argument is
    // what ReadersRejectMalformedFrames reads back as MemberNumber.
    const auto b = BuildVersionQuery(0x0100007F, 7400, 12345);
    // 18 = 4 (marker) + 4 (field at 4) + 4 (address) + 2 (port) + 4 (member number), matching the
    // offsets checked below.
    ASSERT_EQ(b.size(), 18u);
    EXPECT_EQ(U32(b, 0), 5049u);
    EXPECT_EQ(U32(b, 4), 4374u);
    EXPECT_EQ((std::vector<uint8_t>(b.begin() + 8, b.begin() + 12)), (std::vector<uint8_t>{127, 0, 0, 1}));
    EXPECT_EQ(U16(b, 12), 7400);
    EXPECT_EQ(U32(b, 14), 12345u);
}

TEST(LoginFrames, LoginRequestBytesByName)
{
    const std::string digest = "e10adc3949ba59abbe56e057f20f883e";
    const auto b = BuildLoginRequest(TLoginKind::ByName, 0, "abc", 0xA1B2C3D4, digest, "123456", "00-11-22-33-44-55");
    // The spans follow from the offsets. The name runs 30..61 (length byte plus 31 characters),
    // the digest 66..99, the password 100..133 (length byte plus 33) and the last text 134..152
    // (length byte plus 18), giving 153.
    ASSERT_EQ(b.size(), 153u);
    EXPECT_EQ(U32(b, 0), 5049u);
    EXPECT_EQ(U32(b, 4), 4386u);
    EXPECT_TRUE(ZeroRange(b, 8, 24));
    // The kind ByName is written as 1 in the two-byte field at 24, and the second argument, 0
    // here, fills the four bytes at 26.
    EXPECT_EQ(U16(b, 24), 1);
    EXPECT_EQ(U32(b, 26), 0u);
    EXPECT_EQ(Str(b, 30), "abc");
    EXPECT_EQ(U32(b, 62), 0xA1B2C3D4u);
    // b[66] is the digest's length byte, and the digest has 32 characters.
    EXPECT_EQ(b[66], 32);
    EXPECT_EQ(Str(b, 66), digest);
    EXPECT_EQ(Str(b, 100), "123456");
    EXPECT_EQ(Str(b, 134), "00-11-22-33-44-55");
    // Unused bytes of each text field stay zero.
    EXPECT_TRUE(ZeroRange(b, 34, 62));
    EXPECT_TRUE(ZeroRange(b, 107, 134));
}

TEST(LoginFrames, LoginRequestCutsOverlongTextsToTheirFields)
{
    // Every text is longer than its field, so the builder must cut: 40 name characters to 31, 50
    // password characters to 33, and 30 characters of the last text to 18.
    const std::string name(40, 'n');
    const std::string password(50, 'p');
    const auto b = BuildLoginRequest(TLoginKind::ByName, 0, name, 0, "d", password, std::string(30, 'm'));
    ASSERT_EQ(b.size(), 153u);
    EXPECT_EQ(Str(b, 30), std::string(31, 'n'));
    EXPECT_EQ(Str(b, 100), std::string(33, 'p'));
    EXPECT_EQ(Str(b, 134), std::string(18, 'm'));
    // The digest that follows the name was not overwritten.
    EXPECT_EQ(Str(b, 66), "d");
}

TEST(LoginFrames, LoginReplyReadFieldByField)
{
    auto f = NewLoginFrame<TLoginReplyFrame>();
    f.MemberNumber = 10001;
    f.Nickname.Assign("Ann");
    // Face goes into a two-byte field, so -1 reads back at 208 as 0xFFFF. Coins = -5 likewise
    // reads as its 32-bit two's-complement pattern at 216.
    f.Face = -1;
    f.Points = 70;
    f.Coins = -5;
    f.Role = 235;
    f.VipLevel = 1050;
    f.WeekStar = 3;
    f.Line = 1;
    f.RoomServers[0].Assign("127.0.0.1,1");
    f.RoomServers[19].Assign("10.0.0.2,0");
    auto b = LoginFrameBytes(f);
    // 648 = 228 + 20 * 21: the twenty room server slots, 21 bytes apart, end exactly at the
    // frame's end, so RoomServers[19] is the last field.
    ASSERT_EQ(b.size(), 648u);
    EXPECT_EQ(U32(b, 20), 10001u);
    // A reply without a refusal leaves the error text at 24 empty, so its length byte is 0.
    EXPECT_EQ(b[24], 0);
    EXPECT_EQ(Str(b, 176), "Ann");
    EXPECT_EQ(U16(b, 208), 0xFFFF);
    EXPECT_EQ(U32(b, 212), 70u);
    EXPECT_EQ(U32(b, 216), static_cast<uint32_t>(-5));
    EXPECT_EQ(U16(b, 220), 235);
    EXPECT_EQ(U16(b, 222), 1050);
    EXPECT_EQ(U16(b, 224), 3);
    EXPECT_EQ(U16(b, 226), 1);
    EXPECT_EQ(Str(b, 228), "127.0.0.1,1");
    EXPECT_EQ(Str(b, 228 + 19 * 21), "10.0.0.2,0");

    TLoginReplyFrame r;
    // Reading the built bytes back checks that writer and reader agree on the same layout, down to
    // the last slot.
    ASSERT_TRUE(ReadLoginFrame(b.data(), b.size(), r));
    EXPECT_EQ(r.Nickname.View(), "Ann");
    EXPECT_EQ(r.RoomServers[19].View(), "10.0.0.2,0");

    // A refusal carries its text at 24.
    const auto refusal = BuildLoginRefusal("bad password");
    // This reads into the r filled above, whose ErrorText was empty, so "bad password" can only
    // come from the refusal frame.
    ASSERT_TRUE(ReadLoginFrame(refusal.data(), refusal.size(), r));
    EXPECT_EQ(r.ErrorText.View(), "bad password");
}

TEST(LoginFrames, VersionReplyAndPackedVersion)
{
    // PackVersion puts its first argument in the highest byte: (1, 2, 3, 4) gives 0x01020304. The
    // reader returns it as RequiredVersion from offset 26.
    const auto b = BuildVersionReply(77, PackVersion(1, 2, 3, 4));
    // The packed version occupies 26..29, the last four of the 30 bytes.
    ASSERT_EQ(b.size(), 30u);
    EXPECT_EQ(U32(b, 4), 4375u);
    EXPECT_EQ(U32(b, 18), 77u);
    EXPECT_EQ(U32(b, 26), 0x01020304u);
    TVersionReplyFrame r;
    ASSERT_TRUE(ReadLoginFrame(b.data(), b.size(), r));
    EXPECT_EQ(r.RequiredVersion, 0x01020304u);
}

TEST(LoginFrames, BankRequestAndReplyBytes)
{
    const auto q = BuildBankRequest(12345, "d41d8cd98f00b204e9800998ecf8427e", TBankOperation::Deposit, 100);
    // 64 = the first 20 bytes (marker, field at 4, zeros) + member number at 20 + digest field
    // from 24 + operation at 58..59 + amount at 60..63. Deposit is written as 0.
    ASSERT_EQ(q.size(), 64u);
    EXPECT_EQ(U32(q, 0), 5049u);
    EXPECT_EQ(U32(q, 4), 4523u);
    EXPECT_TRUE(ZeroRange(q, 8, 20));
    EXPECT_EQ(U32(q, 20), 12345u);
    EXPECT_EQ(Str(q, 24), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(U16(q, 58), 0);
    EXPECT_EQ(U32(q, 60), 100u);

    const auto r = BuildBankReply("", 300, 700);
    // The text field runs from 24 to 124, a length byte plus 100 characters, which
    // OverlongLengthBytesAreClamped relies on. The two amounts follow at 125 and 129.
    ASSERT_EQ(r.size(), 133u);
    EXPECT_EQ(U32(r, 4), 4524u);
    EXPECT_EQ(r[24], 0);
    EXPECT_EQ(U32(r, 125), 300u);
    EXPECT_EQ(U32(r, 129), 700u);
}

// Frames shorter than their fixed part, with another command, and client
// frames of a wrong length or marker are not read.
TEST(LoginFrames, ReadersRejectMalformedFrames)
{
    auto reply = BuildVersionReply(0, 1);
    TVersionReplyFrame vr;
    // One byte short of the 30-byte fixed part is refused.
    EXPECT_FALSE(ReadLoginFrame(reply.data(), reply.size() - 1, vr));
    // Seven bytes cannot hold even the marker and the four-byte field at 4.
    EXPECT_FALSE(ReadLoginFrame(reply.data(), 7, vr));
    // A null buffer with zero length is refused rather than read.
    EXPECT_FALSE(ReadLoginFrame<TVersionReplyFrame>(nullptr, 0, vr));
    TLoginReplyFrame lr;
    EXPECT_FALSE(ReadLoginFrame(reply.data(), reply.size(), lr));  // other command
    reply.resize(reply.size() + 40, 0xEE);  // server frames may be longer
    // The 70-byte buffer reads; bytes past the fixed 30 are ignored.
    EXPECT_TRUE(ReadLoginFrame(reply.data(), reply.size(), vr));

    auto bank = BuildBankReply("x", 1, 2);
    TBankReplyFrame br;
    // 132 is one byte short of the 133-byte bank reply.
    EXPECT_FALSE(ReadLoginFrame(bank.data(), 132, br));
    EXPECT_TRUE(ReadLoginFrame(bank.data(), bank.size(), br));

    auto query = BuildVersionQuery(1, 2, 3);
    TVersionQueryFrame vq;
    EXPECT_TRUE(ReadLoginFrame(query.data(), query.size(), vq));
    EXPECT_EQ(vq.MemberNumber, 3u);
    auto longer = query;
    longer.push_back(0);
    // Client frames must match their size exactly. The 18-byte query plus one byte is refused,
    // unlike the padded server reply above.
    EXPECT_FALSE(ReadLoginFrame(longer.data(), longer.size(), vq));
    query[0] = 0;  // marker
    EXPECT_FALSE(ReadLoginFrame(query.data(), query.size(), vq));

    auto request = BuildLoginRequest(TLoginKind::ByNumber, 5, "", 0, "", "", "");
    TLoginRequestFrame rq;
    // 152 is one short of the 153-byte login request; the same holds below for 63 against the
    // 64-byte bank request.
    EXPECT_FALSE(ReadLoginFrame(request.data(), 152, rq));
    EXPECT_TRUE(ReadLoginFrame(request.data(), request.size(), rq));
    TBankRequestFrame bq;
    auto bankRequest = BuildBankRequest(1, "", TBankOperation::Query, 0);
    EXPECT_FALSE(ReadLoginFrame(bankRequest.data(), 63, bq));
}

// A length byte above the field's capacity is never read past the field.
TEST(LoginFrames, OverlongLengthBytesAreClamped)
{
    auto b = BuildBankReply("ok", 1, 2);
    // 0xFF claims 255 characters in a field that holds 100. The reader caps the view at 100, and
    // the amount at 125, past the field, still reads as 1.
    b[24] = 0xFF;
    TBankReplyFrame r;
    ASSERT_TRUE(ReadLoginFrame(b.data(), b.size(), r));
    EXPECT_EQ(r.Text.View().size(), 100u);
    EXPECT_EQ(r.CarriedCoins, 1);
}

}  // namespace
