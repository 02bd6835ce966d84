// The seal window alone, then seals put and cleared between two room windows
// against a real devserver.
#include "tests/client/app/ShellTestSupport.h"

#include <QCryptographicHash>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>

#include "client/chat/ChatViewFrame.h"
#include "client/gui/PictureList.h"
#include "client/userlist/UserItem.h"
#include "client/userlist/UserListPanel.h"
#include "client/seals/ClearSealForm.h"
#include "client/seals/SealForm.h"
#include "client/context/Quenry.h"
#include "client/room/RoomForm.h"
#include "shared/GbkText.h"
#include "tests/client/app/DevServerFixture.h"
#include "tests/client/room/RoomTestSupport.h"

namespace {

// Tests the seal window on its own, then across two room windows on a running devserver.
// SealFormTest builds a TfrmSeal from four made-up records and one red bitmap, aims it at member
// 10006 and records each put through OnPutSeal. It checks tab placement, plain-text hints, and
// that a seal is put only after a Yes to the price box. SealEndToEndTest opens members 10002 and
// 10006 in one room, puts and clears a seal through the real window and server, and watches both
// user lists and the payer's coins. A second test expires the seal by editing the server's
// database. Seal builds a record numbered kind times 1000 plus id.
TSealRecord Seal(int32_t id, int16_t kind, const char* name, int32_t price, int32_t minutes, int bitmap)
{
    TSealRecord s;
    s.Id = id;
    s.Kind = kind;
    s.Number = kind * 1000 + id;
    s.Name = Utf8ToGbk(name);
    s.Price = price;
    s.Duration = minutes;
    s.BitmapIndex = bitmap;
    return s;
}

// A double click as the windowing system delivers it: a press and a release,
// then the second press as a double click.
void DoubleClick(QWidget* widget, QPoint at)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
}

// One call to OnPutSeal: the target id, the seal number and the target name.
struct TPut {
    uint32_t Id;
    int32_t Seal;
    QString Name;
};

