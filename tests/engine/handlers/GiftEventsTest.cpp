// Gifts, balances, seals and the small events.
#include "tests/engine/handlers/HandlerFixture.h"

#include "protocol/DayTime.h"
#include "shared/ConstUtils.h"
#include "shared/FormatString.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::EndsWith;
using ::testing::IsEmpty;

// Fixture for the gift tests. It signs in with the fixture's 1000 coins and 50 points, then lists
// the own user (role 5, VIP 1010), ann (20) and bob (21). The sink answers gift 7's unit word,
// which every gift text below expects.
class GiftEventTest : public THandlerTest {
protected:
    void SetUp() override
    {
        SignIn();
        AddUser(OwnId, "Me", 5, 1010);
        AddUser(20, "ann", 30, 1030);
        AddUser(21, "bob", 45, 2025);
        // Clears the sink after the members are listed, so each test's expected call lists start
        // empty.
        Sink.Clear();
        // The unit word is stored as GBK through G, because the handlers compare and build GBK
        // text.
        Sink.GiftUnits[7] = G("朵");
    }

    // Every field except the two ids, the count and the running total is fixed. The gift is always
    // id 7 and the balances are always 900, 1200 and 60. A test can then tell which side's
    // balances the handler took: the sender's coins when the own user sent, and the receiver's
    // coins and points when the own user received.
    static TFrameBytes GiftSent(uint32_t from, uint32_t to, int32_t count, int32_t totalBefore)
    {
        TFrameWriter<TGiftSentFrame> w;
        w.Fields.SenderId = from;
        w.Fields.ReceiverId = to;
        w.Fields.GiftId = 7;
        w.Fields.GiftName.Assign("rose");
        w.Fields.Count = count;
        w.Fields.ReceiverTotal = totalBefore;
        w.Fields.GiftKind = 4;
        w.Fields.SenderCoins = 900;
        w.Fields.ReceiverCoins = 1200;
        w.Fields.ReceiverPoints = 60;
        return w.Bytes();
    }
};

// ---------------------------------------------------------------- gifts

TEST_F(GiftEventTest, GiftSentQueuesADisplayAndUpdatesTheOwnBalances)
{
    // Neither party is the own user, so Session.Coins stays at 1000 while one display is queued.
    // The queue keeps a running total of 10 for receiver 21 and gift 7. The popped display is
    // expected to carry a total of 11 and the frame's gift kind of 4.
    Feed(GiftSent(20, 21, 3, 10));
    EXPECT_EQ(Gifts.EntryCount(), 1);
    EXPECT_EQ(Gifts.RunningTotal(21, 7), 10);
    EXPECT_EQ(Session.Coins, 1000);
    const TGiftDisplay d = Gifts.Next();
    EXPECT_EQ(d.Sender, Users->Find(20));
    EXPECT_EQ(d.Receiver, Users->Find(21));
    EXPECT_EQ(d.GiftKind, 4);
    EXPECT_EQ(d.Total, 11);

    // The own user is the sender. Coins take SenderCoins (900), and Points keep the sign-in 50
    // because the sender side carries no points.
    Feed(GiftSent(OwnId, 20, 1, 0));
    EXPECT_EQ(Session.Coins, 900);
    EXPECT_EQ(Session.Points, 50);
    // The own user is the receiver, so both ReceiverCoins (1200) and ReceiverPoints (60) are
    // taken.
    Feed(GiftSent(20, OwnId, 1, 0));
    EXPECT_EQ(Session.Coins, 1200);
    EXPECT_EQ(Session.Points, 60);
    // A sender who is not listed queues nothing but still moves the balances.
    Feed(GiftSent(99, OwnId, 1, 0));
    // After the unlisted sender's frame the entry count is still 3, one for each listed pair fed
    // above.
    EXPECT_EQ(Gifts.EntryCount(), 3);
    // Every gift frame reports the balances, even when nothing moved. That is why the first line
    // repeats the sign-in 1000/50 and the last repeats 1200/60.
    EXPECT_THAT(Sink.Lines(), ElementsAre("OnMoneyChanged(1000, 50)", "OnMoneyChanged(900, 50)",
                                          "OnMoneyChanged(1200, 60)", "OnMoneyChanged(1200, 60)"));
}

