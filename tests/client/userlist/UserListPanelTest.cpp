// The user list panel offscreen, with fixture pictures whose colours name
// their index, so a grabbed row tells which icons were drawn.
#include "client/gui/PictureList.h"
#include "client/userlist/UserListDelegate.h"
#include "client/userlist/UserListModel.h"
#include "client/userlist/UserListPanel.h"
#include "shared/GbkText.h"
#include "client/gui/DesktopUtils.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The id the panel is told is its own; clicks, double clicks and LocateUser on this id emit
// nothing in these tests.
constexpr int OwnId = 999;

QPixmap Filled(QSize size, QColor color)
{
    QPixmap pixmap(size);
    pixmap.fill(color);
    return pixmap;
}

// An icon's index goes in the red channel, with green 200 and blue 50 marking it as an icon: icon
// 42 is (42, 200, 50). Seals use blue 200, so a seal pixel never reads as an icon.
QColor IconColor(int index) { return QColor(index, 200, 50); }
QColor SealColor(int index) { return QColor(10 + index, 50, 200); }
const QColor BadgeColor(1, 2, 3);

// The icon a pixel shows, -1 for a pixel of no icon.
int IconAt(const QImage& image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    // A pixel is an icon only when both green and blue match; white (255, 255, 255) or the grey
    // row (0xEA, 0xEA, 0xEA) fail and give -1.
    return c.green() == 200 && c.blue() == 50 ? c.red() : -1;
}

// Arguments of one AddUser call, filled by designated initializers; the defaults are a plain user
// with no seal (-1).
struct TUser {
    int32_t id = 0;
    const char* name = "";
    int role = 0;
    int vip = 0;
    int star = 0;
    int mic = 0;
    int face = 0;
    bool camera = false;
    bool stealth = false;
    bool banned = false;
    int32_t seal = -1;
};

class UserListPanelTest : public ::testing::Test {
protected:
    // The application is created only when none exists; argc and argv are static because
    // QApplication keeps references to them for its whole life. The 167 icons, 3 seals and one
    // badge are built once for the suite.
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "room_user_list_tests";
        static char* argv[] = {name, nullptr};
        if (!qApp) FApp = std::make_unique<QApplication>(argc, argv);
        for (int i = 0; i < 167; ++i) FIcons.Add(Filled({16, 16}, IconColor(i)));
        for (int i = 0; i < 3; ++i) FSeals.Add(Filled({45, 22}, SealColor(i)));
        FBadges.Add(Filled({12, 12}, BadgeColor));
    }
    // The pixmaps are released before the application they need.
    static void TearDownTestSuite()
    {
        FIcons = {};
        FSeals = {};
        FBadges = {};
        FApp.reset();
    }
    // Each test gets a new panel, given its images and own id before any user is added.
    void SetUp() override
    {
        Panel = std::make_unique<TUserListPanel>();
        Panel->SetImages(&FIcons, &FSeals, &FBadges);
        Panel->SetUserID(OwnId);
    }

    // Names are written in UTF-8 and handed to the panel as GBK bytes.
    void Add(const TUser& u)
    {
        Panel->AddUser(u.id, Utf8ToGbk(u.name), u.face, u.role, u.vip, u.star, u.mic, u.camera, u.stealth, u.banned,
                       u.seal);
    }
    std::vector<int32_t> Shown() const { return Panel->ShownUsers(); }
    // Captions are rewritten when the event loop comes round.
    QString Caption(int tab) const
    {
        QApplication::processEvents();
        return Panel->Tabs()->tabText(tab);
    }
    // Returns a point x pixels right of the left edge of the row showing id, at the row's vertical
    // centre; the row is found by the user's place in the shown order.
    QPoint RowPoint(int32_t id, int x) const
    {
        const auto shown = Shown();
        const auto row = static_cast<int>(std::find(shown.begin(), shown.end(), id) - shown.begin());
        const QRect rect = Panel->ListView()->visualRect(Panel->Model()->index(row));
        return {rect.left() + x, rect.center().y()};
    }
    // ASCII characters are typed as key clicks; any other character is sent as a committed
    // input-method event, one character per event.
    void Type(const QString& text)
    {
        Panel->SearchEdit()->setFocus();
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(Panel->SearchEdit(), c.toLatin1());
            } else {
                // Chinese arrives from the input method as committed text.
                QInputMethodEvent commit;
                commit.setCommitString(QString(c));
                QApplication::sendEvent(Panel->SearchEdit(), &commit);
            }
        }
    }
    // A shown, exposed 300x400 panel is needed by tests that click, hover or grab pixels.
    void ShowPanel()
    {
        Panel->resize(300, 400);
        Panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Panel.get()));
    }

    static inline std::unique_ptr<QApplication> FApp;
    static inline TPixmapList FIcons, FSeals, FBadges;
    std::unique_ptr<TUserListPanel> Panel;
};

