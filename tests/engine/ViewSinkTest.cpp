/*
 * Checks that IClientViewSink keeps its slot layout and that TRecordingViewSink, which the engine
 * tests read, records calls faithfully. It covers the line format, argument order, signs and
 * widths, answers drawn from test settings, callbacks made from inside a call, and QueryInterface.
 * Calls go through the interface pointer so that virtual dispatch is what gets recorded.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/ClientViewSinkInf.h"
#include "tests/engine/RecordingViewSink.h"
#include "tests/engine/VirtualSlot.h"

namespace {

// The room window and the engine are built separately: a reordered slot
// would make the engine call the wrong operation.
TEST(ViewSinkContract, OperationsSitInTheirSlots)
{
    if (!SOLVANE_HAS_VIRTUAL_SLOT)
        GTEST_SKIP() << "slot check needs the x86 C++ ABI";
    using S = IClientViewSink;
    const std::vector<std::pair<const char*, std::ptrdiff_t>> slots = {
        {"QueryInterface", VirtualSlot(&S::QueryInterface)},
        {"AddRef", VirtualSlot(&S::AddRef)},
        {"Release", VirtualSlot(&S::Release)},
        {"ShowMessage", VirtualSlot(&S::ShowMessage)},
        {"OnRoomEntered", VirtualSlot(&S::OnRoomEntered)},
        {"OnMoneyChanged", VirtualSlot(&S::OnMoneyChanged)},
        {"ShowFatalError", VirtualSlot(&S::ShowFatalError)},
        {"ShowRollingTip", VirtualSlot(&S::ShowRollingTip)},
        {"ShowRoomNote", VirtualSlot(&S::ShowRoomNote)},
        {"ShowHorn", VirtualSlot(&S::ShowHorn)},
        {"OnUserEntered", VirtualSlot(&S::OnUserEntered)},
        {"OnUserLeft", VirtualSlot(&S::OnUserLeft)},
        {"OnUserMicChanged", VirtualSlot(&S::OnUserMicChanged)},
        {"OnUserRoleChanged", VirtualSlot(&S::OnUserRoleChanged)},
        {"OnUserProfileChanged", VirtualSlot(&S::OnUserProfileChanged)},
        {"ShowUserInfo", VirtualSlot(&S::ShowUserInfo)},
        {"OnRoomNameChanged", VirtualSlot(&S::OnRoomNameChanged)},
        {"OnMicOpened", VirtualSlot(&S::OnMicOpened)},
        {"OnMicClosed", VirtualSlot(&S::OnMicClosed)},
        {"OnPrivateMicDropped", VirtualSlot(&S::OnPrivateMicDropped)},
        {"OnConnectionLost", VirtualSlot(&S::OnConnectionLost)},
        {"OnPrivateChat", VirtualSlot(&S::OnPrivateChat)},
        {"ShowColorWord", VirtualSlot(&S::ShowColorWord)},
        {"OnUserChatBan", VirtualSlot(&S::OnUserChatBan)},
        {"OnGiftStatistic", VirtualSlot(&S::OnGiftStatistic)},
        {"OnPrivateViewer", VirtualSlot(&S::OnPrivateViewer)},
        {"OnUserSealChanged", VirtualSlot(&S::OnUserSealChanged)},
        {"StartShake", VirtualSlot(&S::StartShake)},
        {"IsShakeGift", VirtualSlot(&S::IsShakeGift)},
        {"GetGiftUnit", VirtualSlot(&S::GetGiftUnit)},
        {"RefreshUserList", VirtualSlot(&S::RefreshUserList)},
        {"IsMasked", VirtualSlot(&S::IsMasked)},
    };
    // 3 base operations plus 29 sink operations; the count catches a table that was edited without
    // updating this list.
    ASSERT_EQ(slots.size(), 3u + 29u);
    for (std::size_t i = 0; i < slots.size(); ++i)
        EXPECT_EQ(slots[i].second, static_cast<std::ptrdiff_t>(i)) << slots[i].first;
}

// The recorder is what every engine test reads; its conversions must keep
// signs, widths and argument order.
TEST(RecordingViewSink, RecordsEachCallInArgumentOrder)
{
    TRecordingViewSink recorder;
    IClientViewSink* sink = &recorder;

    // The bytes between the tags are not ASCII; the expected line carries them byte for byte,
    // unquoted and unescaped.
    sink->ShowMessage("<b>\xC4\xE3\xBA\xC3</b>", 1, 4);
    // 4000000000 is above the int32 range but is recorded as its unsigned value, while the int16
    // role of -1 keeps its sign.
    sink->OnRoomEntered("Hall", "", 4000000000u, -5, 7, -1, 1030);
    sink->OnUserEntered(1001, "Ann", 12, 200, 2025, 2016, -1, 3, 1, 0, -1);
    // The address 0x0100007F is recorded in decimal, 1 * 16777216 + 127 = 16777343; the uint16
    // port 65535 stays unsigned.
    sink->OnMicOpened(1, 1002, "Bo", 50, 0, 1, -1, 0x0100007Fu, 0, 65535);
    sink->OnMicClosed(-1, 2);
    // A null text is written as a bare null, with no quotes, so it can be told apart from an empty
    // string.
    sink->ShowFatalError(nullptr);
    sink->StartShake();

    const std::vector<std::string> expected = {
        "ShowMessage(\"<b>\xC4\xE3\xBA\xC3</b>\", 1, 4)",
        "OnRoomEntered(\"Hall\", \"\", 4000000000, -5, 7, -1, 1030)",
        "OnUserEntered(1001, \"Ann\", 12, 200, 2025, 2016, -1, 3, 1, 0, -1)",
        "OnMicOpened(1, 1002, \"Bo\", 50, 0, 1, -1, 16777343, 0, 65535)",
        "OnMicClosed(-1, 2)",
        "ShowFatalError(null)",
        "StartShake()",
    };
    EXPECT_EQ(recorder.Lines(), expected);

    // Calls()[2] is OnUserEntered. Its one text argument goes to Texts, and the other ten
    // arguments go to Ints in order, with the text skipped.
    const TViewCall& entered = recorder.Calls()[2];
    EXPECT_EQ(entered.Name, "OnUserEntered");
    EXPECT_EQ(entered.Texts, std::vector<std::string>{"Ann"});
    EXPECT_EQ(entered.Ints, (std::vector<int64_t>{1001, 12, 200, 2025, 2016, -1, 3, 1, 0, -1}));
    EXPECT_EQ(recorder.Lines("OnMicClosed"), std::vector<std::string>{"OnMicClosed(-1, 2)"});
}

TEST(RecordingViewSink, AnswersFromTheTestsSettings)
{
    TRecordingViewSink recorder;
    recorder.GiftUnits[7] = "\xB6\xE4";  // a GBK unit word
    recorder.DefaultGiftUnit = "ge";
    recorder.ShakeGifts = {9};
    recorder.MaskedKinds = {MaskPropSound};
    IClientViewSink* sink = &recorder;

    // Id 7 is in GiftUnits, so its text comes back; id 8 is not, so DefaultGiftUnit is returned.
    // STREQ compares contents because the pointer refers to the recorder's own copy.
    EXPECT_STREQ(sink->GetGiftUnit(7), "\xB6\xE4");
    EXPECT_STREQ(sink->GetGiftUnit(8), "ge");
    EXPECT_TRUE(sink->IsShakeGift(9));
    EXPECT_FALSE(sink->IsShakeGift(7));
    EXPECT_TRUE(sink->IsMasked(MaskPropSound));
    EXPECT_FALSE(sink->IsMasked(MaskPropShake));
    // The questions are recorded like any other call.
    EXPECT_EQ(recorder.Lines().front(), "GetGiftUnit(7)");
    // Six questions were asked (two each of GetGiftUnit, IsShakeGift and IsMasked), and all six
    // are recorded.
    EXPECT_EQ(recorder.Calls().size(), 6u);
}

TEST(RecordingViewSink, LetsATestCallBackFromInsideACall)
{
    TRecordingViewSink recorder;
    // AfterCall runs once the call is recorded, so the reply lands second. The name check keeps
    // the reply's own AfterCall from replying again.
    recorder.AfterCall = [&](const TViewCall& call) {
        if (call.Name == "OnPrivateChat")
            recorder.ShowMessage("auto reply", 0, 2);
    };
    recorder.OnPrivateChat(5, "Cy", 1);
    EXPECT_EQ(recorder.Lines(),
              (std::vector<std::string>{"OnPrivateChat(5, \"Cy\", 1)", "ShowMessage(\"auto reply\", 0, 2)"}));
}

TEST(RecordingViewSink, AnswersQueryInterfaceForItsTwoInterfaces)
{
    TRecordingViewSink recorder;
    void* out = nullptr;
    EXPECT_EQ(recorder.QueryInterface(IID_IClientViewSink, &out), S_OK);
    EXPECT_EQ(out, static_cast<IClientViewSink*>(&recorder));
    EXPECT_EQ(recorder.QueryInterface(IID_IInterface, &out), S_OK);
    // The recorder sits on the stack with a count starting at 0; each of the two successful
    // queries adds one, and nothing frees it.
    EXPECT_EQ(recorder.RefCount(), 2u);
    const GUID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(recorder.QueryInterface(other, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
}

}  // namespace