// Builds a banner for a chosen gift id with a fixed sender, receiver, count of 520 and event time,
// so one builder serves gifts with and without a sound file.
TFrameBytes GiftBanner(uint32_t giftId)
{
    TFrameWriter<TGiftBannerFrame> w;
    TGiftBannerBlock& b = w.Fields.Banner;
    b.SenderId = 20;
    b.SenderName.Assign("ann");
    b.ReceiverId = 21;
    b.ReceiverName.Assign("bob");
    b.GiftId = giftId;
    b.Count = 520;
    b.GiftName.Assign("rose");
    b.EventTime = MakeDayTime({2024, 3, 7, 11, 0, 0});
    b.Message.Assign("for you");
    return w.Bytes();
}

TEST_F(GiftEventTest, GiftBannerPlaysShakesAndShowsUnlessMasked)
{
    // A file named after the gift id under the program folder's sound directory is what makes the
    // handler play a sound.
    Folder.Write("sound/7.wav", "RIFF");
    // The sink reports gift 7 as a shake gift, which is what produces StartShake.
    Sink.ShakeGifts = {7};
    const TDateTime when = MakeDayTime({2024, 3, 7, 11, 0, 0});
    const std::string unit = G("朵");
    // The expected texts come from the same formatters the handler calls, with identical trailing
    // arguments. Only the order and the targets of the calls are under test here.
    const std::string banner =
        "ShowRollingTip(\"" + FormatGiftBanner("ann", "bob", "rose", unit, "for you", 20, 21, 7, 520, when, 0, false) + "\")";
    const std::string system = ShowLine(FormatGiftSystemMessage("ann", "bob", unit, 20, 21, 7, 520, when, 0, false), 0, 0);

    Feed(GiftBanner(7));
    // The order is shake first, then the system line in pane 0, then the rolling banner.
    EXPECT_THAT(Reports(), ElementsAre("StartShake()", system, banner));
    ASSERT_EQ(Sound.Played.size(), 1u);
    EXPECT_THAT(Sound.Played[0], EndsWith("/sound/7.wav"));

    Sink.Clear();
    Sound.Played.clear();
    // With these three masks together, the sound, the shake and the system line are all dropped,
    // and only the rolling banner remains.
    Sink.MaskedKinds = {MaskPropSound, MaskPropShake, MaskLuxuryGiftInPrivate};
    Feed(GiftBanner(7));
    EXPECT_THAT(Reports(), ElementsAre(banner));
    EXPECT_THAT(Sound.Played, IsEmpty());
}

TEST_F(GiftEventTest, GiftWithoutASoundFilePlaysNothing)
{
    Folder.Write("sound/8.wav/placeholder", "");  // a folder is not a sound
    Feed(GiftBanner(8));
    Feed(GiftBanner(9));
    // Gift 8's path exists but is a folder, and gift 9 has no file at all. Neither plays, and both
    // banners still show.
    EXPECT_THAT(Sound.Played, IsEmpty());
    EXPECT_EQ(Sink.Named("ShowRollingTip").size(), 2u);
    // ShakeGifts is empty in this test, so no shake is expected.
    EXPECT_THAT(Sink.Named("StartShake"), IsEmpty());
}

// Non-own names carry a '<'. The shown message must escape it as &lt;, while OnGiftStatistic
// receives the raw name.
TFrameBytes GiftResult(uint32_t result, uint32_t from, uint32_t to)
{
    TFrameWriter<TGiftResultFrame> w;
    w.Fields.Result = result;
    w.Fields.SenderId = from;
    w.Fields.SenderName.Assign(from == OwnId ? "Me" : "ann<");
    w.Fields.ReceiverId = to;
    w.Fields.ReceiverName.Assign(to == OwnId ? "Me" : "bob<");
    w.Fields.SenderCoins = 700;
    w.Fields.ReceiverCoins = 1300;
    w.Fields.ReceiverPoints = 65;
    w.Fields.CoinsPaid = 300;
    w.Fields.Count = 3;
    w.Fields.GiftName.Assign("rose");
    w.Fields.GiftId = 7;
    w.Fields.GiftType = 2;
    w.Fields.Gain = 150;
    return w.Bytes();
}