// Rows sort by precedence, highest first; equal precedence keeps arrival order, so 1 stays above
// 4. UserList keeps plain arrival order whatever the precedence.
TEST_F(UserListPanelTest, RowsFollowPrecedenceThenArrival)
{
    Add({.id = 1, .name = "a"});                       // 10
    Add({.id = 2, .name = "b", .vip = 1080});          // 260
    Add({.id = 3, .name = "c", .role = 30});           // 11
    Add({.id = 4, .name = "d"});                       // 10
    Add({.id = 5, .name = "e", .role = 100});          // 280
    Add({.id = 6, .name = "f", .vip = 2012, .star = 2018});  // 130
    Add({.id = 7, .name = "g", .vip = 1010});          // 60
    Add({.id = 8, .name = "h", .vip = 1030});          // 210
    EXPECT_EQ(Shown(), (std::vector<int32_t>{5, 2, 8, 6, 7, 3, 1, 4}));
    EXPECT_EQ(Panel->UserList(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));

    // A known id changes nothing.
    Add({.id = 1, .name = "other", .role = 255, .mic = 1});
    // The repeated Add is ignored as a whole: the name stays, and neither the manager count (ids 3
    // and 5) nor the mic count moves.
    EXPECT_EQ(Panel->FindUser(1)->Name, "a");
    EXPECT_EQ(Panel->UserCount(), 8);
    EXPECT_EQ(Panel->ManagerCount(), 2);
    EXPECT_EQ(Panel->MicCount(), 0);
    EXPECT_EQ(Shown().size(), 8u);

    Panel->RemoveUser(8);
    // Removing an unknown id changes nothing.
    Panel->RemoveUser(77);
    EXPECT_EQ(Shown(), (std::vector<int32_t>{5, 2, 6, 7, 3, 1, 4}));
    EXPECT_EQ(Panel->UserList(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(Panel->FindUser(8), nullptr);
}

TEST_F(UserListPanelTest, ARebuiltRowMovesToTheEndOfItsGroupKeepingItsSelection)
{
    Add({.id = 1, .name = "first"});
    Add({.id = 2, .name = "second"});
    Add({.id = 3, .name = "district", .role = 60});  // 20, above both
    ASSERT_EQ(Shown(), (std::vector<int32_t>{3, 1, 2}));

    Panel->SelectUser(1);
    // Changing a user's role rebuilds the row even when its precedence stays the same, so user 1
    // drops below user 2 yet stays selected.
    Panel->SetRole(1, 1);  // still precedence 10
    EXPECT_EQ(Shown(), (std::vector<int32_t>{3, 2, 1}));
    ASSERT_NE(Panel->SelectedUser(), nullptr);
    EXPECT_EQ(Panel->SelectedUser()->UserId, 1);

    // Banning rebuilds user 2 the same way, and renaming then rebuilds user 1.
    Panel->SetChatBanned(2, true);
    EXPECT_EQ(Shown(), (std::vector<int32_t>{3, 1, 2}));
    Panel->RenameUser(1, Utf8ToGbk("renamed"), 4);
    EXPECT_EQ(Shown(), (std::vector<int32_t>{3, 2, 1}));
    EXPECT_EQ(Panel->FindUser(1)->DisplayName, QStringLiteral("renamed"));

    // A new role of higher precedence moves the row up; the seal only repaints.
    Panel->SetRole(2, 50);
    EXPECT_EQ(Shown(), (std::vector<int32_t>{2, 3, 1}));
    Panel->SetSeal(1, 2);
    EXPECT_EQ(Shown(), (std::vector<int32_t>{2, 3, 1}));
    EXPECT_EQ(Panel->FindUser(1)->Seal, 2);
}

// Tabs 0, 1 and 2 count all users, managers and mic users. Roles 30, 25 and 80 count as managers
// and role 1 does not; mic types 1, 2 and 20 count while -1, 0 and 21 do not.
TEST_F(UserListPanelTest, CountersAndCaptions)
{
    EXPECT_EQ(Caption(0), QStringLiteral("全部/0"));
    Add({.id = 1, .name = "manager", .role = 30});
    Add({.id = 2, .name = "singer", .mic = 1});
    Add({.id = 0, .name = "nobody", .role = 25, .mic = 20});  // id 0 is not counted among all users
    Add({.id = 3, .name = "listener", .mic = -1});
    Add({.id = 4, .name = "odd mic", .mic = 21});
    EXPECT_EQ(Caption(0), QStringLiteral("全部/4"));
    EXPECT_EQ(Caption(1), QStringLiteral("管理/2"));
    EXPECT_EQ(Caption(2), QStringLiteral("麦序/2"));

    // Moving user 3 between counted mic types 1 and 2 keeps the count at 3; type 0 drops it.
    Panel->SetMicType(3, 1);
    EXPECT_EQ(Caption(2), QStringLiteral("麦序/3"));
    Panel->SetMicType(3, 2);
    EXPECT_EQ(Panel->MicCount(), 3);
    Panel->SetMicType(3, 0);
    EXPECT_EQ(Caption(2), QStringLiteral("麦序/2"));
    // User 2 leaves the mic, leaving only id 0 counted.
    Panel->SetMicType(2, -1);
    EXPECT_EQ(Panel->MicCount(), 1);
    Panel->SetMicType(4, 0);  // 21 never counted, so leaving it counts nothing
    EXPECT_EQ(Panel->MicCount(), 1);

    // User 1 stops being a manager and user 3 becomes one, so the count stays at 2: ids 0 and 3.
    Panel->SetRole(1, 1);
    Panel->SetRole(3, 255);
    Panel->SetRole(3, 80);
    EXPECT_EQ(Caption(1), QStringLiteral("管理/2"));

    // Id 0 leaves the manager and mic counts; the all-users count stays 4 because it never counted
    // id 0.
    Panel->RemoveUser(0);
    EXPECT_EQ(Caption(0), QStringLiteral("全部/4"));
    EXPECT_EQ(Caption(1), QStringLiteral("管理/1"));
    EXPECT_EQ(Caption(2), QStringLiteral("麦序/0"));
    Panel->ClearUsers();
    EXPECT_EQ(Caption(0), QStringLiteral("全部/0"));
    EXPECT_EQ(Caption(1), QStringLiteral("管理/0"));
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(Panel->UserList().empty());
}

// Tab 1 shows managers and tab 2 mic users; a tab's rows follow role and mic changes as they
// happen, and new arrivals join the tab they match.
TEST_F(UserListPanelTest, TabsFilterAndFollowChanges)
{
    Add({.id = 1, .name = "plain"});
    Add({.id = 2, .name = "agent", .role = 25});
    Add({.id = 3, .name = "singer", .mic = 1});
    Add({.id = 4, .name = "owner", .role = 50, .mic = 2});

    Panel->Tabs()->setCurrentIndex(1);
    EXPECT_EQ(Panel->ActiveFilter(), 1);
    EXPECT_EQ(Shown(), (std::vector<int32_t>{4, 2}));
    Add({.id = 5, .name = "admin", .role = 30});
    Add({.id = 6, .name = "guest"});
    EXPECT_EQ(Shown(), (std::vector<int32_t>{4, 2, 5}));
    Panel->SetRole(2, 0);  // no longer a manager: leaves the tab
    Panel->SetRole(6, 29);
    // Role 29 is enough to join the managers tab.
    EXPECT_EQ(Shown(), (std::vector<int32_t>{4, 5, 6}));

    Panel->SetActiveFilter(2);
    EXPECT_EQ(Shown(), (std::vector<int32_t>{4, 3}));
    Panel->SetMicType(1, 1);
    Panel->SetMicType(3, -1);
    // User 1 takes the mic and joins the tab; user 3 leaves the mic and the tab.
    EXPECT_EQ(Shown(), (std::vector<int32_t>{4, 1}));

    Panel->SetActiveFilter(0);
    // Back on the all tab, user 5 (role 30) sits above 1, 2, 3 and 6 though it arrived after them.
    EXPECT_EQ(Shown(), (std::vector<int32_t>{4, 5, 1, 2, 3, 6}));
}

// Search matches pinyin initials or full spelling, case-insensitively, plus ids, names and titles:
// "3" finds id 30003 and name "mic3". Matches keep precedence order, so 50005 (vip 1080) lists
// above 10001.
TEST_F(UserListPanelTest, SearchMatchesNamesIdsTitlesAndPinyin)
{
    Add({.id = 10001, .name = "张三"});
    Add({.id = 20002, .name = "李四", .role = 50});
    Add({.id = 30003, .name = "王五"});
    Add({.id = 40004, .name = "Zsolt"});
    Add({.id = 50005, .name = "赵小三", .vip = 1080});
    Add({.id = 80008, .name = "mic3"});
    ShowPanel();

    struct TCase {
        QString text;
        std::vector<int32_t> shown;
    } const cases[] = {
        {QStringLiteral("zs"), {10001, 40004}},
        {QStringLiteral("ZS"), {10001, 40004}},
        {QStringLiteral("3"), {30003, 80008}},   // an id, a name
        {QStringLiteral("三"), {50005, 10001}},
        {QStringLiteral("zhang"), {10001}},
        {QStringLiteral("wangwu"), {30003}},
        {QStringLiteral("zxs"), {50005}},
        {QStringLiteral("室主"), {20002}},          // the title
        {QStringLiteral("至尊"), {50005}},
        {QStringLiteral("qq"), {}},
    };
    // The field is cleared before each case so typed text does not pile up.
    for (const auto& c : cases) {
        Panel->SearchEdit()->clear();
        Type(c.text);
        EXPECT_EQ(Shown(), c.shown) << c.text.toStdString();
    }

    // Arrivals during a search show when they match.
    Panel->SearchEdit()->clear();
    Type(QStringLiteral("zs"));
    Add({.id = 60006, .name = "周生"});
    Add({.id = 70007, .name = "other"});
    // 周生 matches "zs" by its initials and shows while the search is open; "other" does not.
    EXPECT_EQ(Shown(), (std::vector<int32_t>{10001, 40004, 60006}));

    // Erasing the text returns to the first tab with everyone.
    Panel->SetActiveFilter(1);
    Type(QStringLiteral("a"));
    // Backspace empties the field, which returns the panel to tab 0 even though tab 1 was chosen
    // before typing.
    QTest::keyClick(Panel->SearchEdit(), Qt::Key_Backspace);
    EXPECT_EQ(Panel->ActiveFilter(), 0);
    EXPECT_EQ(Panel->Tabs()->currentIndex(), 0);
    EXPECT_EQ(Shown().size(), 8u);

    // Choosing a tab ends a search.
    Type(QStringLiteral("zs"));
    // Choosing a tab clears the field, and the managers tab shows only 20002 (role 50).
    Panel->Tabs()->setCurrentIndex(1);
    EXPECT_TRUE(Panel->SearchEdit()->text().isEmpty());
    EXPECT_EQ(Shown(), (std::vector<int32_t>{20002}));
}

// The search text matches users whose mic type is 1 by their title, read from the user as it is
// when the text is typed.
TEST_F(UserListPanelTest, SearchSeesChangedAttributes)
{
    Add({.id = 1, .name = "alpha"});
    Add({.id = 2, .name = "beta", .mic = 1});
    Type(QStringLiteral("公麦"));
    EXPECT_EQ(Shown(), (std::vector<int32_t>{2}));
    Panel->SetMicType(1, 1);
    Panel->SearchEdit()->clear();
    // Typed again after the change, the search now finds user 1 too, above 2 by arrival.
    Type(QStringLiteral("公麦"));
    EXPECT_EQ(Shown(), (std::vector<int32_t>{1, 2}));
}

// LocateUser selects a shown user and emits OnSelectUser with its id and display name; the own id
// and unknown ids emit nothing.
TEST_F(UserListPanelTest, LocateUserSelectsAndReports)
{
    Add({.id = 1, .name = "张三"});
    Add({.id = 2, .name = "manager", .role = 30});
    Add({.id = OwnId, .name = "me"});
    QSignalSpy selected(Panel.get(), &TUserListPanel::OnSelectUser);

    Panel->LocateUser(1);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected[0][0].toInt(), 1);
    EXPECT_EQ(selected[0][1].toString(), QStringLiteral("张三"));
    ASSERT_NE(Panel->SelectedUser(), nullptr);
    EXPECT_EQ(Panel->SelectedUser()->UserId, 1);

    Panel->LocateUser(OwnId);
    Panel->LocateUser(12345);
    EXPECT_EQ(selected.count(), 1);

    // Known but not shown on the managers tab: reported, nothing selected.
    Panel->SetActiveFilter(1);
    // User 1 is not on the managers tab: the signal still fires but the selection is cleared.
    Panel->LocateUser(1);
    ASSERT_EQ(selected.count(), 2);
    EXPECT_EQ(selected[1][0].toInt(), 1);
    EXPECT_EQ(Panel->SelectedUser(), nullptr);

    // SelectUser selects without a signal.
    Panel->SelectUser(2);
    EXPECT_EQ(Panel->SelectedUser()->UserId, 2);
    EXPECT_EQ(selected.count(), 2);
}

// A plain left click on another user's row emits OnSelectUser; a control click, a right click and
// a click on the own row emit nothing more.
TEST_F(UserListPanelTest, ClicksReportOtherUsers)
{
    Add({.id = 1, .name = "other"});
    Add({.id = OwnId, .name = "me"});
    ShowPanel();
    QWidget* viewport = Panel->ListView()->viewport();
    QSignalSpy selected(Panel.get(), &TUserListPanel::OnSelectUser);
    QSignalSpy gift(Panel.get(), &TUserListPanel::OnSelectUserToGift);

    QTest::mousePress(viewport, Qt::LeftButton, {}, RowPoint(1, 100));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, RowPoint(1, 100));
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected[0][0].toInt(), 1);
    EXPECT_EQ(selected[0][1].toString(), QStringLiteral("other"));

    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, RowPoint(1, 100));
    QTest::mouseClick(viewport, Qt::RightButton, {}, RowPoint(1, 100));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, RowPoint(OwnId, 100));
    EXPECT_EQ(selected.count(), 1);

    // A double click on another user asks to send a gift; on the own row it does not.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, RowPoint(1, 100));
    ASSERT_EQ(gift.count(), 1);
    EXPECT_EQ(gift[0][0].toInt(), 1);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, RowPoint(OwnId, 100));
    EXPECT_EQ(gift.count(), 1);
}

