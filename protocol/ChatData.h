// Records of the room protocol. They are the bytes on the wire, the engine's
// in-memory state and what the room window reads through the engine, so their
// layouts are fixed: packed, little-endian, checked below field by field.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Fixed-layout records shared by the wire, the engine's memory and the room window, built from two
// text-field templates. TShortString holds a length byte and then its text, and TZString a
// NUL-terminated area; each copies in through Assign and reads out through View as a string_view
// over its own bytes, clamped so that a bad length or a missing NUL never reads past the field.
// The session, room and user records and the banner, castle and cheque blocks are embedded whole
// in frames, so the asserts that pin their sizes and offsets also pin those frames. This assert
// stops the build on a big-endian target, where the integer fields would not match the wire bytes.
static_assert(std::endian::native == std::endian::little, "records are little-endian in memory");

#pragma pack(push, 1)

// str[N]: a length byte (0..N) and up to N bytes of GBK text.
template <std::size_t N>
struct TShortString {
    // View clamps this to N, so a wire value of 200 in a str[31] reads as 31 bytes.
    uint8_t Length;
    // Holds no terminator; bytes past Length keep their earlier contents, since Assign copies only
    // n bytes and clears nothing.
    char Text[N];

    // The whole field takes N + 1 bytes, so a str[31] advances an offset by 32 and a str[33] by
    // 34.
    static constexpr std::size_t Capacity = N;

    // Cuts the text to its first N bytes (even inside a double-byte character).
    void Assign(std::string_view s)
    {
        // A 40-byte input into a str[31] stores 31 bytes; an empty view sets Length to 0 and
        // leaves Text untouched.
        std::size_t n = s.size() < N ? s.size() : N;
        Length = static_cast<uint8_t>(n);
        if (n) std::memcpy(Text, s.data(), n);
    }
    // The whole text as the length byte says (clamped to the field).
    std::string_view View() const { return {Text, Length <= N ? Length : N}; }
};

// zstr[N]: NUL-terminated text in a fixed area of N bytes.
template <std::size_t N>
struct TZString {
    char Text[N];

    // Clears the area and copies at most N - 1 bytes, so a NUL always follows.
    void Assign(std::string_view s)
    {
        // For N = 501, an input of 501 bytes or more stores 500, which keeps the last byte for the
        // terminator.
        std::size_t n = s.size() < N ? s.size() : N - 1;
        // Zeroing the whole area first makes every byte after the text NUL, not only the next one.
        std::memset(Text, 0, N);
        if (n) std::memcpy(Text, s.data(), n);
    }

    std::string_view View() const
    {
        // Searches only the N bytes of the field; an area with no NUL yields all N bytes.
        const void* nul = std::memchr(Text, 0, N);
        return {Text, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - Text) : N};
    }
};

// 168 bytes, embedded at offset 267 of TEnterRoomReplyFrame, so any change here also moves that
// frame.
struct TSessionRecord {
    uint32_t UserId;
    TShortString<31> Name;
    TShortString<33> EntryKey;
    uint8_t Reserved70[34];
    int16_t Face;
    int32_t Points;
    int32_t Coins;
    int16_t Role;
    int16_t VipLevel;
    uint8_t Reserved118[2];
    uint32_t RouteId;
    uint16_t RouteSub;
    uint8_t Reserved126[6];
    uint32_t MediaIp1;
    uint32_t MediaIp2;
    uint16_t MediaPort;
    int16_t MicType;
    int16_t MicIndex;
    uint8_t Reserved146;
    uint8_t ChatBanned;
    uint32_t SessionToken;
    uint32_t LastKeepAliveSent;
    uint32_t LastKeepAliveAnswer;
    uint32_t SignInTick;
    uint32_t LastGiftRequest;
};

// 136 bytes, carried whole by TRoomSettingsUpdateFrame, TEnterRoomReplyFrame and
// TRoomInfoChangedFrame, so its layout is part of all three.
struct TRoomRecord {
    uint32_t RoomId;
    TShortString<50> RoomName;
    // Sits at 55, right after the 51-byte RoomName, so this id and the four after it are not
    // 4-byte aligned; copy them out by value rather than taking their address.
    uint32_t OwnerId;
    uint32_t OwnerId2;
    uint32_t OwnerId3;
    uint32_t OwnerId4;
    uint32_t OwnerId5;
    uint8_t HasPassword;
    TShortString<33> Password;
    uint8_t Reserved110[6];
    uint32_t GiftDisplayInterval;
    uint8_t Reserved120;
    uint8_t AllowDice;
    uint8_t FreePublicMic;
    uint8_t FreePrivateMic;
    uint8_t RoomClosed;
    uint8_t ColorWords;
    uint8_t AllowPublicChat;
    uint8_t AllowPrivateChat;
    uint8_t AllowTempNotices;
    uint8_t ShowEntrances;
    uint8_t Reserved130[6];
};

