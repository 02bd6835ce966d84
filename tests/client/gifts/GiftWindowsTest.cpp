// The gift panel, "我的礼物" and the sending windows, offscreen, over a small catalogue.
#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "client/gifts/GiftInfoManager.h"
#include "client/gifts/GiftMessageForm.h"
#include "client/gifts/GiftPanel.h"
#include "client/gifts/GiftStatistic.h"
#include "client/gifts/GiveChequeForm.h"
#include "client/gifts/GiveGroupGiftForm.h"
#include "client/gifts/GroupGiftSender.h"
#include "client/gifts/MyGiftForm.h"
#include "client/gifts/SimpleGiftForm.h"
#include "shared/GbkText.h"
#include "tests/client/GuiTestSupport.h"

namespace {

// Test literals are written in UTF-8; this turns them into the GBK bytes that SetReceiver, Prepare
// and AddGiftReport are given throughout these tests.
std::string G(const char* utf8)
{
    return Utf8ToGbk(utf8);
}

// Groups 1 to 6 become the panel's six tabs. Group 3 has no entry, so its tab stays empty, and
// group 9 gets no tab. Type 7 (gift 38) opens the group window, type 5 (gift 30) is the cheque and
// type 4 (gift 12) carries a message. simple="1" marks gifts 1 and 12 for the simple-gift window,
// and the value 0 keeps 38 and 30 out of the group gift's choices.
constexpr char Catalogue[] = R"(<GiftList>
  <Group id="1">
    <Gift id="1" name="玫瑰" unit="朵" type="0" value="10" simple="1"/>
    <Gift id="3" name="香吻" unit="个" type="0" value="100"/>
  </Group>
  <Group id="2"><Gift id="38" name="群刷道具" unit="个" type="7" value="0"/></Group>
  <Group id="4"><Gift id="30" name="支票" unit="张" type="5" value="0"/></Group>
  <Group id="5">
    <Gift id="12" name="钻戒" unit="枚" type="4" value="5000" simple="1"/>
    <Gift id="20" name="别墅" unit="栋" type="0" value="50000"/>
  </Group>
  <Group id="6"><Gift id="40" name="幸运星" unit="颗" type="0" value="100"/></Group>
  <Group id="9"><Gift id="90" name="不显示" unit="个" type="0" value="1"/></Group>
</GiftList>)";

class GiftWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A Qt application object has to exist before any widget is built, so this runs before the
        // catalogue and the windows are created.
        TestApp();
        Gifts.LoadFromXml(Catalogue, QString());
    }
    TGiftInfoManager Gifts;
};

// ---------------------------------------------------------------- panel

class GiftPanelTest : public GiftWindowsTest {
protected:
    // Every panel test gets its own shown panel filled from the shared catalogue.
    void SetUp() override
    {
        GiftWindowsTest::SetUp();
        PanelWidget = std::make_unique<TGiftPanel>();
        PanelWidget->resize(250, 240);
        PanelWidget->FillGifts(Gifts);
        // Shown so that the synthesized clicks and hover events reach a visible list viewport.
        PanelWidget->show();
    }
    // Presses the left button on the gift's item of its tab.
    void Click(int group, int row)
    {
        // Only the list of the current tab is visible, so the tab is switched before the item
        // rectangle is taken. The click goes to the viewport, which is the widget that receives
        // mouse events in a QListWidget.
        QListWidget* list = Panel().GiftList(group);
        Panel().Tabs()->setCurrentWidget(list);
        const QRect rect = list->visualItemRect(list->item(row));
        ClickMouse(list->viewport(), rect.center());
    }
    TGiftPanel& Panel() { return *PanelWidget; }
    std::unique_ptr<TGiftPanel> PanelWidget;
};

