// Frames of the login exchange (version query, login) and of the bank
// exchange. They travel over the same transport as the room protocol and carry
// the same marker, but they are not room commands: the hall and the bank window
// speak them to the login server, and the reference server answers them. Their
// list has the form FrameList.h describes and goes through the same writer
// (TFrameWriter) and reader (CheckFrame, ReadFrame) as the room frames.
//
// Every struct is the exact frame: packed, little-endian, each size and offset
// checked below. Client frames have an exact length; server frames are read
// when they are at least as long as their fixed part (extra bytes are not read).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "protocol/ChatData.h"
#include "protocol/FrameList.h"
#include "protocol/FrameReader.h"
#include "protocol/FrameWriter.h"

#define SOLVANE_LOGIN_COMMANDS(X)                       \
    X(VersionQuery,  4374,  18,  -1, NoTail())          \
    X(VersionReply,  4375,  -1,  30, NoTail())          \
    X(LoginRequest,  4386, 153,  -1, NoTail())          \
    X(LoginReply,    4387,  -1, 648, NoTail())          \
    X(BankRequest,   4523,  64,  -1, NoTail())          \
    X(BankReply,     4524,  -1, 133, NoTail())

constexpr uint32_t LoginMagic = ChatMagic;  // the room protocol's marker

enum class TLoginCommand : uint32_t {
#define SOLVANE_ENUM_ITEM(Name, Code, Out, In, Tail) Name = Code,
    SOLVANE_LOGIN_COMMANDS(SOLVANE_ENUM_ITEM)
#undef SOLVANE_ENUM_ITEM
};

using TLoginCommandInfo = TCommandInfo<TLoginCommand>;

inline constexpr TLoginCommandInfo LoginCommands[] = {
#define SOLVANE_INFO_ITEM(Name, Code, Out, In, Tail) {TLoginCommand::Name, #Name, Out, In, Tail},
    SOLVANE_LOGIN_COMMANDS(SOLVANE_INFO_ITEM)
#undef SOLVANE_INFO_ITEM
};

template <>
struct TCommandList<TLoginCommand> {
    static constexpr const auto& Rows = LoginCommands;
};
static_assert(frame_list_detail::SortedAndConsistent(LoginCommands), "login list must be sorted, one tail direction");

// Sign in by member number or by account name.
enum class TLoginKind : uint16_t {
    ByNumber = 0,
    ByName = 1,
};

enum class TBankOperation : uint16_t {
    Deposit = 0,
    Withdraw = 1,
    Query = 2,
};

constexpr int LoginRoomServerCount = 20;

#define SOLVANE_LOGIN_FRAME(Cmd, Dir)                                        \
    static constexpr TLoginCommand Command = TLoginCommand::Cmd;             \
    static constexpr TFrameDirection Direction = TFrameDirection::Dir;

#pragma pack(push, 1)

// Sent right after connecting. It has no room-protocol request header.
struct TVersionQueryFrame {
    SOLVANE_LOGIN_FRAME(VersionQuery, Out)
    TFrameHeader Frame;
    uint32_t ServerIp;      // the login server connected to, first octet at the lowest address
    uint16_t ServerPort;
    uint32_t MemberNumber;  // the account box as a number, 0 when it is not one
};

struct TVersionReplyFrame {
    SOLVANE_LOGIN_FRAME(VersionReply, In)
    TFrameHeader Frame;
    uint8_t Reserved8[10];
    uint32_t Stored;           // kept by the client, not used
    uint8_t Reserved22[4];
    uint32_t RequiredVersion;  // a<<24 | b<<16 | c<<8 | d
};

struct TLoginRequestFrame {
    SOLVANE_LOGIN_FRAME(LoginRequest, Out)
    TFrameHeader Frame;
    uint32_t Zero8;
    uint16_t Zero12;
    uint8_t Zero14[6];
    uint32_t UserId;  // 0: no user id yet
    uint16_t Kind;    // TLoginKind
    uint32_t MemberNumber;  // 0 when signing in by name
    TShortString<31> AccountName;  // empty when signing in by number
    uint32_t Tick;
    TShortString<33> PasswordDigest;  // MD5, 32 lower-case hex digits
    TShortString<33> Password;
    TShortString<18> MacAddress;
};