TEST_F(GiftEventTest, GiftReceiptsForTheOwnUser)
{
    // The own user sent successfully. Coins take SenderCoins (700), and Points stay 50. The
    // message quotes CoinsPaid (300). The statistic lists sender and receiver ids and raw names,
    // then gift id 7, type 2, count 3, name, paid 300 and gain 150.
    Feed(GiftResult(0, OwnId, 21));
    EXPECT_EQ(Session.Coins, 700);
    EXPECT_EQ(Session.Points, 50);
    EXPECT_THAT(Reports(),
                ElementsAre("OnMoneyChanged(700, 50)",
                            ShowLine(FormatSystemMessage(G("您赠送给 bob&lt;(21) 3 朵 rose, 价值 300 金币")), 0, 0),
                            R"(OnGiftStatistic(10, 21, "Me", "bob<", 7, 2, 3, "rose", 300, 150))"));

    Sink.Clear();
    // The own user received the gift, so ReceiverCoins (1300) and ReceiverPoints (65) are taken.
    Feed(GiftResult(0, 20, OwnId));
    EXPECT_EQ(Session.Coins, 1300);
    EXPECT_EQ(Session.Points, 65);
    EXPECT_THAT(Reports(), ElementsAre("OnMoneyChanged(1300, 65)",
                                       ShowLine(FormatSystemMessage(G("ann&lt;(20) 赠送给您 3 朵 rose")), 0, 0),
                                       R"(OnGiftStatistic(20, 10, "ann<", "Me", 7, 2, 3, "rose", 300, 150))"));

    // Masked receipts still move the money and the statistics.
    Sink.Clear();
    // This mask hides only the shown receipt. The statistic call is still made.
    Sink.MaskedKinds = {MaskGiftTipInPrivate};
    Feed(GiftResult(0, 20, OwnId));
    EXPECT_THAT(Sink.Lines("ShowMessage"), IsEmpty());
    EXPECT_EQ(Sink.Named("OnGiftStatistic").size(), 1u);

    // Failures and other members' gifts are not the own user's business.
    Sink.Clear();
    // A nonzero result for the own user's gift, and a success between two other members, both
    // leave every sink call out, including the questions. Coins keep the earlier 1300.
    Feed(GiftResult(1, OwnId, 21));
    Feed(GiftResult(0, 20, 21));
    EXPECT_THAT(Sink.Calls(), IsEmpty());
    EXPECT_EQ(Session.Coins, 1300);
}

TEST_F(GiftEventTest, GiftErrorsExplainTheRefusal)
{
    // The top-up link embeds ProtectedString(4) through FormatString's %s. The last check of the
    // test makes sure this part of the compared text is not empty.
    const std::string link = FormatString(G(R"(<a href="%s" target="_blank">点击充值</a>)"), {ProtectedString(4)});
    // Codes 1 to 9 and 15 have their own texts, and code 6 quotes the frame's SentCount of 3.
    // Codes 10, 16 and any other positive code fall back to a text that ends with the code itself.
    const std::pair<int32_t, std::string> cases[] = {
        {1, G("房间禁止送礼")},
        {2, G("不能给自己送礼")},
        {3, G("收礼用户不存在")},
        {4, G("送礼速度太快了")},
        {5, G("您的帐户的余额为0, ") + link},
        {6, G("您的帐户的余额不足送指定数量的礼品，实际送出的礼品数为3")},
        {7, G("您的帐户余额不足送1份礼品, ") + link},
        {8, G("您送的礼品还没有显示完")},
        {9, G("您刷的太多了,是不是点错了?")},
        {15, G("对方今天被刷臭蛋扣除礼品值已满20万, 今天将不再扣除礼品值")},
        {10, G("无法识别的错误号:10")},
        {16, G("无法识别的错误号:16")},
        {123456, G("无法识别的错误号:123456")},
    };
    std::vector<std::string> expected;
    for (const auto& [code, text] : cases) {
        TFrameWriter<TGiftErrorFrame> w;
        w.Fields.ErrorCode = code;
        w.Fields.SentCount = 3;
        Feed(w);
        expected.push_back(ShowLine(FormatSystemMessage(text), 0, 0));
    }
    // Codes 0 and -4 are fed after the listed codes, but nothing is added to the expected lines,
    // so they must show nothing.
    for (int32_t code : {0, -4}) {
        TFrameWriter<TGiftErrorFrame> w;
        w.Fields.ErrorCode = code;
        Feed(w);
    }
    EXPECT_THAT(Sink.Lines(), ElementsAreArray(expected));
    EXPECT_FALSE(ProtectedString(4).empty());
}