TEST_F(UserListPanelTest, MemberMenuOnlyOverASelectedUser)
{
    Add({.id = 1, .name = "other"});
    ShowPanel();
    QSignalSpy menu(Panel.get(), &TUserListPanel::OnMemberMenu);
    // With nothing selected the context-menu request emits nothing; once user 1 is selected, the
    // signal carries that id.
    emit Panel->ListView()->customContextMenuRequested(QPoint(5, 5));
    EXPECT_EQ(menu.count(), 0);
    Panel->SelectUser(1);
    emit Panel->ListView()->customContextMenuRequested(QPoint(5, 5));
    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(menu[0][0].toInt(), 1);
}

// HintAt answers by column: x 10, 30 and 50 fall in the first three icon columns and x 70 or more
// in the name column, whose hint is the name and the id in brackets. A top rank (vip 1070) leaves
// the first two columns without a hint.
TEST_F(UserListPanelTest, HintsExplainEachColumn)
{
    Add({.id = 1, .name = "host", .vip = 2012, .star = 2018, .mic = 3});
    Add({.id = 2, .name = "viewer", .role = 30, .camera = true});
    Add({.id = 3, .name = "richest", .vip = 1070, .mic = 1, .camera = true});
    Add({.id = 4, .name = "plain"});
    ShowPanel();

    struct TCase {
        int32_t id;
        int x;
        QString hint;
    } const cases[] = {
        {1, 10, QStringLiteral("三星主持(香吻之星)")},
        {1, 30, QStringLiteral("私麦(仅VIP可连接麦)")},
        {1, 50, QStringLiteral("三星主持(香吻之星)")},
        {1, 70, QStringLiteral("host\n(1)")},
        {1, 200, QStringLiteral("host\n(1)")},
        {2, 10, QStringLiteral("房间管理员")},
        {2, 30, QStringLiteral("摄像头")},
        {3, 10, QString()},  // top ranks: nothing over the first two columns
        {3, 30, QString()},
        {3, 50, QStringLiteral("首富")},
        {4, 10, QString()},
        {4, 30, QString()},
        {4, 260, QString()},  // right of the last column
    };
    for (const auto& c : cases)
        EXPECT_EQ(Panel->HintAt(RowPoint(c.id, c.x)), c.hint) << c.id << ' ' << c.x;
    // A point below the last row has no hint.
    EXPECT_TRUE(Panel->HintAt(QPoint(5, 390)).isEmpty());  // below the rows

    // Moving over the list shows the hint below the cursor; leaving hides it.
    QWidget* viewport = Panel->ListView()->viewport();
    QTest::mouseMove(viewport, RowPoint(2, 30));
    ASSERT_TRUE(Panel->HintWindow()->isVisible());
    EXPECT_EQ(Panel->HintWindow()->text(), QStringLiteral("摄像头"));
    // The hint window sits below the cursor, CursorHeightMargin() lower.
    EXPECT_EQ(Panel->HintWindow()->pos(), viewport->mapToGlobal(RowPoint(2, 30)) + QPoint(0, CursorHeightMargin()));
    // Row 4 has nothing in the second column, so the window hides.
    QTest::mouseMove(viewport, RowPoint(4, 30));
    EXPECT_FALSE(Panel->HintWindow()->isVisible());
    QTest::mouseMove(viewport, RowPoint(2, 80));
    EXPECT_TRUE(Panel->HintWindow()->isVisible());
    // Leaving the viewport hides the window.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(viewport, &leave);
    EXPECT_FALSE(Panel->HintWindow()->isVisible());
}

