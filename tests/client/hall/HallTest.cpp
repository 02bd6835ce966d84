// The hall: its list document, room links, room limits, the reply it applies
// and the way it opens rooms (up to the room window's arguments).
#include "tests/client/app/ShellTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include "client/pickers/EmotionForm.h"
#include "client/hall/HallDialogs.h"
#include "client/gifts/GiftStatistic.h"
#include "client/gifts/MyGiftForm.h"
#include "client/hall/HallForm.h"
#include "client/hall/HallRules.h"
#include "client/hall/LoginForm.h"
#include "client/hall/NetChooseForm.h"
#include "client/hall/NavigateManager.h"
#include "client/context/Quenry.h"
#include "shared/APIUtils.h"
#include "shared/GbkText.h"

namespace {

// ---------------------------------------------------------------- list document

QByteArray Doc(const QByteArray& areas, const QByteArray& total = "\"128\"")
{
    // Wraps the categories in a "response(...)" call with a total; the default total is the JSON
    // string "128", not a number.
    return "response({\"total\":" + total + ",\"area\":[" + areas + "]})";
}

QByteArray Area(int id, const char* name, int img, int count, const char* url = "http://127.0.0.1/c")
{
    // Builds one category object with numeric itemid, imgid and count; tests break a field by
    // editing this text with replace().
    return "{\"itemid\":" + QByteArray::number(id) + ",\"name\":\"" + name + "\",\"kindid\":1,\"imgid\":" +
           QByteArray::number(img) + ",\"count\":" + QByteArray::number(count) + ",\"url\":\"" + url + "\"}";
}

TEST(HallList, ParsesTheResponseCall)
{
    THallList list;
    // Spaces around the call and inside its parentheses are accepted, itemid and count may come as
    // strings, and a numeric total becomes the text "56".
    ASSERT_TRUE(ParseHallList(" response( {\"total\":56,\"area\":[{\"itemid\":\"7\",\"name\":\"音乐\",\"kindid\":2,"
                              "\"imgid\":3,\"count\":\"-1\",\"url\":\"http://x/a?b=1\"}]} )\n",
                              list));
    EXPECT_EQ(list.Total, QStringLiteral("56"));
    ASSERT_EQ(list.Items.size(), 1u);
    EXPECT_EQ(list.Items[0].ItemId, 7);
    EXPECT_EQ(list.Items[0].Name, QStringLiteral("音乐"));
    EXPECT_EQ(list.Items[0].ImageId, 3);
    EXPECT_EQ(list.Items[0].Count, -1);
    EXPECT_EQ(list.Items[0].Url, QStringLiteral("http://x/a?b=1"));
    // A count of -1 gives no description; any other count such as 12 gives the online-count text.
    EXPECT_EQ(NavigateDescription(-1), QString());
    EXPECT_EQ(NavigateDescription(12), QStringLiteral("当前在线人数:12"));
}

TEST(HallList, RejectsMalformedDocuments)
{
    // Rejected: empty input, a bare object, another callback name, a cut-off call, an array
    // payload, a fractional imgid, a non-numeric count, a missing itemid and an area that is an
    // object instead of an array.
    const QByteArray rejected[] = {
        "",
        "{\"total\":1,\"area\":[]}",
        "callback({\"total\":1,\"area\":[]})",
        "response({\"total\":1,\"area\":[",
        "response([1,2])",
        Doc(Area(1, "a", 1, 1).replace("\"imgid\":1", "\"imgid\":1.5")),
        Doc(Area(1, "a", 1, 1).replace("\"count\":1", "\"count\":\"many\"")),
        Doc(Area(1, "a", 1, 1).replace("\"itemid\":1,", "")),
        "response({\"total\":1,\"area\":{}})",
    };
    for (const QByteArray& doc : rejected) {
        THallList list;
        // "kept" marks the list, so a rejected parse must leave it unwritten.
        list.Total = QStringLiteral("kept");
        EXPECT_FALSE(ParseHallList(doc, list)) << doc.toStdString();
        EXPECT_EQ(list.Total, QStringLiteral("kept"));
    }
}

TEST(HallList, TotalOfEveryReadableCall)
{
    // HallListTotal yields nullopt when the call cannot be read at all, an empty string when total
    // is absent, and the total's text even when the categories are rejected or area is an object.
    const std::pair<QByteArray, std::optional<QString>> cases[] = {
        {Doc(Area(1, "a", 1, 1), "56"), QStringLiteral("56")},
        // Categories that are rejected do not hide the total.
        {Doc(Area(1, "a", 1, 1).replace("\"count\":1", "\"count\":\"many\""), "57"), QStringLiteral("57")},
        {"response({\"total\":\"58\",\"area\":{}})", QStringLiteral("58")},
        {"response({\"area\":[]})", QString()},
        {"", std::nullopt},
        {"callback({\"total\":1,\"area\":[]})", std::nullopt},
        {"response({\"total\":1,\"area\":[", std::nullopt},
        {"response([1,2])", std::nullopt},
    };
    for (const auto& [doc, total] : cases) EXPECT_EQ(HallListTotal(doc), total) << doc.toStdString();
}

class NavigateTest : public ::testing::Test {
protected:
    QListWidget List;
    QLabel Count;
    TImageList Pictures{42, 41};
    // An empty address: these tests never fetch, they feed documents straight to the manager.
    TNavigateManager Manager{&List, &Count, Pictures, QString()};

