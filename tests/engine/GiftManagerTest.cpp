/*
 * Tests the gift display queue against a real user list: each report becomes an entry keyed by
 * sender, receiver and gift, Next takes one unit per step in round-robin order over the entries,
 * and running totals are kept per receiver and gift. Further tests cover removing a member's
 * entries with TakeFor and PurgeUser, resetting with Clear, and the timer step DisplayStep, which
 * paces units by the room's interval, advances the caller's last-display tick and hands a built
 * line to the view.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/GiftManager.h"
#include "engine/UserManager.h"
#include "tests/engine/RecordingViewSink.h"

namespace {

// Gift ids for the tests; positive ids queue, while zero and negative ones are refused, as
// ReportsThatCanNeverBeShownQueueNothing checks.
constexpr int32_t Rose = 7;
constexpr int32_t Car = 8;
constexpr int32_t Ring = 9;

// A room of members 1..6 in a real user list, as the engine holds them.
class GiftQueueTest : public ::testing::Test {
public:
    void SetUp() override
    {
        for (uint32_t id = 1; id <= 6; ++id) {
            TUserRecord user{};
            user.UserId = id;
            user.Name.Assign("u" + std::to_string(id));
            // Role, VIP level and seal derive from the id so built lines can be checked by value:
            // member 5 has role 50, VIP 1005 and seal 1.
            user.Role = static_cast<uint16_t>(id * 10);
            user.VipLevel = static_cast<uint16_t>(1000 + id);
            // Seals run from -3 for member 1 to 2 for member 6, covering negative, zero and
            // positive values.
            user.Seal = static_cast<int32_t>(id) - 4;
            Users->Add(&user);
        }
    }

    // Returns the list's own record, the same pointer the queue keeps, so display fields compare
    // by address.
    TUserRecord* U(uint32_t id) { return Users->Find(id); }

    void Send(uint32_t from, uint32_t to, int32_t gift, int32_t count, int32_t totalBefore = 0)
    {
        // Kind is always 4 and the name is gift plus the id, so Rose is named gift7; totalBefore
        // is the receiver's total as the frame reports it before these units.
        Gifts.Add(U(from), U(to), "gift" + std::to_string(gift), 4, totalBefore, count, gift);
    }

    // "from>to:gift" of each step until the queue is empty.
    std::vector<std::string> Drain()
    {
        std::vector<std::string> shown;
        // Next signals an empty queue with a display whose GiftId is -1.
        for (TGiftDisplay d = Gifts.Next(); d.GiftId != -1; d = Gifts.Next())
            shown.push_back(Label(d));
        return shown;
    }

    static std::string Label(const TGiftDisplay& d)
    {
        return std::to_string(d.Sender->UserId) + ">" + std::to_string(d.Receiver->UserId) + ":" +
               std::to_string(d.GiftId);
    }

    TComPtr<TUserManager> Users{new TUserManager};
    TGiftManager Gifts;
};

TEST_F(GiftQueueTest, ShowsOneUnitPerStepWithTheReceiversRunningTotal)
{
    // Three roses to a receiver at 40 give three one-unit steps with totals 41, 42 and 43, and the
    // entry goes after the third.
    Send(1, 2, Rose, 3, 40);
    for (int32_t step = 1; step <= 3; ++step) {
        TGiftDisplay d = Gifts.Next();
        EXPECT_EQ(d.GiftId, Rose);
        EXPECT_EQ(d.Sender, U(1));
        EXPECT_EQ(d.Receiver, U(2));
        EXPECT_EQ(d.Units, 1);
        EXPECT_EQ(d.Total, 40 + step);
        EXPECT_EQ(d.InitialCount, 3);
        EXPECT_EQ(d.GiftKind, 4);
        EXPECT_EQ(d.GiftName.View(), "gift7");
        EXPECT_EQ(Gifts.EntryCount(), step < 3 ? 1 : 0);
    }
    EXPECT_EQ(Gifts.Next().GiftId, -1);
    // The kept total outlives the emptied entry.
    EXPECT_EQ(Gifts.RunningTotal(2, Rose), 43);
}

TEST_F(GiftQueueTest, StepsGoRoundRobinOverTheEntries)
{
    struct Case {
        const char* Name;
        std::function<void(GiftQueueTest&)> Fill;
        std::vector<std::string> Expected;
    };
    // In the uneven case stream 1>2 ends after one unit and the rotation goes on over the other
    // two; in the repeat case the second report joins the existing 1>2 entry, so it shows three
    // units against one for 3>4.
    const std::vector<Case> cases = {
        {"two streams of two", [](GiftQueueTest& t) { t.Send(1, 2, Rose, 2); t.Send(3, 4, Car, 2); },
         {"1>2:7", "3>4:8", "1>2:7", "3>4:8"}},
        {"uneven streams", [](GiftQueueTest& t) { t.Send(1, 2, Rose, 1); t.Send(3, 4, Car, 3); t.Send(5, 6, Ring, 2); },
         {"1>2:7", "3>4:8", "5>6:9", "3>4:8", "5>6:9", "3>4:8"}},
        {"same pair, other gift is its own stream", [](GiftQueueTest& t) { t.Send(1, 2, Rose, 2); t.Send(1, 2, Car, 1); },
         {"1>2:7", "1>2:8", "1>2:7"}},
        {"reversed pair is its own stream", [](GiftQueueTest& t) { t.Send(1, 2, Rose, 1); t.Send(2, 1, Rose, 1); },
         {"1>2:7", "2>1:7"}},
        {"repeat report lengthens its entry", [](GiftQueueTest& t) { t.Send(1, 2, Rose, 1); t.Send(3, 4, Car, 1); t.Send(1, 2, Rose, 2); },
         {"1>2:7", "3>4:8", "1>2:7", "1>2:7"}},
    };
    for (const Case& c : cases) {
        // Clear between cases resets entries, totals and the cursor, so each case starts from an
        // empty queue.
        Gifts.Clear();
        c.Fill(*this);
        EXPECT_EQ(Drain(), c.Expected) << c.Name;
    }
}

TEST_F(GiftQueueTest, ALaterReportLengthensTheShowingEntryButKeepsItsInitialCount)
{
    // Two units at 10 show 11 first; the later five join the same entry, which then holds six and
    // continues from the kept 11 up to 17.
    Send(1, 2, Rose, 2, 10);
    EXPECT_EQ(Gifts.Next().Total, 11);
    Send(1, 2, Rose, 5, 999);  // the kept total wins over the frame's
    std::vector<int32_t> totals;
    for (TGiftDisplay d = Gifts.Next(); d.GiftId != -1; d = Gifts.Next()) {
        // InitialCount stays at the first report's count even after more units join.
        EXPECT_EQ(d.InitialCount, 2);
        totals.push_back(d.Total);
    }
    EXPECT_EQ(totals, (std::vector<int32_t>{12, 13, 14, 15, 16, 17}));
}

TEST_F(GiftQueueTest, RunningTotalsArePerReceiverAndGiftAcrossSenders)
{
    Send(1, 3, Rose, 1, 10);
    Send(2, 3, Rose, 1, 50);  // same receiver and gift: the total is already kept
    Send(2, 4, Rose, 1, 50);  // another receiver starts from its own frame
    // Receiver 3 shows 11 then 12 across two senders, while receiver 4 starts from its own frame's
    // 50 and shows 51.
    EXPECT_EQ(Gifts.Next().Total, 11);
    EXPECT_EQ(Gifts.Next().Total, 12);
    EXPECT_EQ(Gifts.Next().Total, 51);
    EXPECT_EQ(Gifts.RunningTotal(3, Rose), 12);
    // A receiver and gift never reported has no kept total.
    EXPECT_EQ(Gifts.RunningTotal(3, Car), std::nullopt);
}

TEST_F(GiftQueueTest, GiftNameIsCutTo20Bytes)
{
    // A 26-letter name keeps only its first 20 bytes.
    Gifts.Add(U(1), U(2), "abcdefghijklmnopqrstuvwxyz", 0, 0, 1, Rose);
    EXPECT_EQ(Gifts.Next().GiftName.View(), "abcdefghijklmnopqrst");
}

TEST_F(GiftQueueTest, ReportsThatCanNeverBeShownQueueNothing)
{
    // A gift id of zero or less, a unit count of zero or less, or a missing sender or receiver
    // each leave the queue unchanged.
    Gifts.Add(U(1), U(2), "zero", 0, 5, 1, 0);
    Gifts.Add(U(1), U(2), "negative", 0, 5, 1, -3);
    Gifts.Add(U(1), U(2), "no units", 0, 5, 0, Rose);
    Gifts.Add(U(1), U(2), "minus units", 0, 5, -2, Car);
    Gifts.Add(nullptr, U(2), "no sender", 0, 5, 1, Ring);
    Gifts.Add(U(1), nullptr, "no receiver", 0, 5, 1, Ring);
    EXPECT_EQ(Gifts.EntryCount(), 0);
    EXPECT_EQ(Gifts.Next().GiftId, -1);
    EXPECT_EQ(Gifts.TakeFor(U(1)).GiftId, -1);
}

TEST_F(GiftQueueTest, TakeForRemovesAMembersEntriesInQueueOrder)
{
    Send(1, 2, Rose, 2);
    Send(3, 4, Car, 1);
    Send(5, 1, Ring, 3);

    // TakeFor removes and returns the first entry in queue order where the member is sender or
    // receiver, with its units untouched; member 1 sends Rose first and receives Ring third.
    TGiftEntry first = Gifts.TakeFor(U(1));
    EXPECT_EQ(first.Sender, U(1));
    EXPECT_EQ(first.GiftId, Rose);
    EXPECT_EQ(first.Remaining, 2);
    EXPECT_EQ(first.InitialCount, 2);
    TGiftEntry second = Gifts.TakeFor(U(1));
    EXPECT_EQ(second.Receiver, U(1));
    EXPECT_EQ(second.GiftId, Ring);
    // With no entry left for the member, TakeFor returns one with GiftId -1, and the other
    // member's entry stays for Drain.
    EXPECT_EQ(Gifts.TakeFor(U(1)).GiftId, -1);
    EXPECT_EQ(Drain(), std::vector<std::string>{"3>4:8"});
}

// Three streams of three units; two steps have shown A and B, so C is due.
// Whoever leaves, the remaining streams go on in order with no gap.
TEST_F(GiftQueueTest, ALeavingMemberTakesItsStreamsWithoutAGapInTheOrder)
{
    struct Case {
        uint32_t Leaving;
        std::vector<std::string> Expected;
    };
    // After two steps 5>6 is due. Removing member 1 removes 1>2, already behind the cursor, so 5>6
    // still comes next; removing member 6 removes the due entry and the rotation wraps to 1>2;
    // removing member 3 drops 3>4, leaving 5>6 and 1>2 alternating.
    const std::vector<Case> cases = {
        {1, {"5>6:9", "3>4:8", "5>6:9", "3>4:8", "5>6:9"}},  // before the cursor
        {6, {"1>2:7", "3>4:8", "1>2:7", "3>4:8"}},           // the entry due next
        {3, {"5>6:9", "1>2:7", "5>6:9", "1>2:7", "5>6:9"}},
    };
    for (const Case& c : cases) {
        Gifts.Clear();
        Send(1, 2, Rose, 3);
        Send(3, 4, Car, 3);
        Send(5, 6, Ring, 3);
        ASSERT_EQ(Label(Gifts.Next()), "1>2:7");
        ASSERT_EQ(Label(Gifts.Next()), "3>4:8");
        // PurgeUser matches the member at either end, as sender for 1 and 3 and as receiver for 6.
        Gifts.PurgeUser(U(c.Leaving));
        EXPECT_EQ(Drain(), c.Expected) << "leaving " << c.Leaving;
    }
}

TEST_F(GiftQueueTest, PurgeDropsTheMembersTotalsSoAReturnStartsFromTheFrame)
{
    // The kept total is set when a report is added, so receiver 4 holds 20 without any unit shown;
    // receiver 2 has shown 11 before its purge.
    Send(1, 2, Rose, 1, 10);
    Send(3, 4, Rose, 1, 20);
    Gifts.Next();
    Gifts.PurgeUser(U(2));
    EXPECT_EQ(Gifts.RunningTotal(2, Rose), std::nullopt);
    EXPECT_EQ(Gifts.RunningTotal(4, Rose), 20);

    // With receiver 2's total gone, the new report's 100 is taken as the start, so its unit shows
    // 101.
    Send(1, 2, Rose, 1, 100);
    EXPECT_EQ(Drain().size(), 2u);
    EXPECT_EQ(Gifts.RunningTotal(2, Rose), 101);
}

TEST_F(GiftQueueTest, ClearForgetsEntriesTotalsAndTheCursor)
{
    Send(1, 2, Rose, 2, 10);
    Send(3, 4, Car, 2, 10);
    // After one step 3>4 would be due; once cleared, new entries show from the first one added.
    Gifts.Next();
    Gifts.Clear();
    EXPECT_EQ(Gifts.EntryCount(), 0);
    EXPECT_EQ(Gifts.RunningTotal(2, Rose), std::nullopt);
    Send(5, 6, Ring, 1);
    Send(1, 2, Rose, 1);
    EXPECT_EQ(Drain(), (std::vector<std::string>{"5>6:9", "1>2:7"}));
}

// A member entering again while its gift still shows keeps its block, so the
// queued entry stays valid and shows the new data.
TEST_F(GiftQueueTest, AReEnteringMemberKeepsItsQueuedGiftsValid)
{
    Send(1, 2, Rose, 2);
    Gifts.Next();
    // The test expects adding a record with an existing id to update the stored one, so the queued
    // pointer still equals U(1) and sees the new name.
    TUserRecord again = *U(1);
    again.Name.Assign("new name");
    Users->Add(&again);
    TGiftDisplay d = Gifts.Next();
    ASSERT_EQ(d.Sender, U(1));
    EXPECT_EQ(d.Sender->Name.View(), "new name");
}

// The engine's timer step: pacing by the room's interval and what reaches the view.
class GiftDisplayStepTest : public GiftQueueTest {
protected:
    // Runs the 20 ms timer from `from` to `to` and returns the ticks at which a line was shown.
    std::vector<uint32_t> RunTimer(uint32_t from, uint32_t to, uint32_t interval)
    {
        std::vector<uint32_t> shown;
        // The loop stops at the tick after `to` and tests for inequality so a range wrapping past
        // the top of uint32 works; from and to must differ by a multiple of 20 or it never ends.
        for (uint32_t now = from; now != to + 20; now += 20) {
            if (Gifts.DisplayStep(now, interval, LastDisplay, &ViewVar, Build))
                shown.push_back(now);
        }
        return shown;
    }

    TRecordingViewSink View;
    IClientViewSink* ViewVar = &View;
    uint32_t LastDisplay = 0;
    std::vector<std::string> Built;
    // Build records every field of the line as pipe-separated text in Built and returns a numbered
    // placeholder, which is what the view then receives as the message.
    TGiftLineBuilder Build = [this](const TGiftLine& l) {
        std::string s = std::string(l.SenderName) + "|" + std::string(l.ReceiverName) + "|" +
                        std::string(l.GiftName) + "|" + std::string(l.UnitWord);
        for (int64_t v : {int64_t(l.SenderId), int64_t(l.ReceiverId), int64_t(l.GiftId), int64_t(l.Total),
                          int64_t(l.Count), int64_t(l.Pictures), int64_t(l.GiftKind), int64_t(l.SenderRole),
                          int64_t(l.SenderVip), int64_t(l.ReceiverRole), int64_t(l.ReceiverVip),
                          int64_t(l.SenderSeal), int64_t(l.ReceiverSeal)})
            s += "|" + std::to_string(v);
        Built.push_back(s);
        return "<line " + std::to_string(Built.size()) + ">";
    };
};

TEST_F(GiftDisplayStepTest, PacesUnitsByTheRoomsInterval)
{
    struct Case {
        const char* Name;
        uint32_t Interval;
        uint32_t LastDisplay;
        uint32_t From;
        uint32_t To;
        std::vector<uint32_t> Shown;
    };
    // A unit shows at the first tick at least the interval after the last: interval 50 with 20 ms
    // ticks gives 60, 120 and 180. In the wrap case LastDisplay is 1000 below the counter's wrap,
    // so tick 0 is due, the difference being taken modulo 2^32.
    const std::vector<Case> cases = {
        {"interval 0: every tick", 0, 0, 20, 100, {20, 40, 60}},
        {"interval 1000", 1000, 0, 20, 3100, {1000, 2000, 3000}},
        {"interval not a multiple of the tick", 50, 0, 20, 200, {60, 120, 180}},
        {"already overdue: at once", 1000, 0, 5000, 7100, {5000, 6000, 7000}},
        {"across the tick counter's wrap", 1000, 0xFFFFFC18u, 0xFFFFFFECu, 2100, {0, 1000, 2000}},
    };
    for (const Case& c : cases) {
        Gifts.Clear();
        Send(1, 2, Rose, 3);
        LastDisplay = c.LastDisplay;
        EXPECT_EQ(RunTimer(c.From, c.To, c.Interval), c.Shown) << c.Name;
        // LastDisplay ends on the tick of the last shown unit.
        EXPECT_EQ(LastDisplay, c.Shown.back()) << c.Name;
    }
}

TEST_F(GiftDisplayStepTest, AnEmptyQueueLeavesTheLastDisplayTickAlone)
{
    LastDisplay = 100;
    // With nothing queued DisplayStep returns false, shows nothing and keeps LastDisplay.
    EXPECT_FALSE(Gifts.DisplayStep(5000, 1000, LastDisplay, &ViewVar, Build));
    EXPECT_EQ(LastDisplay, 100u);
    EXPECT_TRUE(View.Calls().empty());
    // A gift arriving after a quiet spell shows at the next tick.
    Send(1, 2, Rose, 2);
    // 5020 is well past 100 plus 1000, so the new gift shows at once; at 5040 only 20 ms have
    // passed since.
    EXPECT_TRUE(Gifts.DisplayStep(5020, 1000, LastDisplay, &ViewVar, Build));
    EXPECT_FALSE(Gifts.DisplayStep(5040, 1000, LastDisplay, &ViewVar, Build));
}

TEST_F(GiftDisplayStepTest, ShowsTheBuiltLineInThePublicPaneAsAGiftDisplay)
{
    View.GiftUnits[Rose] = "\xB6\xE4";  // GBK unit word
    // The gift name and unit are raw bytes and reach the builder unchanged.
    Gifts.Add(U(1), U(5), "\xC3\xB5\xB9\xE5", 2, 40, 2, Rose);
    U(5)->Role = 255;  // records are read when the line is built
    ASSERT_TRUE(Gifts.DisplayStep(20, 0, LastDisplay, &ViewVar, Build));
    ASSERT_TRUE(Gifts.DisplayStep(40, 0, LastDisplay, &ViewVar, Build));

    // Each step asks the view for the gift's unit word before showing the line in pane 1 with
    // category 4.
    EXPECT_EQ(View.Lines(), (std::vector<std::string>{
                                "GetGiftUnit(7)", "ShowMessage(\"<line 1>\", 1, 4)",
                                "GetGiftUnit(7)", "ShowMessage(\"<line 2>\", 1, 4)"}));
    // sender, receiver, gift, unit, ids, gift id, total, count, pictures, kind, roles/VIPs, seals
    EXPECT_EQ(Built, (std::vector<std::string>{
                         "u1|u5|\xC3\xB5\xB9\xE5|\xB6\xE4|1|5|7|41|2|1|2|10|1001|255|1005|-3|1",
                         "u1|u5|\xC3\xB5\xB9\xE5|\xB6\xE4|1|5|7|42|2|1|2|10|1001|255|1005|-3|1"}));
}

TEST_F(GiftDisplayStepTest, WithoutAViewTheUnitIsStillTaken)
{
    Send(1, 2, Rose, 2);
    ViewVar = nullptr;
    // With a null view the unit is still consumed and LastDisplay moves, but the builder is not
    // called.
    EXPECT_TRUE(Gifts.DisplayStep(20, 0, LastDisplay, &ViewVar, Build));
    EXPECT_EQ(LastDisplay, 20u);
    EXPECT_TRUE(Built.empty());
    ViewVar = &View;
    // Once the view is back the second unit is built and shown once, after which the entry is
    // gone.
    EXPECT_TRUE(Gifts.DisplayStep(40, 0, LastDisplay, &ViewVar, Build));
    ASSERT_EQ(Built.size(), 1u);
    EXPECT_EQ(View.Named("ShowMessage").size(), 1u);
    EXPECT_EQ(Gifts.EntryCount(), 0);
}

}  // namespace