TEST_F(UserListPanelTest, AMarkupNameIsHintedAsItsText)
{
    Add({.id = 7, .name = "<b>x</b><img src=a>"});
    ShowPanel();
    QTest::mouseMove(Panel->ListView()->viewport(), RowPoint(7, 200));
    ASSERT_TRUE(Panel->HintWindow()->isVisible());
    // The name is shown as plain text, so its markup is not interpreted.
    EXPECT_EQ(Panel->HintWindow()->text(), QStringLiteral("<b>x</b><img src=a>\n(7)"));
    EXPECT_EQ(Panel->HintWindow()->textFormat(), Qt::PlainText);
}

TEST_F(UserListPanelTest, RowsDrawTheirIconsBadgeSealAndBackground)
{
    Add({.id = 1, .name = "vip", .vip = 1010, .face = 7, .camera = true});
    Add({.id = 2, .name = "manager", .role = 30, .mic = 1, .face = 3, .seal = 2});
    Add({.id = 3, .name = "richest", .vip = 1070, .face = 9, .camera = true});
    Add({.id = 4, .name = "banned", .face = 5, .banned = true});
    ShowPanel();
    // Precedence: 1070 -> 250, 1010 -> 60, role 30 -> 11, plain -> 10.
    ASSERT_EQ(Shown(), (std::vector<int32_t>{3, 1, 2, 4}));
    Panel->SelectUser(2);
    const QImage image = Panel->ListView()->viewport()->grab().toImage();
    // Pixel row dy inside list row row, given that all rows are RowHeight tall.
    auto y = [](int row, int dy) { return row * UserListColumns::RowHeight + dy; };

    // Row 0, the top rank: no item icon, no camera, the animated rank (159..162) in the third column.
    EXPECT_EQ(IconAt(image, 10, y(0, 5)), -1);
    EXPECT_EQ(IconAt(image, 30, y(0, 5)), -1);
    EXPECT_GE(IconAt(image, 55, y(0, 5)), 159);
    EXPECT_LE(IconAt(image, 55, y(0, 5)), 162);
    // Row 1: rank 59.., camera 41, face 7.
    EXPECT_GE(IconAt(image, 10, y(1, 5)), 59);
    EXPECT_LE(IconAt(image, 10, y(1, 5)), 62);
    EXPECT_EQ(IconAt(image, 30, y(1, 5)), 41);
    EXPECT_EQ(IconAt(image, 55, y(1, 5)), 7);
    // Row 2: public mic 42, face 3, the manager badge low at the left of the third
    // column, the seal at the right of the name column.
    EXPECT_EQ(IconAt(image, 30, y(2, 5)), 42);
    EXPECT_EQ(IconAt(image, 55, y(2, 5)), 3);
    EXPECT_EQ(image.pixelColor(41, y(2, 18)), BadgeColor);
    // At the top of row 2 the same x shows the selected background, so the badge sits only low in
    // the row.
    EXPECT_EQ(image.pixelColor(41, y(2, 5)), TUserListDelegate::RowBackground(2, true));
    EXPECT_EQ(image.pixelColor(UserListColumns::Left(UserListColumns::Id) - 4, y(2, 10)), SealColor(2));
    // Row 3: the ban icon instead of the face; no badge.
    EXPECT_EQ(IconAt(image, 55, y(3, 5)), 39);
    // Row 3 draws no badge there, only its unselected background.
    EXPECT_EQ(image.pixelColor(41, y(3, 18)), TUserListDelegate::RowBackground(3, false));

    // Backgrounds: white, grey, the selection colour.
    EXPECT_EQ(image.pixelColor(230, y(0, 10)), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(230, y(1, 10)), QColor(0xEA, 0xEA, 0xEA));
    EXPECT_EQ(image.pixelColor(230, y(2, 10)), QColor(0xB1, 0xE1, 0xF8));
}