    // Hands the manager a document as if fetched, with no server involved.
    void Feed(const QByteArray& doc) { Manager.OnFetched(doc, true); }
    QStringList Titles() const
    {
        QStringList t;
        for (int i = 0; i < List.count(); ++i) t << List.item(i)->text();
        return t;
    }
    // Qt::UserRole holds the item's description text.
    QString Description(int row) const { return List.item(row)->data(Qt::UserRole).toString(); }
};

TEST_F(NavigateTest, MergeAddsUpdatesAndRemovesKeepingPlaces)
{
    Feed(Doc(Area(1, "A", 1, 5) + "," + Area(2, "B", 2, -1) + "," + Area(3, "C", 3, 0)));
    EXPECT_EQ(Titles(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(Count.text(), QStringLiteral("128"));
    EXPECT_EQ(Description(0), QStringLiteral("当前在线人数:5"));
    EXPECT_EQ(Description(1), QString());
    // Row 2 is C, whose imgid is 3; it stores 2 under UserRole + 1.
    EXPECT_EQ(List.item(2)->data(Qt::UserRole + 1).toInt(), 2);
    // Kept to show the later merge updates this same item instead of replacing it.
    QListWidgetItem* b = List.item(1);

    // B's count changes, A disappears, D arrives first in the document.
    Feed(Doc(Area(4, "D", 1, 1) + "," + Area(2, "B2", 2, 9) + "," + Area(3, "C", 3, 0), "77"));
    // The new D goes to the end of the widget although it is first in the document, while B2 and C
    // keep their places.
    EXPECT_EQ(Titles(), (QStringList{"B2", "C", "D"}));
    EXPECT_EQ(List.item(0), b);  // same item, updated in place
    EXPECT_EQ(Description(0), QStringLiteral("当前在线人数:9"));
    EXPECT_EQ(Count.text(), QStringLiteral("77"));
    ASSERT_EQ(Manager.Items().size(), 3u);
    EXPECT_EQ(Manager.Items()[0].ItemId, 4);  // document order in the kept list
    // ItemOf maps a widget item back to its kept category.
    EXPECT_EQ(Manager.ItemOf(List.item(2))->Name, QStringLiteral("D"));

    // A malformed document and one with an empty area change no category; the total of
    // a readable call shows all the same.
    Feed("response({\"total\":1,\"area\":[{\"itemid\":\"x\"}]})");
    EXPECT_EQ(Count.text(), QStringLiteral("1"));
    Feed(Doc("", "2"));
    EXPECT_EQ(Count.text(), QStringLiteral("2"));
    // Garbage is not a readable call, so even the count keeps its last value.
    Feed("garbage");
    EXPECT_EQ(Count.text(), QStringLiteral("2"));
    EXPECT_EQ(Titles(), (QStringList{"B2", "C", "D"}));
}

TEST(NavigateManager, WorkerFetchesTheListAndRefreshes)
{
    TPageServer server;
    server.Pages["/hall/list"] = {200, "text/plain", Doc(Area(1, "A", 1, 5))};
    QListWidget list;
    QLabel count;
    TImageList pictures(42, 41);
    TNavigateManager manager(&list, &count, pictures, server.Url(QStringLiteral("hall/list")));
    // Start arms a refresh timer with a 30000 interval and fetches once.
    manager.Start();
    EXPECT_TRUE(manager.Timer().isActive());
    EXPECT_EQ(manager.Timer().interval(), 30000);
    ASSERT_TRUE(WaitFor([&] { return list.count() == 1; }));
    server.Pages["/hall/list"] = {200, "text/plain", Doc(Area(1, "A", 1, 6) + "," + Area(2, "B", 1, 1))};
    manager.Refresh();
    ASSERT_TRUE(WaitFor([&] { return list.count() == 2; }));
    EXPECT_EQ(list.item(0)->data(Qt::UserRole).toString(), QStringLiteral("当前在线人数:6"));
    // An error status leaves the list alone.
    server.Pages["/hall/list"] = {500, "text/plain", Doc("")};
    manager.Refresh();
    // Waits for the third request to have been served, then lets any late update arrive before
    // checking that the 500 reply changed nothing.
    ASSERT_TRUE(WaitFor([&] { return server.Count("/hall/list") == 3; }));
    QTest::qWait(100);
    EXPECT_EQ(list.count(), 2);
}

// ---------------------------------------------------------------- rules

TEST(RoomLinks, FieldsPortsAndFlags)
{
    // One link text with everything ParseRoomLink should extract from it; fields are only checked
    // for valid links.
    struct TCase {
        const char* Address;
        bool Valid;
        int Room;
        int Port;
        bool Password;
        bool HiddenGiven;
        bool Hidden;
    } cases[] = {
        {"room:1234,0,9000,0", true, 1234, 9000, false, false, false},
        {"room:1234,0,x,0", true, 1234, 10086, false, false, false},
        {"room:1234, 0, 9000, 1", true, 1234, 9000, true, false, false},
        {"room:1234 0 9000 0 1", true, 1234, 9000, false, true, true},
        {"room:1234,0,9000,0,0", true, 1234, 9000, false, true, false},
        {"room:abc,0,9000,0", true, 0, 9000, false, false, false},
        {"room:-5,0,9000,0", true, -5, 9000, false, false, false},
        {"room:1234,0,9000", false, 0, 0, false, false, false},
        {"Room:1234,0,9000,0", false, 0, 0, false, false, false},
        {"http://x/room:1,2,3,4", false, 0, 0, false, false, false},
    };
    for (const TCase& c : cases) {
        TRoomLink link;
        ASSERT_EQ(ParseRoomLink(QString::fromLatin1(c.Address), link), c.Valid) << c.Address;
        if (!c.Valid) continue;
        EXPECT_EQ(link.RoomId, c.Room) << c.Address;
        EXPECT_EQ(link.Port, c.Port) << c.Address;
        EXPECT_EQ(link.HasPassword, c.Password) << c.Address;
        EXPECT_EQ(link.HiddenGiven, c.HiddenGiven) << c.Address;
        EXPECT_EQ(link.Hidden, c.Hidden) << c.Address;
    }
}

TEST(RoomLimits, ByVipLevelAndRole)
{
    struct TCase {
        // Each case is tried with 0 to 4 rooms open; a room is allowed while open is below
        // MaxOpen, so VIP 1020 at role 1 allows open counts 0 and 1 and refuses 2, 3 and 4.
        int Vip, Role, MaxOpen;  // -1: any number
    } cases[] = {
        {0, 1, 1},       {100, 1, 1},     {1010, 1, 2},   {1020, 1, 2},   {2012, 1, 2},   {1030, 1, 3},
        {1040, 1, 3},    {2013, 1, 3},    {2023, 1, 3},   {2024, 1, 1},   {1050, 1, -1},  {1080, 1, -1},
        {2025, 1, -1},   {2030, 1, -1},   {0, 235, -1},   {0, 60, -1},    {0, 0x100 + 70, -1},
        {0, 10, 1},      {0, 50, 1},
    };
    for (const TCase& c : cases) {
        for (int open = 0; open < 5; ++open) {
            const bool expected = c.MaxOpen < 0 || open < c.MaxOpen;
            EXPECT_EQ(RoomLimitAllows(open, c.Vip, c.Role), expected) << c.Vip << "/" << c.Role << " open " << open;
        }
    }
    // Role 235 may enter hidden at VIP 0, role 10 needs VIP 1050 (1040 is refused), and role 60 is
    // refused even at 2030.
    EXPECT_TRUE(MayEnterHidden(235, 0));
    EXPECT_TRUE(MayEnterHidden(10, 1050));
    EXPECT_FALSE(MayEnterHidden(10, 1040));
    EXPECT_FALSE(MayEnterHidden(60, 2030));
}

TEST(RoomServers, OwnLineFirstInReverseThenTheRest)
{
    auto reply = NewLoginFrame<TLoginReplyFrame>();
    // Entries are "address,line" and may have spaces around them; empty slots are skipped and a
    // host that does not resolve is dropped.
    reply.RoomServers[0].Assign("127.0.0.1,0");
    reply.RoomServers[1].Assign(" 127.0.0.2,1 ");
    reply.RoomServers[3].Assign("127.0.0.3,0");
    reply.RoomServers[5].Assign("127.0.0.4,1");
    reply.RoomServers[6].Assign("no-such-host.invalid,1");
    const auto servers = OrderRoomServers(reply, 1);
    std::vector<std::string> order;
    for (const auto& s : servers) order.push_back(IpToText(s.Ip) + "/" + std::to_string(s.Line));
    EXPECT_EQ(order, (std::vector<std::string>{"127.0.0.4/1", "127.0.0.2/1", "127.0.0.1/0", "127.0.0.3/0"}));
    // The member number and digest are appended with "?" when the address has no query and with
    // "&" when it has one.
    EXPECT_EQ(CategoryAddress(QStringLiteral("http://h/p"), 5, "d"), QStringLiteral("http://h/p?UserID=5&UserPass=d"));
    EXPECT_EQ(CategoryAddress(QStringLiteral("http://h/p?a=1"), 5, "d"),
              QStringLiteral("http://h/p?a=1&UserID=5&UserPass=d"));
}

// ---------------------------------------------------------------- the window

// Records what the hall asks of a room window.
class TFakeRoom : public IRoomWindow {
public:
    QWidget Widget;
    uint32_t Id = 0;
    std::vector<std::pair<uint32_t, uint16_t>> Servers;
    int Interval = 0;  // not set by the hall
    bool Entered = false;
    uint32_t User = 0;
    bool Hidden = false;
    uint16_t Port = 0;
    std::string Digest;
    std::string RoomPassword;
    // Stored so a test can call it to play the room window reporting that it closed.
    std::function<void(IRoomWindow*)> OnClosed;
    // A real statistic, so a test can add gift reports before the room closes.
    TGiftStatistic Gifts;

    QWidget* Window() override { return &Widget; }
    const TGiftStatistic* GiftStatistics() const override { return &Gifts; }
    uint32_t RoomId() const override { return Id; }
    void AddRoomServer(uint32_t ip, uint16_t line) override { Servers.emplace_back(ip, line); }
    void SetReconnectInterval(int ms) override { Interval = ms; }
    void SetOnClosed(std::function<void(IRoomWindow*)> f) override { OnClosed = std::move(f); }
    void Enter(uint32_t roomId, uint32_t userId, bool hidden, uint16_t port, const std::string& digest,
               const std::string& roomPassword) override
    {
        Entered = true;
        Id = roomId;
        User = userId;
        Hidden = hidden;
        Port = port;
        Digest = digest;
        RoomPassword = roomPassword;
    }
    void SetPasswordDigest(const std::string& digest) override { Digest = digest; }
};

class HallWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Points the program's service addresses in the temporary folder at the page server, which
        // answers the list and hall page with fixed bodies.
        PointServiceAt(Folder, Pages.Url());
        Pages.Pages["/hall/list"] = {200, "text/plain", Doc(Area(1, "Music", 1, 3))};
        Pages.Pages["/hall/room.html"] = {200, "text/html", "<html><body>hall</body></html>"};
        Quenry = std::make_unique<TgQuenry>();
        auto dialogs = std::make_unique<TScriptedDialogs>();
        Dialogs = dialogs.get();
        Quenry->SetDialogs(std::move(dialogs));
        // An in-memory vault, so nothing is stored outside the test.
        Quenry->SetVault(std::make_unique<TMemoryVault>());
        Hall = std::make_unique<TfrmHall>(*Quenry, BinFolder(), LockDir.path());
        Login = std::make_unique<TfrmLogin>(*Quenry, *Hall);
        Hall->SetLoginWindow(Login.get());
        // Each room the hall opens is a fake kept in Rooms; with FailCreation set the factory
        // returns nullptr, as a room window that could not be made.
        Hall->SetRoomFactory([this](QWidget*, TgQuenry&, IRoomHost&) -> IRoomWindow* {
            if (FailCreation) return nullptr;
            Rooms.push_back(std::make_unique<TFakeRoom>());
            return Rooms.back().get();
        });
        // The typed password is what the login window's digest is made from, so Digest() depends
        // on it.
        Login->edtPassword->setText(QStringLiteral("pass10001"));
    }
    void TearDown() override
    {
        // The hall goes first, while the login window and fake rooms it was handed still exist.
        Hall.reset();
        Login.reset();
        Rooms.clear();
    }

    void SignIn(uint16_t role, uint16_t vip, uint16_t line = 0)
    {
        auto reply = NewLoginFrame<TLoginReplyFrame>();
        reply.MemberNumber = 10001;
        reply.Nickname.Assign(Utf8ToGbk("欢乐室主"));
        reply.Face = 2;
        reply.Points = 20000;
        reply.Coins = 500000;
        reply.Role = role;
        reply.VipLevel = vip;
        reply.Line = line;
        reply.RoomServers[0].Assign("127.0.0.1,0");
        reply.RoomServers[1].Assign("127.0.0.2,1");
        Hall->ApplyLoginReply(reply);
    }
    void Click(const char* link)
    {
        Hall->RoomLinkClicked(QString::fromLatin1(link));
    }
    std::string Digest() const { return Login->PasswordDigest(); }

    TTempProgramFolder Folder;
    TPageServer Pages;
    QTemporaryDir LockDir;
    std::unique_ptr<TgQuenry> Quenry;
    TScriptedDialogs* Dialogs = nullptr;
    std::unique_ptr<TfrmHall> Hall;
    std::unique_ptr<TfrmLogin> Login;
    std::vector<std::unique_ptr<TFakeRoom>> Rooms;
    bool FailCreation = false;
};

TEST_F(HallWindowTest, CreationBuildsTheEmotionPickerOnce)
{
    // The picker loaded the (here missing) catalogue while the hall was created.
    EXPECT_TRUE(Quenry->EmotionCatalogue.Loaded());
    // No catalogue file exists here, so the picker has no tabs, and both calls return the same
    // picker.
    EXPECT_EQ(Quenry->EmotionPicker().TabCount(), 0);
    EXPECT_EQ(&Quenry->EmotionPicker(), &Quenry->EmotionPicker());
    EXPECT_FALSE(Quenry->ColorWordCatalogue.Loaded()); // the first room window loads it
}

TEST_F(HallWindowTest, ALostLoginConnectionIsShownUntilTheNextSignIn)
{
    auto peer = std::make_unique<TLoginPeer>();
    const uint16_t port = peer->Port();
    // TLoginPeer is a local login server; the hall is pointed at its port only.
    Hall->Exchange().SetServerList({"127.0.0.1"}, port);
    Hall->StartLogin(QStringLiteral("10001"), QStringLiteral("pass10001"));
    ASSERT_TRUE(WaitFor([&] { return Hall->Exchange().SignedInConnection(); }));
    EXPECT_TRUE(Hall->lbConnection->isHidden());

    // Dropping the peer closes its connections, which must make the connection label appear.
    peer.reset();  // the login server goes away with its connections
    ASSERT_TRUE(WaitFor([&] { return !Hall->lbConnection->isHidden(); }));

    // A new peer on the same port, so a second sign-in can succeed and hide the label again.
    TLoginPeer back(port);
    Hall->Exchange().SetServerList({"127.0.0.1"}, port);
    Hall->StartLogin(QStringLiteral("10001"), QStringLiteral("pass10001"));
    ASSERT_TRUE(WaitFor([&] { return Hall->lbConnection->isHidden(); }));
    EXPECT_TRUE(Hall->Exchange().SignedInConnection());
}

TEST_F(HallWindowTest, AppliesTheLoginReply)
{
    SignIn(1, 1010, 1);
    EXPECT_EQ(Hall->windowTitle(), QStringLiteral("大厅(欢乐室主)"));
    EXPECT_EQ(Hall->lbName->text(), QStringLiteral("欢乐室主(10001)"));
    EXPECT_EQ(Hall->lbGoldScore->text(), QStringLiteral("500000"));
    EXPECT_EQ(Hall->lbGiftScore->text(), QStringLiteral("20000"));
    // The level label is the GBK title for role 1 and VIP 1010, decoded.
    EXPECT_EQ(Hall->lbLevel->text(), FromGbk(UserTitle(1, 1010, 0)));
    EXPECT_FALSE(Hall->lbLevel->text().isEmpty());
    EXPECT_TRUE(Hall->SignedIn());
    EXPECT_EQ(Quenry->UserLine, 1);
    EXPECT_TRUE(Quenry->UserConfigPath.endsWith(QStringLiteral("Users/10001/Config.dat")));
    ASSERT_EQ(Hall->RoomServers().size(), 2u);
    EXPECT_EQ(IpToText(Hall->RoomServers()[0].Ip), "127.0.0.2");
    // The hall page is asked for with the member number and the digest.
    ASSERT_TRUE(WaitFor([&] { return Pages.Count("/hall/room.html") == 1; }));
    EXPECT_TRUE(Pages.Requests.contains(
        QByteArray("/hall/room.html?user=10001&pwd=") + QByteArray::fromStdString(Digest())));
    // The search address carries the text percent-encoded.
    EXPECT_EQ(Hall->SearchAddress(QStringLiteral("a&b #")),
              Pages.Url(QStringLiteral("search.html?key=a%26b%20%23&user=10001&pwd=")) +
                  QString::fromStdString(Digest()));
}

TEST_F(HallWindowTest, RoomLinkOpensTheRoomWithItsArguments)
{
    SignIn(1, 1020);
    // VIP 1020 at role 1 may have two rooms open.
    Click("room:1234,0,9000,0");
    ASSERT_EQ(Rooms.size(), 1u);
    const TFakeRoom& room = *Rooms[0];
    EXPECT_TRUE(room.Entered);
    EXPECT_EQ(room.Id, 1234u);
    EXPECT_EQ(room.User, 10001u);
    EXPECT_FALSE(room.Hidden);
    EXPECT_EQ(room.Port, 9000);
    EXPECT_EQ(room.Digest, Digest());
    EXPECT_EQ(room.RoomPassword, "");
    ASSERT_EQ(room.Servers.size(), 2u);
    // The hall sets a 16000 reconnect interval on rooms opened from a link.
    EXPECT_EQ(room.Interval, 16000);
    EXPECT_TRUE(Dialogs->Boxes.empty());

    // The same room again: nothing new opens.
    Click("room:1234,0,9000,0");
    EXPECT_EQ(Rooms.size(), 1u);
    // Port that is not a number.
    Click("room:77,0,x,0");
    ASSERT_EQ(Rooms.size(), 2u);
    // The port that is not a number gives 10086.
    EXPECT_EQ(Rooms[1]->Port, 10086);
    // The third room is over the limit of VIP level 1020; role 1 hears about membership.
    Click("room:78,0,9000,0");
    EXPECT_EQ(Rooms.size(), 2u);
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Text, QStringLiteral("不能进入更多的房间了！\n\r如需进入更多房间，请购买会员."));
    EXPECT_EQ(Dialogs->Boxes[0].Caption, QStringLiteral("提示"));
    // A closed room frees its place.
    Rooms[0]->Widget.close();
    Rooms[0]->OnClosed(Rooms[0].get());
    Click("room:78,0,9000,0");
    EXPECT_EQ(Rooms.size(), 3u);
}

