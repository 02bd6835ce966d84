// Real room engines (libPellwort, loaded as the room window loads it) against
// the reference server over loopback, read through recording view sinks.
#include "engine/ClientViewSinkInf.h"
#include "server/DevStore.h"
#include "server/RoomRegistry.h"
#include "server/ServerTexts.h"
#include "tests/engine/RecordingViewSink.h"
#include "tests/server/EngineMember.h"
#include "tests/server/QtTestApp.h"
#include "tests/server/ServerFixture.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using TEngineMember = TEngineMemberT<TRecordingViewSink>;

// Builds on TServerFixture; members are real engines that sign in over loopback, and each test
// reads what the engines reported to their recording sinks.
class EndToEndTest : public TServerFixture {
protected:
    std::unique_ptr<TEngineMember> NewMember()
    {
        auto m = std::make_unique<TEngineMember>();
        // The member is returned even when loading failed, so the test reports the failure and
        // goes on.
        EXPECT_TRUE(m->Create()) << "libPellwort or libTamrisk did not load";
        return m;
    }
    // A member signed in to a room, its entry seen by the view.
    std::unique_ptr<TEngineMember> Enter(uint32_t id, uint32_t room = 1001, const std::string& roomPassword = {})
    {
        auto m = NewMember();
        // Each member signs in with DemoDigest of its own number; the refusal test uses a wrong
        // digest on purpose.
        m->Enter(RoomPort(), room, id, DemoDigest(id), roomPassword);
        // Only the call reaching the view counts as entry, so later steps never run before the
        // room is open.
        EXPECT_TRUE(WaitUntil([&] { return !m->Sink.Named("OnRoomEntered").empty(); })) << id;
        return m;
    }
    // The ShowMessage calls holding a text.
    static std::vector<TViewCall> Shown(const TRecordingViewSink& sink, std::string_view text)
    {
        std::vector<TViewCall> out;
        for (const TViewCall& c : sink.Named("ShowMessage"))
            if (c.Texts[0].find(text) != std::string::npos)
                out.push_back(c);
        return out;
    }
    static void Settle(int ms = 300)
    {
        // The predicate is never true, so this waits the whole time while events go on being
        // processed.
        WaitUntil([] { return false; }, ms);
    }
};

TEST_F(EndToEndTest, MembersChatPubliclyAndAWhisperReachesOnlyItsTarget)
{
    auto speaker = Enter(10001);  // the owner, who may whisper
    auto target = Enter(10006);
    auto third = Enter(10007);
    auto staff = Enter(10010);
    // Everyone has everyone in its list.
    EXPECT_TRUE(WaitUntil([&] { return third->Sink.Named("OnUserEntered").size() == 4; }));

    const std::string hello = Gbk("大家好，欢迎光临");
    speaker->Engine().SendChat(0, "", 0, 0, hello.c_str());
    for (TEngineMember* m : {target.get(), third.get(), staff.get()}) {
        ASSERT_TRUE(WaitUntil([&] { return !Shown(m->Sink, hello).empty(); }));
        const TViewCall line = Shown(m->Sink, hello).front();
        EXPECT_EQ(line.Ints[0], ViewPanePublic);
        EXPECT_EQ(line.Ints[1], ViewCategoryOthersChat);
        EXPECT_NE(line.Texts[0].find(Gbk("欢乐室主")), std::string::npos) << "the sender's name";
    }

    const std::string secret = Gbk("只说给你听");
    speaker->Engine().SendChat(10006, Gbk("小蓝").c_str(), 1, 0, secret.c_str());
    ASSERT_TRUE(WaitUntil([&] { return !Shown(target->Sink, secret).empty(); }));
    const TViewCall whisper = Shown(target->Sink, secret).front();
    EXPECT_EQ(whisper.Ints[0], ViewPanePrivate);
    EXPECT_EQ(whisper.Ints[1], ViewCategoryToSelf);
    EXPECT_TRUE(WaitUntil([&] { return !Shown(staff->Sink, secret).empty(); })) << "staff see whispers";
    // Absence can only be shown after time has passed; checked right away, it would pass even if
    // the whisper were still on its way.
    Settle();
    EXPECT_TRUE(Shown(third->Sink, secret).empty()) << "a third member must not see the whisper";
    EXPECT_TRUE(Shown(speaker->Sink, hello).empty() && Shown(speaker->Sink, secret).empty())
        << "the sender's own engine shows nothing for its own lines";
    // The target's window is asked for an automatic answer.
    EXPECT_FALSE(target->Sink.Named("OnPrivateChat").empty());
}

