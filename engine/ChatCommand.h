// The one list of room-protocol command codes. The enum, the name function and
// the incoming length table are all generated from it, so a code cannot be added
// in one place and forgotten in another.
//
// X(Name, Code, OutSize, InSize)
//   OutSize: exact size of the frame the client sends (fixed part for counted
//            texts), -1 when the client never sends it.
//   InSize:  fixed part the client reads of a received frame, -1 when the client
//            never receives it, 0 for codes that are received and ignored.
#pragma once

#include <cstdint>

// Each row is expanded by the macro passed as X, so every user picks the columns it needs and
// ignores the rest. For example, KeepAlive sends a 28-byte frame and is never received,
// VideoRequest goes both ways with 68 bytes out and 64 read in, and Ignored112C is received but
// nothing of it is read. Rows appear in ascending code order; a code used twice would give two
// enumerators of the same value and two names for one code.
#define SOLVANE_CHAT_COMMANDS(X)                      \
    X(KeepAlive,           0x111A, 28,  -1)           \
    X(KeepAliveAck,        0x111B, -1,   8)           \
    X(ModifyProfile,       0x111C, 130, -1)           \
    X(ModifyProfileResult, 0x111D, -1, 125)           \
    X(RoomState,           0x112B, -1, 363)           \
    X(Ignored112C,         0x112C, -1,   0)           \
    X(ManageUser,          0x112F, 33,  -1)           \
    X(RoomAlert,           0x1130, -1,  29)           \
    X(UserKicked,          0x1131, -1,  95)           \
    X(ChatSend,            0x1135, 70,  -1)           \
    X(ChatMessage,         0x1136, -1,  98)           \
    X(AddTempAdmin,        0x113A, 32,  -1)           \
    X(TempAdminAdded,      0x113B, -1,  94)           \
    X(EnterRoom,           0x1142, 125, -1)           \
    X(EnterRoomReply,      0x1143, -1, 435)           \
    X(UserEntered,         0x1144, -1,  83)           \
    X(EnterRoomAck,        0x1145, 62,  -1)           \
    X(RoomUserList,        0x1146, -1,  32)           \
    X(MicList,             0x1148, -1,  32)           \
    X(LeaveRoom,           0x1149, 32,  -1)           \
    X(UserLeft,            0x114A, -1,  62)           \
    X(GiftSend,            0x114B, 70,  -1)           \
    X(GiftError,           0x114C, -1,  70)           \
    X(ExchangePoints,      0x114E, 66,  -1)           \
    X(ExchangeResult,      0x114F, -1, 133)           \
    X(VideoRequest,        0x1153, 68,  64)           \
    X(VideoAnswer,         0x1154, 73,  73)           \
    X(RoomSettingsUpdate,  0x1161, 164, -1)           \
    X(RoomInfoChanged,     0x1162, -1, 156)           \
    X(AddAdmin,            0x1163, 34,  -1)           \
    X(AdminAdded,          0x1164, -1,  96)           \
    X(RemoveTempAdmin,     0x1165, 32,  -1)           \
    X(TempAdminRemoved,    0x1166, -1,  94)           \
    X(GiftBanner,          0x1168, -1, 183)           \
    X(LoudspeakerSend,     0x1169, 327, -1)           \
    X(LoudspeakerResult,   0x116A, -1,  36)           \
    X(Loudspeaker,         0x116C, -1, 323)           \
    X(SystemMessageSend,   0x116D, 283, -1)           \
    X(ServerText,          0x116E, -1,  29)           \
    X(GiftSent,            0x1171, -1, 143)           \
    X(Ignored1172,         0x1172, -1,   0)           \
    X(MicRequest,          0x1173, 30,  -1)           \
    X(MicRequestFailed,    0x1174, -1,  28)           \
    X(MicRemove,           0x1176, 64,  -1)           \
    X(MicLeft,             0x1178, -1,  96)           \
    X(MicLeave,            0x1179, 28,  -1)           \
    X(Ignored117A,         0x117A, -1,   0)           \
    X(MicInvite,           0x117C, 66,  -1)           \
    X(MicInviteFailed,     0x117D, -1,  28)           \
    X(MicChanged,          0x117E, -1, 110)           \
    X(RoomNoticeSend,      0x117F, 68,  -1)           \
    X(RoomNotice,          0x1180, -1,  64)           \
    X(ChatBan,             0x1185, 41,  -1)           \
    X(PermissionDenied,    0x1186, -1,   8)           \
    X(ChatBanChanged,      0x1187, -1, 101)           \
    X(DiceThrow,           0x1188, 26,  -1)           \
    X(DiceRefused,         0x1189, -1,  68)           \
    X(DiceResult,          0x118A, -1,  60)           \
    X(FavouriteAdd,        0x118B, 28,  -1)           \
    X(FavouriteAdded,      0x118C, -1,  24)           \
    X(GiftResult,          0x1190, -1, 147)           \
    X(UserInfoQuery,       0x1191, 36,  -1)           \
    X(UserInfo,            0x1192, -1,  40)           \
    X(PrivateViewerLeave,  0x1193, 28,  24)           \
    X(PrivateViewerDrop,   0x1194, 60,  56)           \
    X(MicListUpdate,       0x1195, -1,  32)           \
    X(PrivateMicOpened,    0x1196, -1, 104)           \
    X(RoomText,            0x1197, -1,  34)           \
    X(RoomTextUpdate,      0x1198, 38,  -1)           \
    X(SealPut,             0x1199, 106, -1)           \
    X(SealPutResult,       0x119A, -1,  36)           \
    X(SealApplied,         0x119B, -1, 102)           \
    X(SealClear,           0x119C, 104, -1)           \
    X(SealClearResult,     0x119D, -1,  36)           \
    X(SealCleared,         0x119E, -1, 102)           \
    X(UserIpQuery,         0x11A1, 32,  -1)           \
    X(UserIp,              0x11A2, -1,  37)           \
    X(UserProfileChanged,  0x11A3, -1,  58)           \
    X(CastleChanged,       0x11A5, -1, 114)           \
    X(LuckyGift,           0x11A6, -1,  89)           \
    X(ChequeSend,          0x11A7, 104, -1)           \
    X(ChequeResult,        0x11A8, -1,  36)           \
    X(Cheque,              0x11A9, -1, 108)           \
    X(SystemNotice,        0x11AD, -1, 532)           \
    X(LuckyGiftBroadcast,  0x11AE, -1,  89)           \
    X(GiftThanks,          0x11AF, -1, 129)           \
    X(WindowShake,         0x11B0, 92,  56)

constexpr uint32_t ChatMagic = 5049;

// The underlying type is 32 bits wide, so static_cast<uint32_t>(TChatCommand::KeepAlive) gives
// 0x111A, the same value ChatCommandName takes.
enum class TChatCommand : uint32_t {
// Only Name and Code are used here, so X(ChatSend, 0x1135, 70, -1) becomes "ChatSend = 0x1135,",
// and the size columns are dropped. The macro is undefined right after, so the same name stays
// free for other expansions of the list.
#define SOLVANE_ENUM_ITEM(Name, Code, Out, In) Name = Code,
    SOLVANE_CHAT_COMMANDS(SOLVANE_ENUM_ITEM)
#undef SOLVANE_ENUM_ITEM
};

// Name of a command code for logs; "Unknown" for codes outside the list.
const char* ChatCommandName(uint32_t code);