TEST_F(GiftPanelTest, FillsTheSixTabsInFileOrder)
{
    EXPECT_EQ(Panel().Tabs()->count(), 6);
    EXPECT_EQ(Panel().Tabs()->tabText(5), QStringLiteral("幸运"));
    const int counts[] = {2, 1, 0, 1, 2, 1};
    // Expected counts per group 1..6: group 3 has no gifts in the catalogue, and group 9's gift
    // never appears.
    for (int group = 1; group <= 6; ++group) EXPECT_EQ(Panel().GiftList(group)->count(), counts[group - 1]) << group;
    EXPECT_EQ(Panel().GiftList(5)->item(0)->text(), QStringLiteral("钻戒"));
    // Items keep file order within a tab, and each item carries its gift, so row 1 of group 5 is
    // the villa (id 20).
    EXPECT_EQ(TGiftPanel::GiftOf(Panel().GiftList(5)->item(1))->GiftId, 20);
    EXPECT_EQ(Panel().Tabs()->currentIndex(), 0);
}

TEST_F(GiftPanelTest, ClickRules)
{
    QSignalSpy give(PanelWidget.get(), &TGiftPanel::OnGiveGift);
    QSignalSpy cheque(PanelWidget.get(), &TGiftPanel::OnGiveEventSpecial);
    QSignalSpy group(PanelWidget.get(), &TGiftPanel::OnGiveGroupGift);
    QSignalSpy refused(PanelWidget.get(), &TGiftPanel::OnCountRefused);

    // No receiver: an ordinary gift does nothing and keeps the count; the group gift opens.
    Panel().cbCount()->setEditText(QStringLiteral("38"));
    // No receiver has been set yet at this point.
    Click(1, 0);
    EXPECT_EQ(give.count(), 0);
    EXPECT_EQ(Panel().cbCount()->currentText(), QStringLiteral("38"));
    Click(2, 0);
    EXPECT_EQ(group.count(), 1);

    // Each row gives the count text, the clicked tab and row, the expected number of each signal,
    // and the count the OnGiveGift signal carries. For example, "" sends 1 gift, "0" emits nothing
    // at all, and "-5" or "100000" emit only OnCountRefused. Group 4 row 0 is the cheque, so it
    // emits OnGiveEventSpecial instead.
    struct TCase {
        const char* Count;
        int Group, Row;
        int Gives, Cheques, Refusals;
        int SentCount;
    } cases[] = {
        {"38", 1, 0, 1, 0, 0, 38},
        {"", 1, 1, 1, 0, 0, 1},
        {"0", 1, 0, 0, 0, 0, 0},
        {"-5", 1, 0, 0, 0, 1, 0},
        {"100000", 5, 0, 0, 0, 1, 0},
        {"9", 4, 0, 0, 1, 0, 0},
    };
    Panel().SetReceiver(10002, G("乙"));
    for (const TCase& c : cases) {
        give.clear();
        cheque.clear();
        refused.clear();
        Panel().cbCount()->setEditText(QString::fromUtf8(c.Count));
        Click(c.Group, c.Row);
        EXPECT_EQ(give.count(), c.Gives) << c.Count;
        EXPECT_EQ(cheque.count(), c.Cheques) << c.Count;
        EXPECT_EQ(refused.count(), c.Refusals) << c.Count;
        if (c.Gives) {
            // OnGiveGift carries the receiver id, the gift id and the count, in that order.
            EXPECT_EQ(give[0][0].toInt(), 10002);
            EXPECT_EQ(give[0][1].toInt(), TGiftPanel::GiftOf(Panel().GiftList(c.Group)->item(c.Row))->GiftId);
            EXPECT_EQ(give[0][2].toInt(), c.SentCount);
        }
        if (c.Cheques) {
            // The cheque signal carries the receiver name as Unicode and the gift itself as
            // PGiftInfo.
            EXPECT_EQ(cheque[0][1].toString(), QStringLiteral("乙"));
            EXPECT_EQ(cheque[0][2].value<PGiftInfo>()->GiftId, 30);
        }
        // With a receiver set, the count box goes back to "1" after every click, whether the gift
        // was sent, refused or not sent at all.
        EXPECT_EQ(Panel().cbCount()->currentText(), QStringLiteral("1")) << c.Count;
    }
}

