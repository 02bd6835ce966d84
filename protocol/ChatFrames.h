// One packed struct per room-protocol frame and direction. Out frames are the
// ones the client sends, In frames the ones the server sends. A frame that ends
// in a variable tail (counted text, length-byte text, records) is described up
// to and including its count or length field; the tail follows in the buffer.
//
// Every size and offset is checked below, and every struct is checked against
// the command list (size, tail position, record size), so the list, the structs
// and the codec cannot drift apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "protocol/ChatCommand.h"
#include "protocol/ChatData.h"

// Lays out each room-protocol frame as a packed struct whose bytes are exactly the fixed part sent
// or received, starting with the 8-byte TFrameHeader. Every frame struct carries static Command
// and Direction constants from this macro or written out by hand; static members take no storage,
// so sizeof equals the fixed part, and any counted text or records begin right at sizeof. When two
// commands share one layout, the struct is a template on the command with one alias per command.
// The registration list and the check macros tie each struct to the command list, VisitFrameType
// maps a code and direction to the matching type, and the asserts at the end fix every size and
// offset.
#define SOLVANE_FRAME_IDENTITY(Cmd, Dir)                          \
    static constexpr TChatCommand Command = TChatCommand::Cmd;    \
    static constexpr TFrameDirection Direction = TFrameDirection::Dir;

#pragma pack(push, 1)

// ---------------------------------------------------------------- headers

// Standard request header, bytes 0..27.
struct TStdRequestHeader {
    // Every frame begins with this 8-byte header, so the fields after it in each struct start at
    // offset 8.
    TFrameHeader Frame;
    // RouteId and RouteSub sit at 8 and 12, the same places where TRoomStateFrame carries its
    // RouteId and RouteSub; the six zero bytes then bring SessionToken to 20.
    uint32_t RouteId;
    uint16_t RouteSub;
    uint8_t Zero14[6];
    // Here the token comes before the user id; TRoomRequestHeader keeps these two in the other
    // order, with RoomId between them.
    uint32_t SessionToken;
    uint32_t UserId;
};

// Short request header, bytes 0..23: 8..19 zero, own user id at 20.
struct TShortRequestHeader {
    TFrameHeader Frame;
    // Twelve zero bytes fill 8 to 19 where route and token would go, so the frames on this header
    // that need the token carry it in their own body, as TChatBanFrame and TChequeSendFrame do at
    // 24.
    uint8_t Zero8[12];
    uint32_t UserId;
};

// Header of the two broadcast requests, bytes 0..31.
struct TRoomRequestHeader {
    TFrameHeader Frame;
    uint32_t RouteId;
    uint16_t RouteSub;
    uint8_t Zero14[6];
    // UserId sits at 20 and SessionToken at 28, while the standard header has the token at 20 and
    // the user at 24, so the two headers must be filled field by field and not copied into each
    // other.
    uint32_t UserId;
    uint32_t RoomId;
    uint32_t SessionToken;
};

// ---------------------------------------------------------------- client to server

struct TKeepAliveFrame {
    // Header only, 28 bytes; the frame carries just routing and identity.
    SOLVANE_FRAME_IDENTITY(KeepAlive, Out)
    TStdRequestHeader Head;
};

// Strings of 34, 32 and 34 bytes from offset 28 put Face at 128, for 130 bytes in all.
struct TModifyProfileFrame {
    SOLVANE_FRAME_IDENTITY(ModifyProfile, Out)
    TStdRequestHeader Head;
    TShortString<33> PasswordDigest;
    TShortString<31> NewName;
    TShortString<33> NewPasswordDigest;  // empty when the password stays
    uint16_t Face;
};

struct TManageUserFrame {
    SOLVANE_FRAME_IDENTITY(ManageUser, Out)
    TStdRequestHeader Head;
    uint8_t Kind;  // 1 kick, 2 kick + black-list, 3 kick + IP black-list, 4 black-list
    // Sits at 29, one byte past Kind, so it is unaligned.
    uint32_t TargetId;
};

// The fixed part is 70 bytes and the text follows at 70, with TextLength giving its byte count; a
// 12-byte line therefore makes an 82-byte frame.
struct TChatSendFrame {
    SOLVANE_FRAME_IDENTITY(ChatSend, Out)
    TStdRequestHeader Head;
    uint32_t TargetId;
    TShortString<31> TargetName;
    // Private and AutoReply take one byte each, at 64 and 65, which pushes TextLength to 66.
    uint8_t Private;
    uint8_t AutoReply;
    uint32_t TextLength;  // the text follows
};

struct TAddTempAdminFrame {
    // TargetId alone at 28 makes 32 bytes; TRemoveTempAdminFrame has the same shape under its own
    // command.
    SOLVANE_FRAME_IDENTITY(AddTempAdmin, Out)
    TStdRequestHeader Head;
    uint32_t TargetId;
};

// No standard header: 16 zero bytes stand where route and token would be, yet UserId still lands
// at 24, as it does in TStdRequestHeader.
struct TEnterRoomFrame {
    SOLVANE_FRAME_IDENTITY(EnterRoom, Out)
    TFrameHeader Frame;
    uint8_t Zero8[16];  // no session yet
    uint32_t UserId;
    TShortString<33> PasswordDigest;
    // The str[18] takes 19 bytes, from 62 to 80, so the zero run begins at 81.
    TShortString<18> MacAddress;
    uint8_t Zero81[4];
    uint32_t RoomId;
    TShortString<33> RoomPassword;
    // Camera and Hidden are the last two bytes, 123 and 124, of the 125-byte frame.
    uint8_t Camera;
    uint8_t Hidden;
};

struct TEnterRoomAckFrame {
    // The str[33] EntryKey fills bytes 28 to 61, for 62 bytes in all.
    SOLVANE_FRAME_IDENTITY(EnterRoomAck, Out)
    TStdRequestHeader Head;
    TShortString<33> EntryKey;
};

struct TLeaveRoomFrame {
    SOLVANE_FRAME_IDENTITY(LeaveRoom, Out)
    TStdRequestHeader Head;
    uint32_t RoomId;
};

// Followed by the message and 23 zero bytes.
struct TGiftSendFrame {
    // The fixed part is 47 bytes, so a 10-byte message gives 47 + 10 + 23 = 80 bytes on the wire.
    SOLVANE_FRAME_IDENTITY(GiftSend, Out)
    TStdRequestHeader Head;
    uint32_t ReceiverId;
    uint32_t GiftId;
    uint32_t Count;
    uint16_t One;  // always 1
    uint8_t WorldProp;
    // Lands at 43, after the two-byte One and the one-byte WorldProp, so it is unaligned.
    uint32_t TextLength;
};

struct TExchangePointsFrame {
    SOLVANE_FRAME_IDENTITY(ExchangePoints, Out)
    TStdRequestHeader Head;
    // Even when empty it occupies all 34 bytes, which keeps Amount at 62.
    TShortString<33> Empty;  // always empty
    uint32_t Amount;
};

struct TVideoRequestOutFrame {
    // Shares its command code with TVideoRequestInFrame; only the Direction constant tells the two
    // apart, and VisitFrameType picks one by its D argument.
    SOLVANE_FRAME_IDENTITY(VideoRequest, Out)
    TStdRequestHeader Head;
    uint8_t Zero28[4];
    TShortString<31> OwnName;
    uint32_t HostId;  // whose private mic the client wants to watch
};

struct TVideoAnswerOutFrame {
    // From offset 20 on it lines up byte for byte with TVideoAnswerInFrame: a name at 24, an id at
    // 56, MicType at 60, the endpoint from 62 to 71 and the flag at 72, 73 bytes in both.
    SOLVANE_FRAME_IDENTITY(VideoAnswer, Out)
    TShortRequestHeader Head;
    TShortString<31> OwnName;
    uint32_t RequesterId;
    int16_t MicType;
    uint32_t MediaIp1;
    uint32_t MediaIp2;
    uint16_t MediaPort;
    uint8_t Accept;
};

struct TRoomSettingsUpdateFrame {
    // Embeds a full TRoomRecord at 28, so its 136 bytes plus the header make 164, and any change
    // to the record resizes this frame.
    SOLVANE_FRAME_IDENTITY(RoomSettingsUpdate, Out)
    TStdRequestHeader Head;
    TRoomRecord Room;
};

// Standard header with the session token left zero.
struct TAddAdminFrame {
    // One at 28 pushes TargetId to 30, two bytes later than in TAddTempAdminFrame.
    SOLVANE_FRAME_IDENTITY(AddAdmin, Out)
    TStdRequestHeader Head;
    uint16_t One;  // always 1
    uint32_t TargetId;
};

struct TRemoveTempAdminFrame {
    SOLVANE_FRAME_IDENTITY(RemoveTempAdmin, Out)
    TStdRequestHeader Head;
    uint32_t TargetId;
};

struct TLoudspeakerSendFrame {
    // Uses the 32-byte room header; the message is a str[250] of 251 bytes at 74, followed by two
    // zero bytes that bring the frame to 327.
    SOLVANE_FRAME_IDENTITY(LoudspeakerSend, Out)
    TRoomRequestHeader Head;
    uint8_t Zero32[6];
    uint16_t One;  // always 1
    int16_t Kind;
    TShortString<31> OwnName;
    TShortString<250> Message;
    uint8_t Zero325[2];
};

struct TSystemMessageSendFrame {
    // Room header plus a str[250]: 32 + 251 = 283 bytes, with no other field.
    SOLVANE_FRAME_IDENTITY(SystemMessageSend, Out)
    TRoomRequestHeader Head;
    TShortString<250> Message;
};

struct TMicRequestFrame {
    // Adds only a two-byte MicType at 28, giving 30 bytes.
    SOLVANE_FRAME_IDENTITY(MicRequest, Out)
    TStdRequestHeader Head;
    int16_t MicType;
};