TEST_F(HallWindowTest, AClosedRoomWithGiftsLeavesItsSummary)
{
    // VIP 1030 allows both rooms.
    SignIn(1, 1030);
    Click("room:1,0,9000,0");
    Click("room:2,0,9000,0");
    ASSERT_EQ(Rooms.size(), 2u);
    // A room without gifts leaves nothing.
    Rooms[0]->OnClosed(Rooms[0].get());
    EXPECT_TRUE(Hall->findChildren<TfrmMyGift*>().isEmpty());
    Rooms[1]->Gifts.AddGiftReport(10001, 10001, 10002, Utf8ToGbk("欢乐室主"), Utf8ToGbk("土豪大亨"), 1, 0, 3,
                                  Utf8ToGbk("玫瑰"), 30, 15);
    Rooms[1]->OnClosed(Rooms[1].get());
    const QList<TfrmMyGift*> summaries = Hall->findChildren<TfrmMyGift*>();
    ASSERT_EQ(summaries.size(), 1);
    EXPECT_TRUE(summaries[0]->isVisible());
    // Only sent gifts were reported, so the summary opens on tab 1.
    EXPECT_EQ(summaries[0]->Tabs()->currentIndex(), 1);  // only sent gifts
    EXPECT_EQ(summaries[0]->lvSent()->topLevelItem(0)->text(1), QStringLiteral("土豪大亨(10002)"));
    // Closing it frees it.
    summaries[0]->close();
    // The summary is freed with deferred deletion, so posted deletions are processed before
    // looking for it again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Hall->findChildren<TfrmMyGift*>().isEmpty());
}

