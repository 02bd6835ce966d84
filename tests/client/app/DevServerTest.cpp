// The login window and the hall against a real devserver: its banner, its
// visitor registration, its hall list and the room links of its hall pages.
#include "tests/client/app/DevServerFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include "client/hall/HallForm.h"
#include "client/hall/LoginForm.h"
#include "client/hall/NavigateManager.h"
#include "client/context/Quenry.h"
#include "shared/APIUtils.h"
#include "shared/GbkText.h"
#include "shared/IniFile.h"

namespace {

// Each test starts its own devserver, which the member's constructor launches on fresh ports,
// points the new program folder at it, and builds the hall and the login window with scripted
// dialogs and TNoVault; the hall is told its login window after both exist.
class DevServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stops the test when the server did not come up, printing the server's merged output.
        ASSERT_TRUE(Server.Running()) << Server.Output().toStdString();
        Server.Configure(Folder);
        Quenry = std::make_unique<TgQuenry>();
        auto dialogs = std::make_unique<TScriptedDialogs>();
        Dialogs = dialogs.get();
        Quenry->SetDialogs(std::move(dialogs));
        Quenry->SetVault(std::make_unique<TNoVault>());
        // The third argument is a temporary folder fresh for each test.
        Hall = std::make_unique<TfrmHall>(*Quenry, BinFolder(), LockDir.path());
        Login = std::make_unique<TfrmLogin>(*Quenry, *Hall);
        Hall->SetLoginWindow(Login.get());
    }
    // Destroys the windows while the server, the folder and the Quenry still exist, the login
    // window first because it was built on a reference to the hall.
    void TearDown() override
    {
        Login.reset();
        Hall.reset();
    }

    TDevServer Server;
    TTempProgramFolder Folder;
    QTemporaryDir LockDir;
    std::unique_ptr<TgQuenry> Quenry;
    TScriptedDialogs* Dialogs = nullptr;
    std::unique_ptr<TfrmHall> Hall;
    std::unique_ptr<TfrmLogin> Login;
};

TEST_F(DevServerTest, BannerQualifiesAndReplacesThePicture)
{
    Login->show();
    // The banner counts as qualified once the web view shows; the picture must then be hidden.
    ASSERT_TRUE(WaitFor([&] { return Login->wbLoginBar->isVisible(); }));
    EXPECT_FALSE(Login->imgLoginbar->isVisible());
}

TEST_F(DevServerTest, VisitorLoginSignsInAGuestAccount)
{
    Login->show();
    Login->btnVisitorLogin->click();
    // The long timeout covers registration and sign-in through the real server; on failure the
    // number of boxes shows whether an error appeared.
    ASSERT_TRUE(WaitFor([&] { return Login->result() == 1; }, 30000)) << Dialogs->Boxes.size();
    const QString account = Login->cbbUserID->currentText();
    EXPECT_FALSE(account.isEmpty());
    EXPECT_TRUE(Hall->SignedIn());
    EXPECT_TRUE(Hall->lbName->text().startsWith(QStringLiteral("游客")));
    // Each account keeps its settings in Users/<account>/Config.dat under the program folder; a
    // visitor account is expected to be saved as type "guest" with isp "1".
    const QString config = Folder.Path(QStringLiteral("Users/") + account + QStringLiteral("/Config.dat"));
    EXPECT_EQ(TIniFile(config).ReadString("user", "type", ""), "guest");
    EXPECT_EQ(TIniFile(config).ReadString("user", "isp", ""), "1");
}