struct TLoginReplyFrame {
    SOLVANE_LOGIN_FRAME(LoginReply, In)
    TFrameHeader Frame;
    uint8_t Reserved8[12];
    uint32_t MemberNumber;
    TShortString<151> ErrorText;  // empty on success
    TShortString<31> Nickname;
    int16_t Face;
    uint8_t Reserved210[2];
    int32_t Points;
    int32_t Coins;
    uint16_t Role;
    uint16_t VipLevel;
    uint16_t WeekStar;
    uint16_t Line;
    // Each empty or "address,line".
    TShortString<20> RoomServers[LoginRoomServerCount];
};

struct TBankRequestFrame {
    SOLVANE_LOGIN_FRAME(BankRequest, Out)
    TFrameHeader Frame;
    uint8_t Zero8[12];
    uint32_t UserId;
    TShortString<33> PasswordDigest;
    uint16_t Operation;  // TBankOperation
    int32_t Amount;
};

struct TBankReplyFrame {
    SOLVANE_LOGIN_FRAME(BankReply, In)
    TFrameHeader Frame;
    uint8_t Reserved8[16];
    TShortString<100> Text;  // empty on success
    int32_t CarriedCoins;
    int32_t BankCoins;
};

#pragma pack(pop)

#undef SOLVANE_LOGIN_FRAME

SOLVANE_REGISTER_FRAME(TVersionQueryFrame)
SOLVANE_REGISTER_FRAME(TVersionReplyFrame)
SOLVANE_REGISTER_FRAME(TLoginRequestFrame)
SOLVANE_REGISTER_FRAME(TLoginReplyFrame)
SOLVANE_REGISTER_FRAME(TBankRequestFrame)
SOLVANE_REGISTER_FRAME(TBankReplyFrame)

SOLVANE_DEFINE_FRAME_VISITOR(TLoginCommand, SOLVANE_LOGIN_COMMANDS)
SOLVANE_CHECK_FRAMES(TLoginCommand, SOLVANE_LOGIN_COMMANDS)

// Calls f(std::type_identity<T>{}) with the frame type of a login or bank code
// in direction D; false (and nothing called) for other codes.
template <TFrameDirection D, class F>
bool VisitLoginFrameType(uint32_t code, F&& f)
{
    return TFrameVisitor<TLoginCommand>::Visit<D>(code, std::forward<F>(f));
}

static_assert(sizeof(TVersionQueryFrame) == 18);
static_assert(offsetof(TVersionQueryFrame, ServerIp) == 8);
static_assert(offsetof(TVersionQueryFrame, ServerPort) == 12);
static_assert(offsetof(TVersionQueryFrame, MemberNumber) == 14);

static_assert(sizeof(TVersionReplyFrame) == 30);
static_assert(offsetof(TVersionReplyFrame, Stored) == 18);
static_assert(offsetof(TVersionReplyFrame, RequiredVersion) == 26);

static_assert(sizeof(TLoginRequestFrame) == 153);
static_assert(offsetof(TLoginRequestFrame, Zero8) == 8);
static_assert(offsetof(TLoginRequestFrame, Zero12) == 12);
static_assert(offsetof(TLoginRequestFrame, Zero14) == 14);
static_assert(offsetof(TLoginRequestFrame, UserId) == 20);
static_assert(offsetof(TLoginRequestFrame, Kind) == 24);
static_assert(offsetof(TLoginRequestFrame, MemberNumber) == 26);
static_assert(offsetof(TLoginRequestFrame, AccountName) == 30);
static_assert(offsetof(TLoginRequestFrame, Tick) == 62);
static_assert(offsetof(TLoginRequestFrame, PasswordDigest) == 66);
static_assert(offsetof(TLoginRequestFrame, Password) == 100);
static_assert(offsetof(TLoginRequestFrame, MacAddress) == 134);