TEST_F(GiftEventTest, ThanksLuckyGiftsAndChequesReachTheirPanesUnlessMasked)
{
    TFrameWriter<TGiftThanksFrame> thanks;
    thanks.Fields.SenderId = 20;
    thanks.Fields.ReceiverId = 21;
    thanks.Fields.SenderName.Assign("ann");
    thanks.Fields.ReceiverName.Assign("bob");
    thanks.Fields.GiftId = 7;
    thanks.Fields.GiftName.Assign("rose");
    thanks.Fields.Count = 99;
    thanks.Fields.RoomId = 600;
    // A thanks frame is expected to go to the horn pane through ShowHorn with the unit word, not
    // to ShowMessage.
    Feed(thanks);

    TFrameWriter<TLuckyGiftFrame> lucky;
    lucky.Fields.WinnerId = OwnId;
    lucky.Fields.WinnerName.Assign("Me");
    lucky.Fields.GiftName.Assign("clover");
    lucky.Fields.Multiple = 500;
    lucky.Fields.Coins = 2500;
    Feed(lucky);
    // The own user won, so 1000 + 2500 gives 3500, and the win is reported as a money change.
    EXPECT_EQ(Session.Coins, 3500);
    lucky.Fields.WinnerId = 20;
    lucky.Fields.WinnerName.Assign("ann");
    // The same frame for ann leaves Session.Coins at 3500. It still shows a line, formatted with
    // false in place of true.
    Feed(lucky);
    EXPECT_EQ(Session.Coins, 3500);

    TFrameWriter<TLuckyGiftBroadcastFrame> broadcast;
    broadcast.Fields.WinnerId = 20;
    broadcast.Fields.WinnerName.Assign("ann");
    broadcast.Fields.RoomId = 600;
    broadcast.Fields.GiftName.Assign("clover");
    broadcast.Fields.Multiple = 10;
    broadcast.Fields.Coins = 50;
    Feed(broadcast);

    TFrameWriter<TChequeFrame> cheque;
    TChequeBlock& q = cheque.Fields.Cheque;
    q.Kind = 3;
    q.Amount = 10;
    q.SenderId = 20;
    q.SenderName.Assign("ann");
    q.ReceiverId = 21;
    q.ReceiverName.Assign("bob");
    q.EventTime = MakeDayTime({2024, 3, 1, 9, 30, 0});
    Feed(cheque);

    // The expected order is: thanks horn, the own win's money change and line, ann's win line, the
    // broadcast horn, and the cheque line in pane 0.
    EXPECT_THAT(Reports(),
                ElementsAre("ShowHorn(\"" + FormatGiftThanks("ann", "bob", "rose", G("朵"), 20, 21, 600, 99) + "\")",
                            "OnMoneyChanged(3500, 50)",
                            ShowLine(FormatLuckyGift(OwnId, "Me", "clover", 500, 2500, true), 0, 0),
                            ShowLine(FormatLuckyGift(20, "ann", "clover", 500, 2500, false), 0, 0),
                            "ShowHorn(\"" + FormatLuckyGiftBroadcast(20, 600, "ann", "clover", 10, 50) + "\")",
                            ShowLine(FormatCheque(20, 21, 3, 10, "ann", "bob", q.EventTime), 0, 0)));

    Sink.Clear();
    // These masks hide the thanks, the broadcast and the own lucky line. The win still adds 2500,
    // giving 6000, and still reports the balances.
    Sink.MaskedKinds = {MaskGiftTipInLoudspeaker, MaskLuckWinning};
    Feed(thanks);
    Feed(broadcast);
    lucky.Fields.WinnerId = OwnId;
    Feed(lucky);
    EXPECT_THAT(Reports(), ElementsAre("OnMoneyChanged(6000, 50)"));
}