struct TMicRemoveFrame {
    // The own name fills 28 to 59 and TargetId sits at 60, giving 64 bytes.
    SOLVANE_FRAME_IDENTITY(MicRemove, Out)
    TStdRequestHeader Head;
    TShortString<31> OwnName;
    uint32_t TargetId;
};

struct TMicLeaveFrame {
    // Header only, 28 bytes, the same shape as TKeepAliveFrame.
    SOLVANE_FRAME_IDENTITY(MicLeave, Out)
    TStdRequestHeader Head;
};

struct TMicInviteFrame {
    // MicType at 64 follows the name and target, giving 66 bytes.
    SOLVANE_FRAME_IDENTITY(MicInvite, Out)
    TStdRequestHeader Head;
    TShortString<31> OwnName;
    uint32_t TargetId;
    int16_t MicType;
};

struct TRoomNoticeSendFrame {
    // Four zero bytes put the name at 32 and TextLength at 64; the text starts at 68.
    SOLVANE_FRAME_IDENTITY(RoomNoticeSend, Out)
    TStdRequestHeader Head;
    uint8_t Zero28[4];
    TShortString<31> OwnName;
    uint32_t TextLength;
};

struct TChatBanFrame {
    // Short header, then the token at 24, since this header's zero bytes hold no token; DurationMs
    // at 36 and the Ban byte at 40 close a 41-byte frame.
    SOLVANE_FRAME_IDENTITY(ChatBan, Out)
    TShortRequestHeader Head;
    uint32_t SessionToken;
    uint32_t TargetId;
    uint32_t Kind;
    uint32_t DurationMs;
    uint8_t Ban;  // 1 ban, 0 lift
};

struct TDiceThrowFrame {
    // A two-byte Kind after the short header, giving 26 bytes.
    SOLVANE_FRAME_IDENTITY(DiceThrow, Out)
    TShortRequestHeader Head;
    uint16_t Kind;
};

struct TFavouriteAddFrame {
    // RoomId at 24, straight after the short header, giving 28 bytes.
    SOLVANE_FRAME_IDENTITY(FavouriteAdd, Out)
    TShortRequestHeader Head;
    uint32_t RoomId;
};

struct TUserInfoQueryFrame {
    // A layout of its own: 12 zero bytes, then RoomId, UserId, SessionToken and TargetId at 20,
    // 24, 28 and 32, an order that matches neither request header.
    SOLVANE_FRAME_IDENTITY(UserInfoQuery, Out)
    TFrameHeader Frame;
    uint8_t Zero8[12];
    uint32_t RoomId;
    uint32_t UserId;
    uint32_t SessionToken;
    uint32_t TargetId;
};

struct TPrivateViewerLeaveOutFrame {
    // Short header plus HostId at 24; the In frame with the same code carries a ViewerId at 20
    // instead.
    SOLVANE_FRAME_IDENTITY(PrivateViewerLeave, Out)
    TShortRequestHeader Head;
    uint32_t HostId;
};

struct TPrivateViewerDropOutFrame {
    // The own name fills 24 to 55 and ViewerId sits at 56, giving 60 bytes.
    SOLVANE_FRAME_IDENTITY(PrivateViewerDrop, Out)
    TShortRequestHeader Head;
    TShortString<31> OwnName;
    uint32_t ViewerId;
};

struct TRoomTextUpdateFrame {
    // Index at 32 is a two-byte value, so TextLength sits at 34 and the text starts at 38.
    SOLVANE_FRAME_IDENTITY(RoomTextUpdate, Out)
    TStdRequestHeader Head;
    uint8_t Zero28[4];
    int16_t Index;
    uint32_t TextLength;
};

struct TSealPutFrame {
    // Shares its first 100 bytes with TSealClearFrame; it adds the four-byte Seal at 100 and two
    // zero bytes, for 106 in all.
    SOLVANE_FRAME_IDENTITY(SealPut, Out)
    TShortRequestHeader Head;
    TShortString<31> OwnName;
    uint32_t RoomId;
    uint32_t SessionToken;
    uint32_t TargetId;
    TShortString<31> TargetName;
    uint32_t Seal;
    uint8_t Zero104[2];
};

struct TSealClearFrame {
    // Same prefix as TSealPutFrame; four zero bytes at 100 stand where the put frame has its Seal,
    // giving 104.
    SOLVANE_FRAME_IDENTITY(SealClear, Out)
    TShortRequestHeader Head;
    TShortString<31> OwnName;
    uint32_t RoomId;
    uint32_t SessionToken;
    uint32_t TargetId;
    TShortString<31> TargetName;
    uint8_t Zero100[4];
};

struct TUserIpQueryFrame {
    // Token at 20 before UserId at 24, the standard-header order, but after 12 zero bytes instead
    // of route fields.
    SOLVANE_FRAME_IDENTITY(UserIpQuery, Out)
    TFrameHeader Frame;
    uint8_t Zero8[12];
    uint32_t SessionToken;
    uint32_t UserId;
    uint32_t TargetId;
};

struct TChequeSendFrame {
    // Short header, then token and room at 24 and 28; Kind and Amount take two bytes each, so the
    // own name starts at 36 and the receiver's id at 68.
    SOLVANE_FRAME_IDENTITY(ChequeSend, Out)
    TShortRequestHeader Head;
    uint32_t SessionToken;
    uint32_t RoomId;
    int16_t Kind;
    int16_t Amount;  // units of ten thousand
    TShortString<31> OwnName;
    uint32_t ReceiverId;
    TShortString<31> ReceiverName;
};

struct TWindowShakeOutFrame {
    // Ends in 32 zero bytes, from 60 to 91.
    SOLVANE_FRAME_IDENTITY(WindowShake, Out)
    TShortRequestHeader Head;
    TShortString<31> OwnName;
    uint32_t TargetId;
    uint8_t Zero60[32];
};

// ---------------------------------------------------------------- server to client
// UnreadN: bytes from offset N the client does not read.

struct TKeepAliveAckFrame {
    SOLVANE_FRAME_IDENTITY(KeepAliveAck, In)
    TFrameHeader Frame;
};

struct TModifyProfileResultFrame {
    // Refusal is a str[100] of 101 bytes at 24, which ends the frame at 125.
    SOLVANE_FRAME_IDENTITY(ModifyProfileResult, In)
    TFrameHeader Frame;
    uint8_t Unread8[16];
    TShortString<100> Refusal;  // empty: changed
};

struct TRoomStateFrame {
    // 363 bytes: a role, then the banner, castle and cheque blocks at 38, 191 and 279.
    SOLVANE_FRAME_IDENTITY(RoomState, In)
    TFrameHeader Frame;
    uint32_t RouteId;
    uint16_t RouteSub;
    // 18 unread bytes, 14 to 31, bring Role to 32.
    uint8_t Unread14[18];
    int16_t Role;
    int32_t BannerFlag;  // the blocks below count only when above 0
    TGiftBannerBlock Banner;
    TCastleBlock Castle;
    uint8_t Unread275[4];
    TChequeBlock Cheque;  // present when its sender id is above 0
};

struct TRoomAlertFrame {
    // Result at 24 and the one-byte Alert at 28 close 29 bytes; the two codes are read from
    // separate fields.
    SOLVANE_FRAME_IDENTITY(RoomAlert, In)
    TFrameHeader Frame;
    uint8_t Unread8[16];
    int32_t Result;  // 3 kick refused, 4 black-listing refused
    uint8_t Alert;   // 10 signed in elsewhere, 4 room closed
};

struct TUserKickedFrame {
    // Kind at 56 and TargetId at 57, then two unread bytes put TargetName at 63, for 95 bytes.
    SOLVANE_FRAME_IDENTITY(UserKicked, In)
    TFrameHeader Frame;
    uint8_t Unread8[12];
    uint32_t OperatorId;
    TShortString<31> OperatorName;
    uint8_t Kind;
    uint32_t TargetId;
    uint8_t Unread61[2];
    TShortString<31> TargetName;
};

struct TChatMessageFrame {
    // Sender and target pairs fill 20 to 91, the flags sit at 92 and 93, TextLength at 94, and the
    // text begins at 98.
    SOLVANE_FRAME_IDENTITY(ChatMessage, In)
    TFrameHeader Frame;
    uint8_t Unread8[12];
    uint32_t SenderId;
    TShortString<31> SenderName;
    uint32_t TargetId;
    TShortString<31> TargetName;
    uint8_t Private;
    uint8_t AutoReply;
    uint32_t TextLength;
};

// TempAdminAdded and TempAdminRemoved.
template <TChatCommand C>
struct TRoleChangeFrameT {
    // The command is a template argument, so TempAdminAdded and TempAdminRemoved share one layout
    // while each alias keeps its own Command constant.
    static constexpr TChatCommand Command = C;
    static constexpr TFrameDirection Direction = TFrameDirection::In;
    TFrameHeader Frame;
    uint8_t Unread8[12];
    uint32_t OperatorId;
    TShortString<31> OperatorName;
    uint32_t TargetId;
    TShortString<31> TargetName;
    // NewRole at 92 ends the 94-byte frame.
    uint16_t NewRole;
};
using TTempAdminAddedFrame = TRoleChangeFrameT<TChatCommand::TempAdminAdded>;
using TTempAdminRemovedFrame = TRoleChangeFrameT<TChatCommand::TempAdminRemoved>;

struct TEnterRoomReplyFrame {
    // Carries the session token at 20, then a whole TRoomRecord at 131 and a TSessionRecord at
    // 267, so a size change in either record changes this 435-byte frame.
    SOLVANE_FRAME_IDENTITY(EnterRoomReply, In)
    TFrameHeader Frame;
    uint8_t Unread8[12];
    uint32_t SessionToken;
    uint8_t Unread24[4];
    TShortString<100> Refusal;  // empty: signed in
    uint8_t Unread129[2];
    TRoomRecord Room;
    TSessionRecord Session;
};