TEST_F(HallWindowTest, APasswordChangedInARoomCountsForTheWholeProgram)
{
    SignIn(1, 1030);
    Click("room:1234,0,9000,0");
    ASSERT_EQ(Rooms.size(), 1u);
    const std::string changed(32, 'a');
    // A digest of 32 'a' characters goes to the open room now and to any room opened later.
    Hall->PasswordDigestChanged(changed);
    EXPECT_EQ(Rooms[0]->Digest, changed) << "open rooms sign in again with it";
    EXPECT_EQ(Hall->PasswordDigest(), changed) << "hall pages and the bank use it";
    Click("room:77,0,9000,0");
    ASSERT_EQ(Rooms.size(), 2u);
    EXPECT_EQ(Rooms[1]->Digest, changed);
    // A new sign-in goes by the password typed for it.
    SignIn(1, 1030);
    EXPECT_EQ(Hall->PasswordDigest(), Digest());
}

TEST_F(HallWindowTest, LimitMessageForOtherRoles)
{
    // Role 5 at VIP 0 gets one room, and the refusal talks about user level instead of membership.
    SignIn(5, 0);
    Click("room:1,0,9000,0");
    Click("room:2,0,9000,0");
    EXPECT_EQ(Rooms.size(), 1u);
    EXPECT_TRUE(Dialogs->Shown(QStringLiteral("不能进入更多的房间了！请提升您的用户等级.")));
}

