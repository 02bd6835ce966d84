// The room window with an engine double: what each engine report changes, the
// connection loss in both modes with the engine replaced and the reconnect
// timer, closing once, the title bar, the system menu and the shake.
#include "tests/client/app/ShellTestSupport.h"

#include <QAction>
#include <QWebEngineScript>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include "client/web/SecureScheme.h"
#include <iostream>
#include <QCloseEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <functional>

#include "client/loudspeaker/ChatHorn.h"
#include "client/loudspeaker/LabaForm.h"
#include "client/loudspeaker/RollingTipPanel.h"
#include "client/chat/ChatViewFrame.h"
#include "client/chat/FontFrame.h"
#include "client/chat/HtmlChatEdit.h"
#include "client/userlist/UserListPanel.h"
#include "client/context/Quenry.h"
#include "client/room/AboutForm.h"
#include "client/room/RoomForm.h"
#include "client/room/HtmlRoomNote.h"
#include "shared/FormatInfo.h"
#include "shared/IniFile.h"
#include "tests/client/room/RoomTestSupport.h"
#include "tests/shared/TempProgramFolder.h"

namespace {

constexpr uint32_t Server1 = 0x0100007F;  // 127.0.0.1 as its bytes lie in memory
// Three distinct, nonzero values that Open adds in this order. The entry checks can then compare
// the engine's recorded list element by element. The fake engine ignores an address of zero, so a
// zero value would vanish from that list.
constexpr uint32_t Server2 = 0x0200007F;
constexpr uint32_t Server3 = 0x0300007F;

// Each case gets a fresh TgQuenry, hall widget and room window. Open runs at the end of SetUp, so
// the window and its first engine double already exist when a case starts. Engines keeps every
// double the loader made, so a case can still read an engine after the window has replaced it.
class RoomWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Quenry = std::make_unique<TgQuenry>();
        auto dialogs = std::make_unique<TScriptedDialogs>();
        // The raw pointer is taken before the move hands ownership to Quenry. It stays usable
        // until TearDown resets Quenry, and the cases read the recorded message boxes through it.
        Dialogs = dialogs.get();
        Quenry->SetDialogs(std::move(dialogs));
        // A single filtered word. WordFilterAndMasksOnTheWayToThePanes expects every occurrence of
        // it in a member's line to become "***".
        Quenry->WordFilter = {G("坏词")};
        // The program-wide catalogues as the first room window would find them.
        Quenry->ColorWordCatalogue.LoadFromXml(
            "<words><item><index>1</index><Name>hi</Name><html>&lt;b&gt;hello&lt;/b&gt;"
            "</html></item><item><index>2</index><Name>yo</Name>"
            "<html>&lt;i&gt;yo&lt;/i&gt;</html></item></words>",
            "");
        // A seal catalogue of one seal with its picture.
        QDir(SealFolder.path()).mkpath(QStringLiteral("Seal"));
        QFile ini(SealFolder.filePath(QStringLiteral("Seal/seal.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The entry has only ID=101. As SealListTest shows, an entry with that ID and no Type is
        // numbered 1101, the seal the report cases pass. Its picture, 101.png, becomes index 0 in
        // the shared picture list.
        ini.write("[Count]\r\nCount=1\r\n[1]\r\nID=101\r\n");
        ini.close();
        QImage seal(45, 22, QImage::Format_ARGB32);
        seal.fill(Qt::red);
        seal.save(SealFolder.filePath(QStringLiteral("Seal/101.png")), "PNG");
        // The catalogue is filled before Open, so the window finds it ready. LoadSeals reads only
        // once per list, so a later call here would leave these entries unchanged.
        Quenry->Seals.LoadSeals(SealFolder.filePath(QStringLiteral("Seal/")));

        Session.UserId = 10006;
        Session.Name.Assign(G("小蓝"));
        // Role 1 with VIP level 1010 is an ordinary member. It is not one of the owner roles, so
        // the settings button stays hidden. In HiddenMembersAreListedOnlyForStaff this pair sees
        // no hidden members.
        Session.Role = 1;
        Session.VipLevel = 1010;
        Room.RoomId = 1001;
        Room.RoomName.Assign(G("欢乐聊天室"));
        // The owner differs from the member's own id 10006, so RoomOwnerID shows that the value
        // comes from the room record and not from the session.
        Room.OwnerId = 10001;
        Room.AllowPublicChat = 1;
        Room.AllowPrivateChat = 1;
        // A plain widget is the window's parent. TheHallTakesItsRoomsWithIt resets it to show that
        // the window is deleted along with it.
        Hall = std::make_unique<QWidget>();
        Open();
    }

    void TearDown() override
    {
        // Deleting through the QPointer is harmless when the window has already freed itself after
        // a final loss or a close, because data() is then null. The window goes before the hall
        // and before the Quenry it holds by reference.
        delete Window.data();
        Hall.reset();
        Quenry.reset();
    }

    void Open()
    {
        TRoomParts parts;
        // The loader copies Session and Room when the window calls this factory. Any later change
        // to the member's data therefore has to be made on Engine().Session, as the hidden-member
        // and loudspeaker cases do.
        parts.EngineLoader = [this] { return std::make_unique<TFakeEngineLoader>(Engines, Session, Room); };
        // Constructing the window already creates the first engine through the loader and records
        // the three creation hints on Host. Host is a fixture member, so it outlives the window
        // that TearDown deletes.
        Window = new TfrmRoom(Hall.get(), *Quenry, Host, parts);
        Frame = Window->frameChatView;
        // Each alert is counted, so APrivateLineFlashesAnInactiveWindowOncePerLine can check
        // exactly how many lines flashed the window.
        Frame->OnAlert = [this] { ++Flashes; };
        // The callback checks that it is handed this very window. Closed counts the calls, so the
        // cases can require exactly one call even when close is asked for twice.
        Window->SetOnClosed([this](IRoomWindow* room) {
            EXPECT_EQ(room, Window.data());
            ++Closed;
        });
        // The servers are added with port 0 and in a fixed order. EnterRoom hands them to the
        // engine in that order, and each TEnterCall keeps its own copy of the list.
        for (uint32_t server : {Server1, Server2, Server3}) Window->AddRoomServer(server, 0);
        // 24000 ms is the cap for three servers, as in the RoomReconnect rule case.
        // ARetryLossReplacesTheEngineAndReconnectsUntilEntered lowers it to 30 ms. Because an
        // interval below the first wait becomes the wait, the timer then fires after about 30 ms.
        Window->SetReconnectInterval(8000 * 3);
    }

    // This is always the newest double, so after a connection loss it is the replacement engine.
    // It relies on the window having made at least one engine, which construction does.
    TFakeEngine& Engine() { return *Engines.back(); }
    // This dereferences the sink pointer the engine was given. It needs SetViewSink to have been
    // called and the window's variable to be non-null.
    IClientViewSink& Sink() { return *Engine().View(); }

    void Enter()
    {
        // This sends only the request. The window stays hidden until the engine's report on the
        // next line arrives.
        Window->Enter(1001, 10006, false, 10086, "0123456789abcdef0123456789abcdef", "");
        // This plays the engine's successful-entry report with 5000 coins, 300 points and the
        // member's own role and VIP level. RoomEnteredShowsTheRoomAndTheMember checks these values
        // on the labels.
        Sink().OnRoomEntered(G("欢乐聊天室").c_str(), "", 1001, 5000, 300, Session.Role, Session.VipLevel);
    }

    void AddMember(uint32_t id, const char* name, int role = 1, int vip = 1010, int32_t seal = -1, uint8_t hidden = 0)
    {
        // Role and VIP level are narrowed to the report's 16-bit fields. The hidden flag is set to
        // 1 only by HiddenMembersAreListedOnlyForStaff, and a seal of -1 means none.
        Sink().OnUserEntered(id, G(name).c_str(), 3, static_cast<uint16_t>(role), static_cast<uint16_t>(vip), 0, 0, 0,
                             hidden, 0, seal);
    }

    std::vector<std::string> PublicLines() { return Lines(*Frame->hcvPublic()); }
    // The text of a page once it has shown what it was given.
    static QString PageText(TRollingTipPanel& tip)
    {
        // The panel loads its page asynchronously. Reading innerText before it is idle would
        // return the page's previous content, so the wait here is 30 s.
        EXPECT_TRUE(WaitUntil([&] { return tip.Idle(); }, 30000));
        QString text;
        bool done = false;
        // runJavaScript answers through the event loop, so the result arrives in the callback
        // later. The WaitUntil below keeps the loop running until done is set.
        tip.page()->runJavaScript(QStringLiteral("document.body.innerText"), QWebEngineScript::ApplicationWorld,
                                  [&](const QVariant& value) {
                                      text = value.toString();
                                      done = true;
                                  });
        EXPECT_TRUE(WaitUntil([&] { return done; }));
        // Trimmed so that the layout's surrounding whitespace does not affect the comparison with
        // the tip text.
        return text.trimmed();
    }
    std::vector<std::string> PrivateLines() { return Lines(*Frame->hcvPrivate()); }
    // Lets deferred work run (boxes and closing after an engine report).
    static void Settle() { QTest::qWait(20); }

    // Declared first, so the temporary folder is removed last, after the windows and Quenry that
    // read seals from it are gone.
    QTemporaryDir SealFolder;
    std::unique_ptr<TgQuenry> Quenry;
    TScriptedDialogs* Dialogs = nullptr;
    std::unique_ptr<QWidget> Hall;
    TRecordingHost Host;
    TSessionRecord Session{};
    TRoomRecord Room{};
    // This owns every engine double, including those the window has shut down and released.
    // Pointers such as `first` in the loss cases therefore stay valid.
    std::vector<std::unique_ptr<TFakeEngine>> Engines;
    TframeChatView* Frame = nullptr;
    // The QPointer turns null when the window deletes itself, so the loss and close cases wait on
    // isNull instead of using a dangling pointer.
    QPointer<TfrmRoom> Window;
    int Flashes = 0;
    int Closed = 0;
};

// ---------------------------------------------------------------- creation and entering

TEST_F(RoomWindowTest, CreatedHiddenWithItsEngineAndTheLayoutSizes)
{
    // The hints arrive in this order while the window is being constructed, before any entry is
    // made.
    EXPECT_EQ(Host.Hints,
              (std::vector<QString>{QStringLiteral("正在创建房间..."), QStringLiteral("正在读取房间资源..."),
                                    QStringLiteral("正在初始化房间数据...")}));
    EXPECT_FALSE(Window->isVisible());
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("房间"));
    ASSERT_EQ(Engines.size(), 1u);
    // The engine reaches the window through the window's own variable.
    EXPECT_NE(Engine().Sink, nullptr);
    // The engine holds the address of the window's own sink variable. What it reaches through that
    // address is the window's ViewSink, which lets a replacement engine be given the same variable
    // later.
    EXPECT_EQ(Engine().View(), Window->ViewSink());
    // isVisibleTo is used because the window itself is still hidden, and isVisible would be false
    // for every child in that case.
    EXPECT_FALSE(Window->btnRoomOwnerSetting->isVisibleTo(Window));

    Window->resize(1008, 720);
    // The layout is activated immediately so the child sizes below reflect the 1008 × 720 window
    // without waiting for a paint.
    Window->layout()->activate();
    EXPECT_EQ(Window->size(), QSize(1008, 720));
    EXPECT_EQ(Window->pnlTop->height(), 49);
    for (QFrame* mic : {Window->frameAV1, Window->frameAV2, Window->frameAV3}) EXPECT_EQ(mic->size(), QSize(242, 206));
    EXPECT_EQ(Window->frameAV1->parentWidget()->width(), 244);
    EXPECT_EQ(Window->pnlUserList->parentWidget()->width(), 250);
    EXPECT_EQ(Window->pnlHorn->height(), 180);
    EXPECT_EQ(Window->pnlGift->height(), 192);
    EXPECT_EQ(Window->HTMLRoomNote->size(), QSize(269, 24));

    const QList<QAction*> items = Window->SystemMenu()->actions();
    ASSERT_FALSE(items.isEmpty());
    // The About entry is appended after a separator at the end of the system menu. Its data
    // carries AboutCommand so the menu handler can tell it apart.
    EXPECT_TRUE(items[items.size() - 2]->isSeparator());
    EXPECT_EQ(items.last()->text(), QStringLiteral("关于 Ostervale (&A)  "));
    EXPECT_EQ(items.last()->data().toInt(), TfrmRoom::AboutCommand);
}

TEST_F(RoomWindowTest, EnterGivesTheEngineTheServersInOrderAndTheLoginData)
{
    // Passing true for hidden must reach the engine as 1. The password is given in GBK, and the
    // engine receives it unchanged.
    Window->Enter(1003, 10006, true, 10086, "0123456789abcdef0123456789abcdef", G("密码"));
    ASSERT_EQ(Engine().Enters.size(), 1u);
    const TEnterCall& call = Engine().Enters[0];
    // The list is the snapshot taken when EnterRoom was called, so it shows which servers the
    // engine had at entry time.
    EXPECT_EQ(call.Servers, (std::vector<uint32_t>{Server1, Server2, Server3}));
    EXPECT_EQ(call.RoomId, 1003u);
    EXPECT_EQ(call.UserId, 10006u);
    EXPECT_EQ(call.RoomPassword, G("密码"));
    EXPECT_EQ(call.Digest, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(call.Port, 10086);
    EXPECT_EQ(call.Hidden, 1);
    EXPECT_EQ(Host.Hints.back(), QStringLiteral("正在连接房间服务器..."));
    EXPECT_EQ(Window->RoomId(), 1003u);
    // Entering only requests the room. The window is shown when the engine reports the entry.
    EXPECT_FALSE(Window->isVisible());
}

TEST_F(RoomWindowTest, RoomEnteredShowsTheRoomAndTheMember)
{
    Enter();
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("1001房间(小蓝)"));
    EXPECT_EQ(Window->lblRoomName->text(), QStringLiteral("(1001)欢乐聊天室"));
    EXPECT_EQ(Window->lbID->text(), QStringLiteral("10006"));
    EXPECT_EQ(Window->lbName->text(), QStringLiteral("小蓝"));
    EXPECT_EQ(Window->lbCoins->text(), QStringLiteral("5000"));
    EXPECT_EQ(Window->lbPoints->text(), QStringLiteral("300"));
    EXPECT_EQ(Window->UserList->UserID(), 10006);
    EXPECT_EQ(Window->UserList->RoomOwnerID(), 10001);
    EXPECT_FALSE(Window->btnRoomOwnerSetting->isVisible());
    EXPECT_TRUE(Window->Entered());
    // The hall's hint is hidden once the room is shown.
    EXPECT_EQ(Host.Hidden, 1);
    EXPECT_TRUE(std::find(Host.Hints.begin(), Host.Hints.end(), QStringLiteral("连接成功,正在加载数据...")) !=
                Host.Hints.end());
    // The chat font of the member (the default without one).
    EXPECT_EQ(Frame->FontText(), DefaultFontText());
    // A screen not wider than 1024 pixels (the test's): the window fills the work area
    // (as far as its smallest size allows).
    const QScreen* screen = Window->screen();
    // The test screen may be wider than 1024 pixels, and then the window is centred instead. The
    // fill check only applies on a narrow screen.
    if (screen->geometry().width() <= 1024) {
        EXPECT_EQ(Window->pos(), screen->availableGeometry().topLeft());
        EXPECT_EQ(Window->height(), screen->availableGeometry().height());
    }

    // A second report (after a reconnection) sets up nothing again.
    Quenry->UserFonts.ChatFont = G("黑体,12,255,1,0,0");
    Sink().OnRoomEntered(G("欢乐聊天室").c_str(), "", 1001, 5000, 300, 1, 1010);
    EXPECT_EQ(Frame->FontText(), DefaultFontText());
}

TEST_F(RoomWindowTest, TheOwnersSettingsButtonIsForOwnerRoles)
{
    for (int16_t role : {int16_t(1), int16_t(29), int16_t(49), int16_t(50), int16_t(235), int16_t(255)}) {
        // The button is hidden before each report, so its visibility reflects only the latest
        // role. Otherwise a hidden result would pass just because an earlier role had left it
        // shown.
        Window->btnRoomOwnerSetting->hide();
        Sink().OnRoomEntered("", "", 1001, 0, 0, role, 0);
        const bool owner = role == 49 || role == 50 || role == 235 || role == 255;
        EXPECT_EQ(Window->btnRoomOwnerSetting->isVisible(), owner) << role;
    }
}

// ---------------------------------------------------------------- reactions

TEST_F(RoomWindowTest, EachReportReachesItsComponent)
{
    Enter();
    // Member 10007 is made the chat target first. That lets the profile case check that the target
    // is renamed and the leave case check that the target goes back to everyone.
    Frame->AddTarget(10007, G("超级大亨"));
    struct TCase {
        const char* Report;
        std::function<void()> Call;
        std::function<void()> Check;
    };
    const std::string note = "<table><tr><td>castle</td></tr></table>";
    // The cases run in order and share state. 10007 is added by OnUserEntered, used by every later
    // case, and removed by OnUserLeft near the end, so moving a case can break the ones after it.
    const TCase cases[] = {
        {"ShowMessage public", [&] { Sink().ShowMessage("<b>pub</b>", 1, 1); },
         [&] { EXPECT_EQ(PublicLines().back(), "<b>pub</b>"); }},
        {"ShowMessage private", [&] { Sink().ShowMessage("<b>priv</b>", 0, 2); },
         [&] { EXPECT_EQ(PrivateLines().back(), "<b>priv</b>"); }},
        {"ShowRollingTip",
         [&] {
             Sink().ShowRollingTip("<i>first</i>");
             // Two tips are sent in a row; only the second one should remain on the page.
             Sink().ShowRollingTip("<i>second</i>");
         },
         [&] { EXPECT_EQ(PageText(*Window->RollingTip), QStringLiteral("second")); }},
        // A note replaces the one before; its links lead nowhere.
        {"ShowRoomNote",
         [&] {
             // The first note carries an external link. Its replacement must be the only fragment
             // left, and the note view must not open web addresses.
             Sink().ShowRoomNote("<a href=\"http://example.com/\" target=\"_blank\">old</a>");
             Sink().ShowRoomNote(note.c_str());
         },
         [&] {
             EXPECT_EQ(Lines(*Window->HTMLRoomNote), std::vector<std::string>{note});
             EXPECT_FALSE(Window->HTMLRoomNote->OpenWebAddress);
         }},
        {"ShowHorn", [&] { Sink().ShowHorn("<u>horn</u>"); },
         [&] { EXPECT_EQ(Lines(*Window->ChatHorn).back(), "<u>horn</u>"); }},
        {"OnUserEntered", [&] { AddMember(10007, "超级大亨", 29, 1040, 1101); },
         [&] {
             const TUserItem* user = Window->UserList->FindUser(10007);
             ASSERT_NE(user, nullptr);
             EXPECT_EQ(user->Name, G("超级大亨"));
             EXPECT_EQ(user->Role, 29);
             EXPECT_EQ(user->VipLevel, 1040);
             EXPECT_EQ(user->Seal, 0);  // the seal's picture in the shared list
         }},
        {"OnUserMicChanged", [&] { Sink().OnUserMicChanged(10007, "", 29, 1040, 1); },
         [&] { EXPECT_EQ(Window->UserList->FindUser(10007)->MicType, 1); }},
        {"OnUserRoleChanged", [&] { Sink().OnUserRoleChanged(10007, 50); },
         [&] { EXPECT_EQ(Window->UserList->FindUser(10007)->Role, 50); }},
        {"OnUserProfileChanged", [&] { Sink().OnUserProfileChanged(10007, G("新名字").c_str(), 9); },
         [&] {
             EXPECT_EQ(Window->UserList->FindUser(10007)->Name, G("新名字"));
             EXPECT_EQ(Window->UserList->FindUser(10007)->Face, 9);
             EXPECT_EQ(Frame->TargetName(), G("新名字"));
             EXPECT_EQ(Window->lbName->text(), QStringLiteral("小蓝"));  // not the member's own
         }},
        {"OnUserChatBan", [&] { Sink().OnUserChatBan(10007, 2, 1); },
         [&] { EXPECT_TRUE(Window->UserList->FindUser(10007)->ChatBanned); }},
        {"OnUserSealChanged none", [&] { Sink().OnUserSealChanged(10007, -1); },
         [&] { EXPECT_EQ(Window->UserList->FindUser(10007)->Seal, -1); }},
        {"OnUserSealChanged unlisted", [&] { Sink().OnUserSealChanged(10007, 5101); },
         [&] { EXPECT_EQ(Window->UserList->FindUser(10007)->Seal, -1); }},
        {"OnUserSealChanged listed", [&] { Sink().OnUserSealChanged(10007, 1101); },
         [&] { EXPECT_EQ(Window->UserList->FindUser(10007)->Seal, 0); }},
        {"RefreshUserList",
         [&] {
             // A role of 100 is set so that RefreshUserList has something to rewrite. The list
             // then shows 10, as the comment after this case says.
             Sink().OnUserRoleChanged(10007, 100);
             Sink().RefreshUserList();
         },
         [&] { EXPECT_EQ(Window->UserList->FindUser(10007)->Role, 10); }},  // castle role back to VIP / 100
        {"OnRoomNameChanged", [&] { Sink().OnRoomNameChanged(1001, G("新房名").c_str()); },
         [&] { EXPECT_EQ(Window->lblRoomName->text(), QStringLiteral("(1001)新房名")); }},
        {"OnMoneyChanged", [&] { Sink().OnMoneyChanged(777, 88); },
         [&] {
             EXPECT_EQ(Window->lbCoins->text(), QStringLiteral("777"));
             EXPECT_EQ(Window->lbPoints->text(), QStringLiteral("88"));
         }},
        {"OnPrivateMicDropped", [&] { Sink().OnPrivateMicDropped(10007, G("超级大亨").c_str()); },
         [&] { EXPECT_EQ(PrivateLines().back(), FormatSystemMessage(G("超级大亨(10007) 主动断开了您的私麦连接。"))); }},
        {"ShowColorWord",
         [&] {
             // "\ColorWord2" names index 2 of the catalogue loaded in SetUp, whose html is
             // <i>yo</i>. The expected line is built from that html.
             Sink().ShowColorWord(G("超级大亨").c_str(), G("大家").c_str(), "\\ColorWord2", 10007, 0, 29, 1040, 0, 0,
                                  1101, -1);
         },
         [&] {
             EXPECT_EQ(PublicLines().back(),
                       FormatColorWordLine(G("超级大亨"), G("大家"), "<i>yo</i>", 10007, 0, 29, 1040, 0, 0, 1101, -1));
         }},
        {"OnUserLeft", [&] { Sink().OnUserLeft(10007); },
         [&] {
             EXPECT_EQ(Window->UserList->FindUser(10007), nullptr);
             EXPECT_EQ(Frame->TargetId(), 0);  // the chat target went back to everyone
             EXPECT_EQ(Frame->TargetCount(), 1);
         }},
        {"StartShake", [&] { Sink().StartShake(); }, [&] { EXPECT_TRUE(Window->TimerShake->isActive()); }},
    };
    for (const TCase& c : cases) {
        // Labels every failure with the report name, because all cases share one loop.
        SCOPED_TRACE(c.Report);
        c.Call();
        c.Check();
    }
}

TEST_F(RoomWindowTest, ProfileOfTheMemberRenamesTheMemberLabel)
{
    Enter();
    // Only a profile change for the member's own id 10006 updates the name label. The earlier case
    // for 10007 left it unchanged.
    Sink().OnUserProfileChanged(10006, G("大蓝").c_str(), 2);
    EXPECT_EQ(Window->lbName->text(), QStringLiteral("大蓝"));
}

TEST_F(RoomWindowTest, AnswersTheEnginesQuestions)
{
    Quenry->MaskOffSet.SetMaskedOff(7, true);
    // Kind 7 is masked off directly. Kind 135 reaches the same bit because the kind is taken
    // modulo 128.
    EXPECT_TRUE(Sink().IsMasked(7));
    EXPECT_FALSE(Sink().IsMasked(6));
    EXPECT_TRUE(Sink().IsMasked(128 + 7));  // the kind is taken modulo 128
    EXPECT_FALSE(Sink().IsMasked(10));
    EXPECT_FALSE(Sink().IsShakeGift(50));
    EXPECT_EQ(std::string(Sink().GetGiftUnit(12345)), G("个"));
}

TEST_F(RoomWindowTest, AColorWordMissingFromTheListShowsNothing)
{
    Enter();
    const int before = Frame->hcvPublic()->AppendedCount();
    // Index 9 is not in the two-item catalogue, and the next line is not a colour-word reference
    // at all. Neither may add anything to the public pane.
    Sink().ShowColorWord("a", "b", "\\ColorWord9", 1, 2, 0, 0, 0, 0, -1, -1);
    Sink().ShowColorWord("a", "b", "no colour word", 1, 2, 0, 0, 0, 0, -1, -1);
    EXPECT_EQ(Frame->hcvPublic()->AppendedCount(), before);
}

TEST_F(RoomWindowTest, WordFilterAndMasksOnTheWayToThePanes)
{
    Enter();
    const std::string line = G("一个坏词和另一个坏词");
    // The third argument 1 marks a line from another member, so the word filter applies. Kind 0 on
    // the next check is the room's own line, which passes through unchanged.
    Sink().ShowMessage(line.c_str(), 1, 1);
    EXPECT_EQ(PublicLines().back(), G("一个***和另一个***"));
    Sink().ShowMessage(line.c_str(), 1, 0);  // the room's own message is not filtered
    EXPECT_EQ(PublicLines().back(), line);

    Quenry->MaskOffSet.SetMaskedOff(0, true);  // PublicChat
    Quenry->MaskOffSet.SetMaskedOff(2, true);  // UserEL
    // With masks 0 and 2 set, kinds 1 and 3 are dropped before reaching the pane, while kind 4
    // still shows. The private pane later drops kind 2 once mask 1 is set, but keeps system kind
    // 0.
    const int shown = Frame->hcvPublic()->AppendedCount();
    Sink().ShowMessage("others", 1, 1);
    Sink().ShowMessage("entrance", 1, 3);
    EXPECT_EQ(Frame->hcvPublic()->AppendedCount(), shown);
    Sink().ShowMessage("gift", 1, 4);
    EXPECT_EQ(PublicLines().back(), "gift");
    Quenry->MaskOffSet.SetMaskedOff(1, true);  // PrivateChat
    const int privateShown = Frame->hcvPrivate()->AppendedCount();
    Sink().ShowMessage("to me", 0, 2);
    EXPECT_EQ(Frame->hcvPrivate()->AppendedCount(), privateShown);
    Sink().ShowMessage("system", 0, 0);
    EXPECT_EQ(PrivateLines().back(), "system");
}

TEST_F(RoomWindowTest, APrivateLineFlashesAnInactiveWindowOncePerLine)
{
    Enter();
    Hall->show();
    Hall->activateWindow();
    // The hall is made the active window, so the room window is inactive when the private lines
    // arrive.
    QApplication::setActiveWindow(Hall.get());
    ASSERT_FALSE(Window->isActiveWindow());
    Sink().ShowMessage("one", 0, 2);
    Sink().ShowMessage("two", 0, 0);
    // Each private line flashes an inactive window, whether it comes from a member or from the
    // system.
    EXPECT_EQ(Flashes, 2);
    Sink().ShowMessage("public", 1, 1);
    Quenry->MaskOffSet.SetMaskedOff(1, true);
    Sink().ShowMessage("masked", 0, 2);
    // A public line and a masked private line add no flash.
    EXPECT_EQ(Flashes, 2);
    QApplication::setActiveWindow(Window);
    Sink().ShowMessage("three", 0, 2);
    // Once the room window is active again, a private line no longer flashes.
    EXPECT_EQ(Flashes, 2);
}

TEST_F(RoomWindowTest, HiddenMembersAreListedOnlyForStaff)
{
    Enter();
    struct TCase {
        int16_t Role;
        int16_t Vip;
        bool Listed;
    };
    // Hidden members are listed only for roles 70, 80, 235 and 255, or for VIP levels 1070 and
    // 1080. Role 79 and VIP level 1060 see nothing.
    const TCase cases[] = {{80, 0, true},  {79, 0, false},  {70, 0, true},   {235, 0, true},
                           {255, 0, true}, {1, 1070, true}, {1, 1080, true}, {1, 1060, false}};
    uint32_t id = 20000;
    for (const TCase& c : cases) {
        // The window reads the member's role from the engine's current session at report time, so
        // each case changes the double's copy.
        Engine().Session.Role = c.Role;
        Engine().Session.VipLevel = c.Vip;
        // Each case adds a hidden member with a new id, starting at 20001, so earlier entries
        // cannot answer the lookup.
        AddMember(++id, "hidden", 1, 1010, -1, 1);
        EXPECT_EQ(Window->UserList->FindUser(static_cast<int32_t>(id)) != nullptr, c.Listed)
            << "role " << c.Role << " vip " << c.Vip;
    }
    Engine().Session.Role = 1;
    AddMember(++id, "visible");
    EXPECT_NE(Window->UserList->FindUser(static_cast<int32_t>(id)), nullptr);
}

TEST_F(RoomWindowTest, AutoReplyAnswersAWhisperWithTheEditsFont)
{
    Enter();
    Sink().OnPrivateChat(10007, G("超级大亨").c_str(), 1);
    EXPECT_TRUE(Engine().Chats.empty());  // auto reply off
    Frame->SetAutoReply(true, G("我不在"));
    // The edit's style is copied onto the reply, which is why the expected html is wrapped in FONT
    // STYLE with exactly this text.
    Frame->hceChat()->SetFontStyle("font:10pt x; color:#000000");
    Sink().OnPrivateChat(10007, G("超级大亨").c_str(), 0);
    ASSERT_EQ(Engine().Chats.size(), 1u);
    const TChatCall& reply = Engine().Chats[0];
    EXPECT_EQ(reply.TargetId, 10007u);
    EXPECT_EQ(reply.TargetName, G("超级大亨"));
    EXPECT_EQ(reply.Whisper, 0);
    EXPECT_EQ(reply.AutoReply, 1);
    // The auto reply is sent to the whisperer with AutoReply set to 1 and Whisper set to 0. Its
    // text is the reply set on the frame.
    EXPECT_EQ(reply.Html, "<FONT STYLE=\"font:10pt x; color:#000000\">" + G("我不在") + "</FONT>");
}

TEST_F(RoomWindowTest, TheLoudspeakerButtonOpensOneLoudspeakerWindowThatSendsThroughTheEngine)
{
    Enter();
    Window->OpenLoudspeaker();
    auto* laba = Window->findChild<TfrmLaba*>();
    ASSERT_NE(laba, nullptr);
    EXPECT_TRUE(laba->isVisible());
    // Over its room, not in a corner.
    EXPECT_LE((laba->geometry().center() - Window->geometry().center()).manhattanLength(), 2);
    laba->move(laba->pos() + QPoint(30, 20));
    const QPoint left = laba->pos();
    laba->hide();
    // A second request reuses the hidden loudspeaker window instead of making another one. It
    // keeps the position the member moved it to.
    Window->OpenLoudspeaker();
    EXPECT_EQ(laba->pos(), left);  // where the member left it
    EXPECT_EQ(Window->findChildren<TfrmLaba*>().size(), 1);
    EXPECT_TRUE(laba->isVisible());
    // Passing true reaches the engine as kind 1, with the html unchanged.
    laba->OnSendLaba("<b>hi</b>", true);
    ASSERT_EQ(Engine().Loudspeakers.size(), 1u);
    EXPECT_EQ(Engine().Loudspeakers[0], std::make_pair(std::string("<b>hi</b>"), int16_t(1)));

    // A room that is not signed in lets nothing go and says why.
    std::vector<QString> warnings;
    laba->OnWarning = [&](const QString& text, const QString&) { warnings.push_back(text); };
    EXPECT_TRUE(laba->CanSend());
    // A user id of 0 means the member is not signed in. CanSend then refuses and reports exactly
    // one warning.
    Engine().Session.UserId = 0;
    EXPECT_FALSE(laba->CanSend());
    EXPECT_EQ(warnings, std::vector<QString>{QStringLiteral("与服务器的连接已断开，消息未发送。正在重新连接，连接恢复后请再次发送。")});
}

TEST_F(RoomWindowTest, AChangedChatFontIsKeptAndWrittenToTheMembersSettings)
{
    TTempProgramFolder folder;
    folder.Write("Users/10006/Config.dat", "[Font]\r\nChat=" + DefaultFontText() + "\r\n");
    Quenry->UserConfigPath = folder.Path("Users/10006/Config.dat");
    const std::string font = G("黑体,12,255,1,0,0");
    // The frame hands the new font to the window. The window keeps it in Quenry and writes it to
    // the Chat key of the existing settings file.
    Frame->OnChangeFont(font);
    EXPECT_EQ(Quenry->UserFonts.ChatFont, font);
    EXPECT_EQ(TIniFile(Quenry->UserConfigPath).ReadString("Font", "Chat", ""), font);
    // Without a settings file the font is kept only.
    Quenry->UserConfigPath = folder.Path("Users/missing/Config.dat");
    Frame->OnChangeFont(DefaultFontText());
    EXPECT_EQ(Quenry->UserFonts.ChatFont, DefaultFontText());
    EXPECT_FALSE(QFileInfo::exists(Quenry->UserConfigPath));
}

// ---------------------------------------------------------------- connection loss

TEST_F(RoomWindowTest, ARetryLossReplacesTheEngineAndReconnectsUntilEntered)
{
    // With a 30 ms interval, the reconnect ticks in this case come quickly.
    Window->SetReconnectInterval(30);
    Enter();
    AddMember(10007, "超级大亨");
    TFakeEngine* first = &Engine();
    // The sink is saved from the first engine so the replacement can be checked against the same
    // variable.
    IClientViewSink* sink = first->View();
    // Mode 1 is the retry case. The room is emptied, the reason is shown, and the engine is
    // replaced without the window closing.
    sink->OnConnectionLost(G("与服务器连接已断开，稍后将自动重连...").c_str(), 1);

    // The room empties, says why, and a new engine waits for the timer.
    EXPECT_EQ(Window->UserList->UserCount(), 0);
    EXPECT_EQ(PrivateLines().back(), FormatSystemMessage(G("与服务器连接已断开，稍后将自动重连...")));
    ASSERT_EQ(Engines.size(), 2u);
    // The old engine is shut down and released once. Engines still owns it, so its counters can be
    // read.
    EXPECT_EQ(first->Shutdowns, 1);
    EXPECT_TRUE(first->Released);
    TFakeEngine* second = &Engine();
    EXPECT_EQ(second->View(), sink);  // the same variable reaches the new engine
    // The replacement waits for the timer and does not enter straight away.
    EXPECT_TRUE(second->Enters.empty());
    EXPECT_TRUE(Window->tmrReConnect->isActive());
    EXPECT_FALSE(Window->lblConnection->isHidden());

    // Each tick says so and enters with every server; failures stay silent.
    ASSERT_TRUE(WaitUntil([&] { return second->Enters.size() >= 2; }));
    EXPECT_EQ(second->Enters[0].Servers, (std::vector<uint32_t>{Server1, Server2, Server3}));
    EXPECT_EQ(PrivateLines().back(), FormatSystemMessage(G("正在重连服务器....")));
    // A fatal error while reconnecting shows no box and does not close the window. The timer keeps
    // running.
    second->View()->ShowFatalError(G("与服务器连接超时").c_str());
    Settle();
    EXPECT_TRUE(Dialogs->Boxes.empty());
    EXPECT_TRUE(Window);
    EXPECT_TRUE(Window->isVisible());
    EXPECT_TRUE(Window->tmrReConnect->isActive());

    // The entry stops the timer and the room fills again.
    second->View()->OnRoomEntered("", "", 1001, 1, 2, 1, 1010);
    EXPECT_FALSE(Window->tmrReConnect->isActive());
    EXPECT_TRUE(Window->lblConnection->isHidden());
    EXPECT_EQ(PrivateLines().back(), FormatSystemMessage(G("已重新连接到服务器。")));
    const std::size_t attempts = second->Enters.size();
    AddMember(10007, "超级大亨");
    EXPECT_NE(Window->UserList->FindUser(10007), nullptr);
    // 100 ms spans several 30 ms intervals. An unchanged attempt count then shows that the timer
    // really stopped.
    QTest::qWait(100);
    EXPECT_EQ(second->Enters.size(), attempts);
    EXPECT_EQ(Engines.size(), 2u);
    EXPECT_EQ(Closed, 0);
}

TEST_F(RoomWindowTest, AFinalLossTellsTheMemberAndClosesTheWindow)
{
    Enter();
    AddMember(10007, "超级大亨");
    // Mode 0 is the final case. The engine is asked to leave, and the window closes after a
    // message box.
    Sink().OnConnectionLost(G("您的帐号在别处登录").c_str(), 0);
    EXPECT_EQ(Window->UserList->UserCount(), 0);
    EXPECT_EQ(Engine().Leaves, 1);
    // The box and the close wait until the engine's call has returned.
    EXPECT_TRUE(Window);
    EXPECT_TRUE(Dialogs->Boxes.empty());
    // The box and the close run later from the event loop, so the case waits for the window to
    // free itself.
    ASSERT_TRUE(WaitUntil([&] { return Window.isNull(); }));
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Text, QStringLiteral("您的帐号在别处登录"));
    EXPECT_EQ(Dialogs->Boxes[0].Caption, QStringLiteral("提示"));
    EXPECT_EQ(Dialogs->Boxes[0].Icon, TBoxIcon::Information);
    EXPECT_EQ(Closed, 1);
    // A final loss makes no replacement engine.
    EXPECT_EQ(Engines.size(), 1u);
    EXPECT_TRUE(Engine().Released);
}