struct TUserEnteredFrame {
    // One 55-byte TUserRecord at 28, after 20 unread bytes.
    SOLVANE_FRAME_IDENTITY(UserEntered, In)
    TFrameHeader Frame;
    uint8_t Unread8[20];
    TUserRecord User;
};

// Followed by Count TUserRecords.
struct TRoomUserListFrame {
    SOLVANE_FRAME_IDENTITY(RoomUserList, In)
    using TRecord = TUserRecord;
    TFrameHeader Frame;
    uint8_t Unread8[20];
    int32_t Count;
};

// MicList and MicListUpdate; followed by Count TMicEntries.
template <TChatCommand C>
struct TMicListFrameT {
    static constexpr TChatCommand Command = C;
    static constexpr TFrameDirection Direction = TFrameDirection::In;
    using TRecord = TMicEntry;
    TFrameHeader Frame;
    uint8_t Unread8[20];
    int32_t Count;
};
using TMicListFrame = TMicListFrameT<TChatCommand::MicList>;
using TMicListUpdateFrame = TMicListFrameT<TChatCommand::MicListUpdate>;

struct TUserLeftFrame {
    // Six unread bytes, 24 to 29, put Name at 30, for 62 bytes.
    SOLVANE_FRAME_IDENTITY(UserLeft, In)
    TFrameHeader Frame;
    uint8_t Unread8[12];
    uint32_t UserId;
    uint8_t Unread24[6];
    TShortString<31> Name;
};

struct TGiftErrorFrame {
    // ErrorCode at 24, then 40 unread bytes put SentCount at 68, for 70 bytes.
    SOLVANE_FRAME_IDENTITY(GiftError, In)
    TFrameHeader Frame;
    uint8_t Unread8[16];
    int32_t ErrorCode;
    uint8_t Unread28[40];
    int16_t SentCount;  // gifts actually sent (code 6)
};

struct TExchangeResultFrame {
    // Coins and Points follow the 101-byte Refusal at 125 and 129, both unaligned.
    SOLVANE_FRAME_IDENTITY(ExchangeResult, In)
    TFrameHeader Frame;
    uint8_t Unread8[16];
    TShortString<100> Refusal;  // empty: exchanged
    int32_t Coins;
    int32_t Points;
};

struct TVideoRequestInFrame {
    // Role and VipLevel take two bytes each, which puts RequesterName at 32 and ends the frame at
    // 64.
    SOLVANE_FRAME_IDENTITY(VideoRequest, In)
    TFrameHeader Frame;
    uint8_t Unread8[16];
    uint32_t RequesterId;
    int16_t Role;
    uint16_t VipLevel;
    TShortString<31> RequesterName;
};

struct TVideoAnswerInFrame {
    // Its body from offset 20 matches TVideoAnswerOutFrame, with the answerer's id and name where
    // the out frame has the sender's own.
    SOLVANE_FRAME_IDENTITY(VideoAnswer, In)
    TFrameHeader Frame;
    uint8_t Unread8[12];
    uint32_t AnswererId;
    TShortString<31> AnswererName;
    uint32_t RequesterId;  // the own user
    int16_t MicType;
    uint32_t MediaIp1;
    uint32_t MediaIp2;
    uint16_t MediaPort;
    uint8_t Accepted;
};

struct TRoomInfoChangedFrame {
    // A whole TRoomRecord at 20: 20 + 136 = 156 bytes.
    SOLVANE_FRAME_IDENTITY(RoomInfoChanged, In)
    TFrameHeader Frame;
    uint8_t Unread8[12];
    TRoomRecord Room;
};

struct TAdminAddedFrame {
    // Unlike the temp-admin frames, it has two unread bytes at 56 that push TargetId to 58 and
    // NewRole to 94, so TRoleChangeFrameT cannot describe it.
    SOLVANE_FRAME_IDENTITY(AdminAdded, In)
    TFrameHeader Frame;
    uint8_t Unread8[12];
    uint32_t OperatorId;
    TShortString<31> OperatorName;
    uint8_t Unread56[2];
    uint32_t TargetId;
    TShortString<31> TargetName;
    uint16_t NewRole;
};

struct TGiftBannerFrame {
    // 22 unread bytes put the 153-byte banner block at 30, not at 38 as in TRoomStateFrame.
    SOLVANE_FRAME_IDENTITY(GiftBanner, In)
    TFrameHeader Frame;
    uint8_t Unread8[22];
    TGiftBannerBlock Banner;
};

// LoudspeakerResult and ChequeResult.
template <TChatCommand C>
struct TBalanceResultFrameT {
    // Serves LoudspeakerResult and ChequeResult: UserId at 20, Result at 28, Coins at 32.
    static constexpr TChatCommand Command = C;
    static constexpr TFrameDirection Direction = TFrameDirection::In;
    TFrameHeader Frame;
    uint8_t Unread8[12];
    uint32_t UserId;
    uint8_t Unread24[4];
    uint32_t Result;  // 0 success, 7 balance too low
    int32_t Coins;
};
using TLoudspeakerResultFrame = TBalanceResultFrameT<TChatCommand::LoudspeakerResult>;
using TChequeResultFrame = TBalanceResultFrameT<TChatCommand::ChequeResult>;

// SealPutResult and SealClearResult.
template <TChatCommand C>
struct TSealResultFrameT {
    // Compared with TBalanceResultFrameT, Result and UserId trade places, Result at 20 and UserId
    // at 24, while Coins stays at 32.
    static constexpr TChatCommand Command = C;
    static constexpr TFrameDirection Direction = TFrameDirection::In;
    TFrameHeader Frame;
    uint8_t Unread8[12];
    uint32_t Result;  // 0 success, 7 balance too low
    uint32_t UserId;
    uint8_t Unread28[4];
    int32_t Coins;
};
using TSealPutResultFrame = TSealResultFrameT<TChatCommand::SealPutResult>;
using TSealClearResultFrame = TSealResultFrameT<TChatCommand::SealClearResult>;

struct TLoudspeakerFrame {
    // Sender fields and two codes fill 20 to 71; the str[250] Message at 72 ends the frame at 323.
    SOLVANE_FRAME_IDENTITY(Loudspeaker, In)
    TFrameHeader Frame;
    uint8_t Unread8[12];
    uint32_t SenderId;  // 0 or less: the system
    uint32_t RoomId;
    TShortString<31> SenderName;
    int16_t SenderRole;
    int16_t SenderVip;
    int32_t SenderSeal;
    int16_t PartnerCode;
    int16_t Kind;  // 0 room, 1 partner platform
    TShortString<250> Message;
};

// Followed by TextLength bytes of text.
struct TServerTextFrame {
    SOLVANE_FRAME_IDENTITY(ServerText, In)
    TFrameHeader Frame;
    uint8_t Unread8[20];
    uint8_t TextLength;
};

struct TGiftSentFrame {
    // 64 unread bytes, 28 to 91, come before GiftId; GiftId, GiftName and Count sit at 92, 96 and
    // 121, as in TGiftThanksFrame.
    SOLVANE_FRAME_IDENTITY(GiftSent, In)
    TFrameHeader Frame;
    uint8_t Unread8[12];
    uint32_t SenderId;
    uint32_t ReceiverId;
    uint8_t Unread28[64];
    int32_t GiftId;
    TShortString<20> GiftName;
    uint8_t Unread117[4];
    int32_t Count;
    // With a ReceiverTotal of 10 and a Count of 3, the total including this gift is 13.
    int32_t ReceiverTotal;  // running total of this gift before this one
    int16_t GiftKind;
    int32_t SenderCoins;
    int32_t ReceiverCoins;
    int32_t ReceiverPoints;
};

// MicRequestFailed and MicInviteFailed.
template <TChatCommand C>
struct TMicFailedFrameT {
    // Serves MicRequestFailed and MicInviteFailed; Reason at 24 ends 28 bytes.
    static constexpr TChatCommand Command = C;
    static constexpr TFrameDirection Direction = TFrameDirection::In;
    TFrameHeader Frame;
    uint8_t Unread8[16];
    int32_t Reason;
};
using TMicRequestFailedFrame = TMicFailedFrameT<TChatCommand::MicRequestFailed>;
using TMicInviteFailedFrame = TMicFailedFrameT<TChatCommand::MicInviteFailed>;

struct TMicLeftFrame {
    // 96 bytes; MicIndex and Reason at 92 and 94 close it, and OperatorId is signed so that it can
    // carry the negative system ids.
    SOLVANE_FRAME_IDENTITY(MicLeft, In)
    TFrameHeader Frame;
    uint8_t Unread8[12];
    int32_t OperatorId;  // -2 or -3: the system
    TShortString<31> OperatorName;
    uint32_t TargetId;
    TShortString<31> TargetName;
    uint16_t MicIndex;
    int16_t Reason;  // 1 to 8
};

struct TMicChangedFrame {
    // Old and new mic types at 94 and 96, then MicIndex and the media endpoint from 98 to 109.
    SOLVANE_FRAME_IDENTITY(MicChanged, In)
    TFrameHeader Frame;
    uint8_t Unread8[12];
    uint32_t OperatorId;
    TShortString<31> OperatorName;
    uint32_t TargetId;
    TShortString<31> TargetName;
    uint8_t Unread92[2];
    int16_t OldMicType;
    int16_t NewMicType;
    int16_t MicIndex;
    uint32_t MediaIp1;
    uint32_t MediaIp2;
    uint16_t MediaPort;
};