TEST_F(HallWindowTest, RoomPasswordIsAskedHiddenAndKept)
{
    SignIn(1, 1050);
    // Queued answers, used one per click: cancelled, confirmed with no text, then confirmed with a
    // password; only the last opens a room.
    Dialogs->Inputs.push_back({false, QString()});
    Click("room:10,0,9000,1");
    EXPECT_TRUE(Rooms.empty());
    Dialogs->Inputs.push_back({true, QString()});
    Click("room:10,0,9000,1");
    EXPECT_TRUE(Rooms.empty());
    Dialogs->Inputs.push_back({true, QStringLiteral("密码1")});
    Click("room:10,0,9000,1");
    ASSERT_EQ(Rooms.size(), 1u);
    // The room password reaches the room in GBK.
    EXPECT_EQ(Rooms[0]->RoomPassword, Utf8ToGbk("密码1"));
    ASSERT_EQ(Dialogs->InputCaptions.size(), 3u);
    EXPECT_EQ(Dialogs->InputCaptions[0], QStringLiteral("请输入房间密码"));
    EXPECT_TRUE(Dialogs->InputSecret[0]);
}

TEST_F(HallWindowTest, HiddenEntryQuestionAndItsTickBox)
{
    SignIn(235, 0);
    int asked = 0;
    // Other dialogs get 0; the hidden-entry question returns 7 the first time and 1 the second,
    // and its tick box is set only on the second.
    Dialogs->OnModal = [&](QDialog* d) {
        auto* hide = dynamic_cast<TfrmHideLogon*>(d);
        if (!hide) return 0;
        ++asked;
        hide->ckNoPrompt->setChecked(asked == 2);
        return asked == 1 ? 7 : 1;
    };
    // The link asks for a password, yet role 235 gets no password box; answer 7 means the room
    // opens visible.
    Click("room:1,0,9000,1");  // no password box for this member
    ASSERT_EQ(Rooms.size(), 1u);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(Rooms[0]->Hidden);
    EXPECT_TRUE(Dialogs->InputCaptions.empty());

    // Answer 1 with the box ticked enters hidden and stores the choice.
    Click("room:2,0,9000,0");
    ASSERT_EQ(Rooms.size(), 2u);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(Rooms[1]->Hidden);
    EXPECT_TRUE(Hall->HideNoPrompt());

    // With the stored choice, later rooms enter hidden without asking.
    Click("room:3,0,9000,0");  // not asked again
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(Rooms[2]->Hidden);

    // A fifth field in the link overrides the stored choice, here entering visible without asking.
    Click("room:4,0,9000,0,0");  // the link decides
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(Rooms[3]->Hidden);
}