TEST_F(GiftEventTest, LuckyWinningsWrapLikeThirtyTwoBitBalances)
{
    // Winnings are added with 32-bit wraparound: 0x7FFFFFFF plus 1 is expected to become
    // INT32_MIN.
    Session.Coins = 0x7FFFFFFF;
    TFrameWriter<TLuckyGiftFrame> lucky;
    lucky.Fields.WinnerId = OwnId;
    lucky.Fields.Coins = 1;
    Feed(lucky);
    EXPECT_EQ(Session.Coins, INT32_MIN);
}

// ---------------------------------------------------------------- balances

template <class TFrame>
TFrameBytes Balance(uint32_t userId, uint32_t result, int32_t coins)
{
    // Every balance answer frame is expected to have UserId, Result and Coins fields, so this one
    // template writes all four kinds used below.
    TFrameWriter<TFrame> w;
    w.Fields.UserId = userId;
    w.Fields.Result = result;
    w.Fields.Coins = coins;
    return w.Bytes();
}

TEST_F(GiftEventTest, BalanceAnswersOfPaidRequests)
{
    // The four paid requests (loudspeaker, cheque, seal put, seal clear) must answer their
    // balances in the same way, so each one runs through the same loop body.
    const std::vector<TFrameBytes (*)(uint32_t, uint32_t, int32_t)> kinds = {
        &Balance<TLoudspeakerResultFrame>, &Balance<TChequeResultFrame>, &Balance<TSealPutResultFrame>,
        &Balance<TSealClearResultFrame>};
    const std::string tooLow = ShowLine(Sys("您的实际余额不足！"), 0, 0);
    for (auto balance : kinds) {
        Sink.Clear();
        // Each kind starts again from 1000 coins and an empty sink, so the kinds cannot affect
        // each other.
        Session.Coins = 1000;
        Feed(balance(OwnId, 0, 640));
        EXPECT_EQ(Session.Coins, 640);
        Feed(balance(20, 0, 10));  // another member's answer
        Feed(balance(20, 7, 10));
        // Any nonzero result for the own user, here 7 and then 3, shows the same balance-too-low
        // text and leaves Coins at 640. Answers about member 20 show nothing, whatever their
        // result.
        Feed(balance(OwnId, 7, 10));
        Feed(balance(OwnId, 3, 10));
        EXPECT_EQ(Session.Coins, 640);
        EXPECT_THAT(Sink.Lines(), ElementsAre("OnMoneyChanged(640, 50)", tooLow, tooLow));
    }
}

TEST_F(GiftEventTest, PointsExchangeAndProfileChangeResults)
{
    TFrameWriter<TExchangeResultFrame> exchange;
    exchange.Fields.Refusal.Assign("no <b>way</b>");
    exchange.Fields.Coins = 5;
    exchange.Fields.Points = 6;
    // A non-empty refusal shows the refusal text, marked as foreign, and leaves the balances at
    // 1000/50.
    Feed(exchange);
    EXPECT_EQ(Session.Coins, 1000);
    exchange.Fields.Refusal.Assign("");
    // An empty refusal means success. Coins become 5 and Points 6, both are reported, and the
    // success text quotes the two numbers.
    Feed(exchange);
    EXPECT_EQ(Session.Coins, 5);
    EXPECT_EQ(Session.Points, 6);

    TFrameWriter<TModifyProfileResultFrame> profile;
    // A default-built frame has an empty refusal, which gives the profile success text. The
    // 100-character refusal is shown in full, marked as foreign.
    Feed(profile);
    profile.Fields.Refusal.Assign(std::string(100, 'n'));
    Feed(profile);
    EXPECT_THAT(Sink.Lines(), ElementsAre(ShowLine(FormatSystemMessage(MarkForeignText("no <b>way</b>")), 0, 0), "OnMoneyChanged(5, 6)",
                                          ShowLine(Sys("积分兑换成功!您现在拥有金币: 5, 积分: 6"), 0, 0),
                                          ShowLine(Sys("您的个人资料修改成功!"), 0, 0),
                                          ShowLine(FormatSystemMessage(MarkForeignText(std::string(100, 'n'))), 0, 0)));
}

