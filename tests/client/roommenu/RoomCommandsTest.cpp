// The room window's own commands on a recording engine: who may open the room
// settings, what the settings window's reports send, the private-mic refusal,
// the mic command, and when a new password digest starts to count.
#include "client/roommenu/RoomCommands.h"

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "client/userlist/UserItem.h"
#include "client/roominfo/RoomInfoForm.h"
#include "client/roommenu/MemberMenuHost.h"
#include "shared/ConstUtils.h"
#include "shared/FormatInfo.h"
#include "shared/GbkText.h"
#include "tests/client/FakeClientEngine.h"
#include "tests/client/GuiTestSupport.h"

namespace {

// Drives TRoomCommands against a recording fake engine: TEngineHost hands out whichever engine is
// current, and TBoxes records each message box as "caption|text". The fixture makes the member
// owner of room 1001, as user 10001 with role 50, and collects system lines and committed digests
// in vectors the tests read. The tests cover the role gate on the room settings window and what
// its buttons send, the private-mic refusal, and the mic command's split between asking and
// leaving. They also check that a password digest is committed only when a success line follows a
// profile change that carried one. TEngineHost answers every member lookup with null and ignores
// the other menu actions.
class TEngineHost final : public IMemberMenuHost {
public:
    IClientEngine* Engine = nullptr;
    IClientEngine* CurrentEngine() override { return Engine; }
    const TUserItem* FindMember(uint32_t) override { return nullptr; }
    void ChooseGiftReceiver(uint32_t, const std::string&) override {}
    void ChooseChatTarget(uint32_t, const std::string&) override {}
    void OpenGiftWithMessage(uint32_t, const std::string&) override {}
    void OpenSeal(uint32_t, const std::string&) override {}
    int OpenClearSeal(uint32_t, const std::string&) override { return 0; }
    void OpenCheque(uint32_t, const std::string&) override {}
    void OpenGroupGift() override {}
    void OpenExchange() override {}
};

class TBoxes final : public TDialogs {
public:
    std::vector<QString> Shown;
    // Caption and text are joined in one string so a test can compare both at once, and the box
    // answers OK so the caller goes on as if the message had been read.
    int MessageBox(QWidget*, const QString& text, const QString& caption, TBoxIcon, TBoxButtons, bool) override
    {
        Shown.push_back(caption + QLatin1Char('|') + text);
        return BoxOk;
    }
    int ExecModal(QDialog*) override { return 0; }
};

class RoomCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Engine.Self.UserId = 10001;
        Engine.Self.Role = 50;
        Engine.Room.RoomId = 1001;
        Engine.Room.OwnerId = 10001;
        Host.Engine = &Engine;
        // The commands report through these two callbacks, so they are set before any test runs;
        // the tests read SystemLines and Committed to see what was reported.
        Commands.ShowSystemMessage = [this](std::string_view text) { SystemLines.emplace_back(text); };
        Commands.OnDigestCommitted = [this](const std::string& digest) { Committed.push_back(digest); };
    }

    QApplication& App = TestApp();  // before any widget
    QWidget Window;
    TFakeClientEngine Engine;
    TEngineHost Host;
    TBoxes Boxes;
    // Commands is declared after Host, Boxes and Window so that all three exist when it is built
    // with references to them; its third argument is null here.
    TRoomCommands Commands{Host, Boxes, nullptr, &Window};
    std::vector<std::string> SystemLines;
    std::vector<std::string> Committed;
};

TEST_F(RoomCommandsTest, OnlyOwnersOpenTheRoomSettingsAndTheirReportsGoToTheEngine)
{
    // Role 30 gets one warning box and no window, while role 49 below opens the window, so these
    // tests pin the gate between those two values.
    Engine.Self.Role = 30;
    Commands.RoomOwnerSetting();
    EXPECT_EQ(Boxes.Shown, std::vector<QString>{QStringLiteral("提示|您不是本房间房主，不能查看房间信息！")});
    EXPECT_EQ(Commands.RoomInfo(), nullptr);

    Engine.Self.Role = 49;
    Commands.RoomOwnerSetting();
    TfrmRoomInfo* settings = Commands.RoomInfo();
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->isVisible());
    settings->edtRoomOwner3->setText(QStringLiteral("10009"));
    settings->btnSetRoomOwner3->click();
    settings->btnOK->click();
    // Each button sends one UpdateRoom call: the set-owner button's call comes first, then OK's.
    EXPECT_EQ(Engine.Calls, (std::vector<std::string>{"UpdateRoom(1,0)", "UpdateRoom(0,0)"}));
    EXPECT_EQ(Engine.Room.OwnerId4, 0u) << "the engine's record changes only when the server answers";

    // Shown again, the same window with the record of the moment.
    Engine.Room.OwnerId4 = 10009;
    // The second call reuses the window that is already open and refills its field from the
    // engine's record, here the 10009 set just above.
    Commands.RoomOwnerSetting();
    EXPECT_EQ(Commands.RoomInfo(), settings);
    EXPECT_EQ(settings->edtRoomOwner3->text(), QStringLiteral("10009"));
}