TEST_F(HallWindowTest, OrdinaryMemberFollowsTheLinksHiddenField)
{
    // VIP 1080 at role 1 is never asked; the fifth field alone decides.
    SignIn(1, 1080);
    Click("room:1,0,9000,0,1");
    ASSERT_EQ(Rooms.size(), 1u);
    EXPECT_TRUE(Rooms[0]->Hidden);
    Click("room:2,0,9000,0");
    EXPECT_FALSE(Rooms[1]->Hidden);
    EXPECT_TRUE(Dialogs->Modals.empty());
}

TEST_F(HallWindowTest, FailedCreationAndTimeOutReenableTheHall)
{
    SignIn(1, 1080);
    // Showing the hall creates the login hint used below.
    Hall->ShowHall();
    ASSERT_NE(Hall->LoginHint(), nullptr);
    FailCreation = true;
    Click("room:1,0,9000,0");
    // A room that cannot be made gives an error box and leaves the hall usable with no hint.
    EXPECT_TRUE(Dialogs->Shown(QStringLiteral("重要组件丢失，创建房间失败，请重新安装软件！")));
    EXPECT_TRUE(Hall->isEnabled());
    EXPECT_FALSE(Hall->LoginHint()->isVisible());

    FailCreation = false;
    // The hint's time-out is cut to 50 so the wait below ends quickly.
    Hall->LoginHint()->tmrTimeOver.setInterval(50);
    Rooms.reserve(4);
    Click("room:2,0,9000,0");
    ASSERT_EQ(Rooms.size(), 1u);
    // While a room is starting, the hall is disabled and the hint is shown until the room reports
    // or the time-out runs.
    EXPECT_FALSE(Hall->isEnabled());
    EXPECT_TRUE(Hall->LoginHint()->isVisible());
    ASSERT_TRUE(WaitFor([&] { return Hall->isEnabled(); }));
    // On time-out the hall is enabled again, the connection error is shown and the room window is
    // hidden.
    EXPECT_TRUE(Dialogs->Shown(QStringLiteral("与服务器连接失败！")));
    EXPECT_FALSE(Rooms[0]->Widget.isVisible());

    // A room that reports itself up hides the hint in time.
    Click("room:3,0,9000,0");
    ASSERT_EQ(Rooms.size(), 2u);
    // HideHint is what a room calls once it is up; it enables the hall and stops the time-out.
    Hall->HideHint();
    EXPECT_TRUE(Hall->isEnabled());
    EXPECT_FALSE(Hall->LoginHint()->tmrTimeOver.isActive());
}