constexpr int RoomTextCount = 4;
constexpr std::size_t RoomTextSize = 501;
// Four zstr[501] areas back to back make 2004 bytes; each text keeps at most 500 bytes plus its
// NUL.
struct TRoomTexts {
    TZString<RoomTextSize> Texts[RoomTextCount];  // welcome, periodic message, two standing notices
};

// 55 bytes, the size of each record in a RoomUserList tail and of the record in UserEntered.
struct TUserRecord {
    uint32_t UserId;
    TShortString<31> Name;
    uint16_t Face;
    uint16_t Reserved38;
    int16_t MicType;
    uint16_t Role;
    uint16_t VipLevel;
    uint16_t WeekStar;
    uint8_t Attribute;
    uint8_t Hidden;
    uint8_t ChatBanned;
    int32_t Seal;
};

// 62 bytes, the size of each entry in MicList and MicListUpdate tails.
struct TMicEntry {
    uint32_t UserId;
    TShortString<31> Name;
    uint8_t Reserved36[2];
    int16_t MicType;
    uint8_t Reserved40[2];
    int16_t MicIndex;
    uint32_t MediaIp1;
    uint32_t MediaIp2;
    uint16_t MediaPort;
    uint8_t Reserved54[8];
};

// 153 bytes, found at offset 38 of TRoomStateFrame and at 30 of TGiftBannerFrame; EventTime is an
// 8-byte double at the odd offset 101.
struct TGiftBannerBlock {
    uint32_t SenderId;
    TShortString<31> SenderName;
    uint32_t ReceiverId;
    TShortString<31> ReceiverName;
    uint32_t GiftId;
    uint32_t Count;
    TShortString<20> GiftName;
    double EventTime;
    TShortString<40> Message;
    uint16_t PartnerCode;
    uint8_t PartnerFlag;
};

// 84 bytes, found at 191 in TRoomStateFrame and at 30 in TCastleChangedFrame.
struct TCastleBlock {
    int32_t LordId;
    TShortString<31> LordName;
    int32_t QueenId;
    TShortString<31> QueenName;
    double StartTime;
    int32_t CavalryCount;
};

// 84 bytes, found at 279 in TRoomStateFrame and at 24 in TChequeFrame; an Amount of 5 stands for
// 50,000.
struct TChequeBlock {
    int16_t Kind;
    int16_t Amount;  // units of ten thousand
    int32_t SenderId;
    TShortString<31> SenderName;
    int32_t ReceiverId;
    TShortString<31> ReceiverName;
    double EventTime;
};

#pragma pack(pop)

// Sizes and offsets are part of the wire format and of the engine's boundary.
static_assert(sizeof(TSessionRecord) == 168);
// Each string field moves the offset on by N + 1: Name at 4 plus 32 gives EntryKey at 36, and 36
// plus 34 gives the reserved run at 70, which then fills up to Face at 104.
static_assert(offsetof(TSessionRecord, Name) == 4);
static_assert(offsetof(TSessionRecord, EntryKey) == 36);
static_assert(offsetof(TSessionRecord, Face) == 104);
static_assert(offsetof(TSessionRecord, Points) == 106);
static_assert(offsetof(TSessionRecord, Coins) == 110);
static_assert(offsetof(TSessionRecord, Role) == 114);
static_assert(offsetof(TSessionRecord, VipLevel) == 116);
static_assert(offsetof(TSessionRecord, RouteId) == 120);
static_assert(offsetof(TSessionRecord, RouteSub) == 124);
static_assert(offsetof(TSessionRecord, MediaIp1) == 132);
static_assert(offsetof(TSessionRecord, MediaIp2) == 136);
static_assert(offsetof(TSessionRecord, MediaPort) == 140);
static_assert(offsetof(TSessionRecord, MicType) == 142);
static_assert(offsetof(TSessionRecord, MicIndex) == 144);
static_assert(offsetof(TSessionRecord, ChatBanned) == 147);
static_assert(offsetof(TSessionRecord, SessionToken) == 148);
static_assert(offsetof(TSessionRecord, LastKeepAliveSent) == 152);
static_assert(offsetof(TSessionRecord, LastKeepAliveAnswer) == 156);
static_assert(offsetof(TSessionRecord, SignInTick) == 160);
static_assert(offsetof(TSessionRecord, LastGiftRequest) == 164);

