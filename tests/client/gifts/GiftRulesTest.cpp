// The decisions of the gift panel and windows: counts, clicks, hints, the group gift's total
// and selection, the cheque's checks and the merging of the statistics.
#include "client/gifts/GiftRules.h"
#include "client/gifts/GiftStatistic.h"

#include <gtest/gtest.h>

#include "shared/GbkText.h"

namespace {

using TKind = TGiftCount::TKind;

TGiftInfo Gift(int16_t id, int16_t group, int16_t type, const char* name, int32_t value)
{
    TGiftInfo g;
    g.GiftId = id;
    g.GroupId = group;
    g.Type = type;
    g.Name = Utf8ToGbk(name);
    g.Value = value;
    return g;
}

TEST(GiftCount, ReadsTheBoxAsTheServerTakesIt)
{
    struct TCase {
        const char* Text;
        TKind Kind;
        int32_t Count;
    } cases[] = {
        {"1", TKind::Send, 1},
        {" 38 ", TKind::Send, 38},
        {"99999", TKind::Send, 99999},
        {"", TKind::Send, 1},            // empty: one gift
        {"abc", TKind::Send, 1},         // not a number: one gift
        {"0", TKind::Nothing, 0},        // nothing is sent
        {"00", TKind::Nothing, 0},
        {"100000", TKind::Refused, 0},   // above the server's limit
        {"-5", TKind::Refused, 0},       // pasted: not 4294967291 gifts
        {"4294967291", TKind::Refused, 0},
        {"99999999999999999999999", TKind::Refused, 0},
    };
    for (const TCase& c : cases) {
        const TGiftCount read = ReadGiftCount(QString::fromUtf8(c.Text));
        EXPECT_EQ(read.Kind, c.Kind) << c.Text;
        EXPECT_EQ(read.Count, c.Count) << c.Text;
    }
    // The group gift counts a box that is no number as 0: nothing is sent.
    EXPECT_EQ(ReadGiftCount(QStringLiteral("x"), 0).Kind, TKind::Nothing);
}

TEST(GiftClick, DependsOnTheKindAndTheReceiver)
{
    struct TCase {
        int16_t Type;
        bool Receiver;
        TGiftClick Action;
    } cases[] = {
        {GiftTypeGroup, false, TGiftClick::OpenGroupWindow},  // even without a receiver
        {GiftTypeGroup, true, TGiftClick::OpenGroupWindow},
        {0, false, TGiftClick::Nothing},
        {GiftTypeCheque, false, TGiftClick::Nothing},
        {GiftTypeCheque, true, TGiftClick::OpenCheque},
        {0, true, TGiftClick::Send},
        {GiftTypeMessage, true, TGiftClick::Send},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(GiftClickAction(Gift(1, 1, c.Type, "玫瑰", 10), c.Receiver), c.Action) << c.Type << c.Receiver;
}

TEST(GiftHint, NamesThePriceAndTheLuckyChance)
{
    EXPECT_EQ(GiftHint(Gift(1, 1, 0, "玫瑰", 10)), QStringLiteral("玫瑰,价格:10币"));
    EXPECT_EQ(GiftHint(Gift(30, 4, 5, "支票", 0)), QStringLiteral("支票"));
    EXPECT_EQ(GiftHint(Gift(40, 6, 0, "幸运星", 100)), QStringLiteral("幸运星,价格:100币,送出有机会获赠最高500倍金币"));
    EXPECT_EQ(GiftPriceHint(Gift(30, 4, 5, "支票", 0)), QStringLiteral("支票,价格:0币"));
}

TEST(GiftCaption, CutsOnACharacterBoundary)
{
    EXPECT_EQ(GiftCaption(Gift(1, 1, 0, "玫瑰", 10)), QStringLiteral("玫瑰"));
    EXPECT_EQ(GiftCaption(Gift(1, 1, 0, "世界之吻", 10)), QStringLiteral("世界之"));
    // Six bytes would end inside the fourth character: "a" + two characters + half of one.
    EXPECT_EQ(GiftCaption(Gift(1, 1, 0, "a世界之吻", 10)), QStringLiteral("a世界"));
    EXPECT_EQ(GiftCaption(Gift(1, 1, 0, "Rose!!!", 10)), QStringLiteral("Rose!!"));
}

TEST(GroupGift, TotalAndSelection)
{
    EXPECT_EQ(GroupGiftTotal(11, 10, 3), 330);
    EXPECT_EQ(GroupGiftTotal(99999, 100000, 500), 4999950000000LL);  // past 32 bits

    struct TCase {
        TGroupSelection Selection;
        int Role;
        int Vip;
        bool Self;
        bool Checked;
    } cases[] = {
        {{true, false, false, false}, 0, 0, false, true},
        {{true, false, false, false}, 0, 0, true, false},     // never the member itself
        {{false, true, false, false}, 0, 2012, false, true},  // hosts: VIP level / 100 is 20
        {{false, true, false, false}, 0, 1012, false, false},
        {{false, false, true, false}, 30, 0, false, true},    // managers: role 30 and up
        {{false, false, true, false}, 29, 0, false, false},
        {{false, false, false, true}, 0, 1000, false, true},  // VIP and up: level / 100 above 9
        {{false, false, false, true}, 0, 999, false, false},
        {{false, false, false, false}, 90, 2012, false, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(GroupRowChecked(c.Selection, c.Role, c.Vip, c.Self), c.Checked) << c.Role << " " << c.Vip;
}

TEST(Cheque, ChecksTheAmountThenTheId)
{
    struct TCase {
        const char* Amount;
        const char* Id;
        TChequeCheck Result;
    } cases[] = {
        {"49", "10002", TChequeCheck::BadAmount},
        {"5001", "10002", TChequeCheck::BadAmount},
        {"x", "10002", TChequeCheck::BadAmount},
        {"50", "10002", TChequeCheck::Ok},
        {"5000", "10002", TChequeCheck::Ok},
        {"50", " 10002", TChequeCheck::Ok},  // a leading blank still reads as the number
        {"50", "10003", TChequeCheck::BadId},
        {"50", "", TChequeCheck::BadId},
        {"49", "", TChequeCheck::BadAmount},  // the amount is checked first
    };
    for (const TCase& c : cases) {
        int amount = 0;
        EXPECT_EQ(CheckCheque(QString::fromUtf8(c.Amount), QString::fromUtf8(c.Id), 10002, &amount), c.Result)
            << c.Amount << " / " << c.Id;
        if (c.Result == TChequeCheck::Ok) EXPECT_EQ(amount, QString::fromUtf8(c.Amount).toInt());
    }
}

TEST(GiftStatistic, MergesByGiftAndOtherMember)
{
    TGiftStatistic s;
    const std::string a = Utf8ToGbk("甲"), b = Utf8ToGbk("乙"), c = Utf8ToGbk("丙"), rose = Utf8ToGbk("玫瑰");
    // Received by member 1 from 2 twice, then from 3; sent by 1 to 2.
    s.AddGiftReport(1, 2, 1, b, a, 7, 0, 3, rose, 30, 15);
    s.AddGiftReport(1, 2, 1, b, a, 7, 0, 2, rose, 20, 10);
    s.AddGiftReport(1, 3, 1, c, a, 7, 0, 1, rose, 10, 5);
    s.AddGiftReport(1, 2, 1, b, a, 8, 0, 1, rose, 10, 5);
    s.AddGiftReport(1, 1, 2, a, b, 7, 0, 4, rose, -40, 20);
    ASSERT_EQ(s.ResultCount(true), 3);
    EXPECT_EQ(s.ResultAt(0, true).UserId, 2u);
    EXPECT_EQ(s.ResultAt(0, true).UserName, b);
    EXPECT_EQ(s.ResultAt(0, true).Count, 5);
    EXPECT_EQ(s.ResultAt(0, true).CoinsPaid, 50);
    EXPECT_EQ(s.ResultAt(0, true).Gain, 25);
    EXPECT_EQ(s.ResultAt(1, true).UserId, 3u);
    EXPECT_EQ(s.ResultAt(2, true).GiftId, 8);
    ASSERT_EQ(s.ResultCount(false), 1);
    EXPECT_EQ(s.ResultAt(0, false).UserId, 2u);
    EXPECT_EQ(s.ResultAt(0, false).UserName, b);
    EXPECT_EQ(s.ResultAt(0, false).Count, 4);
    EXPECT_FALSE(s.Empty());
    EXPECT_TRUE(TGiftStatistic().Empty());
}

}  // namespace