struct TRoomNoticeFrame {
    // Four unread bytes put PublisherName at 28; TextLength sits at 60 and the text follows from
    // 64.
    SOLVANE_FRAME_IDENTITY(RoomNotice, In)
    TFrameHeader Frame;
    uint8_t Unread8[12];
    uint32_t PublisherId;
    uint8_t Unread24[4];
    TShortString<31> PublisherName;
    uint32_t TextLength;
};

struct TPermissionDeniedFrame {
    // Header only, 8 bytes.
    SOLVANE_FRAME_IDENTITY(PermissionDenied, In)
    TFrameHeader Frame;
};

struct TChatBanChangedFrame {
    // Kind at 92, then four unread bytes and the Banned byte at 100, in a 101-byte frame.
    SOLVANE_FRAME_IDENTITY(ChatBanChanged, In)
    TFrameHeader Frame;
    uint8_t Unread8[12];
    uint32_t OperatorId;
    TShortString<31> OperatorName;
    uint32_t TargetId;
    TShortString<31> TargetName;
    uint32_t Kind;
    uint8_t Unread96[4];
    uint8_t Banned;  // 1 banned, 0 lifted
};

struct TDiceRefusedFrame {
    // 34 unread bytes put Points and Coins at 58 and 62 and Reason at 66.
    SOLVANE_FRAME_IDENTITY(DiceRefused, In)
    TFrameHeader Frame;
    uint8_t Unread8[12];
    uint32_t UserId;
    uint8_t Unread24[34];
    int32_t Points;
    int32_t Coins;
    int16_t Reason;  // 1, 2, 3; other values: no refusal
};

struct TDiceResultFrame {
    // The name is a str[33] here, not a str[31], so Points lands at 58, for 60 bytes.
    SOLVANE_FRAME_IDENTITY(DiceResult, In)
    TFrameHeader Frame;
    uint8_t Unread8[12];
    uint32_t UserId;
    TShortString<33> UserName;
    int16_t Points;
};

struct TFavouriteAddedFrame {
    // UserId at 20 only, giving 24 bytes.
    SOLVANE_FRAME_IDENTITY(FavouriteAdded, In)
    TFrameHeader Frame;
    uint8_t Unread8[12];
    uint32_t UserId;
};

struct TGiftResultFrame {
    // 147 bytes; the str[20] GiftName at 116 takes 21 bytes, so GiftId, GiftType and Gain sit at
    // 137, 141 and 143.
    SOLVANE_FRAME_IDENTITY(GiftResult, In)
    TFrameHeader Frame;
    uint8_t Unread8[12];
    uint32_t Result;  // 0 success
    uint32_t SenderId;
    TShortString<31> SenderName;
    uint32_t ReceiverId;
    TShortString<31> ReceiverName;
    int32_t SenderCoins;
    int32_t ReceiverCoins;
    int32_t ReceiverPoints;
    int32_t CoinsPaid;
    int32_t Count;
    TShortString<20> GiftName;
    int32_t GiftId;
    int16_t GiftType;
    int32_t Gain;
};

struct TUserInfoFrame {
    // Result at 20, then four four-byte values, ending with Ip at 36.
    SOLVANE_FRAME_IDENTITY(UserInfo, In)
    TFrameHeader Frame;
    uint8_t Unread8[12];
    int32_t Result;  // 0 found, 1 not permitted, 2 user gone
    uint32_t MemberNumber;
    int32_t Points;
    int32_t Coins;
    uint32_t Ip;
};

struct TPrivateViewerLeaveInFrame {
    // ViewerId at 20, giving 24 bytes.
    SOLVANE_FRAME_IDENTITY(PrivateViewerLeave, In)
    TFrameHeader Frame;
    uint8_t Unread8[12];
    uint32_t ViewerId;
};

struct TPrivateViewerDropInFrame {
    // HostId and HostName at 20 and 24, giving 56 bytes.
    SOLVANE_FRAME_IDENTITY(PrivateViewerDrop, In)
    TFrameHeader Frame;
    uint8_t Unread8[12];
    uint32_t HostId;
    TShortString<31> HostName;
};

struct TPrivateMicOpenedFrame {
    // 48 unread bytes put UserId at 56; the media endpoint runs from 92 to 103.
    SOLVANE_FRAME_IDENTITY(PrivateMicOpened, In)
    TFrameHeader Frame;
    uint8_t Unread8[48];
    uint32_t UserId;
    TShortString<31> Name;
    int16_t MicType;
    uint32_t MediaIp1;
    uint32_t MediaIp2;
    uint16_t MediaPort;
};

struct TRoomTextFrame {
    // Index at 28 and TextLength at 30; the text starts at 34.
    SOLVANE_FRAME_IDENTITY(RoomText, In)
    TFrameHeader Frame;
    uint8_t Unread8[20];
    int16_t Index;  // 0 to 3
    uint32_t TextLength;
};

// SealApplied and SealCleared.
template <TChatCommand C>
struct TSealEventFrameT {
    // SealApplied and SealCleared share this layout, with Seal at 98 after two unread bytes.
    static constexpr TChatCommand Command = C;
    static constexpr TFrameDirection Direction = TFrameDirection::In;
    TFrameHeader Frame;
    uint8_t Unread8[12];
    int32_t OperatorId;  // -1: the system (the seal expired)
    TShortString<31> OperatorName;
    uint8_t Unread56[4];
    uint32_t TargetId;
    TShortString<31> TargetName;
    uint8_t Unread96[2];
    int32_t Seal;
};
using TSealAppliedFrame = TSealEventFrameT<TChatCommand::SealApplied>;
using TSealClearedFrame = TSealEventFrameT<TChatCommand::SealCleared>;

// Followed by TextLength bytes of location text.
struct TUserIpFrame {
    SOLVANE_FRAME_IDENTITY(UserIp, In)
    TFrameHeader Frame;
    uint8_t Unread8[12];
    uint32_t Result;  // 0 found, 1 user gone, 2 found without location
    uint32_t RequesterId;
    uint32_t SubjectId;
    uint32_t Ip;
    uint8_t TextLength;
};

struct TUserProfileChangedFrame {
    // Face at 56 follows the str[31] Name, giving 58 bytes.
    SOLVANE_FRAME_IDENTITY(UserProfileChanged, In)
    TFrameHeader Frame;
    uint8_t Unread8[12];
    uint32_t UserId;
    TShortString<31> Name;
    uint16_t Face;
};

struct TCastleChangedFrame {
    // The 84-byte TCastleBlock follows RoleFlag at 30, giving 114 bytes.
    SOLVANE_FRAME_IDENTITY(CastleChanged, In)
    TFrameHeader Frame;
    uint8_t Unread8[20];
    int16_t RoleFlag;  // 0: lord and queen get their castle roles
    TCastleBlock Castle;
};

// LuckyGift and LuckyGiftBroadcast.
template <TChatCommand C>
struct TLuckyGiftFrameT {
    // Serves LuckyGift and LuckyGiftBroadcast; Multiple at 83 and Coins at 85 follow the 21-byte
    // GiftName.
    static constexpr TChatCommand Command = C;
    static constexpr TFrameDirection Direction = TFrameDirection::In;
    TFrameHeader Frame;
    uint8_t Unread8[12];
    uint32_t WinnerId;
    TShortString<31> WinnerName;
    uint32_t RoomId;
    uint8_t Unread60[2];
    TShortString<20> GiftName;
    int16_t Multiple;
    int32_t Coins;
};
using TLuckyGiftFrame = TLuckyGiftFrameT<TChatCommand::LuckyGift>;
using TLuckyGiftBroadcastFrame = TLuckyGiftFrameT<TChatCommand::LuckyGiftBroadcast>;

struct TChequeFrame {
    // TChequeBlock at 24, giving 108 bytes.
    SOLVANE_FRAME_IDENTITY(Cheque, In)
    TFrameHeader Frame;
    uint8_t Unread8[16];
    TChequeBlock Cheque;
};

struct TSystemNoticeFrame {
    // A 512-byte NUL-terminated area at 20; View stops at the first NUL, or returns all 512 bytes
    // when there is none.
    SOLVANE_FRAME_IDENTITY(SystemNotice, In)
    TFrameHeader Frame;
    uint8_t Unread8[12];
    TZString<512> Text;
};

struct TGiftThanksFrame {
    // Both ids come first and the names after, unlike the id-name pairs of TGiftResultFrame;
    // RoomId at 125 closes the frame.
    SOLVANE_FRAME_IDENTITY(GiftThanks, In)
    TFrameHeader Frame;
    uint8_t Unread8[12];
    uint32_t SenderId;
    uint32_t ReceiverId;
    TShortString<31> SenderName;
    TShortString<31> ReceiverName;
    int32_t GiftId;
    TShortString<20> GiftName;
    uint8_t Unread117[4];
    int32_t Count;
    uint32_t RoomId;
};

struct TWindowShakeInFrame {
    // SenderName at 24, giving 56 bytes.
    SOLVANE_FRAME_IDENTITY(WindowShake, In)
    TFrameHeader Frame;
    uint8_t Unread8[12];
    uint32_t SenderId;
    TShortString<31> SenderName;
};

#pragma pack(pop)

#undef SOLVANE_FRAME_IDENTITY

