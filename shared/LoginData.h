// Frames of the login exchange (version query, login) and of the bank
// exchange. They travel over the same transport as the room protocol and carry
// the same marker, but they are not room commands: the hall and the bank window
// speak them to the login server, and the reference server answers them.
//
// Every struct is the exact frame: packed, little-endian, each size and offset
// checked below. Client frames have an exact length; server frames are read
// when they are at least as long as their fixed part (extra bytes are not read).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/ChatData.h"

constexpr uint32_t LoginMagic = 5049;  // the room protocol's marker

enum class TLoginCommand : uint32_t {
    VersionQuery = 4374,
    VersionReply = 4375,
    LoginRequest = 4386,
    LoginReply = 4387,
    BankRequest = 4523,
    BankReply = 4524,
};

enum class TLoginFrameDirection : uint8_t {
    Out,  // client to server: exact length, marker checked
    In,   // server to client: at least the fixed part
};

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
    static constexpr TLoginFrameDirection Direction = TLoginFrameDirection::Dir;

#pragma pack(push, 1)

struct TLoginFrameHeader {
    uint32_t Magic;
    uint32_t Command;
};

// Sent right after connecting. It has no room-protocol request header.
struct TVersionQueryFrame {
    SOLVANE_LOGIN_FRAME(VersionQuery, Out)
    TLoginFrameHeader Frame;
    uint32_t ServerIp;      // the login server connected to, first octet at the lowest address
    uint16_t ServerPort;
    uint32_t MemberNumber;  // the account box as a number, 0 when it is not one
};

struct TVersionReplyFrame {
    SOLVANE_LOGIN_FRAME(VersionReply, In)
    TLoginFrameHeader Frame;
    uint8_t Reserved8[10];
    uint32_t Stored;           // kept by the client, not used
    uint8_t Reserved22[4];
    uint32_t RequiredVersion;  // a<<24 | b<<16 | c<<8 | d
};

struct TLoginRequestFrame {
    SOLVANE_LOGIN_FRAME(LoginRequest, Out)
    TLoginFrameHeader Frame;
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
    TLoginFrameHeader Frame;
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
    TLoginFrameHeader Frame;
    uint8_t Zero8[12];
    uint32_t UserId;
    TShortString<33> PasswordDigest;
    uint16_t Operation;  // TBankOperation
    int32_t Amount;
};

struct TBankReplyFrame {
    SOLVANE_LOGIN_FRAME(BankReply, In)
    TLoginFrameHeader Frame;
    uint8_t Reserved8[16];
    TShortString<100> Text;  // empty on success
    int32_t CarriedCoins;
    int32_t BankCoins;
};

#pragma pack(pop)

#undef SOLVANE_LOGIN_FRAME

static_assert(sizeof(TLoginFrameHeader) == 8);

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
inline uint32_t LoginFrameCode(const uint8_t* data, std::size_t len)
{
    if (!data || len < sizeof(TLoginFrameHeader)) return 0;
    uint32_t code;
    std::memcpy(&code, data + 4, sizeof code);
    return code;
}

// The frame as its record, or nullptr when it is not one. A client frame must
// have T's exact size and the marker; a server frame at least T's size. The
// command must be T's. The frame is copied out, so the buffer's alignment and
// lifetime do not matter.
template <class T>
bool ReadLoginFrame(const uint8_t* data, std::size_t len, T& out)
{
    if (LoginFrameCode(data, len) != static_cast<uint32_t>(T::Command)) return false;
    if constexpr (T::Direction == TLoginFrameDirection::Out) {
        if (len != sizeof(T)) return false;
        uint32_t magic;
        std::memcpy(&magic, data, sizeof magic);
        if (magic != LoginMagic) return false;
    } else {
        if (len < sizeof(T)) return false;
    }
    std::memcpy(&out, data, sizeof(T));
    return true;
}

// ---------------------------------------------------------------- writing

// A zero-filled frame of type T with its marker and command set.
template <class T>
T NewLoginFrame()
{
    T f;
    std::memset(&f, 0, sizeof f);
    f.Frame.Magic = LoginMagic;
    f.Frame.Command = static_cast<uint32_t>(T::Command);
    return f;
}

template <class T>
std::vector<uint8_t> LoginFrameBytes(const T& f)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&f);
    return {p, p + sizeof(T)};
}

inline std::vector<uint8_t> BuildVersionQuery(uint32_t serverIp, uint16_t serverPort, uint32_t memberNumber)
{
    auto f = NewLoginFrame<TVersionQueryFrame>();
    f.ServerIp = serverIp;
    f.ServerPort = serverPort;
    f.MemberNumber = memberNumber;
    return LoginFrameBytes(f);
}

// kind ByName: accountName is cut to 31 bytes and memberNumber should be 0;
// kind ByNumber: the name should be empty. Texts longer than their field are cut.
inline std::vector<uint8_t> BuildLoginRequest(TLoginKind kind, uint32_t memberNumber, std::string_view accountName,
                                              uint32_t tick, std::string_view passwordDigest,
                                              std::string_view password, std::string_view macAddress)
{
    auto f = NewLoginFrame<TLoginRequestFrame>();
    f.Kind = static_cast<uint16_t>(kind);
    f.MemberNumber = memberNumber;
    f.AccountName.Assign(accountName);
    f.Tick = tick;
    f.PasswordDigest.Assign(passwordDigest);
    f.Password.Assign(password);
    f.MacAddress.Assign(macAddress);
    return LoginFrameBytes(f);
}

inline std::vector<uint8_t> BuildBankRequest(uint32_t userId, std::string_view passwordDigest,
                                             TBankOperation operation, int32_t amount)
{
    auto f = NewLoginFrame<TBankRequestFrame>();
    f.UserId = userId;
    f.PasswordDigest.Assign(passwordDigest);
    f.Operation = static_cast<uint16_t>(operation);
    f.Amount = amount;
    return LoginFrameBytes(f);
}

// Server side.
inline std::vector<uint8_t> BuildVersionReply(uint32_t stored, uint32_t requiredVersion)
{
    auto f = NewLoginFrame<TVersionReplyFrame>();
    f.Stored = stored;
    f.RequiredVersion = requiredVersion;
    return LoginFrameBytes(f);
}

// A refused sign-in: only the error text is set.
inline std::vector<uint8_t> BuildLoginRefusal(std::string_view errorText)
{
    auto f = NewLoginFrame<TLoginReplyFrame>();
    f.ErrorText.Assign(errorText);
    return LoginFrameBytes(f);
}

inline std::vector<uint8_t> BuildBankReply(std::string_view text, int32_t carriedCoins, int32_t bankCoins)
{
    auto f = NewLoginFrame<TBankReplyFrame>();
    f.Text.Assign(text);
    f.CarriedCoins = carriedCoins;
    f.BankCoins = bankCoins;
    return LoginFrameBytes(f);
}

// The version as the exchange carries it: a<<24 | b<<16 | c<<8 | d.
constexpr uint32_t PackVersion(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return a * (1u << 24) + b * (1u << 16) + c * (1u << 8) + d;
}