TEST_F(GiftPanelTest, ReceiversHintsAndBalances)
{
    Panel().SetReceiver(10002, G("乙"));
    Panel().SetReceiver(10003, G("丙"));
    // Setting an id that is already listed adds no second entry; it selects that entry again.
    Panel().SetReceiver(10002, G("乙"));
    EXPECT_EQ(Panel().cbReceiver()->count(), 2);
    EXPECT_EQ(Panel().ReceiverId(), 10002);
    Panel().RenameReceiver(10002, G("新乙"));
    EXPECT_EQ(Panel().ReceiverName(), QStringLiteral("新乙"));
    Panel().RemoveReceiver(10002);
    // Removing the selected receiver leaves no selection even though 10003 is still listed.
    EXPECT_EQ(Panel().ReceiverId(), 0);  // no receiver selected: nothing is sent
    EXPECT_EQ(Panel().cbReceiver()->count(), 1);

    Panel().SetBalance(1234, 56);
    EXPECT_EQ(Panel().lbCoins()->text(), QStringLiteral("1234"));
    EXPECT_EQ(Panel().lbPoints()->text(), QStringLiteral("56"));

    QListWidget* lucky = Panel().GiftList(6);
    Panel().Tabs()->setCurrentWidget(lucky);
    MoveMouse(lucky->viewport(), lucky->visualItemRect(lucky->item(0)).center());
    // Hovering an item shows the same text as GiftHint for that gift, including the lucky-gift
    // chance.
    EXPECT_EQ(Panel().HintText(), QStringLiteral("幸运星,价格:100币,送出有机会获赠最高500倍金币"));
    LeaveWidget(lucky->viewport());
    EXPECT_TRUE(Panel().HintText().isEmpty());
}

// ---------------------------------------------------------------- 我的礼物

TEST_F(GiftWindowsTest, MyGiftListsBothDirectionsWithTotals)
{
    TGiftStatistic s;
    TfrmMyGift form;
    // Only sent gifts: opens on the sent tab; a negative amount shows as positive.
    s.AddGiftReport(1, 1, 2, G("甲"), G("乙"), 1, 0, 3, G("玫瑰"), -30, 15);
    // One merged report gives one row plus the "总计" row. Column 1 shows the other member as
    // name(id).
    form.ShowStatistic(s);
    EXPECT_EQ(form.Tabs()->currentIndex(), 1);
    ASSERT_EQ(form.lvSent()->topLevelItemCount(), 2);
    EXPECT_EQ(form.lvSent()->topLevelItem(0)->text(1), QStringLiteral("乙(2)"));
    EXPECT_EQ(form.lvSent()->topLevelItem(0)->text(3), QStringLiteral("30"));
    EXPECT_EQ(form.lvSent()->topLevelItem(1)->text(0), QStringLiteral("总计"));
    EXPECT_EQ(form.lvReceived()->topLevelItemCount(), 0);

    // Received: coin gifts (types 3 and 5) in "得到金币", the rest in "得到积分".
    s.AddGiftReport(1, 3, 1, G("丙"), G("甲"), 35, 3, 1, G("金币"), 100, 50);
    s.AddGiftReport(1, 3, 1, G("丙"), G("甲"), 1, 0, 2, G("玫瑰"), 20, 10);
    s.AddGiftReport(1, 3, 1, G("丙"), G("甲"), 1, 0, 2, G("玫瑰"), 20, 10);
    form.ShowStatistic(s);
    // Once received entries exist, the form opens on tab 0 again.
    EXPECT_EQ(form.Tabs()->currentIndex(), 0);
    ASSERT_EQ(form.lvReceived()->topLevelItemCount(), 3);
    const QTreeWidgetItem* coins = form.lvReceived()->topLevelItem(0);
    EXPECT_EQ(coins->text(3), QStringLiteral("50"));
    EXPECT_EQ(coins->text(4), QStringLiteral("0"));
    const QTreeWidgetItem* roses = form.lvReceived()->topLevelItem(1);
    EXPECT_EQ(roses->text(2), QStringLiteral("4"));
    EXPECT_EQ(roses->text(3), QStringLiteral("0"));
    EXPECT_EQ(roses->text(4), QStringLiteral("20"));
    const QTreeWidgetItem* total = form.lvReceived()->topLevelItem(2);
    EXPECT_EQ(total->text(0), QStringLiteral("总计"));
    EXPECT_EQ(total->text(3), QStringLiteral("50"));
    EXPECT_EQ(total->text(4), QStringLiteral("20"));
}

// ---------------------------------------------------------------- the sending windows