// Each frame struct is registered once; the commands that travel both ways (VideoRequest,
// VideoAnswer, PrivateViewerLeave, PrivateViewerDrop, WindowShake) appear twice, as an Out and an
// In struct with the same Command.
SOLVANE_REGISTER_FRAME(TKeepAliveFrame)
SOLVANE_REGISTER_FRAME(TModifyProfileFrame)
SOLVANE_REGISTER_FRAME(TManageUserFrame)
SOLVANE_REGISTER_FRAME(TChatSendFrame)
SOLVANE_REGISTER_FRAME(TAddTempAdminFrame)
SOLVANE_REGISTER_FRAME(TEnterRoomFrame)
SOLVANE_REGISTER_FRAME(TEnterRoomAckFrame)
SOLVANE_REGISTER_FRAME(TLeaveRoomFrame)
SOLVANE_REGISTER_FRAME(TGiftSendFrame)
SOLVANE_REGISTER_FRAME(TExchangePointsFrame)
SOLVANE_REGISTER_FRAME(TVideoRequestOutFrame)
SOLVANE_REGISTER_FRAME(TVideoAnswerOutFrame)
SOLVANE_REGISTER_FRAME(TRoomSettingsUpdateFrame)
SOLVANE_REGISTER_FRAME(TAddAdminFrame)
SOLVANE_REGISTER_FRAME(TRemoveTempAdminFrame)
SOLVANE_REGISTER_FRAME(TLoudspeakerSendFrame)
SOLVANE_REGISTER_FRAME(TSystemMessageSendFrame)
SOLVANE_REGISTER_FRAME(TMicRequestFrame)
SOLVANE_REGISTER_FRAME(TMicRemoveFrame)
SOLVANE_REGISTER_FRAME(TMicLeaveFrame)
SOLVANE_REGISTER_FRAME(TMicInviteFrame)
SOLVANE_REGISTER_FRAME(TRoomNoticeSendFrame)
SOLVANE_REGISTER_FRAME(TChatBanFrame)
SOLVANE_REGISTER_FRAME(TDiceThrowFrame)
SOLVANE_REGISTER_FRAME(TFavouriteAddFrame)
SOLVANE_REGISTER_FRAME(TUserInfoQueryFrame)
SOLVANE_REGISTER_FRAME(TPrivateViewerLeaveOutFrame)
SOLVANE_REGISTER_FRAME(TPrivateViewerDropOutFrame)
SOLVANE_REGISTER_FRAME(TRoomTextUpdateFrame)
SOLVANE_REGISTER_FRAME(TSealPutFrame)
SOLVANE_REGISTER_FRAME(TSealClearFrame)
SOLVANE_REGISTER_FRAME(TUserIpQueryFrame)
SOLVANE_REGISTER_FRAME(TChequeSendFrame)
SOLVANE_REGISTER_FRAME(TWindowShakeOutFrame)

SOLVANE_REGISTER_FRAME(TKeepAliveAckFrame)
SOLVANE_REGISTER_FRAME(TModifyProfileResultFrame)
SOLVANE_REGISTER_FRAME(TRoomStateFrame)
SOLVANE_REGISTER_FRAME(TRoomAlertFrame)
SOLVANE_REGISTER_FRAME(TUserKickedFrame)
SOLVANE_REGISTER_FRAME(TChatMessageFrame)
SOLVANE_REGISTER_FRAME(TTempAdminAddedFrame)
SOLVANE_REGISTER_FRAME(TTempAdminRemovedFrame)
SOLVANE_REGISTER_FRAME(TEnterRoomReplyFrame)
SOLVANE_REGISTER_FRAME(TUserEnteredFrame)
SOLVANE_REGISTER_FRAME(TRoomUserListFrame)
SOLVANE_REGISTER_FRAME(TMicListFrame)
SOLVANE_REGISTER_FRAME(TMicListUpdateFrame)
SOLVANE_REGISTER_FRAME(TUserLeftFrame)
SOLVANE_REGISTER_FRAME(TGiftErrorFrame)
SOLVANE_REGISTER_FRAME(TExchangeResultFrame)
SOLVANE_REGISTER_FRAME(TVideoRequestInFrame)
SOLVANE_REGISTER_FRAME(TVideoAnswerInFrame)
SOLVANE_REGISTER_FRAME(TRoomInfoChangedFrame)
SOLVANE_REGISTER_FRAME(TAdminAddedFrame)
SOLVANE_REGISTER_FRAME(TGiftBannerFrame)
SOLVANE_REGISTER_FRAME(TLoudspeakerResultFrame)
SOLVANE_REGISTER_FRAME(TChequeResultFrame)
SOLVANE_REGISTER_FRAME(TSealPutResultFrame)
SOLVANE_REGISTER_FRAME(TSealClearResultFrame)
SOLVANE_REGISTER_FRAME(TLoudspeakerFrame)
SOLVANE_REGISTER_FRAME(TServerTextFrame)
SOLVANE_REGISTER_FRAME(TGiftSentFrame)
SOLVANE_REGISTER_FRAME(TMicRequestFailedFrame)
SOLVANE_REGISTER_FRAME(TMicInviteFailedFrame)
SOLVANE_REGISTER_FRAME(TMicLeftFrame)
SOLVANE_REGISTER_FRAME(TMicChangedFrame)
SOLVANE_REGISTER_FRAME(TRoomNoticeFrame)
SOLVANE_REGISTER_FRAME(TPermissionDeniedFrame)
SOLVANE_REGISTER_FRAME(TChatBanChangedFrame)
SOLVANE_REGISTER_FRAME(TDiceRefusedFrame)
SOLVANE_REGISTER_FRAME(TDiceResultFrame)
SOLVANE_REGISTER_FRAME(TFavouriteAddedFrame)
SOLVANE_REGISTER_FRAME(TGiftResultFrame)
SOLVANE_REGISTER_FRAME(TUserInfoFrame)
SOLVANE_REGISTER_FRAME(TPrivateViewerLeaveInFrame)
SOLVANE_REGISTER_FRAME(TPrivateViewerDropInFrame)
SOLVANE_REGISTER_FRAME(TPrivateMicOpenedFrame)
SOLVANE_REGISTER_FRAME(TRoomTextFrame)
SOLVANE_REGISTER_FRAME(TSealAppliedFrame)
SOLVANE_REGISTER_FRAME(TSealClearedFrame)
SOLVANE_REGISTER_FRAME(TUserIpFrame)
SOLVANE_REGISTER_FRAME(TUserProfileChangedFrame)
SOLVANE_REGISTER_FRAME(TCastleChangedFrame)
SOLVANE_REGISTER_FRAME(TLuckyGiftFrame)
SOLVANE_REGISTER_FRAME(TLuckyGiftBroadcastFrame)
SOLVANE_REGISTER_FRAME(TChequeFrame)
SOLVANE_REGISTER_FRAME(TSystemNoticeFrame)
SOLVANE_REGISTER_FRAME(TGiftThanksFrame)
SOLVANE_REGISTER_FRAME(TWindowShakeInFrame)

SOLVANE_DEFINE_FRAME_VISITOR(TChatCommand, SOLVANE_CHAT_COMMANDS)
SOLVANE_CHECK_FRAMES(TChatCommand, SOLVANE_CHAT_COMMANDS)

// Calls f(std::type_identity<T>{}) with the frame type of a room code in
// direction D. Returns false (and calls nothing) for unknown codes, ignored
// codes and codes that do not travel in that direction.
template <TFrameDirection D, class F>
bool VisitFrameType(uint32_t code, F&& f)
{
    // Returns the visitor's result unchanged; because D is a template argument, one code can
    // select TVideoAnswerOutFrame with Out and TVideoAnswerInFrame with In.
    return TFrameVisitor<TChatCommand>::Visit<D>(code, std::forward<F>(f));
}

// ---------------------------------------------------------------- offsets

#define SOLVANE_AT(T, Field, Offset) static_assert(offsetof(T, Field) == (Offset), #T "." #Field)

// Every struct begins with this 8-byte header, which carries the command at 4, so fields specific
// to a frame start at 8.
static_assert(sizeof(TFrameHeader) == 8);
SOLVANE_AT(TFrameHeader, Command, 4);
// Route fields at 8 and 12 and six zero bytes at 14 to 19 bring the token to 20 and the user to
// 24, for 28 bytes.
static_assert(sizeof(TStdRequestHeader) == 28);
SOLVANE_AT(TStdRequestHeader, RouteId, 8);
SOLVANE_AT(TStdRequestHeader, RouteSub, 12);
SOLVANE_AT(TStdRequestHeader, Zero14, 14);
SOLVANE_AT(TStdRequestHeader, SessionToken, 20);
SOLVANE_AT(TStdRequestHeader, UserId, 24);
// Twelve zero bytes after the frame header leave the user id at 20, for 24 bytes.
static_assert(sizeof(TShortRequestHeader) == 24);
SOLVANE_AT(TShortRequestHeader, UserId, 20);
// The room header keeps route fields at 8 and 12, like the standard one, but continues with user,
// room and token at 20, 24 and 28.
static_assert(sizeof(TRoomRequestHeader) == 32);
SOLVANE_AT(TRoomRequestHeader, RouteId, 8);
SOLVANE_AT(TRoomRequestHeader, RouteSub, 12);
SOLVANE_AT(TRoomRequestHeader, UserId, 20);
SOLVANE_AT(TRoomRequestHeader, RoomId, 24);
SOLVANE_AT(TRoomRequestHeader, SessionToken, 28);