// The top rank starts at frame 159, and the panel's timer moves it to 160 within ten seconds.
TEST_F(UserListPanelTest, TheTimerAnimatesShownRanks)
{
    Add({.id = 3, .name = "richest", .vip = 1070});
    const TUserItem* user = Panel->FindUser(3);
    ASSERT_EQ(user->Icons.Third.Current, 159);
    QTRY_COMPARE_WITH_TIMEOUT(user->Icons.Third.Current, static_cast<int16_t>(160), 10000);
}

// Roles below 30 draw the name black and role 30 red; stealth turns it green, even for role 30.
TEST_F(UserListPanelTest, NameColours)
{
    TUserItem user;
    user.Role = 29;
    EXPECT_EQ(TUserListDelegate::NameColor(user), QColor(Qt::black));
    user.Role = 30;
    EXPECT_EQ(TUserListDelegate::NameColor(user), QColor(Qt::red));
    user.Stealth = true;
    EXPECT_EQ(TUserListDelegate::NameColor(user), QColor(0x02, 0x9A, 0x37));
}

// RevertCastleRoles turns role 100 into 10 and 200 into 20 and keeps role 50. Precedence then
// comes from the vip level: vip 1080 gives 260 and vip 2012 gives 90, so user 2 drops to the
// bottom. Only the owner is still counted as a manager.
TEST_F(UserListPanelTest, RevertCastleRolesFallsBackToTheVipLevel)
{
    Add({.id = 1, .name = "lord", .role = 100, .vip = 1080});
    Add({.id = 2, .name = "queen", .role = 200, .vip = 2012});
    Add({.id = 3, .name = "owner", .role = 50, .vip = 1030});
    Add({.id = 4, .name = "rich", .vip = 1070});
    ASSERT_EQ(Shown(), (std::vector<int32_t>{1, 2, 4, 3}));
    ASSERT_EQ(Panel->ManagerCount(), 3);

    Panel->RevertCastleRoles();
    EXPECT_EQ(Panel->FindUser(1)->Role, 10);
    EXPECT_EQ(Panel->FindUser(2)->Role, 20);
    EXPECT_EQ(Panel->FindUser(3)->Role, 50);
    EXPECT_EQ(Panel->FindUser(1)->Precedence, 260);
    EXPECT_EQ(Panel->FindUser(2)->Precedence, 90);
    EXPECT_EQ(Shown(), (std::vector<int32_t>{1, 4, 3, 2}));
    EXPECT_EQ(Panel->ManagerCount(), 1);
}