TEST_F(GiftWindowsTest, AttachedMessageAndWorldProp)
{
    TfrmGiftAttachMessage message(Gifts);
    ASSERT_EQ(message.Offered().size(), 1u);  // group 5, type 4 only
    EXPECT_EQ(message.Offered()[0]->GiftId, 12);
    std::vector<std::tuple<uint32_t, int32_t, std::string, int32_t>> sent;
    message.OnSend = [&](uint32_t id, int32_t gift, const std::string& text, int32_t count) {
        sent.emplace_back(id, gift, text, count);
    };
    message.Prepare(10002, G("乙"));
    EXPECT_EQ(message.lbReceiver()->text(), QStringLiteral("乙"));
    message.edtMessage()->setText(QStringLiteral("   "));
    message.cbCount()->setEditText(QStringLiteral("11"));
    message.SendAction();
    ASSERT_EQ(sent.size(), 1u);
    // A message of blanks only is sent as an empty string together with the typed count.
    EXPECT_EQ(sent[0], std::make_tuple(10002u, 12, std::string(), 11));  // blanks: no message
    // A pasted negative count is refused with a hint.
    message.Prepare(10002, G("乙"));
    // Prepare resets the count box to "1".
    EXPECT_EQ(message.cbCount()->currentText(), QStringLiteral("1"));
    message.cbCount()->setEditText(QStringLiteral("-5"));
    message.SendAction();
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_FALSE(message.lbHint()->text().isEmpty());
    // The message keeps at most 40 bytes, cut on a character.
    message.edtMessage()->clear();
    // Entered as an input-method commit, like typed text. Thirty CJK characters are 60 GBK bytes,
    // and only 20 characters (40 bytes) are kept.
    QInputMethodEvent typed;
    typed.setCommitString(QString(30, QChar(0x4E2D)));
    QApplication::sendEvent(message.edtMessage(), &typed);
    EXPECT_EQ(ToGbk(message.edtMessage()->text()).size(), 40u);

    TGiftInfoManager worldGifts;
    // This catalogue uses other element names and no type or group numbers, and both items are
    // still loaded and offered.
    worldGifts.LoadFromXml(R"(<r><g id="1"><i id="50" name="烟花" value="10000"/><i id="51" name="吻" value="3000"/></g></r>)",
                           QString());
    TfrmWorldGiftProp world(worldGifts);
    EXPECT_EQ(world.Offered().size(), 2u);
    world.OnSend = message.OnSend;
    world.Prepare(10003, G("丙"));
    // This window shows the receiver as name(id), while the cheque window shows (id)name.
    EXPECT_EQ(world.lbReceiver()->text(), QStringLiteral("丙(10003)"));
    world.lvGift()->setCurrentRow(1);
    world.edtMessage()->setText(QStringLiteral(" 你好 "));
    world.SendAction();
    ASSERT_EQ(sent.size(), 2u);
    // The message is trimmed of its blanks, and the world prop always goes out with count 1.
    EXPECT_EQ(sent[1], std::make_tuple(10003u, 51, G("你好"), 1));
}

TEST_F(GiftWindowsTest, ChequeChecksAmountAndId)
{
    TfrmGiveCheque cheque;
    std::vector<std::tuple<uint32_t, int32_t, std::string, int32_t>> sent;
    // The second value is the gift id passed to Prepare (30 here), not a count.
    cheque.OnSend = [&](uint32_t id, int32_t kind, const std::string& name, int32_t amount) {
        sent.emplace_back(id, kind, name, amount);
    };
    cheque.Prepare(10002, 30, G("乙"));
    EXPECT_EQ(cheque.lbReceiver()->text(), QStringLiteral("(10002)乙"));
    // The amount box starts at the lowest allowed amount, 50.
    EXPECT_EQ(cheque.edtAmount()->text(), QStringLiteral("50"));
    cheque.edtAmount()->setText(QStringLiteral("49"));
    cheque.edtUserId()->setText(QStringLiteral("10002"));
    cheque.ConfirmAction();
    EXPECT_EQ(cheque.lbHint()->text(), QStringLiteral("提示：支票金额只能是50到5000万"));
    cheque.edtAmount()->setText(QStringLiteral("5000"));
    cheque.edtUserId()->setText(QStringLiteral("10003"));
    cheque.ConfirmAction();
    // 5000 passes the amount check, so the mismatched confirmation id is what gets reported now.
    EXPECT_EQ(cheque.lbHint()->text(), QStringLiteral("提示：请重新输入确认ID"));
    EXPECT_TRUE(sent.empty());
    cheque.edtUserId()->setText(QStringLiteral(" 10002"));
    cheque.ConfirmAction();
    ASSERT_EQ(sent.size(), 1u);
    // Only the amount from the last attempt is sent, with the receiver from Prepare.
    EXPECT_EQ(sent[0], std::make_tuple(10002u, 30, G("乙"), 5000));
}