// Client to server.
static_assert(sizeof(TKeepAliveFrame) == 28);
// 28 + 34 = 62, 62 + 32 = 94, 94 + 34 = 128, and the two-byte Face ends at 130.
static_assert(sizeof(TModifyProfileFrame) == 130);
SOLVANE_AT(TModifyProfileFrame, PasswordDigest, 28);
SOLVANE_AT(TModifyProfileFrame, NewName, 62);
SOLVANE_AT(TModifyProfileFrame, NewPasswordDigest, 94);
SOLVANE_AT(TModifyProfileFrame, Face, 128);
static_assert(sizeof(TManageUserFrame) == 33);
SOLVANE_AT(TManageUserFrame, Kind, 28);
SOLVANE_AT(TManageUserFrame, TargetId, 29);
static_assert(sizeof(TChatSendFrame) == 70);
SOLVANE_AT(TChatSendFrame, TargetId, 28);
SOLVANE_AT(TChatSendFrame, TargetName, 32);
SOLVANE_AT(TChatSendFrame, Private, 64);
SOLVANE_AT(TChatSendFrame, AutoReply, 65);
SOLVANE_AT(TChatSendFrame, TextLength, 66);
static_assert(sizeof(TAddTempAdminFrame) == 32);
SOLVANE_AT(TAddTempAdminFrame, TargetId, 28);
// 8 + 16 = 24 for UserId, 28 + 34 = 62 for the MAC text, 62 + 19 = 81 for the zero run, then
// RoomId at 85 and the room password from 89 to 122.
static_assert(sizeof(TEnterRoomFrame) == 125);
SOLVANE_AT(TEnterRoomFrame, Zero8, 8);
SOLVANE_AT(TEnterRoomFrame, UserId, 24);
SOLVANE_AT(TEnterRoomFrame, PasswordDigest, 28);
SOLVANE_AT(TEnterRoomFrame, MacAddress, 62);
SOLVANE_AT(TEnterRoomFrame, Zero81, 81);
SOLVANE_AT(TEnterRoomFrame, RoomId, 85);
SOLVANE_AT(TEnterRoomFrame, RoomPassword, 89);
SOLVANE_AT(TEnterRoomFrame, Camera, 123);
SOLVANE_AT(TEnterRoomFrame, Hidden, 124);
static_assert(sizeof(TEnterRoomAckFrame) == 62);
SOLVANE_AT(TEnterRoomAckFrame, EntryKey, 28);
static_assert(sizeof(TLeaveRoomFrame) == 32);
SOLVANE_AT(TLeaveRoomFrame, RoomId, 28);
// Three ids from 28 end at 40, One ends at 42, WorldProp at 43, and the four-byte TextLength ends
// the fixed part at 47.
static_assert(sizeof(TGiftSendFrame) == 47);
SOLVANE_AT(TGiftSendFrame, ReceiverId, 28);
SOLVANE_AT(TGiftSendFrame, GiftId, 32);
SOLVANE_AT(TGiftSendFrame, Count, 36);
SOLVANE_AT(TGiftSendFrame, One, 40);
SOLVANE_AT(TGiftSendFrame, WorldProp, 42);
SOLVANE_AT(TGiftSendFrame, TextLength, 43);
static_assert(sizeof(TExchangePointsFrame) == 66);
SOLVANE_AT(TExchangePointsFrame, Empty, 28);
SOLVANE_AT(TExchangePointsFrame, Amount, 62);
static_assert(sizeof(TVideoRequestOutFrame) == 68);
SOLVANE_AT(TVideoRequestOutFrame, Zero28, 28);
SOLVANE_AT(TVideoRequestOutFrame, OwnName, 32);
SOLVANE_AT(TVideoRequestOutFrame, HostId, 64);
static_assert(sizeof(TVideoAnswerOutFrame) == 73);
SOLVANE_AT(TVideoAnswerOutFrame, OwnName, 24);
SOLVANE_AT(TVideoAnswerOutFrame, RequesterId, 56);
SOLVANE_AT(TVideoAnswerOutFrame, MicType, 60);
SOLVANE_AT(TVideoAnswerOutFrame, MediaIp1, 62);
SOLVANE_AT(TVideoAnswerOutFrame, MediaIp2, 66);
SOLVANE_AT(TVideoAnswerOutFrame, MediaPort, 70);
SOLVANE_AT(TVideoAnswerOutFrame, Accept, 72);
static_assert(sizeof(TRoomSettingsUpdateFrame) == 164);
SOLVANE_AT(TRoomSettingsUpdateFrame, Room, 28);
static_assert(sizeof(TAddAdminFrame) == 34);
SOLVANE_AT(TAddAdminFrame, One, 28);
SOLVANE_AT(TAddAdminFrame, TargetId, 30);
static_assert(sizeof(TRemoveTempAdminFrame) == 32);
SOLVANE_AT(TRemoveTempAdminFrame, TargetId, 28);
// The own name at 42 plus 32 gives 74; the message at 74 plus 251 gives 325; two zero bytes make
// 327.
static_assert(sizeof(TLoudspeakerSendFrame) == 327);
SOLVANE_AT(TLoudspeakerSendFrame, Zero32, 32);
SOLVANE_AT(TLoudspeakerSendFrame, One, 38);
SOLVANE_AT(TLoudspeakerSendFrame, Kind, 40);
SOLVANE_AT(TLoudspeakerSendFrame, OwnName, 42);
SOLVANE_AT(TLoudspeakerSendFrame, Message, 74);
SOLVANE_AT(TLoudspeakerSendFrame, Zero325, 325);
static_assert(sizeof(TSystemMessageSendFrame) == 283);
SOLVANE_AT(TSystemMessageSendFrame, Message, 32);
static_assert(sizeof(TMicRequestFrame) == 30);
SOLVANE_AT(TMicRequestFrame, MicType, 28);
static_assert(sizeof(TMicRemoveFrame) == 64);
SOLVANE_AT(TMicRemoveFrame, OwnName, 28);
SOLVANE_AT(TMicRemoveFrame, TargetId, 60);
static_assert(sizeof(TMicLeaveFrame) == 28);
static_assert(sizeof(TMicInviteFrame) == 66);
SOLVANE_AT(TMicInviteFrame, OwnName, 28);
SOLVANE_AT(TMicInviteFrame, TargetId, 60);
SOLVANE_AT(TMicInviteFrame, MicType, 64);
static_assert(sizeof(TRoomNoticeSendFrame) == 68);
SOLVANE_AT(TRoomNoticeSendFrame, Zero28, 28);
SOLVANE_AT(TRoomNoticeSendFrame, OwnName, 32);
SOLVANE_AT(TRoomNoticeSendFrame, TextLength, 64);
// Four four-byte fields from 24 end at 40, and the Ban byte makes 41.
static_assert(sizeof(TChatBanFrame) == 41);
SOLVANE_AT(TChatBanFrame, SessionToken, 24);
SOLVANE_AT(TChatBanFrame, TargetId, 28);
SOLVANE_AT(TChatBanFrame, Kind, 32);
SOLVANE_AT(TChatBanFrame, DurationMs, 36);
SOLVANE_AT(TChatBanFrame, Ban, 40);
static_assert(sizeof(TDiceThrowFrame) == 26);
SOLVANE_AT(TDiceThrowFrame, Kind, 24);
static_assert(sizeof(TFavouriteAddFrame) == 28);
SOLVANE_AT(TFavouriteAddFrame, RoomId, 24);
static_assert(sizeof(TUserInfoQueryFrame) == 36);
SOLVANE_AT(TUserInfoQueryFrame, RoomId, 20);
SOLVANE_AT(TUserInfoQueryFrame, UserId, 24);
SOLVANE_AT(TUserInfoQueryFrame, SessionToken, 28);
SOLVANE_AT(TUserInfoQueryFrame, TargetId, 32);
static_assert(sizeof(TPrivateViewerLeaveOutFrame) == 28);
SOLVANE_AT(TPrivateViewerLeaveOutFrame, HostId, 24);
static_assert(sizeof(TPrivateViewerDropOutFrame) == 60);
SOLVANE_AT(TPrivateViewerDropOutFrame, OwnName, 24);
SOLVANE_AT(TPrivateViewerDropOutFrame, ViewerId, 56);
static_assert(sizeof(TRoomTextUpdateFrame) == 38);
SOLVANE_AT(TRoomTextUpdateFrame, Zero28, 28);
SOLVANE_AT(TRoomTextUpdateFrame, Index, 32);
SOLVANE_AT(TRoomTextUpdateFrame, TextLength, 34);
static_assert(sizeof(TSealPutFrame) == 106);
SOLVANE_AT(TSealPutFrame, OwnName, 24);
SOLVANE_AT(TSealPutFrame, RoomId, 56);
SOLVANE_AT(TSealPutFrame, SessionToken, 60);
SOLVANE_AT(TSealPutFrame, TargetId, 64);
SOLVANE_AT(TSealPutFrame, TargetName, 68);
SOLVANE_AT(TSealPutFrame, Seal, 100);
SOLVANE_AT(TSealPutFrame, Zero104, 104);
static_assert(sizeof(TSealClearFrame) == 104);
SOLVANE_AT(TSealClearFrame, OwnName, 24);
SOLVANE_AT(TSealClearFrame, RoomId, 56);
SOLVANE_AT(TSealClearFrame, SessionToken, 60);
SOLVANE_AT(TSealClearFrame, TargetId, 64);
SOLVANE_AT(TSealClearFrame, TargetName, 68);
SOLVANE_AT(TSealClearFrame, Zero100, 100);
static_assert(sizeof(TUserIpQueryFrame) == 32);
SOLVANE_AT(TUserIpQueryFrame, SessionToken, 20);
SOLVANE_AT(TUserIpQueryFrame, UserId, 24);
SOLVANE_AT(TUserIpQueryFrame, TargetId, 28);
static_assert(sizeof(TChequeSendFrame) == 104);
SOLVANE_AT(TChequeSendFrame, SessionToken, 24);
SOLVANE_AT(TChequeSendFrame, RoomId, 28);
SOLVANE_AT(TChequeSendFrame, Kind, 32);
SOLVANE_AT(TChequeSendFrame, Amount, 34);
SOLVANE_AT(TChequeSendFrame, OwnName, 36);
SOLVANE_AT(TChequeSendFrame, ReceiverId, 68);
SOLVANE_AT(TChequeSendFrame, ReceiverName, 72);
static_assert(sizeof(TWindowShakeOutFrame) == 92);
SOLVANE_AT(TWindowShakeOutFrame, OwnName, 24);
SOLVANE_AT(TWindowShakeOutFrame, TargetId, 56);
SOLVANE_AT(TWindowShakeOutFrame, Zero60, 60);

