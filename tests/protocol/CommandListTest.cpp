// The command list pinned to the protocol's decimal codes and sizes. The list
// writes codes in hexadecimal; this table is the decimal one, so a slip in a
// conversion or a size shows here.
#include <gtest/gtest.h>

#include <string_view>

#include "protocol/ChatCommand.h"

namespace {

// Pins the chat command list to a decimal table of codes, names and frame sizes. Each Expected
// entry is looked up through FindChatCommand and ChatCommandName, and the list's size must equal
// the table's. An extra, missing or renumbered command therefore fails. OutSize is the size of a
// frame the client sends and InSize of one it receives, and some commands such as VideoRequest
// carry both. A second test checks that codes at and beyond the table's edges are reported as
// unknown.
struct TExpectedCommand {
    uint32_t Code;
    std::string_view Name;
    int OutSize;  // -1: never sent by the client
    int InSize;   // -1: never received, 0: received and ignored
};

// Entries run in ascending code order from 4378 to 4528, with gaps; those whose name starts with
// Ignored are never sent and are received with InSize 0.
constexpr TExpectedCommand Expected[] = {
    {4378, "KeepAlive", 28, -1},
    {4379, "KeepAliveAck", -1, 8},
    {4380, "ModifyProfile", 130, -1},
    {4381, "ModifyProfileResult", -1, 125},
    {4395, "RoomState", -1, 363},
    {4396, "Ignored112C", -1, 0},
    {4399, "ManageUser", 33, -1},
    {4400, "RoomAlert", -1, 29},
    {4401, "UserKicked", -1, 95},
    {4405, "ChatSend", 70, -1},
    {4406, "ChatMessage", -1, 98},
    {4410, "AddTempAdmin", 32, -1},
    {4411, "TempAdminAdded", -1, 94},
    {4418, "EnterRoom", 125, -1},
    {4419, "EnterRoomReply", -1, 435},
    {4420, "UserEntered", -1, 83},
    {4421, "EnterRoomAck", 62, -1},
    {4422, "RoomUserList", -1, 32},
    {4424, "MicList", -1, 32},
    {4425, "LeaveRoom", 32, -1},
    {4426, "UserLeft", -1, 62},
    {4427, "GiftSend", 70, -1},
    {4428, "GiftError", -1, 70},
    {4430, "ExchangePoints", 66, -1},
    {4431, "ExchangeResult", -1, 133},
    {4435, "VideoRequest", 68, 64},
    {4436, "VideoAnswer", 73, 73},
    {4449, "RoomSettingsUpdate", 164, -1},
    {4450, "RoomInfoChanged", -1, 156},
    {4451, "AddAdmin", 34, -1},
    {4452, "AdminAdded", -1, 96},
    {4453, "RemoveTempAdmin", 32, -1},
    {4454, "TempAdminRemoved", -1, 94},
    {4456, "GiftBanner", -1, 183},
    {4457, "LoudspeakerSend", 327, -1},
    {4458, "LoudspeakerResult", -1, 36},
    {4460, "Loudspeaker", -1, 323},
    {4461, "SystemMessageSend", 283, -1},
    {4462, "ServerText", -1, 29},
    {4465, "GiftSent", -1, 143},
    {4466, "Ignored1172", -1, 0},
    {4467, "MicRequest", 30, -1},
    {4468, "MicRequestFailed", -1, 28},
    {4470, "MicRemove", 64, -1},
    {4472, "MicLeft", -1, 96},
    {4473, "MicLeave", 28, -1},
    {4474, "Ignored117A", -1, 0},
    {4476, "MicInvite", 66, -1},
    {4477, "MicInviteFailed", -1, 28},
    {4478, "MicChanged", -1, 110},
    {4479, "RoomNoticeSend", 68, -1},
    {4480, "RoomNotice", -1, 64},
    {4485, "ChatBan", 41, -1},
    {4486, "PermissionDenied", -1, 8},
    {4487, "ChatBanChanged", -1, 101},
    {4488, "DiceThrow", 26, -1},
    {4489, "DiceRefused", -1, 68},
    {4490, "DiceResult", -1, 60},
    {4491, "FavouriteAdd", 28, -1},
    {4492, "FavouriteAdded", -1, 24},
    {4496, "GiftResult", -1, 147},
    {4497, "UserInfoQuery", 36, -1},
    {4498, "UserInfo", -1, 40},
    {4499, "PrivateViewerLeave", 28, 24},
    {4500, "PrivateViewerDrop", 60, 56},
    {4501, "MicListUpdate", -1, 32},
    {4502, "PrivateMicOpened", -1, 104},
    {4503, "RoomText", -1, 34},
    {4504, "RoomTextUpdate", 38, -1},
    {4505, "SealPut", 106, -1},
    {4506, "SealPutResult", -1, 36},
    {4507, "SealApplied", -1, 102},
    {4508, "SealClear", 104, -1},
    {4509, "SealClearResult", -1, 36},
    {4510, "SealCleared", -1, 102},
    {4513, "UserIpQuery", 32, -1},
    {4514, "UserIp", -1, 37},
    {4515, "UserProfileChanged", -1, 58},
    {4517, "CastleChanged", -1, 114},
    {4518, "LuckyGift", -1, 89},
    {4519, "ChequeSend", 104, -1},
    {4520, "ChequeResult", -1, 36},
    {4521, "Cheque", -1, 108},
    {4525, "SystemNotice", -1, 532},
    {4526, "LuckyGiftBroadcast", -1, 89},
    {4527, "GiftThanks", -1, 129},
    {4528, "WindowShake", 92, 56},
};

TEST(CommandList, MatchesTheDecimalTable)
{
    // Equal counts, plus every table code being found, leave no room for an extra command unless
    // the list repeats a code.
    ASSERT_EQ(std::size(ChatCommands), std::size(Expected));
    for (const TExpectedCommand& e : Expected) {
        SCOPED_TRACE(e.Code);
        // A missing code ends the test here rather than letting the checks below dereference null.
        const TChatCommandInfo* info = FindChatCommand(e.Code);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->Name, e.Name);
        EXPECT_EQ(info->OutSize, e.OutSize);
        EXPECT_EQ(info->InSize, e.InSize);
        // ChatCommandName must return the same name as the record, as a C string.
        EXPECT_EQ(std::string_view(ChatCommandName(e.Code)), e.Name);
    }
}

TEST(CommandList, CodesOutsideTheListAreUnknown)
{
    // 0 and the largest code bracket the range, 4377 and 4529 sit just outside the first and last
    // codes, and 4382 falls in a gap after 4381.
    for (uint32_t code : {0u, 4377u, 4382u, 4529u, 0xFFFFFFFFu}) {
        EXPECT_EQ(FindChatCommand(code), nullptr) << code;
        // Unknown codes get the name Unknown rather than null.
        EXPECT_STREQ(ChatCommandName(code), "Unknown") << code;
    }
}

}  // namespace