class GroupGiftTest : public GiftWindowsTest {
protected:
    void SetUp() override
    {
        GiftWindowsTest::SetUp();
        // Receives the gifts catalogue and nullptr; the form is prepared below with its member
        // list.
        Form = std::make_unique<TfrmGiveGroupGift>(Gifts, nullptr);
        // Each requested send is recorded. Answer, when set, plays the server's reply for that
        // receiver.
        Form->OnGiveGroupGift = [this](uint32_t id, int32_t gift, int32_t count) {
            Sent.emplace_back(id, gift, count);
            if (Answer) Answer(id);
        };
        // The member 1 is in the list, a manager, a host and a VIP, listed by precedence.
        Form->Prepare({{4, G("会员"), 0, 1030, 10, true},
                       {2, G("管理"), 40, 100, 30, false},
                       {1, G("我"), 90, 1010, 40, false},
                       {3, G("主持"), 0, 2012, 20, false}},
                      1, 1000000);
    }
    // Waits for the paced run to end.
    bool Finish()
    {
        // qWait keeps the event loop running, so the zero-delay replies are delivered. The wait
        // gives up after 200 × 20 ms = 4 s.
        for (int i = 0; i < 200 && Form->Sending(); ++i) QTest::qWait(20);
        return !Form->Sending();
    }
    std::unique_ptr<TfrmGiveGroupGift> Form;
    std::vector<std::tuple<uint32_t, int32_t, int32_t>> Sent;
    std::function<void(uint32_t)> Answer;
};

TEST_F(GroupGiftTest, SelectionBoxesAndTotal)
{
    // Higher precedence first, as in the user list.
    ASSERT_EQ(Form->lvUsers()->topLevelItemCount(), 4);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(Form->lvUsers()->topLevelItem(row)->text(2), QString::number(row + 1));

    // Groups offer their gifts worth more than 0: the group launcher and the cheque never.
    EXPECT_EQ(Form->cbGift()->count(), 2);
    // Group 2 holds only the value-0 group launcher, so it offers no gift.
    Form->cbGroup()->setCurrentIndex(1);
    EXPECT_EQ(Form->cbGift()->count(), 0);
    Form->cbGroup()->setCurrentIndex(0);
    EXPECT_EQ(Form->lbPrice()->text(), QStringLiteral("10"));

    // Row 2 is member 3.
    Form->SetRowChecked(2, true);  // by hand
    Form->ckManagers()->click();   // overrides the hand-made choice
    EXPECT_EQ(Form->CheckedUsers(), std::vector<uint32_t>({2}));
    Form->ckManagers()->click();
    Form->ckAll()->click();
    EXPECT_EQ(Form->CheckedUsers(), std::vector<uint32_t>({2, 3, 4}));  // never the member itself
    EXPECT_EQ(Form->lbSelected()->text(), QStringLiteral("您已经选中：3 人"));
    Form->cbCount()->setEditText(QStringLiteral("11"));
    // 11 gifts × price 10 × 3 members = 330.
    EXPECT_EQ(Form->lbTotal()->text(), QStringLiteral("330"));
    Form->ckAll()->click();
    Form->ckHosts()->click();
    // Only member 3 has VIP level / 100 = 20. Member 1 qualifies by level but is the member
    // itself.
    EXPECT_EQ(Form->CheckedUsers(), std::vector<uint32_t>({3}));
    Form->ckVips()->click();
    EXPECT_EQ(Form->CheckedUsers(), std::vector<uint32_t>({3, 4}));
}

