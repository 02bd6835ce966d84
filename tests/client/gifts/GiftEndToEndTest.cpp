// Gifts between room windows against a real devserver: sent from the panel, paid and shown,
// sent to a group, refused, and a lucky gift's win. The engines run in this process and read
// the test's tick clock, which the test moves on for the gift pacing and the display queue.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTreeWidget>

#include <algorithm>

#include "client/gifts/GiftMessageForm.h"
#include "client/gifts/GiftPanel.h"
#include "client/gifts/GiveGroupGiftForm.h"
#include "client/gifts/MyGiftForm.h"
#include "client/chat/ChatViewFrame.h"
#include "client/chat/HtmlChatView.h"
#include "client/userlist/UserListPanel.h"
#include "client/context/GiftLoader.h"
#include "client/context/Quenry.h"
#include "client/room/RoomForm.h"
#include "shared/TickClock.h"
#include "tests/client/app/DevServerFixture.h"
#include "tests/client/app/InProcessEngine.h"
#include "tests/client/room/RoomTestSupport.h"

namespace {

constexpr uint32_t RoomId = 1001;

bool AnyLine(const THtmlChatView& view, const std::function<bool(const std::string&)>& pred)
{
    const std::vector<std::string> lines = Lines(view);
    return std::any_of(lines.begin(), lines.end(), pred);
}

bool Has(const std::string& line, const std::string& part)
{
    return line.find(part) != std::string::npos;
}

class GiftEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Server.Running()) << Server.Output().toStdString();
        Quenry = std::make_unique<TgQuenry>();
        Quenry->SetDialogs(std::make_unique<TScriptedDialogs>());
        // The catalogues come from the loader thread, as the hall starts it.
        Loader.AddCatalogue(QStringLiteral("GiftItem/gift.xml"), Quenry->GiftCatalogueReader);
        Loader.AddCatalogue(QStringLiteral("GiftItem/WorldGift.xml"), Quenry->WorldGiftCatalogueReader);
        Loader.start();
        Quenry->SetGiftCatalogueWait([this] { Loader.wait(); });
        Hall = std::make_unique<QWidget>();
    }
    void TearDown() override
    {
        for (QPointer<TfrmRoom>& w : Windows) delete w.data();
        Hall.reset();
        Quenry.reset();
    }

    TfrmRoom* Open(uint32_t id)
    {
        TRoomParts parts;
        parts.EngineLoader = [] { return std::make_unique<TInProcessEngineLoader>(); };
        auto* window = new TfrmRoom(Hall.get(), *Quenry, Host, parts);
        window->frameChatView->OnAlert = [] {};
        window->AddRoomServer(LoopbackIp4, 0);
        window->Enter(RoomId, id, false, Server.RoomPort, DemoDigest(id), "");
        Windows.emplace_back(window);
        return window;
    }
    // Lets the engines' clock run while waiting (the gift pacing and the display queue).
    bool Until(const std::function<bool()>& condition, int milliseconds = 20000)
    {
        return WaitUntil(
            [&] {
                Clock.Advance(300);
                return condition();
            },
            milliseconds);
    }
    static const TGiftInfo& Gift(TfrmRoom* room, int32_t id)
    {
        for (int group = 1; group <= GiftGroupCount; ++group) {
            QListWidget* list = room->GiftPanel->GiftList(group);
            for (int i = 0; i < list->count(); ++i)
                if (TGiftPanel::GiftOf(list->item(i))->GiftId == id) return *TGiftPanel::GiftOf(list->item(i));
        }
        throw std::runtime_error("gift not in the panel");
    }
    // The member clicks a gift of the panel with a count.
    void Give(TfrmRoom* room, int32_t giftId, const char* count)
    {
        // The server takes a member's gifts at most every 200 ms of its own time.
        QTest::qWait(250);
        Clock.Advance(1000);
        room->GiftPanel->cbCount()->setEditText(QString::fromUtf8(count));
        room->GiftPanel->GiftClicked(Gift(room, giftId));
    }
    static int Coins(TfrmRoom* room) { return room->lbCoins->text().toInt(); }
    static int Points(TfrmRoom* room) { return room->lbPoints->text().toInt(); }

    TFakeClock Clock{1000000};
    TDevServer Server{{QStringLiteral("--lucky-percent"), QStringLiteral("100")}};
    std::unique_ptr<TgQuenry> Quenry;
    TGiftLoaderThread Loader;
    std::unique_ptr<QWidget> Hall;
    TRecordingHost Host;
    std::vector<QPointer<TfrmRoom>> Windows;
};