// ---------------------------------------------------------------- seals

template <class TFrame>
TFrameBytes SealEvent(int32_t op, std::string_view opName, uint32_t target, std::string_view targetName, int32_t seal)
{
    // The operator id is signed so that the clear tests can pass -1, which the expected texts
    // treat as the seal's time running out.
    TFrameWriter<TFrame> w;
    w.Fields.OperatorId = op;
    w.Fields.OperatorName.Assign(opName);
    w.Fields.TargetId = target;
    w.Fields.TargetName.Assign(targetName);
    w.Fields.Seal = seal;
    return w.Bytes();
}

TEST_F(GiftEventTest, SealAppliedMarksTheMemberAndSaysWhoDidIt)
{
    const std::string picture = FormatSealImage(1234);
    // The own user is sealed, so the member record takes seal 1234. The notice is a tip in pane 0,
    // category 2, stamped with the fixed clock's 12:34:56.
    Feed(SealEvent<TSealAppliedFrame>(20, "ann", OwnId, "Me", 1234));
    EXPECT_EQ(Users->Find(OwnId)->Seal, 1234);
    const std::string own = FormatTip(G(R"(您被 <a href="id:20:ann" class="nickrgb">ann(20)</a> 顽皮的鉴定为 )") +
                                      picture + G(",选择印章道具,也给他盖上一个吧(12:34:56)"));
    EXPECT_THAT(Sink.Lines(), ElementsAre("OnUserSealChanged(10, 1234)", ShowLine(own, 0, 2)));

    // Names land in link attributes: quotes and markup cannot leave them.
    Sink.Clear();
    // Another member is sealed, so the line goes to pane 1, category 1. In the expected text the
    // operator's quote and angle brackets are escaped inside href, only the angle brackets are
    // escaped in the link text, and bob's & is escaped in href but left as is in the link text.
    Feed(SealEvent<TSealAppliedFrame>(20, "a\"<b>", 21, "bob&", 5));
    const std::string other = G(R"(<a href="id:20:a&quot;&lt;b&gt;" class="nickrgb">a"&lt;b&gt;(20)</a> 鉴定 )"
                                R"(<a href="id:21:bob&amp;" class="nickrgb">bob&</a> 为: )") +
                              FormatSealImage(5) + "(12:34:56)";
    EXPECT_THAT(Sink.Lines(), ElementsAre("OnUserSealChanged(21, 5)", ShowLine(other, 1, 1)));

    Sink.Clear();
    // An unlisted target makes no call at all.
    Feed(SealEvent<TSealAppliedFrame>(20, "ann", 99, "gone", 5));
    EXPECT_THAT(Sink.Calls(), IsEmpty());
}