TEST_F(GroupGiftTest, SendsPacedAndStopsAtTheFirstRefusal)
{
    Form->ckAll()->click();
    Form->cbCount()->setEditText(QStringLiteral("2"));
    // Every gift is answered: three sends, one after the other.
    Answer = [this](uint32_t id) { QTimer::singleShot(0, [this, id] { Form->GiftDelivered(id); }); };
    Form->SendAction();
    ASSERT_TRUE(Finish());
    ASSERT_EQ(Sent.size(), 3u);
    // Sends follow row order and carry the first gift of group 1 (rose, id 1) with the typed
    // count.
    EXPECT_EQ(Sent[0], std::make_tuple(2u, 1, 2));
    EXPECT_EQ(Sent[2], std::make_tuple(4u, 1, 2));
    EXPECT_EQ(Form->lbProgress()->text(), QStringLiteral("赠送完成：已送出 3 人"));

    // The second is refused: the run stops and says how many went out.
    Sent.clear();
    // Member 3 gets a notice and no receipt, which counts as a refusal. Member 2 was already
    // delivered, and member 4 is never tried.
    Answer = [this](uint32_t id) {
        if (id == 3)
            Form->NoticeShown();
        else
            QTimer::singleShot(0, [this, id] { Form->GiftDelivered(id); });
    };
    Form->SendAction();
    ASSERT_TRUE(Finish());
    EXPECT_EQ(Sent.size(), 2u);
    EXPECT_EQ(Form->lbProgress()->text(), QStringLiteral("赠送中止：已送出 1 人，共 3 人"));

    // A receipt comes with its own notice in the same report: that is no refusal.
    Sent.clear();
    Answer = [this](uint32_t id) {
        QTimer::singleShot(0, [this, id] {
            Form->NoticeShown();
            Form->GiftDelivered(id);
        });
    };
    Form->SendAction();
    ASSERT_TRUE(Finish());
    EXPECT_EQ(Sent.size(), 3u);
}

TEST_F(GroupGiftTest, RefusesWhatCannotBePaidOrCounted)
{
    Form->ckAll()->click();
    // Index 4 is group 5, whose first gift is the ring at 5000. 5000 × 3 members × 100 = 1500000,
    // which is above the balance of 1000000, so the total appears in the progress text.
    Form->cbGroup()->setCurrentIndex(4);  // 钻戒 5000 x 3 x 100 is more than the coins
    Form->cbCount()->setEditText(QStringLiteral("100"));
    Form->SendAction();
    EXPECT_TRUE(Sent.empty());
    EXPECT_FALSE(Form->Sending());
    EXPECT_NE(Form->lbProgress()->text().indexOf(QStringLiteral("1500000")), -1) << Form->lbProgress()->text().toStdString();
    // None of these counts starts a run: 0 and a non-number send nothing, and -5 and 100000 are
    // refused.
    for (const char* count : {"0", "x", "-5", "100000"}) {
        Form->cbCount()->setEditText(QString::fromUtf8(count));
        Form->SendAction();
        EXPECT_TRUE(Sent.empty()) << count;
    }
}

TEST_F(GiftWindowsTest, SimpleGiftSetsTheDefault)
{
    TfrmSimpleGift simple(Gifts);
    simple.show();
    // Lists the ids of the gifts marked simple="1", in catalogue order.
    ASSERT_EQ(simple.Offered(), std::vector<int16_t>({1, 12}));
    simple.rbChoice(1)->setChecked(true);
    simple.cbCount()->setEditText(QStringLiteral("11"));
    // Confirming stores the chosen gift and count as the catalogue's defaults and hides the
    // window.
    simple.ConfirmAction();
    EXPECT_EQ(Gifts.DefaultGiftId(), 12);
    EXPECT_EQ(Gifts.DefaultCount(), 11);
    EXPECT_FALSE(simple.isVisible());
    // A radio box without a gift sets none.
    simple.show();
    // Only two gifts are offered, so choice 3 has no gift behind it.
    simple.rbChoice(3)->setChecked(true);
    simple.ConfirmAction();
    EXPECT_EQ(Gifts.DefaultGiftId(), 12);
}

}  // namespace
