// The one list of room-protocol command codes. The enum, the name function, the
// incoming and outgoing length checks and the frame-type table are all generated
// from it, so a code cannot be added in one place and forgotten in another.
//
// The rows have the form FrameList.h describes.
#pragma once

#include <cstdint>

#include "protocol/FrameList.h"

// Each row gives X a Name, a Code, an Out length, an In length and a Tail. Codes ascend, as the
// static_assert below requires. Every row with a tail has -1 in one length column; rows such as
// VideoRequest, with 68 and 64, fill both columns. In each counted-text row except GiftSend, the
// first tail argument is the length minus 4 (ChatSend: 70 and 66). In each byte-text row it is the
// length minus 1 (ServerText: 29 and 28). In each records row it is 32 minus 4.
#define SOLVANE_CHAT_COMMANDS(X)                                       \
    X(KeepAlive,           0x111A,  28,  -1, NoTail())                 \
    X(KeepAliveAck,        0x111B,  -1,   8, NoTail())                 \
    X(ModifyProfile,       0x111C, 130,  -1, NoTail())                 \
    X(ModifyProfileResult, 0x111D,  -1, 125, NoTail())                 \
    X(RoomState,           0x112B,  -1, 363, NoTail())                 \
    X(Ignored112C,         0x112C,  -1,   0, NoTail())                 \
    X(ManageUser,          0x112F,  33,  -1, NoTail())                 \
    X(RoomAlert,           0x1130,  -1,  29, NoTail())                 \
    X(UserKicked,          0x1131,  -1,  95, NoTail())                 \
    X(ChatSend,            0x1135,  70,  -1, CountedTextTail(66))      \
    X(ChatMessage,         0x1136,  -1,  98, CountedTextTail(94))      \
    X(AddTempAdmin,        0x113A,  32,  -1, NoTail())                 \
    X(TempAdminAdded,      0x113B,  -1,  94, NoTail())                 \
    X(EnterRoom,           0x1142, 125,  -1, NoTail())                 \
    X(EnterRoomReply,      0x1143,  -1, 435, NoTail())                 \
    X(UserEntered,         0x1144,  -1,  83, NoTail())                 \
    X(EnterRoomAck,        0x1145,  62,  -1, NoTail())                 \
    X(RoomUserList,        0x1146,  -1,  32, RecordsTail(28, 55))      \
    X(MicList,             0x1148,  -1,  32, RecordsTail(28, 62))      \
    X(LeaveRoom,           0x1149,  32,  -1, NoTail())                 \
    X(UserLeft,            0x114A,  -1,  62, NoTail())                 \
    X(GiftSend,            0x114B,  70,  -1, CountedTextTail(43, 23))  \
    X(GiftError,           0x114C,  -1,  70, NoTail())                 \
    X(ExchangePoints,      0x114E,  66,  -1, NoTail())                 \
    X(ExchangeResult,      0x114F,  -1, 133, NoTail())                 \
    X(VideoRequest,        0x1153,  68,  64, NoTail())                 \
    X(VideoAnswer,         0x1154,  73,  73, NoTail())                 \
    X(RoomSettingsUpdate,  0x1161, 164,  -1, NoTail())                 \
    X(RoomInfoChanged,     0x1162,  -1, 156, NoTail())                 \
    X(AddAdmin,            0x1163,  34,  -1, NoTail())                 \
    X(AdminAdded,          0x1164,  -1,  96, NoTail())                 \
    X(RemoveTempAdmin,     0x1165,  32,  -1, NoTail())                 \
    X(TempAdminRemoved,    0x1166,  -1,  94, NoTail())                 \
    X(GiftBanner,          0x1168,  -1, 183, NoTail())                 \
    X(LoudspeakerSend,     0x1169, 327,  -1, NoTail())                 \
    X(LoudspeakerResult,   0x116A,  -1,  36, NoTail())                 \
    X(Loudspeaker,         0x116C,  -1, 323, NoTail())                 \
    X(SystemMessageSend,   0x116D, 283,  -1, NoTail())                 \
    X(ServerText,          0x116E,  -1,  29, ByteTextTail(28))         \
    X(GiftSent,            0x1171,  -1, 143, NoTail())                 \
    X(Ignored1172,         0x1172,  -1,   0, NoTail())                 \
    X(MicRequest,          0x1173,  30,  -1, NoTail())                 \
    X(MicRequestFailed,    0x1174,  -1,  28, NoTail())                 \
    X(MicRemove,           0x1176,  64,  -1, NoTail())                 \
    X(MicLeft,             0x1178,  -1,  96, NoTail())                 \
    X(MicLeave,            0x1179,  28,  -1, NoTail())                 \
    X(Ignored117A,         0x117A,  -1,   0, NoTail())                 \
    X(MicInvite,           0x117C,  66,  -1, NoTail())                 \
    X(MicInviteFailed,     0x117D,  -1,  28, NoTail())                 \
    X(MicChanged,          0x117E,  -1, 110, NoTail())                 \
    X(RoomNoticeSend,      0x117F,  68,  -1, CountedTextTail(64))      \
    X(RoomNotice,          0x1180,  -1,  64, CountedTextTail(60))      \
    X(ChatBan,             0x1185,  41,  -1, NoTail())                 \
    X(PermissionDenied,    0x1186,  -1,   8, NoTail())                 \
    X(ChatBanChanged,      0x1187,  -1, 101, NoTail())                 \
    X(DiceThrow,           0x1188,  26,  -1, NoTail())                 \
    X(DiceRefused,         0x1189,  -1,  68, NoTail())                 \
    X(DiceResult,          0x118A,  -1,  60, NoTail())                 \
    X(FavouriteAdd,        0x118B,  28,  -1, NoTail())                 \
    X(FavouriteAdded,      0x118C,  -1,  24, NoTail())                 \
    X(GiftResult,          0x1190,  -1, 147, NoTail())                 \
    X(UserInfoQuery,       0x1191,  36,  -1, NoTail())                 \
    X(UserInfo,            0x1192,  -1,  40, NoTail())                 \
    X(PrivateViewerLeave,  0x1193,  28,  24, NoTail())                 \
    X(PrivateViewerDrop,   0x1194,  60,  56, NoTail())                 \
    X(MicListUpdate,       0x1195,  -1,  32, RecordsTail(28, 62))      \
    X(PrivateMicOpened,    0x1196,  -1, 104, NoTail())                 \
    X(RoomText,            0x1197,  -1,  34, CountedTextTail(30))      \
    X(RoomTextUpdate,      0x1198,  38,  -1, CountedTextTail(34))      \
    X(SealPut,             0x1199, 106,  -1, NoTail())                 \
    X(SealPutResult,       0x119A,  -1,  36, NoTail())                 \
    X(SealApplied,         0x119B,  -1, 102, NoTail())                 \
    X(SealClear,           0x119C, 104,  -1, NoTail())                 \
    X(SealClearResult,     0x119D,  -1,  36, NoTail())                 \
    X(SealCleared,         0x119E,  -1, 102, NoTail())                 \
    X(UserIpQuery,         0x11A1,  32,  -1, NoTail())                 \
    X(UserIp,              0x11A2,  -1,  37, ByteTextTail(36))         \
    X(UserProfileChanged,  0x11A3,  -1,  58, NoTail())                 \
    X(CastleChanged,       0x11A5,  -1, 114, NoTail())                 \
    X(LuckyGift,           0x11A6,  -1,  89, NoTail())                 \
    X(ChequeSend,          0x11A7, 104,  -1, NoTail())                 \
    X(ChequeResult,        0x11A8,  -1,  36, NoTail())                 \
    X(Cheque,              0x11A9,  -1, 108, NoTail())                 \
    X(SystemNotice,        0x11AD,  -1, 532, NoTail())                 \
    X(LuckyGiftBroadcast,  0x11AE,  -1,  89, NoTail())                 \
    X(GiftThanks,          0x11AF,  -1, 129, NoTail())                 \
    X(WindowShake,         0x11B0,  92,  56, NoTail())