TEST_F(RoomCommandsTest, PrivateMicManagementNeedsAPrivateMic)
{
    // Mic types -1, 0 and 1 each give the same refusal line, three lines in all, and open nothing
    // because OpenPrivateMicManager is not set yet.
    for (int16_t mic : {-1, 0, 1}) {
        Engine.Self.MicType = mic;
        Commands.PersonMicManager();
    }
    EXPECT_EQ(SystemLines, std::vector<std::string>(3, Utf8ToGbk("您没有上私麦，不能查看私麦管理。")));
    int opened = 0;
    Commands.OpenPrivateMicManager = [&] { ++opened; };
    // Type 2 goes through the callback and adds no refusal line.
    Engine.Self.MicType = 2;
    Commands.PersonMicManager();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(SystemLines.size(), 3u);
}

TEST_F(RoomCommandsTest, TheMicCommandAsksOrLeaves)
{
    // A positive value asks for that mic, while 0 and -1 both leave.
    Commands.MicCommand(1);
    Commands.MicCommand(3);
    Commands.MicCommand(0);
    Commands.MicCommand(-1);
    EXPECT_EQ(Engine.Calls, (std::vector<std::string>{"RequestMic(1)", "RequestMic(3)", "LeaveMic()", "LeaveMic()"}));
    // With no current engine the command returns without a call, so the count stays at four.
    Host.Engine = nullptr;
    Commands.MicCommand(1);  // between engines: nothing to ask
    EXPECT_EQ(Engine.Calls.size(), 4u);
}

TEST_F(RoomCommandsTest, ANewPasswordDigestCountsOnlyOnceTheServerAccepts)
{
    // Both lines are built with FormatSystemMessage so they match what the room actually shows;
    // the commands learn the server's answer by watching these shown lines.
    const std::string success = FormatSystemMessage(Utf8ToGbk("您的个人资料修改成功!"));
    const std::string refusal = FormatSystemMessage(Utf8ToGbk("原密码错误，资料修改失败！"));
    const std::string digest(32, 'b');
    // A non-empty new digest makes the change pending. The engine call carries the old digest, the
    // name, the new digest, and the number last.
    Commands.ApplyProfile(std::string(32, 'a'), "name", 3, digest);
    EXPECT_EQ(Engine.Calls.back(), "ModifyProfile(" + std::string(32, 'a') + ",name," + digest + ",3)");
    Commands.SystemLineShown(refusal);
    EXPECT_TRUE(Committed.empty());
    Commands.SystemLineShown(success);
    EXPECT_EQ(Committed, std::vector<std::string>{digest});
    // A second success adds nothing, because committing uses up the pending digest.
    Commands.SystemLineShown(success);
    EXPECT_EQ(Committed.size(), 1u) << "once";

    // A later change without a password leaves the digest alone, even after a refused one.
    Commands.ApplyProfile(digest, "name", 0, std::string(32, 'c'));
    // A change of type 0 with a new digest is refused, then a change with an empty digest
    // succeeds. Neither commits, so the refused digest is not left waiting for the later success.
    Commands.SystemLineShown(refusal);
    Commands.ApplyProfile(digest, "other", 0, {});
    Commands.SystemLineShown(success);
    EXPECT_EQ(Committed.size(), 1u);
}

TEST_F(RoomCommandsTest, RechargeCardsGoToTheOwnersAgentPage)
{
    // The address is ProtectedString(4) with the member id appended as agentID.
    EXPECT_EQ(TRoomCommands::AddCardsAddress(10001), ProtectedString(4) + "?agentID=10001");
}

}  // namespace