// RoomName at 4 plus 51 puts OwnerId at 55, and the five ids end at 75, where the HasPassword byte
// sits.
static_assert(sizeof(TRoomRecord) == 136);
static_assert(offsetof(TRoomRecord, RoomName) == 4);
static_assert(offsetof(TRoomRecord, OwnerId) == 55);
static_assert(offsetof(TRoomRecord, OwnerId2) == 59);
static_assert(offsetof(TRoomRecord, OwnerId3) == 63);
static_assert(offsetof(TRoomRecord, OwnerId4) == 67);
static_assert(offsetof(TRoomRecord, OwnerId5) == 71);
static_assert(offsetof(TRoomRecord, HasPassword) == 75);
static_assert(offsetof(TRoomRecord, Password) == 76);
static_assert(offsetof(TRoomRecord, GiftDisplayInterval) == 116);
static_assert(offsetof(TRoomRecord, AllowDice) == 121);
static_assert(offsetof(TRoomRecord, FreePublicMic) == 122);
static_assert(offsetof(TRoomRecord, FreePrivateMic) == 123);
static_assert(offsetof(TRoomRecord, RoomClosed) == 124);
static_assert(offsetof(TRoomRecord, ColorWords) == 125);
static_assert(offsetof(TRoomRecord, AllowPublicChat) == 126);
static_assert(offsetof(TRoomRecord, AllowPrivateChat) == 127);
static_assert(offsetof(TRoomRecord, AllowTempNotices) == 128);
static_assert(offsetof(TRoomRecord, ShowEntrances) == 129);
static_assert(offsetof(TRoomRecord, Reserved130) == 130);

static_assert(sizeof(TRoomTexts) == 2004);

// The str[31] Name ends at 36, and the one-byte flags end at 51, leaving Seal at bytes 51 to 54.
static_assert(sizeof(TUserRecord) == 55);
static_assert(offsetof(TUserRecord, Name) == 4);
static_assert(offsetof(TUserRecord, Face) == 36);
static_assert(offsetof(TUserRecord, MicType) == 40);
static_assert(offsetof(TUserRecord, Role) == 42);
static_assert(offsetof(TUserRecord, VipLevel) == 44);
static_assert(offsetof(TUserRecord, WeekStar) == 46);
static_assert(offsetof(TUserRecord, Attribute) == 48);
static_assert(offsetof(TUserRecord, Hidden) == 49);
static_assert(offsetof(TUserRecord, ChatBanned) == 50);
static_assert(offsetof(TUserRecord, Seal) == 51);

static_assert(sizeof(TMicEntry) == 62);
static_assert(offsetof(TMicEntry, MicType) == 38);
static_assert(offsetof(TMicEntry, MicIndex) == 42);
static_assert(offsetof(TMicEntry, MediaIp1) == 44);
static_assert(offsetof(TMicEntry, MediaIp2) == 48);
static_assert(offsetof(TMicEntry, MediaPort) == 52);

// Two id-and-name pairs of 36 bytes each bring GiftId to 72; GiftName at 80 plus its 21 bytes puts
// EventTime at 101.
static_assert(sizeof(TGiftBannerBlock) == 153);
static_assert(offsetof(TGiftBannerBlock, ReceiverId) == 36);
static_assert(offsetof(TGiftBannerBlock, ReceiverName) == 40);
static_assert(offsetof(TGiftBannerBlock, GiftId) == 72);
static_assert(offsetof(TGiftBannerBlock, Count) == 76);
static_assert(offsetof(TGiftBannerBlock, GiftName) == 80);
static_assert(offsetof(TGiftBannerBlock, EventTime) == 101);
static_assert(offsetof(TGiftBannerBlock, Message) == 109);
static_assert(offsetof(TGiftBannerBlock, PartnerCode) == 150);
static_assert(offsetof(TGiftBannerBlock, PartnerFlag) == 152);

static_assert(sizeof(TCastleBlock) == 84);
static_assert(offsetof(TCastleBlock, QueenId) == 36);
static_assert(offsetof(TCastleBlock, QueenName) == 40);
static_assert(offsetof(TCastleBlock, StartTime) == 72);
static_assert(offsetof(TCastleBlock, CavalryCount) == 80);

static_assert(sizeof(TChequeBlock) == 84);
static_assert(offsetof(TChequeBlock, SenderId) == 4);
static_assert(offsetof(TChequeBlock, SenderName) == 8);
static_assert(offsetof(TChequeBlock, ReceiverId) == 40);
static_assert(offsetof(TChequeBlock, ReceiverName) == 44);
static_assert(offsetof(TChequeBlock, EventTime) == 76);