// Server to client.
static_assert(sizeof(TKeepAliveAckFrame) == 8);
static_assert(sizeof(TModifyProfileResultFrame) == 125);
SOLVANE_AT(TModifyProfileResultFrame, Refusal, 24);
// Banner at 38 plus 153 gives 191; Castle at 191 plus 84 gives 275; four unread bytes put the
// Cheque at 279, and 279 + 84 = 363.
static_assert(sizeof(TRoomStateFrame) == 363);
SOLVANE_AT(TRoomStateFrame, RouteId, 8);
SOLVANE_AT(TRoomStateFrame, RouteSub, 12);
SOLVANE_AT(TRoomStateFrame, Role, 32);
SOLVANE_AT(TRoomStateFrame, BannerFlag, 34);
SOLVANE_AT(TRoomStateFrame, Banner, 38);
SOLVANE_AT(TRoomStateFrame, Castle, 191);
SOLVANE_AT(TRoomStateFrame, Unread275, 275);
SOLVANE_AT(TRoomStateFrame, Cheque, 279);
static_assert(sizeof(TRoomAlertFrame) == 29);
SOLVANE_AT(TRoomAlertFrame, Result, 24);
SOLVANE_AT(TRoomAlertFrame, Alert, 28);
static_assert(sizeof(TUserKickedFrame) == 95);
SOLVANE_AT(TUserKickedFrame, OperatorId, 20);
SOLVANE_AT(TUserKickedFrame, OperatorName, 24);
SOLVANE_AT(TUserKickedFrame, Kind, 56);
SOLVANE_AT(TUserKickedFrame, TargetId, 57);
SOLVANE_AT(TUserKickedFrame, Unread61, 61);
SOLVANE_AT(TUserKickedFrame, TargetName, 63);
static_assert(sizeof(TChatMessageFrame) == 98);
SOLVANE_AT(TChatMessageFrame, SenderId, 20);
SOLVANE_AT(TChatMessageFrame, SenderName, 24);
SOLVANE_AT(TChatMessageFrame, TargetId, 56);
SOLVANE_AT(TChatMessageFrame, TargetName, 60);
SOLVANE_AT(TChatMessageFrame, Private, 92);
SOLVANE_AT(TChatMessageFrame, AutoReply, 93);
SOLVANE_AT(TChatMessageFrame, TextLength, 94);
static_assert(sizeof(TTempAdminAddedFrame) == 94 && sizeof(TTempAdminRemovedFrame) == 94);
SOLVANE_AT(TTempAdminAddedFrame, OperatorId, 20);
SOLVANE_AT(TTempAdminAddedFrame, OperatorName, 24);
SOLVANE_AT(TTempAdminAddedFrame, TargetId, 56);
SOLVANE_AT(TTempAdminAddedFrame, TargetName, 60);
SOLVANE_AT(TTempAdminAddedFrame, NewRole, 92);
// Refusal at 28 plus 101 gives 129; two unread bytes give 131; the room record's 136 bytes give
// 267; the session record's 168 bytes give 435.
static_assert(sizeof(TEnterRoomReplyFrame) == 435);
SOLVANE_AT(TEnterRoomReplyFrame, SessionToken, 20);
SOLVANE_AT(TEnterRoomReplyFrame, Refusal, 28);
SOLVANE_AT(TEnterRoomReplyFrame, Unread129, 129);
SOLVANE_AT(TEnterRoomReplyFrame, Room, 131);
SOLVANE_AT(TEnterRoomReplyFrame, Session, 267);
static_assert(sizeof(TUserEnteredFrame) == 83);
SOLVANE_AT(TUserEnteredFrame, User, 28);
// The tail records start at 32, right after Count.
static_assert(sizeof(TRoomUserListFrame) == 32);
SOLVANE_AT(TRoomUserListFrame, Count, 28);
// Both list aliases have a 32-byte head with Count at 28, and their tails start at 32.
static_assert(sizeof(TMicListFrame) == 32 && sizeof(TMicListUpdateFrame) == 32);
SOLVANE_AT(TMicListFrame, Count, 28);
static_assert(sizeof(TUserLeftFrame) == 62);
SOLVANE_AT(TUserLeftFrame, UserId, 20);
SOLVANE_AT(TUserLeftFrame, Unread24, 24);
SOLVANE_AT(TUserLeftFrame, Name, 30);
static_assert(sizeof(TGiftErrorFrame) == 70);
SOLVANE_AT(TGiftErrorFrame, ErrorCode, 24);
SOLVANE_AT(TGiftErrorFrame, SentCount, 68);
static_assert(sizeof(TExchangeResultFrame) == 133);
SOLVANE_AT(TExchangeResultFrame, Refusal, 24);
SOLVANE_AT(TExchangeResultFrame, Coins, 125);
SOLVANE_AT(TExchangeResultFrame, Points, 129);
static_assert(sizeof(TVideoRequestInFrame) == 64);
SOLVANE_AT(TVideoRequestInFrame, RequesterId, 24);
SOLVANE_AT(TVideoRequestInFrame, Role, 28);
SOLVANE_AT(TVideoRequestInFrame, VipLevel, 30);
SOLVANE_AT(TVideoRequestInFrame, RequesterName, 32);
static_assert(sizeof(TVideoAnswerInFrame) == 73);
SOLVANE_AT(TVideoAnswerInFrame, AnswererId, 20);
SOLVANE_AT(TVideoAnswerInFrame, AnswererName, 24);
SOLVANE_AT(TVideoAnswerInFrame, RequesterId, 56);
SOLVANE_AT(TVideoAnswerInFrame, MicType, 60);
SOLVANE_AT(TVideoAnswerInFrame, MediaIp1, 62);
SOLVANE_AT(TVideoAnswerInFrame, MediaIp2, 66);
SOLVANE_AT(TVideoAnswerInFrame, MediaPort, 70);
SOLVANE_AT(TVideoAnswerInFrame, Accepted, 72);
static_assert(sizeof(TRoomInfoChangedFrame) == 156);
SOLVANE_AT(TRoomInfoChangedFrame, Room, 20);
static_assert(sizeof(TAdminAddedFrame) == 96);
SOLVANE_AT(TAdminAddedFrame, OperatorId, 20);
SOLVANE_AT(TAdminAddedFrame, OperatorName, 24);
SOLVANE_AT(TAdminAddedFrame, Unread56, 56);
SOLVANE_AT(TAdminAddedFrame, TargetId, 58);
SOLVANE_AT(TAdminAddedFrame, TargetName, 62);
SOLVANE_AT(TAdminAddedFrame, NewRole, 94);
static_assert(sizeof(TGiftBannerFrame) == 183);
SOLVANE_AT(TGiftBannerFrame, Banner, 30);
static_assert(sizeof(TLoudspeakerResultFrame) == 36 && sizeof(TChequeResultFrame) == 36);
SOLVANE_AT(TLoudspeakerResultFrame, UserId, 20);
SOLVANE_AT(TLoudspeakerResultFrame, Result, 28);
SOLVANE_AT(TLoudspeakerResultFrame, Coins, 32);
static_assert(sizeof(TSealPutResultFrame) == 36 && sizeof(TSealClearResultFrame) == 36);
SOLVANE_AT(TSealPutResultFrame, Result, 20);
SOLVANE_AT(TSealPutResultFrame, UserId, 24);
SOLVANE_AT(TSealPutResultFrame, Coins, 32);
static_assert(sizeof(TLoudspeakerFrame) == 323);
SOLVANE_AT(TLoudspeakerFrame, SenderId, 20);
SOLVANE_AT(TLoudspeakerFrame, RoomId, 24);
SOLVANE_AT(TLoudspeakerFrame, SenderName, 28);
SOLVANE_AT(TLoudspeakerFrame, SenderRole, 60);
SOLVANE_AT(TLoudspeakerFrame, SenderVip, 62);
SOLVANE_AT(TLoudspeakerFrame, SenderSeal, 64);
SOLVANE_AT(TLoudspeakerFrame, PartnerCode, 68);
SOLVANE_AT(TLoudspeakerFrame, Kind, 70);
SOLVANE_AT(TLoudspeakerFrame, Message, 72);
// 8 + 20 unread bytes put the length byte at 28, and the text begins at 29.
static_assert(sizeof(TServerTextFrame) == 29);
SOLVANE_AT(TServerTextFrame, TextLength, 28);
// 28 + 64 unread bytes give GiftId at 92; GiftName at 96 plus 21 gives 117; after four unread
// bytes come Count at 121 and four more four-byte fields up to 143.
static_assert(sizeof(TGiftSentFrame) == 143);
SOLVANE_AT(TGiftSentFrame, SenderId, 20);
SOLVANE_AT(TGiftSentFrame, ReceiverId, 24);
SOLVANE_AT(TGiftSentFrame, Unread28, 28);
SOLVANE_AT(TGiftSentFrame, GiftId, 92);
SOLVANE_AT(TGiftSentFrame, GiftName, 96);
SOLVANE_AT(TGiftSentFrame, Unread117, 117);
SOLVANE_AT(TGiftSentFrame, Count, 121);
SOLVANE_AT(TGiftSentFrame, ReceiverTotal, 125);
SOLVANE_AT(TGiftSentFrame, GiftKind, 129);
SOLVANE_AT(TGiftSentFrame, SenderCoins, 131);
SOLVANE_AT(TGiftSentFrame, ReceiverCoins, 135);
SOLVANE_AT(TGiftSentFrame, ReceiverPoints, 139);
static_assert(sizeof(TMicRequestFailedFrame) == 28 && sizeof(TMicInviteFailedFrame) == 28);
SOLVANE_AT(TMicRequestFailedFrame, Reason, 24);
static_assert(sizeof(TMicLeftFrame) == 96);
SOLVANE_AT(TMicLeftFrame, OperatorId, 20);
SOLVANE_AT(TMicLeftFrame, OperatorName, 24);
SOLVANE_AT(TMicLeftFrame, TargetId, 56);
SOLVANE_AT(TMicLeftFrame, TargetName, 60);
SOLVANE_AT(TMicLeftFrame, MicIndex, 92);
SOLVANE_AT(TMicLeftFrame, Reason, 94);
static_assert(sizeof(TMicChangedFrame) == 110);
SOLVANE_AT(TMicChangedFrame, OperatorId, 20);
SOLVANE_AT(TMicChangedFrame, OperatorName, 24);
SOLVANE_AT(TMicChangedFrame, TargetId, 56);
SOLVANE_AT(TMicChangedFrame, TargetName, 60);
SOLVANE_AT(TMicChangedFrame, Unread92, 92);
SOLVANE_AT(TMicChangedFrame, OldMicType, 94);
SOLVANE_AT(TMicChangedFrame, NewMicType, 96);
SOLVANE_AT(TMicChangedFrame, MicIndex, 98);
SOLVANE_AT(TMicChangedFrame, MediaIp1, 100);
SOLVANE_AT(TMicChangedFrame, MediaIp2, 104);
SOLVANE_AT(TMicChangedFrame, MediaPort, 108);
static_assert(sizeof(TRoomNoticeFrame) == 64);
SOLVANE_AT(TRoomNoticeFrame, PublisherId, 20);
SOLVANE_AT(TRoomNoticeFrame, PublisherName, 28);
SOLVANE_AT(TRoomNoticeFrame, TextLength, 60);
static_assert(sizeof(TPermissionDeniedFrame) == 8);
static_assert(sizeof(TChatBanChangedFrame) == 101);
SOLVANE_AT(TChatBanChangedFrame, OperatorId, 20);
SOLVANE_AT(TChatBanChangedFrame, OperatorName, 24);
SOLVANE_AT(TChatBanChangedFrame, TargetId, 56);
SOLVANE_AT(TChatBanChangedFrame, TargetName, 60);
SOLVANE_AT(TChatBanChangedFrame, Kind, 92);
SOLVANE_AT(TChatBanChangedFrame, Unread96, 96);
SOLVANE_AT(TChatBanChangedFrame, Banned, 100);
static_assert(sizeof(TDiceRefusedFrame) == 68);
SOLVANE_AT(TDiceRefusedFrame, UserId, 20);
SOLVANE_AT(TDiceRefusedFrame, Points, 58);
SOLVANE_AT(TDiceRefusedFrame, Coins, 62);
SOLVANE_AT(TDiceRefusedFrame, Reason, 66);
static_assert(sizeof(TDiceResultFrame) == 60);
SOLVANE_AT(TDiceResultFrame, UserId, 20);
SOLVANE_AT(TDiceResultFrame, UserName, 24);
SOLVANE_AT(TDiceResultFrame, Points, 58);
static_assert(sizeof(TFavouriteAddedFrame) == 24);
SOLVANE_AT(TFavouriteAddedFrame, UserId, 20);
// Two id-name pairs run from 24 to 95; five four-byte values take 96 to 115; GiftName takes 116 to
// 136.
static_assert(sizeof(TGiftResultFrame) == 147);
SOLVANE_AT(TGiftResultFrame, Result, 20);
SOLVANE_AT(TGiftResultFrame, SenderId, 24);
SOLVANE_AT(TGiftResultFrame, SenderName, 28);
SOLVANE_AT(TGiftResultFrame, ReceiverId, 60);
SOLVANE_AT(TGiftResultFrame, ReceiverName, 64);
SOLVANE_AT(TGiftResultFrame, SenderCoins, 96);
SOLVANE_AT(TGiftResultFrame, ReceiverCoins, 100);
SOLVANE_AT(TGiftResultFrame, ReceiverPoints, 104);
SOLVANE_AT(TGiftResultFrame, CoinsPaid, 108);
SOLVANE_AT(TGiftResultFrame, Count, 112);
SOLVANE_AT(TGiftResultFrame, GiftName, 116);
SOLVANE_AT(TGiftResultFrame, GiftId, 137);
SOLVANE_AT(TGiftResultFrame, GiftType, 141);
SOLVANE_AT(TGiftResultFrame, Gain, 143);
static_assert(sizeof(TUserInfoFrame) == 40);
SOLVANE_AT(TUserInfoFrame, Result, 20);
SOLVANE_AT(TUserInfoFrame, MemberNumber, 24);
SOLVANE_AT(TUserInfoFrame, Points, 28);
SOLVANE_AT(TUserInfoFrame, Coins, 32);
SOLVANE_AT(TUserInfoFrame, Ip, 36);
static_assert(sizeof(TPrivateViewerLeaveInFrame) == 24);
SOLVANE_AT(TPrivateViewerLeaveInFrame, ViewerId, 20);
static_assert(sizeof(TPrivateViewerDropInFrame) == 56);
SOLVANE_AT(TPrivateViewerDropInFrame, HostId, 20);
SOLVANE_AT(TPrivateViewerDropInFrame, HostName, 24);
static_assert(sizeof(TPrivateMicOpenedFrame) == 104);
SOLVANE_AT(TPrivateMicOpenedFrame, UserId, 56);
SOLVANE_AT(TPrivateMicOpenedFrame, Name, 60);
SOLVANE_AT(TPrivateMicOpenedFrame, MicType, 92);
SOLVANE_AT(TPrivateMicOpenedFrame, MediaIp1, 94);
SOLVANE_AT(TPrivateMicOpenedFrame, MediaIp2, 98);
SOLVANE_AT(TPrivateMicOpenedFrame, MediaPort, 102);
static_assert(sizeof(TRoomTextFrame) == 34);
SOLVANE_AT(TRoomTextFrame, Index, 28);
SOLVANE_AT(TRoomTextFrame, TextLength, 30);
// Operator at 20 to 55, four unread bytes, target at 60 to 95, two unread bytes, then Seal from 98
// to 101.
static_assert(sizeof(TSealAppliedFrame) == 102 && sizeof(TSealClearedFrame) == 102);
SOLVANE_AT(TSealAppliedFrame, OperatorId, 20);
SOLVANE_AT(TSealAppliedFrame, OperatorName, 24);
SOLVANE_AT(TSealAppliedFrame, Unread56, 56);
SOLVANE_AT(TSealAppliedFrame, TargetId, 60);
SOLVANE_AT(TSealAppliedFrame, TargetName, 64);
SOLVANE_AT(TSealAppliedFrame, Unread96, 96);
SOLVANE_AT(TSealAppliedFrame, Seal, 98);
static_assert(sizeof(TUserIpFrame) == 37);
SOLVANE_AT(TUserIpFrame, Result, 20);
SOLVANE_AT(TUserIpFrame, RequesterId, 24);
SOLVANE_AT(TUserIpFrame, SubjectId, 28);
SOLVANE_AT(TUserIpFrame, Ip, 32);
SOLVANE_AT(TUserIpFrame, TextLength, 36);
static_assert(sizeof(TUserProfileChangedFrame) == 58);
SOLVANE_AT(TUserProfileChangedFrame, UserId, 20);
SOLVANE_AT(TUserProfileChangedFrame, Name, 24);
SOLVANE_AT(TUserProfileChangedFrame, Face, 56);
static_assert(sizeof(TCastleChangedFrame) == 114);
SOLVANE_AT(TCastleChangedFrame, RoleFlag, 28);
SOLVANE_AT(TCastleChangedFrame, Castle, 30);
// Winner at 20 to 55, RoomId at 56, two unread bytes, GiftName from 62 to 82, then Multiple and
// Coins.
static_assert(sizeof(TLuckyGiftFrame) == 89 && sizeof(TLuckyGiftBroadcastFrame) == 89);
SOLVANE_AT(TLuckyGiftFrame, WinnerId, 20);
SOLVANE_AT(TLuckyGiftFrame, WinnerName, 24);
SOLVANE_AT(TLuckyGiftFrame, RoomId, 56);
SOLVANE_AT(TLuckyGiftFrame, Unread60, 60);
SOLVANE_AT(TLuckyGiftFrame, GiftName, 62);
SOLVANE_AT(TLuckyGiftFrame, Multiple, 83);
SOLVANE_AT(TLuckyGiftFrame, Coins, 85);
static_assert(sizeof(TChequeFrame) == 108);
SOLVANE_AT(TChequeFrame, Cheque, 24);
// The 512-byte text at 20 gives 532 bytes, the largest fixed frame in this list.
static_assert(sizeof(TSystemNoticeFrame) == 532);
SOLVANE_AT(TSystemNoticeFrame, Text, 20);
static_assert(sizeof(TGiftThanksFrame) == 129);
SOLVANE_AT(TGiftThanksFrame, SenderId, 20);
SOLVANE_AT(TGiftThanksFrame, ReceiverId, 24);
SOLVANE_AT(TGiftThanksFrame, SenderName, 28);
SOLVANE_AT(TGiftThanksFrame, ReceiverName, 60);
SOLVANE_AT(TGiftThanksFrame, GiftId, 92);
SOLVANE_AT(TGiftThanksFrame, GiftName, 96);
SOLVANE_AT(TGiftThanksFrame, Unread117, 117);
SOLVANE_AT(TGiftThanksFrame, Count, 121);
SOLVANE_AT(TGiftThanksFrame, RoomId, 125);
// SenderId at 20 and the str[31] name from 24 to 55 make 56 bytes.
static_assert(sizeof(TWindowShakeInFrame) == 56);
SOLVANE_AT(TWindowShakeInFrame, SenderId, 20);
SOLVANE_AT(TWindowShakeInFrame, SenderName, 24);

#undef SOLVANE_AT