TEST_F(EndToEndTest, AGiftMovesCoinsAndIsPacedOnTheReceiversSide)
{
    TRoomEntry room = *Store().GetRoom(1001);
    // The interval is set in the store before anyone enters, so the room the engines open already
    // carries it.
    room.Record.GiftDisplayInterval = 400;
    ASSERT_TRUE(Store().PutRoom(room));
    auto sender = Enter(10001);    // 500,000 coins
    auto receiver = Enter(10006);  // 50,000 coins, 5,000 points
    auto third = Enter(10007);
    ASSERT_TRUE(WaitUntil([&] { return sender->Sink.Named("OnUserEntered").size() == 3; }));

    QElapsedTimer clock;
    clock.start();
    std::vector<qint64> shownAt;
    // AfterCall stamps each gift display on the receiver's side with the time since the clock
    // started.
    receiver->Sink.AfterCall = [&](const TViewCall& c) {
        if (c.Name == "ShowMessage" && c.Ints[1] == ViewCategoryGiftDisplay)
            shownAt.push_back(clock.elapsed());
    };
    Settle(250);  // the engine refuses gifts in the first 200 ms after signing in
    sender->Engine().SendGift(10006, 5, 3, "", 0);  // three bunches of flowers at 500

    // Balances change at once, on both sides, and in the store.
    ASSERT_TRUE(WaitUntil([&] {
        const auto money = receiver->Sink.Named("OnMoneyChanged");
        // 3 × 500 = 1500 coins are sent and the receiver gains half of that, 750 points; Ints[1]
        // carries points and Ints[0] coins.
        return !money.empty() && money.back().Ints[1] == 5000 + 750;
    }));
    ASSERT_TRUE(WaitUntil([&] {
        const auto money = sender->Sink.Named("OnMoneyChanged");
        return !money.empty() && money.back().Ints[0] == 500000 - 1500;
    }));
    const int32_t ownCoins = sender->Engine().GetSelf()->Coins;  // a packed field: read by value
    EXPECT_EQ(ownCoins, 500000 - 1500);
    EXPECT_EQ(Store().GetBalances(10001)->Coins, 500000 - 1500);
    EXPECT_EQ(Store().GetBalances(10006)->Points, 5000 + 750);

    // The display shows one unit at a time, at the room's interval.
    ASSERT_TRUE(WaitUntil([&] { return shownAt.size() == 3; }));
    // 25 ms of slack: each gap must be at least 375 ms.
    EXPECT_GE(shownAt[1] - shownAt[0], 400 - 25);
    EXPECT_GE(shownAt[2] - shownAt[1], 400 - 25);
    const auto lines = receiver->Sink.Named("ShowMessage");
    std::vector<std::string> displays;
    for (const TViewCall& c : lines)
        if (c.Ints[1] == ViewCategoryGiftDisplay)
            displays.push_back(c.Texts[0]);
    ASSERT_EQ(displays.size(), 3u);
    for (const std::string& d : displays)
        EXPECT_NE(d.find(Gbk("鲜花")), std::string::npos);
    EXPECT_TRUE(WaitUntil([&] {
        int n = 0;
        for (const TViewCall& c : third->Sink.Named("ShowMessage"))
            n += c.Ints[1] == ViewCategoryGiftDisplay;
        return n == 3;
    })) << "the room sees it too";
    // The receipt for the sender.
    EXPECT_TRUE(WaitUntil([&] { return !sender->Sink.Named("OnGiftStatistic").empty(); }));
}