TEST_F(UserListPanelTest, LongNamesAreCutWithoutSplittingACharacter)
{
    // 16 two-byte characters: 32 bytes, cut to 15 characters (30 bytes).
    std::string name;
    for (int i = 0; i < 16; ++i) name += Utf8ToGbk("张");
    Panel->AddUser(1, name, 0, 0, 0, 0, 0, false, false, false, -1);
    EXPECT_EQ(Panel->FindUser(1)->Name.size(), 30u);
    // An odd cut would end in half a character: "a" + 15 characters is 31 bytes.
    Panel->AddUser(2, "a" + name.substr(0, 30), 0, 0, 0, 0, 0, false, false, false, -1);
    // 31 bytes would end in half a character, so the cut goes back to 29.
    EXPECT_EQ(Panel->FindUser(2)->Name.size(), 29u);
    EXPECT_EQ(Panel->FindUser(2)->DisplayName, QStringLiteral("a") + QString(14, QChar(0x5F20)));
}

TEST_F(UserListPanelTest, RowsFitBesideTheScrollBarWithoutScrollingSideways)
{
    // Narrower than the columns plus any vertical bar: the id column gives way.
    Panel->resize(UserListColumns::RowWidth + 5, 300);
    Panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Panel.get()));
    // Forty rows are more than 300 pixels hold, so the vertical bar appears.
    for (int id = 1; id <= 40; ++id) Add({.id = id, .name = "member"});
    QApplication::processEvents();
    QListView* view = Panel->ListView();
    ASSERT_TRUE(view->verticalScrollBar()->isVisible());
    EXPECT_LT(view->viewport()->width(), UserListColumns::RowWidth);
    EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
    // The last row is wholly in sight at the bottom, its id column starting on screen.
    view->scrollToBottom();
    const QRect last = view->visualRect(Panel->Model()->index(39));
    EXPECT_LE(last.bottom(), view->viewport()->rect().bottom());
    // The row starts at x 0: the view has not scrolled sideways.
    EXPECT_EQ(last.left(), 0);
    // At least 40 pixels of the id column stay inside the viewport.
    EXPECT_LT(UserListColumns::Left(UserListColumns::Id) + 40, view->viewport()->width());
}

} // namespace