TEST_F(GiftEventTest, SealClearedByAMemberOrByTime)
{
    struct TCase {
        int32_t Op;
        uint32_t Target;
        std::string Html;
        int Pane;
        int Category;
    };
    const std::string pic = FormatSealImage(8);
    // Op -1 means the seal expired, and 20 means ann cleared it. An own target gives a tip in pane
    // 0, category 2. Another member gives pane 1, category 1, and is wrapped as a tip only when it
    // expired.
    const TCase cases[] = {
        {-1, OwnId, FormatTip(G("印章有效时间到，系统为您清除了印章") + pic + "(12:34:56)"), 0, 2},
        {20, OwnId, FormatTip(G(R"(<a href="id:20:ann" class="nickrgb">ann(20)</a> 为您清除了印章)") + pic + "(12:34:56)"), 0, 2},
        {-1, 21, FormatTip(G(R"(印章有效时间到，系统为<a href="id:21:bob" class="nickrgb">bob(21)</a>清除了印章)") + pic + "(12:34:56)"), 1, 1},
        {20, 21, G(R"(<a href="id:20:ann" class="nickrgb">ann(20)</a>为<a href="id:21:bob" class="nickrgb">bob</a>清除了印章 )") + pic + "(12:34:56)", 1, 1},
    };
    for (const TCase& c : cases) {
        Sink.Clear();
        // Each case first sets seal 8, so the reset to -1 can be seen.
        Users->Find(c.Target)->Seal = 8;
        Feed(SealEvent<TSealClearedFrame>(c.Op, "ann", c.Target, c.Target == OwnId ? "Me" : "bob", 8));
        EXPECT_EQ(Users->Find(c.Target)->Seal, -1);
        EXPECT_THAT(Sink.Lines(), ElementsAre("OnUserSealChanged(" + std::to_string(c.Target) + ", -1)",
                                              ShowLine(c.Html, c.Pane, c.Category)));
    }
    Sink.Clear();
    // Clearing the seal of an unlisted member makes no call at all.
    Feed(SealEvent<TSealClearedFrame>(20, "ann", 99, "gone", 8));
    EXPECT_THAT(Sink.Calls(), IsEmpty());
}

// ---------------------------------------------------------------- dice, favourites, window shake

TEST_F(GiftEventTest, DiceRefusalsAndThrows)
{
    TFrameWriter<TDiceRefusedFrame> refused;
    refused.Fields.UserId = OwnId;
    refused.Fields.Coins = 990;
    refused.Fields.Points = 51;
    // Reasons 1, 2 and 3 each show their refusal text. Reason 0 only reports the frame's 990/51
    // balances, without storing them in the session.
    for (int16_t reason : {1, 2, 3, 0}) {
        refused.Fields.Reason = reason;
        Feed(refused);
    }
    refused.Fields.UserId = 20;
    refused.Fields.Reason = 1;
    // A refusal for member 20 shows nothing.
    Feed(refused);
    EXPECT_EQ(Session.Coins, 1000);  // the session keeps its own balances

    TFrameWriter<TDiceResultFrame> thrown;
    thrown.Fields.UserId = 20;
    thrown.Fields.UserName.Assign(std::string(33, 'd'));
    thrown.Fields.Points = 5;
    // The 33-character name is expected to reach FormatDice whole. The throw goes to pane 1,
    // category 0.
    Feed(thrown);
    EXPECT_THAT(Sink.Lines(),
                ElementsAre(ShowLine(Sys("每次游戏需要10金币！您的余额不足，请及时充值！"), 0, 0),
                            ShowLine(Sys("无法找到您的用户信息！请与客服联系！"), 0, 0),
                            ShowLine(Sys("房主禁止在房间掷骰子！"), 0, 0), "OnMoneyChanged(990, 51)",
                            ShowLine(FormatDice(5, 20, std::string(33, 'd')), 1, 0)));
}

TEST_F(GiftEventTest, FavouritesAndWindowShakes)
{
    TFrameWriter<TFavouriteAddedFrame> favourite;
    favourite.Fields.UserId = 20;
    // Favouriting for member 20 shows nothing. Only the own user's id produces the text.
    Feed(favourite);
    favourite.Fields.UserId = OwnId;
    Feed(favourite);
    TFrameWriter<TWindowShakeInFrame> shake;
    shake.Fields.SenderId = 20;
    shake.Fields.SenderName.Assign("a<n");
    Feed(shake);
    // The sender's '<' is escaped in the shake text, and StartShake follows the text.
    EXPECT_THAT(Sink.Lines(), ElementsAre(ShowLine(Sys("您成功收藏了本房间！"), 0, 0),
                                          ShowLine(Sys("a&lt;n(20)向您发送了一个窗口抖动。"), 0, 0), "StartShake()"));
}

}  // namespace