TEST_F(GiftEndToEndTest, GiftsFromThePanelReachTheirReceivers)
{
    TfrmRoom* a = Open(10001);  // 500,000 coins
    TfrmRoom* b = Open(10005);  // 10,000 coins, 1,500 points
    TfrmRoom* c = Open(10009);
    TfrmRoom* d = Open(10006);
    ASSERT_TRUE(WaitUntil([&] { return a->Entered() && b->Entered() && c->Entered() && d->Entered(); }, 30000))
        << Server.Output().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return a->UserList->UserCount() == 4 && b->UserList->FindUser(10001); }));
    EXPECT_GT(a->GiftPanel->GiftList(1)->count(), 0);
    EXPECT_EQ(Coins(a), 500000);

    // A gives B three roses from the panel: both balances are the server's, B sees the line.
    a->SelectGiftReceiver(10005, a->UserList->FindUser(10005)->Name);
    Give(a, 1, "3");
    ASSERT_TRUE(Until([&] { return Coins(a) == 499970 && Points(b) == 1515; })) << Coins(a) << " " << Points(b);
    EXPECT_EQ(Coins(b), 10000);
    ASSERT_TRUE(Until([&] {
        return AnyLine(*b->frameChatView->hcvPublic(),
                       [](const std::string& l) { return Has(l, "GiftItem/1.gif") && Has(l, G("朵")); });
    })) << (Lines(*b->frameChatView->hcvPublic()).empty() ? "" : Lines(*b->frameChatView->hcvPublic()).back());
    // A's "我的礼物" lists it; B's counts it as received.
    a->OpenMyGift();
    ASSERT_NE(a->frmMyGift(), nullptr);
    ASSERT_GE(a->frmMyGift()->lvSent()->topLevelItemCount(), 1);
    EXPECT_EQ(a->frmMyGift()->lvSent()->topLevelItem(0)->text(0), QStringLiteral("玫瑰"));
    EXPECT_EQ(a->frmMyGift()->lvSent()->topLevelItem(0)->text(2), QStringLiteral("3"));
    EXPECT_EQ(a->frmMyGift()->lvSent()->topLevelItem(0)->text(3), QStringLiteral("30"));
    ASSERT_TRUE(Until([&] { return b->GiftStatistic().ResultCount(true) == 1; }));

    // A group gift of one rose to the three others reaches all three, paced.
    a->OpenGroupGift();
    TfrmGiveGroupGift* group = a->frmGiveGroupGift();
    ASSERT_NE(group, nullptr);
    group->ckAll()->click();
    EXPECT_EQ(group->CheckedCount(), 3);
    QTest::qWait(250);
    group->SendAction();
    ASSERT_TRUE(Until([&] { return !group->Sending(); }, 30000)) << group->lbProgress()->text().toStdString();
    EXPECT_EQ(group->lbProgress()->text(), QStringLiteral("赠送完成：已送出 3 人"))
        << FromGbk(Lines(*a->frameChatView->hcvPrivate()).back()).toStdString();
    ASSERT_TRUE(Until([&] { return Coins(a) == 499940; })) << Coins(a);
    for (TfrmRoom* r : {b, c, d})
        EXPECT_TRUE(Until([&] { return r->GiftStatistic().ResultCount(true) >= 1; }));
    EXPECT_EQ(a->GiftStatistic().ResultCount(false), 3);

    // B cannot pay a villa: the server's refusal is shown and nothing changes.
    b->SelectGiftReceiver(10001, b->UserList->FindUser(10001)->Name);
    const int received = a->GiftStatistic().ResultCount(true);
    Give(b, 20, "1");
    ASSERT_TRUE(Until([&] {
        return AnyLine(*b->frameChatView->hcvPrivate(),
                       [](const std::string& l) { return Has(l, G("您的帐户余额不足送1份礼品")); });
    }));
    EXPECT_EQ(Coins(b), 10000);
    EXPECT_EQ(a->GiftStatistic().ResultCount(true), received);

    // A ring with a message from the member menu's window: paid like any gift.
    a->OpenGiftWithMessage(10005, a->UserList->FindUser(10005)->Name);
    ASSERT_NE(a->frmGiftAttachMessage(), nullptr);
    a->frmGiftAttachMessage()->edtMessage()->setText(QStringLiteral("生日快乐"));
    QTest::qWait(250);
    Clock.Advance(1000);
    a->frmGiftAttachMessage()->SendAction();
    ASSERT_TRUE(Until([&] { return Coins(a) == 499940 - 5000; })) << Coins(a);
    EXPECT_FALSE(a->frmGiftAttachMessage()->isVisible());

    // A lucky star (this server lets every lucky gift win): A sees the win and gets coins back.
    Give(a, 40, "1");
    ASSERT_TRUE(Until([&] {
        return AnyLine(*a->frameChatView->hcvPrivate(), [](const std::string& l) { return Has(l, G("带来了好运")); });
    })) << FromGbk(Lines(*a->frameChatView->hcvPrivate()).back()).toStdString() << "\n"
        << FromGbk(Lines(*a->frameChatView->hcvPublic()).back()).toStdString();
    EXPECT_TRUE(Until([&] { return Coins(a) > 494940 - 100; })) << Coins(a);
}

}  // namespace