TEST_F(HallWindowTest, ShowingStartsTheListAndTheSearchHint)
{
    const QByteArray page = Pages.Url(QStringLiteral("c")).toLatin1();
    Pages.Pages["/hall/list"] = {200, "text/plain", Doc(Area(1, "Music", 1, 3, page.constData()))};
    Pages.Pages["/c"] = {200, "text/html", "<html>c</html>"};
    SignIn(1, 0);
    Hall->ShowHall();
    // Showing the hall sets the application's display name to the hall title and fills the search
    // box with its hint.
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("大厅(欢乐室主)"));
    EXPECT_EQ(Hall->edtSearch->text(), QStringLiteral("房间号 / 名称"));
    ASSERT_TRUE(WaitFor([&] { return Hall->lstNavigate->count() == 1; }));
    EXPECT_EQ(Hall->lbCount->text(), QStringLiteral("128"));
    // Clicking the category opens its page with the member's number and digest.
    emit Hall->lstNavigate->itemClicked(Hall->lstNavigate->item(0));
    ASSERT_TRUE(WaitFor([&] { return Pages.Count("/c") == 1; }));
    // The category page is asked for with UserID and UserPass appended to its own address.
    EXPECT_TRUE(Pages.Requests.contains(QByteArray("/c?UserID=10001&UserPass=") + QByteArray::fromStdString(Digest())));
}

// A click on a "room:" link in the hall page reaches the hall; other schemes
// never load.
TEST_F(HallWindowTest, HallPageLinksReachTheHallAndLocalFilesNeverLoad)
{
    Pages.Pages["/hall/room.html"] = {
        200, "text/html",
        "<html><body><a id='r' href='room:55,0,9100,0'>room</a><a id='f' href='file:///etc/hostname'>f</a>"
        "<script>document.title='scripted';</script></body></html>"};
    SignIn(1, 0);
    QWebEnginePage* page = Hall->wbHall->page();
    ASSERT_TRUE(WaitFor([&] { return page->url().path() == QStringLiteral("/hall/room.html") && !page->isLoading(); }));
    // The page's own script would have set this title; it did not run.
    EXPECT_NE(page->title(), QStringLiteral("scripted"));  // page scripts are off
    // The file link is clicked first; its navigation must never happen.
    page->runJavaScript(QStringLiteral("document.getElementById('f').click()"), QWebEngineScript::ApplicationWorld);
    page->runJavaScript(QStringLiteral("document.getElementById('r').click()"), QWebEngineScript::ApplicationWorld);
    ASSERT_TRUE(WaitFor([&] { return Rooms.size() == 1; }));
    EXPECT_EQ(Rooms[0]->Id, 55u);
    EXPECT_EQ(Rooms[0]->Port, 9100);
    QTest::qWait(200);
    // Still the http hall page after a pause, so the file link loaded nothing.
    EXPECT_EQ(page->url().scheme(), QStringLiteral("http"));
}

TEST_F(HallWindowTest, CategoryPagesOpenOnlyOverTheWeb)
{
    // A category whose page is a local file.
    Pages.Pages["/hall/list"] = {200, "text/plain", Doc(Area(1, "Local", 1, 3, "file:///etc/hostname"))};
    SignIn(1, 0);
    QWebEnginePage* page = Hall->wbHall->page();
    ASSERT_TRUE(WaitFor([&] { return page->url().path() == QStringLiteral("/hall/room.html") && !page->isLoading(); }));
    Hall->ShowHall();
    ASSERT_TRUE(WaitFor([&] { return Hall->lstNavigate->count() == 1; }));
    emit Hall->lstNavigate->itemClicked(Hall->lstNavigate->item(0));
    QTest::qWait(300);
    // After the click and a pause the browser is still on the hall page over http.
    EXPECT_EQ(page->url().path(), QStringLiteral("/hall/room.html"));
    EXPECT_EQ(page->url().scheme(), QStringLiteral("http"));
}