TEST_F(DevServerTest, RefusedPasswordThenTheDemoMemberSignsIn)
{
    Login->show();
    // The wrong password comes first: it must raise a box captioned as a failed login and leave
    // the login button enabled for the second attempt.
    Login->cbbUserID->setEditText(QStringLiteral("demo10001"));
    Login->edtPassword->setText(QStringLiteral("wrong"));
    Login->btnLoginClick();
    ASSERT_TRUE(WaitFor([&] { return !Dialogs->Boxes.empty(); }, 30000));
    EXPECT_EQ(Dialogs->Boxes[0].Caption, QStringLiteral("登录失败"));
    EXPECT_FALSE(Dialogs->Boxes[0].Text.isEmpty());
    EXPECT_TRUE(Login->btnLogin->isEnabled());

    Login->cbbUserID->setEditText(QStringLiteral("10001"));
    Login->edtPassword->setText(QStringLiteral("pass10001"));
    Login->btnLoginClick();
    ASSERT_TRUE(WaitFor([&] { return Login->result() == 1; }, 30000));
    EXPECT_EQ(Hall->lbName->text(), QStringLiteral("欢乐室主(10001)"));
    EXPECT_EQ(Hall->lbGoldScore->text(), QStringLiteral("500000"));
    EXPECT_EQ(Hall->lbGiftScore->text(), QStringLiteral("20000"));
    // Compared with the title from the shared UserTitle converted from GBK, not with a fixed text.
    EXPECT_EQ(Hall->lbLevel->text(), FromGbk(UserTitle(1, 1010, 0)));
    ASSERT_FALSE(Hall->RoomServers().empty());
    EXPECT_EQ(IpToText(Hall->RoomServers()[0].Ip), "127.0.0.1");
}

TEST_F(DevServerTest, HallListAndRoomLinksOfTheServersPages)
{
    // A hand-built login reply puts the hall in the signed-in state without a login exchange with
    // the server.
    auto reply = NewLoginFrame<TLoginReplyFrame>();
    reply.MemberNumber = 10001;
    reply.Role = 1;
    reply.VipLevel = 1010;
    reply.RoomServers[0].Assign("127.0.0.1,0");
    Login->edtPassword->setText(QStringLiteral("pass10001"));
    std::vector<std::pair<uint32_t, uint16_t>> entered;
    // Records each Enter as (room id, port) in the shared log and ignores the other calls.
    class TRoom : public IRoomWindow {
    public:
        QWidget W;
        uint32_t Id = 0;
        std::vector<std::pair<uint32_t, uint16_t>>* Log;
        QWidget* Window() override { return &W; }
        uint32_t RoomId() const override { return Id; }
        void AddRoomServer(uint32_t, uint16_t) override {}
        void SetReconnectInterval(int) override {}
        void SetOnClosed(std::function<void(IRoomWindow*)>) override {}
        void Enter(uint32_t roomId, uint32_t, bool, uint16_t port, const std::string&, const std::string&) override
        {
            Id = roomId;
            Log->emplace_back(roomId, port);
        }
    };
    std::vector<std::unique_ptr<TRoom>> rooms;
    // The vector owns each created room and keeps it alive for the whole test; the hall only gets
    // the raw pointer.
    Hall->SetRoomFactory([&](QWidget*, TgQuenry&, IRoomHost&) -> IRoomWindow* {
        rooms.push_back(std::make_unique<TRoom>());
        rooms.back()->Log = &entered;
        return rooms.back().get();
    });
    Hall->ApplyLoginReply(reply);
    Hall->ShowHall();

    // The categories of the demo data.
    ASSERT_TRUE(WaitFor([&] { return Hall->lstNavigate->count() == 2; }));
    EXPECT_EQ(Hall->lstNavigate->item(0)->text(), QStringLiteral("聊天大厅"));
    EXPECT_EQ(Hall->lstNavigate->item(1)->text(), QStringLiteral("音乐大厅"));
    EXPECT_FALSE(Hall->lbCount->text().isEmpty());

    // The hall page links room 1001 on the server's room port.
    QWebEnginePage* page = Hall->wbHall->page();
    // The script may only run once room.html has loaded completely, or the links are not there
    // yet.
    ASSERT_TRUE(WaitFor([&] { return page->url().path().endsWith(QStringLiteral("room.html")) && !page->isLoading(); }));
    // Runs apart from the page's own scripts and clicks the first link whose address starts with
    // "room:1001,", which the hall turns into a room entry; the script returns how many such links
    // it found.
    page->runJavaScript(QStringLiteral("(function(){var a=[].slice.call(document.querySelectorAll('a'))"
                                       ".filter(function(e){return e.href.indexOf('room:1001,')===0;});"
                                       "if(a.length)a[0].click();return a.length;})()"),
                        QWebEngineScript::ApplicationWorld);
    ASSERT_TRUE(WaitFor([&] { return entered.size() == 1; }));
    EXPECT_EQ(entered[0].first, 1001u);
    EXPECT_EQ(entered[0].second, Server.RoomPort);
}

}  // namespace