TEST_F(EndToEndTest, AManagerPutsAMemberOut)
{
    auto manager = Enter(10004);  // temporary manager of 1001
    auto member = Enter(10006);
    auto watcher = Enter(10007);
    ASSERT_TRUE(WaitUntil([&] { return manager->Sink.Named("OnUserEntered").size() == 3; }));

    // The first argument selects the action; here it puts 10006 out of the room.
    manager->Engine().ManageUser(1, 10006);
    ASSERT_TRUE(WaitUntil([&] { return !member->Sink.Named("OnConnectionLost").empty(); }));
    const TViewCall lost = member->Sink.Named("OnConnectionLost").front();
    EXPECT_EQ(lost.Texts[0], Gbk("系统提示: 您被 临时管理(10004) 请出房间"));
    EXPECT_EQ(lost.Ints[0], 0) << "the window closes, no reconnection";
    for (TEngineMember* m : {manager.get(), watcher.get()}) {
        ASSERT_TRUE(WaitUntil([&] { return !m->Sink.Named("OnUserLeft").empty(); }));
        EXPECT_EQ(m->Sink.Named("OnUserLeft").front().Ints[0], 10006);
        EXPECT_FALSE(Shown(m->Sink, Gbk("请出房间")).empty());
    }
    // Three members minus the one put out leaves two in room 1001.
    EXPECT_TRUE(WaitUntil([&] { return Server->Registry().Count(1001) == 2; }));

    // A member cannot do the same to the manager.
    watcher->Engine().ManageUser(1, 10004);
    // The refusal is shown only to the member who asked; the manager stays in the room.
    EXPECT_TRUE(WaitUntil([&] { return !Shown(watcher->Sink, Gbk("对不起，您的权限不够")).empty(); }));
}

TEST_F(EndToEndTest, ARestartedServerKeepsBalancesAndRoomTexts)
{
    const std::string notice = Gbk("重启也不会丢的公告");
    {
        auto owner = Enter(10001);
        auto receiver = Enter(10006);
        TRoomTexts texts = *owner->Engine().GetRoomTexts();
        texts.Texts[1].Assign(notice);
        owner->Engine().UpdateRoom(owner->Engine().GetRoom(), 0, &texts, 1);
        // The receiver seeing the new text shows that the server took it before the restart.
        ASSERT_TRUE(WaitUntil([&] { return receiver->Engine().GetRoomTexts()->Texts[1].View() == notice; }));
        // Waits past the 200 ms after sign-in in which gifts are refused.
        Settle(250);
        // 2 × 1000 = 2000 coins leave the owner and the receiver gains 1000 points, the values
        // checked after the restart.
        owner->Engine().SendGift(10006, 6, 2, "", 0);  // two perfumes at 1,000
        ASSERT_TRUE(WaitUntil([&] { return receiver->Engine().GetSelf()->Points == 5000 + 1000; }));
    }
    Restart();
    auto owner = Enter(10001);
    auto receiver = Enter(10006);
    EXPECT_EQ(owner->Engine().GetRoomTexts()->Texts[1].View(), notice);
    const TViewCall entered = owner->Sink.Named("OnRoomEntered").front();
    // Ints[1] of the entry carries the coins, 500,000 − 2,000 = 498,000.
    EXPECT_EQ(entered.Ints[1], 500000 - 2000) << "coins";
    const int32_t points = receiver->Engine().GetSelf()->Points;
    EXPECT_EQ(points, 5000 + 1000);
}

TEST_F(EndToEndTest, AWrongPasswordAndABlackListedMemberAreRefusedWithTheirTexts)
{
    // Member 10007 is put on room 1001's black list before any member tries to enter.
    ASSERT_TRUE(Store().AddToBlackList(1001, 10007, 10001));
    struct TCase {
        uint32_t Id;
        std::string Digest;
        std::string RoomPassword;
        uint32_t Room;
        TServerText Expected;
    };
    const TCase cases[] = {
        {10006, DemoDigest(10005), "", 1001, TServerText::RoomSignInRefused},
        {10007, DemoDigest(10007), "", 1001, TServerText::RoomBlackListed},
        {10006, DemoDigest(10006), "4321", 1003, TServerText::RoomPasswordWrong},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Id);
        auto m = NewMember();
        m->Enter(RoomPort(), c.Room, c.Id, c.Digest, c.RoomPassword);
        ASSERT_TRUE(WaitUntil([&] { return !m->Sink.Named("ShowFatalError").empty(); }));
        EXPECT_EQ(m->Sink.Named("ShowFatalError").front().Texts[0], ServerText(c.Expected));
        // A refused member must never get as far as an entered room.
        EXPECT_TRUE(m->Sink.Named("OnRoomEntered").empty());
    }
    // No refused attempt may remain counted in any room.
    EXPECT_EQ(Server->Registry().Total(), 0);
}

}  // namespace