static_assert(sizeof(TLoginReplyFrame) == 648);
static_assert(offsetof(TLoginReplyFrame, MemberNumber) == 20);
static_assert(offsetof(TLoginReplyFrame, ErrorText) == 24);
static_assert(offsetof(TLoginReplyFrame, Nickname) == 176);
static_assert(offsetof(TLoginReplyFrame, Face) == 208);
static_assert(offsetof(TLoginReplyFrame, Points) == 212);
static_assert(offsetof(TLoginReplyFrame, Coins) == 216);
static_assert(offsetof(TLoginReplyFrame, Role) == 220);
static_assert(offsetof(TLoginReplyFrame, VipLevel) == 222);
static_assert(offsetof(TLoginReplyFrame, WeekStar) == 224);
static_assert(offsetof(TLoginReplyFrame, Line) == 226);
static_assert(offsetof(TLoginReplyFrame, RoomServers) == 228);
static_assert(sizeof(TShortString<20>) == 21);

static_assert(sizeof(TBankRequestFrame) == 64);
static_assert(offsetof(TBankRequestFrame, UserId) == 20);
static_assert(offsetof(TBankRequestFrame, PasswordDigest) == 24);
static_assert(offsetof(TBankRequestFrame, Operation) == 58);
static_assert(offsetof(TBankRequestFrame, Amount) == 60);

static_assert(sizeof(TBankReplyFrame) == 133);
static_assert(offsetof(TBankReplyFrame, Text) == 24);
static_assert(offsetof(TBankReplyFrame, CarriedCoins) == 125);
static_assert(offsetof(TBankReplyFrame, BankCoins) == 129);

// ---------------------------------------------------------------- reading

// The command at offset 4; 0 for frames shorter than 8 bytes.
inline uint32_t LoginFrameCode(const uint8_t* data, std::size_t len) { return FrameCode(data, len); }

// The frame as its record, or false when it is not one. A client frame must
// have T's exact size and the marker; a server frame at least T's size. The
// command must be T's.
template <class T>
bool ReadLoginFrame(const uint8_t* data, std::size_t len, T& out)
{
    return ReadFrame(data, len, out);
}

// ---------------------------------------------------------------- writing

// A zero-filled frame of type T with its marker and command set.
template <class T>
T NewLoginFrame()
{
    return TFrameWriter<T>().Fields;
}

template <class T>
std::vector<uint8_t> LoginFrameBytes(const T& f)
{
    TFrameWriter<T> writer;
    writer.Fields = f;
    return writer.Bytes();
}

std::vector<uint8_t> BuildVersionQuery(uint32_t serverIp, uint16_t serverPort, uint32_t memberNumber);

// kind ByName: accountName is cut to 31 bytes and memberNumber should be 0;
// kind ByNumber: the name should be empty. Texts longer than their field are cut.
std::vector<uint8_t> BuildLoginRequest(TLoginKind kind, uint32_t memberNumber, std::string_view accountName,
                                       uint32_t tick, std::string_view passwordDigest, std::string_view password,
                                       std::string_view macAddress);

std::vector<uint8_t> BuildBankRequest(uint32_t userId, std::string_view passwordDigest, TBankOperation operation,
                                      int32_t amount);

// Server side.
std::vector<uint8_t> BuildVersionReply(uint32_t stored, uint32_t requiredVersion);

// A refused sign-in: only the error text is set.
std::vector<uint8_t> BuildLoginRefusal(std::string_view errorText);

std::vector<uint8_t> BuildBankReply(std::string_view text, int32_t carriedCoins, int32_t bankCoins);

// The version as the exchange carries it: a<<24 | b<<16 | c<<8 | d.
constexpr uint32_t PackVersion(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return a * (1u << 24) + b * (1u << 16) + c * (1u << 8) + d;
}
