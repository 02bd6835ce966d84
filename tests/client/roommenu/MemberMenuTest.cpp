// The member menu on a recording engine: what each item sends for the member
// the menu was opened on, and that nothing goes out for a member who left or
// to an engine that a reconnection replaced.
#include "client/roommenu/MemberMenu.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/userlist/UserItem.h"
#include "client/roommenu/MemberMenuHost.h"
#include "tests/client/FakeClientEngine.h"
#include "tests/client/GuiTestSupport.h"

namespace {

using I = TMemberMenuItem;

constexpr uint32_t Me = 10001;

// Stands in for the room window: windows it would open are recorded in Calls as "what(id,name)",
// and members come from a map the test edits.
class TFakeHost final : public IMemberMenuHost {
public:
    IClientEngine* Engine = nullptr;
    std::map<uint32_t, TUserItem> Members;
    std::vector<std::string> Calls;
    // Returned by OpenClearSeal. 0 is taken as cancelled, as the clear-seal test shows.
    int ClearSealAnswer = 1;
    // Runs inside the clear-seal window, so a test can change the engine or the members while that
    // window is open.
    std::function<void()> DuringClearSeal;

    // The menu asks for the engine through this, so a test can swap Engine to stand for a
    // reconnection.
    IClientEngine* CurrentEngine() override { return Engine; }
    const TUserItem* FindMember(uint32_t id) override
    {
        auto it = Members.find(id);
        // A null result is how the menu learns that a member has left.
        return it == Members.end() ? nullptr : &it->second;
    }
    void ChooseGiftReceiver(uint32_t id, const std::string& name) override { Note("GiftReceiver", id, name); }
    void ChooseChatTarget(uint32_t id, const std::string& name) override { Note("ChatTarget", id, name); }
    void OpenGiftWithMessage(uint32_t id, const std::string& name) override { Note("GiftWithMessage", id, name); }
    void OpenSeal(uint32_t id, const std::string& name) override { Note("Seal", id, name); }
    int OpenClearSeal(uint32_t id, const std::string& name) override
    {
        Note("ClearSealWindow", id, name);
        if (DuringClearSeal) DuringClearSeal();
        return ClearSealAnswer;
    }
    void OpenCheque(uint32_t id, const std::string& name) override { Note("Cheque", id, name); }
    void OpenGroupGift() override {}
    void OpenExchange() override {}

    void Add(uint32_t id, const std::string& name, int role, int mic = -1, bool banned = false, int32_t sealNumber = -1)
    {
        TUserItem user;
        user.UserId = static_cast<int32_t>(id);
        user.Name = name;
        user.Role = role;
        user.MicType = mic;
        user.ChatBanned = banned;
        user.SealNumber = sealNumber;
        // Adding an id that is already present replaces that member.
        Members[id] = user;
    }

private:
    void Note(const char* what, uint32_t id, const std::string& name)
    {
        Calls.push_back(std::string(what) + "(" + std::to_string(id) + "," + name + ")");
    }
};

class MemberMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        Engine.Self.UserId = Me;
        // Role 255 and room ownership give the widest standing, so most items are enabled for the
        // tests below.
        Engine.Self.Role = 255;
        Engine.Room.OwnerId = Me;
        Host.Engine = &Engine;
        Host.Add(Me, "me", 255);
        // The menu keeps a reference to Host, so Host must outlive it. Menu is declared last, so
        // it is destroyed first.
        Menu = std::make_unique<TMemberMenu>(Host, &Window);
    }

    // Clears the engine calls first, so the return holds only what this one choice sent.
    std::vector<std::string> Choose(uint32_t id, I item)
    {
        Engine.Calls.clear();
        EXPECT_TRUE(Menu->Prepare(id));
        Menu->Choose(item);
        return Engine.Calls;
    }

    QApplication& App = TestApp();  // before any widget
    QWidget Window;
    TFakeClientEngine Engine;
    TFakeHost Host;
    std::unique_ptr<TMemberMenu> Menu;
};

using Calls = std::vector<std::string>;

