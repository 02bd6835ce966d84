// The login and bank frames byte for byte, as the login server and the
// clients in the field exchange them, and their frame types as the visitor
// hands them out.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

#include "protocol/LoginFrames.h"
#include "tests/protocol/HexBytes.h"

namespace {

// Starts from NewLoginFrame and sets values that are easy to find: Points 70 shows as 46, Coins
// 500 as f401, Role 30 as 1e, "Ann" as a str[31] and the 11-byte server entry with length 0b.
TLoginReplyFrame SignedInReply()
{
    auto f = NewLoginFrame<TLoginReplyFrame>();
    f.MemberNumber = 10001;
    f.Nickname.Assign("Ann");
    f.Face = 3;
    f.Points = 70;
    f.Coins = 500;
    f.Role = 30;
    f.VipLevel = 1;
    f.WeekStar = 2;
    f.Line = 1;
    f.RoomServers[0].Assign("127.0.0.1,1");
    return f;
}

struct TFrameBytesCase {
    const char* Name;
    std::vector<uint8_t> Bytes;
    const char* Expected;
};

TEST(LoginFrameBytes, EveryFrameKeepsItsBytes)
{
    const std::string digest = "0123456789abcdef0123456789abcdef";
    // Numbers are little-endian as in the room frames: 0x0100007F shows as 7f 00 00 01 and 7400,
    // which is 0x1CE8, as e81c. Negative amounts are two's complement, so -3 is fdffffff and -700
    // is 44fdffff. HexBytes takes lowercase digits and any grouping.
    const TFrameBytesCase cases[] = {
        {"version query", BuildVersionQuery(0x0100007F, 7400, 10001),
         "b913 0000 1611 0000 7f 0000 01e81c1127 0000"},
        {"login by number",
         BuildLoginRequest(TLoginKind::ByNumber, 10001, "", 0x01020304, digest, "pass10001", "00-11-22-33-44-55"),
         "b913 0000 2211 00*20 1127 00*34 04030201 20 3031323334353637383961626364656630313233343536373839616263646566"
         " 00 09 706173733130303031 00*24 11 30302d31312d32322d33332d34342d3535 00"},
        {"login by name", BuildLoginRequest(TLoginKind::ByName, 0, "demo10001", 7, "d", "p", "m"),
         "b913 0000 2211 00*18 01 00*5 09 64656d6f3130303031 00*22 07 00*3 0164 00*32 0170 00*32 016d 00*17"},
        {"bank request", BuildBankRequest(10002, digest, TBankOperation::Withdraw, -3),
         "b913 0000 ab11 00*14 1227 0000 20 3031323334353637383961626364656630313233343536373839616263646566"
         " 00 01 00 fdffffff"},
        {"version reply", BuildVersionReply(9, PackVersion(1, 0, 0, 1)),
         "b913 0000 1711 00*12 09 00*7 01 0000 01"},
        {"login refusal", BuildLoginRefusal("wrong"), "b913 0000 2311 00*18 05 77726f6e67 00*618"},
        {"login reply", LoginFrameBytes(SignedInReply()),
         "b913 0000 2311 00*14 1127 00*154 03 416e6e 00*28 03 00*3 46 00*3 f401 0000 1e 00 01 00 02 00 01 00"
         " 0b 3132372e302e302e312c31 00*408"},
        {"bank reply", BuildBankReply("ok", 300, -700), "b913 0000 ac11 00*18 02 6f6b 00*98 2c01 0000 44fdffff"},
    };
    for (const TFrameBytesCase& c : cases)
        EXPECT_TRUE(SameBytes(c.Bytes, HexBytes(c.Expected))) << c.Name;
}

// Every code of the list reaches its own frame type in the direction it
// travels, and no other.
TEST(LoginFrameBytes, VisitorHandsOutEachFrameTypeInItsDirection)
{
    struct TCase {
        TLoginCommand Command;
        TFrameDirection Direction;
        const std::type_info& Type;
    };
    const TCase cases[] = {
        {TLoginCommand::VersionQuery, TFrameDirection::Out, typeid(TVersionQueryFrame)},
        {TLoginCommand::VersionReply, TFrameDirection::In, typeid(TVersionReplyFrame)},
        {TLoginCommand::LoginRequest, TFrameDirection::Out, typeid(TLoginRequestFrame)},
        {TLoginCommand::LoginReply, TFrameDirection::In, typeid(TLoginReplyFrame)},
        {TLoginCommand::BankRequest, TFrameDirection::Out, typeid(TBankRequestFrame)},
        {TLoginCommand::BankReply, TFrameDirection::In, typeid(TBankReplyFrame)},
    };
    // The table must list every login command, so a new one cannot go unchecked.
    ASSERT_EQ(std::size(cases), std::size(LoginCommands));
    for (const TCase& c : cases) {
        const auto code = static_cast<uint32_t>(c.Command);
        const std::type_info* out = nullptr;
        const std::type_info* in = nullptr;
        // The visitor passes a tag whose type member is the frame type; the lambda only records
        // it, so a direction with no frame for the code leaves its pointer null.
        VisitLoginFrameType<TFrameDirection::Out>(code, [&](auto t) { out = &typeid(typename decltype(t)::type); });
        VisitLoginFrameType<TFrameDirection::In>(code, [&](auto t) { in = &typeid(typename decltype(t)::type); });
        const std::type_info* expected = c.Direction == TFrameDirection::Out ? out : in;
        const std::type_info* other = c.Direction == TFrameDirection::Out ? in : out;
        ASSERT_NE(expected, nullptr) << code;
        EXPECT_EQ(*expected, c.Type) << code;
        EXPECT_EQ(other, nullptr) << code;
    }
    // Room codes are not login frames.
    EXPECT_FALSE(VisitLoginFrameType<TFrameDirection::Out>(0x1142, [](auto) {}));
}

}  // namespace