class SealFormTest : public ::testing::Test {
protected:
    SealFormTest()
    {
        // One red picture sits at index 0. The first record points at it, and the others have none
        // (-1).
        QPixmap picture(65, 32);
        picture.fill(Qt::red);
        Bitmaps.Add(picture);
        // Kinds 1, 3, 6 and 1 give seal numbers 1101, 3102, 6103 and 1104. The fourth name is
        // markup, to test that hints show it as plain text.
        Form = std::make_unique<TfrmSeal>(
            nullptr,
            std::vector<TSealRecord>{Seal(101, 1, "优秀", 500, 50, 0), Seal(102, 3, "猪头", 1000, 30, -1),
                                     Seal(103, 6, "隐藏", 9, 9, -1), Seal(104, 1, "<b>粗</b>", 1, 2, -1)},
            Bitmaps, Dialogs);
        Form->SetTarget(10006, QStringLiteral("小蓝"));
        Form->OnPutSeal = [this](uint32_t id, int32_t seal, const QString& name) { Puts.push_back({id, seal, name}); };
        Form->show();
        // The test waits until the window is exposed so that later mouse events land on visible
        // rows.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    }
    // Returns a row's centre in viewport coordinates, for use in mouse events.
    QPoint Centre(QListWidget* list, int row) { return list->visualItemRect(list->item(row)).center(); }

    TPixmapList Bitmaps;
    TScriptedDialogs Dialogs;
    std::unique_ptr<TfrmSeal> Form;
    std::vector<TPut> Puts;
};

TEST_F(SealFormTest, SealsSitOnTheTabsOfTheirKinds)
{
    const QStringList captions{QStringLiteral("鉴定"), QStringLiteral("称赞"), QStringLiteral("整蛊"),
                               QStringLiteral("贵族"), QStringLiteral("专家鉴定")};
    ASSERT_EQ(Form->pcSeal->count(), 5);
    // For these kinds the tab is the kind minus one: the two kind-1 seals sit on tab 0 and the
    // kind-3 seal on tab 2.
    const int counts[5] = {2, 0, 1, 0, 0};  // the seal of kind 6 is on no tab
    for (int tab = 0; tab < 5; ++tab) {
        EXPECT_EQ(Form->pcSeal->tabText(tab), captions[tab]);
        EXPECT_EQ(Form->lvSeal[tab]->count(), counts[tab]) << tab;
    }
    // The hint over a seal, as plain text even when the name looks like markup.
    QListWidget* list = Form->lvSeal[0];
    QTest::mouseMove(list->viewport(), Centre(list, 0));
    // The hint appears after a delay, so the test polls for it before reading its name, price and
    // minutes.
    ASSERT_TRUE(WaitFor([&] { return Form->HintWindow()->isVisible(); }));
    EXPECT_EQ(Form->HintWindow()->text(), QStringLiteral("优秀(全区),价格:500金币,时效: 50分钟"));
    QTest::mouseMove(list->viewport(), Centre(list, 1));
    // The test waits for the hint to switch to the second row, whose name starts with markup that
    // must be shown literally.
    ASSERT_TRUE(WaitFor([&] { return Form->HintWindow()->text().startsWith(QStringLiteral("<b>")); }));
    EXPECT_EQ(Form->HintWindow()->textFormat(), Qt::PlainText);
}

TEST_F(SealFormTest, ASealIsPutOnlyAfterTheMemberAgreesToItsPrice)
{
    QListWidget* list = Form->lvSeal[0];
    // Declined: nothing put.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, Centre(list, 0));
    // One left click asks exactly once. No Yes is scripted, so nothing is put.
    ASSERT_EQ(Dialogs.Boxes.size(), 1u);
    EXPECT_EQ(Dialogs.Boxes[0].Text, QStringLiteral("确定给 小蓝 盖上印章“优秀”吗？\n价格:500金币,时效: 50分钟"));
    EXPECT_EQ(Dialogs.Boxes[0].Buttons, TBoxButtons::YesNo);
    EXPECT_TRUE(Puts.empty());

    // Other buttons and modifiers ask nothing.
    QTest::mouseClick(list->viewport(), Qt::RightButton, {}, Centre(list, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, Centre(list, 0));
    EXPECT_EQ(Dialogs.Boxes.size(), 1u);

    // Agreed: one report with the target and the seal number; the second
    // press of a double click asks nothing more. The window stays.
    QTest::qWait(QApplication::doubleClickInterval() + 50);  // the clicks above are over
    // Two Yes answers are queued though only one box is expected. If the double click asked twice,
    // the second Yes would put a second seal and Puts would hold two.
    Dialogs.Answers = {BoxYes, BoxYes};
    DoubleClick(list->viewport(), Centre(list, 0));
    ASSERT_EQ(Puts.size(), 1u);
    EXPECT_EQ(Puts[0].Id, 10006u);
    // Kind 1 with id 101 gives 1101.
    EXPECT_EQ(Puts[0].Seal, 1101);
    EXPECT_EQ(Puts[0].Name, QStringLiteral("小蓝"));
    EXPECT_EQ(Dialogs.Boxes.size(), 2u);
    EXPECT_TRUE(Form->isVisible());
}

// ---------------------------------------------------------------- end to end

constexpr uint32_t Loopback = 0x0100007F;
constexpr uint32_t RoomId = 1001;

// Each demo member logs in with the lowercase MD5 hex of a fixed prefix followed by its id, which
// is 32 characters.
std::string DemoDigest(uint32_t id)
{
    return QCryptographicHash::hash(QByteArray("pass") + QByteArray::number(id), QCryptographicHash::Md5)
        .toHex()
        .toStdString();
}

class SealEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If the devserver did not start, the test stops here and shows the server's output.
        ASSERT_TRUE(Server.Running()) << Server.Output().toStdString();
        Quenry = std::make_unique<TgQuenry>();
        auto dialogs = std::make_unique<TScriptedDialogs>();
        Dialogs = dialogs.get();
        // Quenry owns the dialogs object. Dialogs keeps a raw pointer to it for scripting answers,
        // and that pointer is good only until Quenry is reset in TearDown.
        Quenry->SetDialogs(std::move(dialogs));
        Hall = std::make_unique<QWidget>();
    }
    void TearDown() override
    {
        // Windows are deleted before Hall and Quenry, which they use. QPointer gives null for a
        // window that is already gone, and deleting null does nothing.
        delete A.data();
        delete B.data();
        Hall.reset();
        Quenry.reset();
    }
    QPointer<TfrmRoom> Open(uint32_t id)
    {
        QPointer<TfrmRoom> room = new TfrmRoom(Hall.get(), *Quenry, Host);
        room->frameChatView->OnAlert = [] {};
        room->AddRoomServer(Loopback, 0);
        room->Enter(RoomId, id, false, Server.RoomPort, DemoDigest(id), "");
        return room;
    }
    // -2 stands for a member missing from the list. The tests treat -1 as listed with no seal, so
    // a wait can tell an unsealed member from one not yet seen.
    static int SealOf(const TfrmRoom& room, int32_t id)
    {
        const TUserItem* user = room.UserList->FindUser(id);
        return user ? user->Seal : -2;
    }

    TDevServer Server;
    std::unique_ptr<TgQuenry> Quenry;
    TScriptedDialogs* Dialogs = nullptr;
    std::unique_ptr<QWidget> Hall;
    TRecordingHost Host;
    QPointer<TfrmRoom> A;
    QPointer<TfrmRoom> B;
};