TEST_F(HallWindowTest, SearchBoxHintAndSearchAddress)
{
    SignIn(1, 0);
    Hall->ShowHall();
    Pages.Pages["/search.html"] = {200, "text/html", "<html>found</html>"};
    QLineEdit* box = Hall->edtSearch;
    // With the hint showing, Enter searches for nothing.
    QTest::keyClick(box, Qt::Key_Return);
    QTest::qWait(100);
    EXPECT_EQ(Pages.Count("/search.html"), 0);
    box->setFocus();
    // Focus events are sent directly; focus-in clears the hint.
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(box, &in);
    EXPECT_TRUE(box->text().isEmpty());
    box->insert(QStringLiteral("K歌"));
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return Pages.Count("/search.html") == 1; }));
    // "K歌" is sent as UTF-8 percent-encoding, followed by the member number and digest.
    EXPECT_TRUE(Pages.Requests.last().startsWith("/search.html?key=K%E6%AD%8C&user=10001&pwd="));
    box->clear();
    QFocusEvent out(QEvent::FocusOut);
    // Focus-out on an empty box puts the hint back.
    QApplication::sendEvent(box, &out);
    EXPECT_EQ(box->text(), QStringLiteral("房间号 / 名称"));
}

TEST_F(HallWindowTest, LineChoiceIsRememberedForTheNextStart)
{
    // The line dialog must open with the first line ticked; the test picks the second and
    // confirms.
    Dialogs->OnModal = [](QDialog* d) {
        auto* choose = dynamic_cast<TfrmNetChoose*>(d);
        if (!choose) return 0;
        EXPECT_TRUE(choose->crbTelecom->isChecked());
        choose->crbNetcom->setChecked(true);
        choose->btnOK->click();
        return 1;
    };
    Hall->btnNetChoose->click();
    EXPECT_EQ(ReadNetType(), 1);
    TfrmLogin next(*Quenry, *Hall);
    // A new login window preselects the line stored by the choice.
    EXPECT_EQ(next.cbbServers->currentIndex(), 1);
    // Puts the stored line back to 0 so later tests start from the default.
    WriteNetType(0);
}

TEST_F(HallWindowTest, DeveloperEntryWhenItsFileExists)
{
    // Without loginRoomIP.ini the developer entry stays hidden.
    EXPECT_TRUE(Hall->btnInRoom->isHidden());
    Folder.Write(QStringLiteral("loginRoomIP.ini"), "[Room]\r\nIP=127.0.0.5\r\nRoomID=1003\r\n");
    // A second hall is built after the file is written, since the file is read when the hall is
    // made.
    TfrmHall developer(*Quenry, BinFolder(), LockDir.path());
    developer.SetLoginWindow(Login.get());
    developer.SetRoomFactory([this](QWidget*, TgQuenry&, IRoomHost&) -> IRoomWindow* {
        Rooms.push_back(std::make_unique<TFakeRoom>());
        return Rooms.back().get();
    });
    EXPECT_FALSE(developer.btnInRoom->isHidden());
    EXPECT_EQ(developer.edtRoomID->text(), QStringLiteral("1003"));
    developer.btnInRoom->click();
    ASSERT_EQ(Rooms.size(), 1u);
    EXPECT_EQ(Rooms[0]->Id, 1003u);
    EXPECT_EQ(Rooms[0]->Port, 59460);
    ASSERT_EQ(Rooms[0]->Servers.size(), 1u);
    EXPECT_EQ(IpToText(Rooms[0]->Servers[0].first), "127.0.0.5");
    // The room gets only the ini's address, port 59460, a 15000 reconnect interval and the current
    // digest.
    EXPECT_EQ(Rooms[0]->Interval, 15000);
    EXPECT_EQ(Rooms[0]->Digest, Digest());
}

TEST_F(HallWindowTest, DamagedServerListIsReportedAtCreation)
{
    // A cut-off Dat/vio.gif makes the hall report a damaged install when it is made and leave its
    // login server list empty.
    Folder.Write(QStringLiteral("Dat/vio.gif"), std::string("GIF89a\0\0\0", 9));
    TfrmHall damaged(*Quenry, BinFolder(), LockDir.path());
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Text, QStringLiteral("安装文件被损坏，请重新下载安装！"));
    EXPECT_EQ(Dialogs->Boxes[0].Caption, QStringLiteral("错误"));
    EXPECT_TRUE(damaged.Exchange().ServerList().empty());
}

TEST_F(HallWindowTest, ExitBoxDecidesTheClosing)
{
    SignIn(1, 0);
    Hall->ShowHall();
    Click("room:1,0,9000,0");
    ASSERT_EQ(Rooms.size(), 1u);
    Rooms[0]->Widget.show();
    // The exit dialog's result decides: 0 refuses the close and keeps the hall and room showing.
    Dialogs->OnModal = [](QDialog*) { return 0; };
    EXPECT_FALSE(Hall->close());
    EXPECT_TRUE(Hall->isVisible());
    EXPECT_TRUE(Rooms[0]->Widget.isVisible());
    Dialogs->OnModal = [](QDialog*) { return 1; };
    // 1 lets the hall close and hides the open room with it; both attempts showed the exit dialog,
    // recorded by its object name.
    EXPECT_TRUE(Hall->close());
    EXPECT_FALSE(Rooms[0]->Widget.isVisible());
    EXPECT_EQ(Dialogs->Modals, (std::vector<QString>{QStringLiteral("frmExitMsg"), QStringLiteral("frmExitMsg")}));
}

}  // namespace