// Each enumerator's value is its wire code, so static_cast<uint32_t> gives the code and a code
// compares directly against the enum.
enum class TChatCommand : uint32_t {
#define SOLVANE_ENUM_ITEM(Name, Code, Out, In, Tail) Name = Code,
    // Expanding the list here defines one enumerator per row, in the list's order.
    SOLVANE_CHAT_COMMANDS(SOLVANE_ENUM_ITEM)
#undef SOLVANE_ENUM_ITEM
};

using TChatCommandInfo = TCommandInfo<TChatCommand>;

// The rows appear in list order. ChatCommandName relies on that order when it indexes Names by a
// row's position in this array.
inline constexpr TChatCommandInfo ChatCommands[] = {
#define SOLVANE_INFO_ITEM(Name, Code, Out, In, Tail) {TChatCommand::Name, #Name, Out, In, Tail},
    SOLVANE_CHAT_COMMANDS(SOLVANE_INFO_ITEM)
#undef SOLVANE_INFO_ITEM
};

// This specialization ties TChatCommand to ChatCommands for templates keyed on the enum type, such
// as FindCommand<TChatCommand>.
template <>
struct TCommandList<TChatCommand> {
    static constexpr const auto& Rows = ChatCommands;
};
// A row inserted out of code order, or breaking the one-tail-direction rule named in the message,
// fails the build instead of misbehaving at run time.
static_assert(frame_list_detail::SortedAndConsistent(ChatCommands), "command list must be sorted, one tail direction");

// The row of a code, nullptr for codes outside the list.
constexpr const TChatCommandInfo* FindChatCommand(uint32_t code) { return FindCommand<TChatCommand>(code); }
// Looks up the row by enum value instead of by raw code. The returned reference points into
// ChatCommands.
constexpr const TChatCommandInfo& ChatCommandInfo(TChatCommand command) { return CommandInfo(command); }

// Name of a command code for logs; "Unknown" for codes outside the list.
const char* ChatCommandName(uint32_t code);