TEST_F(RoomWindowTest, AnEntryFailureOutsideAReconnectionIsShownByTheHall)
{
    // The error arrives before any entry report, so the failure belongs to the first entry rather
    // than to a reconnection.
    Window->Enter(1001, 10006, false, 10086, "d", "");
    Sink().ShowFatalError(G("房间密码错误").c_str());
    // The hint is hidden right away. The error box appears afterwards with the hall as its parent.
    EXPECT_EQ(Host.Hidden, 1);
    ASSERT_TRUE(WaitUntil([&] { return Window.isNull(); }));
    ASSERT_EQ(Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(Dialogs->Boxes[0].Text, QStringLiteral("房间密码错误"));
    EXPECT_EQ(Dialogs->Boxes[0].Caption, QStringLiteral("登录失败"));
    EXPECT_EQ(Dialogs->Boxes[0].Icon, TBoxIcon::Error);
    EXPECT_EQ(Dialogs->Boxes[0].Parent, Hall.get());
    EXPECT_EQ(Closed, 1);
}

// ---------------------------------------------------------------- closing and window behaviour

TEST_F(RoomWindowTest, ClosingTwiceLeavesTheRoomOnce)
{
    Enter();
    TFakeEngine* engine = &Engine();
    // The first close is accepted and leaves the room. The second must not leave again.
    EXPECT_TRUE(Window->close());
    Window->close();
    // Any further close request before the window is freed is refused.
    QCloseEvent again;
    // A raw close event is sent too. The window refuses it until it has been freed.
    QApplication::sendEvent(Window, &again);
    EXPECT_FALSE(again.isAccepted());
    EXPECT_EQ(engine->Leaves, 1);
    EXPECT_EQ(Closed, 1);
    // Freed after the handler: the engine is shut down and released then.
    ASSERT_TRUE(WaitUntil([&] { return Window.isNull(); }));
    EXPECT_EQ(engine->Shutdowns, 1);
    EXPECT_TRUE(engine->Released);
}

TEST_F(RoomWindowTest, TheHallTakesItsRoomsWithIt)
{
    Enter();
    // Deleting the hall deletes its child window at once, so the QPointer is already null on the
    // next line.
    Hall.reset();
    EXPECT_TRUE(Window.isNull());
    EXPECT_TRUE(Engine().Released);
}

TEST_F(RoomWindowTest, TitleBarDoubleClickMaximisesAndRestores)
{
    Enter();
    Window->showNormal();
    // (5, 5) lies inside the title panel. The window manager applies the change asynchronously,
    // hence the wait that follows.
    QTest::mouseDClick(Window->pnlTop, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_TRUE(WaitUntil([&] { return Window->isMaximized(); }, 3000));
    QTest::mouseDClick(Window->pnlTop, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(WaitUntil([&] { return !Window->isMaximized(); }, 3000));
}

// The title bar moves the window in its normal state only; a right click opens
// the system menu.
TEST_F(RoomWindowTest, TitleBarDragsTheWindowAndOpensTheSystemMenu)
{
    Enter();
    Window->showNormal();
    ASSERT_TRUE(WaitUntil([&] { return !Window->isMaximized(); }, 3000));
    const auto drag = [&] {
        const QPoint start = Window->pos();
        const QPoint grip(5, 5);
        QTest::mousePress(Window->pnlTop, Qt::LeftButton, Qt::NoModifier, grip);
        // The move is built by hand so that its buttons field carries the held left button, which
        // the title bar needs to move the window.
        QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(50, 40)),
                         QPointF(Window->pnlTop->mapToGlobal(grip) + QPoint(50, 40)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(Window->pnlTop, &move);
        QTest::mouseRelease(Window->pnlTop, Qt::LeftButton, Qt::NoModifier, grip + QPoint(50, 40));
        return Window->pos() - start;
    };
    EXPECT_EQ(drag(), QPoint(50, 40));

    Window->showMaximized();
    ASSERT_TRUE(WaitUntil([&] { return Window->isMaximized(); }, 3000));
    // A maximised window ignores the same drag.
    EXPECT_EQ(drag(), QPoint(0, 0));

    // A right click on the title panel opens the system menu. It is closed again so it does not
    // stay open when the case ends.
    QTest::mouseClick(Window->pnlTop, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    ASSERT_TRUE(WaitUntil([&] { return Window->SystemMenu()->isVisible(); }, 3000));
    Window->SystemMenu()->close();
}

TEST_F(RoomWindowTest, TheAboutItemOpensTheAboutBox)
{
    Enter();
    // The last menu action is the About entry, so triggering it opens the about box as a child of
    // the room.
    Window->SystemMenu()->actions().last()->trigger();
    TfrmAbout* about = Window->findChild<TfrmAbout*>();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_FALSE(Window->isHidden());
    // A click on lbCompanyEn closes the box, and the box deletes itself. The QPointer shows that
    // this happened.
    QPointer<TfrmAbout> alive(about);
    QTest::mouseClick(about->lbCompanyEn, Qt::LeftButton);
    EXPECT_TRUE(WaitUntil([&] { return alive.isNull(); }, 3000));
}

TEST_F(RoomWindowTest, AShakeEndsWhereTheWindowWas)
{
    Enter();
    Window->showNormal();
    Window->move(40, 30);
    ASSERT_TRUE(WaitUntil([&] { return Window->pos() == QPoint(40, 30); }, 3000));
    Window->StartShake();
    // The wait for at least three steps makes sure the move below happens in the middle of the
    // shake.
    ASSERT_TRUE(WaitUntil([&] { return Window->Shake().Counter() >= 3; }, 3000));
    Window->move(200, 200);  // the member moves it meanwhile
    // The shake ends by its count or after 2000 ms, so 5 s is enough time. It must end at the
    // saved place even though the window was moved.
    ASSERT_TRUE(WaitUntil([&] { return !Window->TimerShake->isActive(); }, 5000));
    EXPECT_EQ(Window->pos(), QPoint(40, 30));
}

}  // namespace

namespace {

TEST_F(RoomWindowTest, ThePagesOfTheRoomLoad)
{
    Enter();
    // The edit becomes editable only after its page has loaded. The other pages are waited for in
    // the same way.
    EXPECT_TRUE(WaitUntil([&] { return Frame->hceChat()->Editable(); }, 30000));
    EXPECT_TRUE(WaitUntil([&] { return Window->RollingTip->Idle(); }, 30000));
    for (THtmlChatView* view : {Frame->hcvPublic(), Frame->hcvPrivate(), static_cast<THtmlChatView*>(Window->ChatHorn),
                                static_cast<THtmlChatView*>(Window->HTMLRoomNote)}) {
        EXPECT_TRUE(WaitUntil([&] { return view->Idle(); }, 30000)) << view->objectName().toStdString();
        // Every view starts from the same "template" start page.
        EXPECT_EQ(view->page()->url(), StartPageUrl(QStringLiteral("template")));
    }
}

}  // namespace