TEST_F(MemberMenuTest, EachItemSendsItsRequestForTheMember)
{
    // Member 20 has no mic type, 21 is on mic 1 and chat-banned, and 22 has mic type 3. The items
    // toggle on these values.
    Host.Add(20, "free", 25);
    Host.Add(21, "banned", 29, 1, true);
    Host.Add(22, "private", 1, 3);
    const struct {
        uint32_t Target;
        I Item;
        Calls Sent;
    } cases[] = {
        {20, I::AddMic, {"InviteToMic(1,20)"}},
        {21, I::AddMic, {"RemoveFromMic(21)"}},
        {20, I::AddRoomManager, {"AddAdmin(20)"}},
        {20, I::AddTmpManager, {"AddTempAdmin(20)"}},
        {21, I::AddTmpManager, {"RemoveTempAdmin(21)"}},
        {20, I::InquiryIP, {"QueryUserIp(20)"}},
        {20, I::DropUser, {"ManageUser(1,20)"}},
        {20, I::BlackUser, {"ManageUser(4,20)"}},
        {20, I::DropAndBalckUser, {"ManageUser(2,20)"}},
        {20, I::DropAndBlackIP, {"ManageUser(3,20)"}},
        {22, I::CancelPriMic, {"RemoveFromMic(22)"}},
        {20, I::UserInfo, {"QueryUserInfo(20)"}},
        {Me, I::UserInfo, {}},
        {22, I::ReqMic, {"RequestVideo(22)"}},
        {20, I::BanChat, {"BanChat(20,2,86400000,1)"}},
        {21, I::BanChat, {"BanChat(21,2,86400000,0)"}},
        {20, I::AddVIPMic, {"InviteToMic(3,20)"}},
        {22, I::AddVIPMic, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Choose(c.Target, c.Item), c.Sent) << c.Target << " item " << static_cast<int>(c.Item);
}

TEST_F(MemberMenuTest, WindowsAndTargetsAreTheHostsAndNotForOneself)
{
    Host.Add(20, "free", 25);
    // These items only open host windows or set host targets, and with oneself as the member they
    // do nothing.
    for (I item : {I::SelectGiveUser, I::SelectToChat, I::GiftAttachMessage, I::Seal}) Choose(20, item);
    for (I item : {I::SelectGiveUser, I::SelectToChat}) Choose(Me, item);
    EXPECT_EQ(Host.Calls, (Calls{"GiftReceiver(20,free)", "ChatTarget(20,free)", "GiftWithMessage(20,free)",
                                 "Seal(20,free)"}));
    EXPECT_TRUE(Engine.Calls.empty());
}

TEST_F(MemberMenuTest, TheMemberOfThePopupIsKeptAndMustStillBePresent)
{
    Host.Add(20, "first", 25);
    Host.Add(21, "second", 25);
    // Prepare fixes the member, and Choose acts on that member whatever is selected afterwards.
    ASSERT_TRUE(Menu->Prepare(20));
    // The selection moves on while the menu is open: the menu acts on its member.
    Menu->Choose(I::DropUser);
    EXPECT_EQ(Engine.Calls, Calls{"ManageUser(1,20)"});

    Engine.Calls.clear();
    ASSERT_TRUE(Menu->Prepare(21));
    Host.Members.erase(21);
    // Every choice looks the member up again, and nothing is sent for one who is no longer
    // present.
    Menu->Choose(I::DropUser);
    Menu->Choose(I::BanChat);
    EXPECT_TRUE(Engine.Calls.empty()) << "the member left before the click";

    // Preparing for an absent member fails, leaves no target and disables the actions.
    EXPECT_FALSE(Menu->Prepare(21));
    EXPECT_FALSE(Menu->TargetId());
    EXPECT_FALSE(Menu->Action(I::Seal)->isEnabled());
}

TEST_F(MemberMenuTest, ClearSealAsksFirstAndUsesTheEngineOfTheMomentAfterwards)
{
    Host.Add(20, "sealed", 25, -1, false, 1101);
    TFakeClientEngine replacement;
    replacement.Self = Engine.Self;
    replacement.Room = Engine.Room;

    Host.ClearSealAnswer = 0;
    // Choose returns the original engine's calls, so an empty result means that engine got
    // nothing.
    EXPECT_TRUE(Choose(20, I::ClearSeal).empty()) << "cancelled";

    // A reconnection replaced the engine while the window was open.
    Host.ClearSealAnswer = 1;
    // The engine is fetched only after the window returns, so the request reaches the replacement.
    Host.DuringClearSeal = [&] { Host.Engine = &replacement; };
    EXPECT_TRUE(Choose(20, I::ClearSeal).empty());
    EXPECT_EQ(replacement.Calls, Calls{"ClearSeal(20,sealed)"});

    // The member left while the window was open.
    replacement.Calls.clear();
    Host.Engine = &Engine;
    Host.DuringClearSeal = [&] { Host.Members.erase(20); };
    // The member is looked up again after the window returns, so nothing goes out for one who left
    // meanwhile.
    EXPECT_TRUE(Choose(20, I::ClearSeal).empty());
}

TEST_F(MemberMenuTest, ASealWithoutItsPictureIsStillASeal)
{
    Host.Add(20, "sealed", 25, -1, false, 9999);
    // The seal number alone makes the member count as sealed: ClearSeal is enabled and Seal is
    // disabled.
    Host.Members[20].Seal = -1;  // no picture for seal 9999
    ASSERT_TRUE(Menu->Prepare(20));
    EXPECT_TRUE(Menu->Action(I::ClearSeal)->isEnabled());
    EXPECT_FALSE(Menu->Action(I::Seal)->isEnabled());
}

TEST_F(MemberMenuTest, CaptionsAndVisibilityReachTheActions)
{
    Host.Add(21, "banned", 29, 1, true);
    ASSERT_TRUE(Menu->Prepare(21));
    EXPECT_EQ(Menu->Action(I::AddTmpManager)->text(), QStringLiteral("取消临时管理员"));
    EXPECT_EQ(Menu->Action(I::AddMic)->text(), QStringLiteral("取消主持节目"));
    EXPECT_EQ(Menu->Action(I::BanChat)->text(), QStringLiteral("取消房间禁言"));
    EXPECT_FALSE(Menu->Action(I::WorldProp)->isVisible());
    EXPECT_EQ(Menu->Menu()->objectName(), QStringLiteral("popUserList"));

    // Prepare reads its own standing from the engine each time, so a lower role hides the
    // management items on the next Prepare.
    Engine.Self.Role = 10;
    ASSERT_TRUE(Menu->Prepare(21));
    EXPECT_FALSE(Menu->Action(I::DropUser)->isVisible());
    EXPECT_TRUE(Menu->Action(I::SelectToChat)->isVisible());
}

TEST_F(MemberMenuTest, WindowResultsGoOutOnlyForMembersPresent)
{
    Host.Add(20, "here", 25);
    Menu->SendMessageGift(20, 12, 1, "hi");
    Menu->PutSeal(20, 1101, "here");
    // Id 99 was never added, so neither call reaches the engine. SendGift also carries a trailing
    // 0 argument.
    Menu->SendMessageGift(99, 12, 1, "gone");
    Menu->PutSeal(99, 1101, "gone");
    EXPECT_EQ(Engine.Calls, (Calls{"SendGift(20,12,1,hi,0)", "PutSeal(20,1101,here)"}));
}

}  // namespace