TEST_F(SealEndToEndTest, ASealShowsInBothListsIsPaidOnceAndClears)
{
    A = Open(10002);
    B = Open(10006);
    ASSERT_TRUE(WaitUntil([&] { return A->Entered() && B->Entered(); }, 30000)) << Server.Output().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return SealOf(*A, 10006) == -1 && SealOf(*B, 10006) == -1; }));
    // The coins are read once both members have entered and no seal is shown; this is the base for
    // the charges checked below.
    const int32_t coins = A->Self()->Coins;

    A->OpenSeal(10006, QStringLiteral("小蓝"));
    TfrmSeal* seal = A->frmSeal();
    ASSERT_NE(seal, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(seal));
    // The shipped catalogue: 猪头 (3105, 1,000 coins) on the third tab.
    ASSERT_EQ(seal->lvSeal[2]->count(), 2);
    Dialogs->Answers = {BoxYes};
    QListWidget* list = seal->lvSeal[2];
    const QPoint centre = list->visualItemRect(list->item(0)).center();
    DoubleClick(list->viewport(), centre);
    // The seal reaches both lists only through the server, and both must show the same picture
    // index.
    ASSERT_TRUE(WaitUntil([&] { return SealOf(*A, 10006) >= 0 && SealOf(*B, 10006) >= 0; }))
        << Server.Output().toStdString();
    EXPECT_EQ(SealOf(*A, 10006), SealOf(*B, 10006));
    // The list stores a picture index, which must be the one the catalogue gives seal 3105, and
    // that picture must load.
    EXPECT_EQ(Quenry->Seals.SealPicture(3105), SealOf(*A, 10006));
    EXPECT_FALSE(Quenry->PngSeal.Pixmap(SealOf(*A, 10006)).isNull());
    ASSERT_TRUE(WaitUntil([&] { return A->Self()->Coins == coins - 1000; }));
    // Waiting another half second gives a second charge time to show if one were made.
    QTest::qWait(500);
    EXPECT_EQ(A->Self()->Coins, coins - 1000) << "charged once";

    // The clear-seal question declined, then accepted.
    Dialogs->OnModal = [](QDialog*) { return 2; };
    A->OpenClearSeal(10006, QStringLiteral("小蓝"));
    ASSERT_EQ(Dialogs->Modals.size(), 1u);
    EXPECT_EQ(Dialogs->Modals[0], QStringLiteral("frmClearSeal"));
    Dialogs->OnModal = [](QDialog* dialog) {
        EXPECT_EQ(static_cast<TfrmClearSeal*>(dialog)->lbText->text(), QStringLiteral("清除印章，您将付出10000金币！"));
        return 1;
    };
    A->OpenClearSeal(10006, QStringLiteral("小蓝"));
    ASSERT_TRUE(WaitUntil([&] { return SealOf(*A, 10006) == -1 && SealOf(*B, 10006) == -1; }));
    ASSERT_TRUE(WaitUntil([&] { return A->Self()->Coins == coins - 1000 - 10000; }));
}

TEST_F(SealEndToEndTest, AnExpiredSealLeavesBothLists)
{
    A = Open(10002);
    B = Open(10006);
    ASSERT_TRUE(WaitUntil([&] { return A->Entered() && B->Entered(); }, 30000)) << Server.Output().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return SealOf(*A, 10006) == -1 && SealOf(*B, 10006) == -1; }));
    A->OpenSeal(10006, QStringLiteral("小蓝"));
    Dialogs->Answers = {BoxYes};
    // ChooseSeal picks 1101 without the mouse, and the queued Yes answers its price box.
    A->frmSeal()->ChooseSeal(1101);
    ASSERT_TRUE(WaitUntil([&] { return SealOf(*A, 10006) >= 0 && SealOf(*B, 10006) >= 0; }));

    // Its time runs out (the server's clock is not ours to move: its record is).
    {
        // The connection gets its own name so it can be removed after the block, once db is out of
        // scope; Qt warns when a connection is removed while it is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("expire"));
        db.setDatabaseName(Server.DataPath() + QStringLiteral("/devserver.sqlite"));
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        // expires_at 0 lies before any current time, and exactly one row, the seal put above, must
        // change.
        ASSERT_TRUE(query.exec(QStringLiteral("UPDATE seals SET expires_at = 0 WHERE user_id = 10006")));
        EXPECT_EQ(query.numRowsAffected(), 1);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("expire"));
    // The server must notice the expiry on its own and clear the seal from both lists.
    ASSERT_TRUE(WaitUntil([&] { return SealOf(*A, 10006) == -1 && SealOf(*B, 10006) == -1; }))
        << Server.Output().toStdString();
}

}  // namespace
