// The login window with a real hall and transport against a login server
// on loopback: sign-in, refusals, the account lock, remembered passwords,
// visitor login, key rules, the update question and the web banner.
#include "tests/client/app/ShellTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWebEngineView>

#include "client/hall/HallForm.h"
#include "client/hall/LoginForm.h"
#include "client/context/Quenry.h"
#include "shared/APIUtils.h"
#include "shared/GbkText.h"
#include "shared/IniFile.h"

namespace {

// Each test gets a temporary program folder, a local page server, a login peer that accepts member
// 10001, and one lock folder shared by every window set it opens.
class LoginWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pages served from here back the banner, the forgot-password link and the registration
        // page.
        PointServiceAt(Folder, Pages.Url());
        WriteServerList(Folder, {"127.0.0.1"}, Peer.Port());
        Peer.Reply.MemberNumber = 10001;
        Peer.Reply.Nickname.Assign(Utf8ToGbk("欢乐室主"));
        Peer.Reply.Coins = 500000;
        Peer.Reply.Points = 20000;
        Peer.Reply.Role = 1;
        // Role 1 and this level feed UserTitle in the success test, which expects the same title
        // in the hall.
        Peer.Reply.VipLevel = 1010;
        Pages.Pages["/hall/room.html"] = {200, "text/html", "<html><body>hall</body></html>"};
    }
    void TearDown() override
    {
        // Closes every window while the peers and the folder still exist.
        Windows.clear();
    }

    // One program instance: a context, its scripted dialogs, a hall and a login window built over
    // both.
    struct TWindows {
        std::unique_ptr<TgQuenry> Quenry;
        // Owned by Quenry after SetDialogs; the raw pointer lets tests read the recorded boxes and
        // modal titles.
        TScriptedDialogs* Dialogs = nullptr;
        std::unique_ptr<TfrmHall> Hall;
        std::unique_ptr<TfrmLogin> Login;
        ~TWindows()
        {
            // Login was built over Hall and both over Quenry, so they are destroyed in that order.
            Login.reset();
            Hall.reset();
        }
    };

    // The vector holds unique_ptrs, so the returned reference stays valid when later calls add
    // more sets; it dangles once its own set is reset or the vector is cleared.
    TWindows& Open(std::unique_ptr<IPasswordVault> vault = std::make_unique<TNoVault>())
    {
        auto w = std::make_unique<TWindows>();
        w->Quenry = std::make_unique<TgQuenry>();
        auto dialogs = std::make_unique<TScriptedDialogs>();
        w->Dialogs = dialogs.get();
        w->Quenry->SetDialogs(std::move(dialogs));
        w->Quenry->SetVault(std::move(vault));
        // Every hall in a test uses the same LockDir, which is how a second set sees an account as
        // already in use.
        w->Hall = std::make_unique<TfrmHall>(*w->Quenry, BinFolder(), LockDir.path());
        w->Login = std::make_unique<TfrmLogin>(*w->Quenry, *w->Hall);
        // The hall and the login window refer to each other, so the link is set once both exist.
        w->Hall->SetLoginWindow(w->Login.get());
        w->Login->show();
        Windows.push_back(std::move(w));
        return *Windows.back();
    }

    // Types the account and password and clicks the button; waits until the
    // exchange ended.
    static void SignIn(TWindows& w, const QString& account, const QString& password, bool remember = false)
    {
        w.Login->cbbUserID->setEditText(account);
        w.Login->edtPassword->setText(password);
        // The remember box is set on each call, so a sign-in without the flag unticks it.
        w.Login->ckNotepwd->setChecked(remember);
        QTest::mouseClick(w.Login->btnLogin, Qt::LeftButton);
        // Waits on the hall's exchange, which is where the login window's click leads.
        ASSERT_TRUE(WaitFor([&] { return !w.Hall->Exchange().LoginPending(); }));
    }

    TTempProgramFolder Folder;
    TPageServer Pages;
    TLoginPeer Peer;
    QTemporaryDir LockDir;
    std::vector<std::unique_ptr<TWindows>> Windows;
};

TEST_F(LoginWindowTest, LayoutAndCaptions)
{
    TWindows& w = Open();
    EXPECT_EQ(w.Login->windowTitle(), QStringLiteral("用户登录"));
    EXPECT_EQ(w.Login->size(), QSize(412, 283));
    EXPECT_EQ(w.Login->btnLogin->text(), QStringLiteral("登      录"));
    // Two server entries, with the first selected.
    EXPECT_EQ(w.Login->cbbServers->count(), 2);
    EXPECT_EQ(w.Login->cbbServers->itemText(1), QStringLiteral("Solvane-网通登录"));
    EXPECT_EQ(w.Login->cbbServers->currentIndex(), 0);
    EXPECT_EQ(w.Login->lbLogin->layoutDirection(), Qt::RightToLeft);
    // The forgot-password link is built from the address the folder points at.
    EXPECT_TRUE(w.Login->lbFindPwd->text().contains(Pages.Url(QStringLiteral("forgot.html"))));
    EXPECT_TRUE(w.Login->btnLogin->isEnabled());
}

TEST_F(LoginWindowTest, SuccessShowsTheMemberInTheHall)
{
    TWindows& w = Open();
    SignIn(w, QStringLiteral("10001"), QStringLiteral("pass10001"));
    EXPECT_TRUE(w.Dialogs->Boxes.empty());
    // A result of 1 marks a sign-in that went through, with no box shown.
    EXPECT_EQ(w.Login->result(), 1);
    EXPECT_TRUE(w.Hall->SignedIn());
    // The hall shows the nickname with the member number in brackets.
    EXPECT_EQ(w.Hall->lbName->text(), QStringLiteral("欢乐室主(10001)"));
    EXPECT_EQ(w.Hall->lbGoldScore->text(), QStringLiteral("500000"));
    EXPECT_EQ(w.Hall->lbGiftScore->text(), QStringLiteral("20000"));
    EXPECT_EQ(w.Hall->lbLevel->text(), FromGbk(UserTitle(1, 1010, 0)));
    EXPECT_EQ(w.Quenry->CurrentAccount, QStringLiteral("10001"));
    // The account is written as the last one used.
    EXPECT_EQ(ReadLastAccount(), QStringLiteral("10001"));
    const QString config = Folder.Path(QStringLiteral("Users/10001/Config.dat"));
    EXPECT_TRUE(QFile::exists(config));
    // isp is "0" because the remember box was left unticked.
    EXPECT_EQ(TIniFile(config).ReadString("user", "isp", ""), "0");
    EXPECT_EQ(w.Quenry->MaskOffSet.ConfigFile(), config);
    // The blocking settings were loaded and written back whole.
    EXPECT_EQ(TIniFile(config).ReadSection("MaskOff").size(), 10u);
}

TEST_F(LoginWindowTest, RefusalShowsTheServersTextAndKeepsTheWindowUsable)
{
    Peer.Refusal = Utf8ToGbk("密码错误，请重新输入");
    TWindows& w = Open();
    SignIn(w, QStringLiteral("10001"), QStringLiteral("wrong"));
    ASSERT_EQ(w.Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(w.Dialogs->Boxes[0].Text, QStringLiteral("密码错误，请重新输入"));
    EXPECT_EQ(w.Dialogs->Boxes[0].Caption, QStringLiteral("登录失败"));
    EXPECT_EQ(w.Dialogs->Boxes[0].Icon, TBoxIcon::Error);
    // After a refusal the password is cleared and every control is usable again.
    EXPECT_EQ(w.Login->LoginKind(), 3);
    EXPECT_TRUE(w.Login->edtPassword->text().isEmpty());
    EXPECT_TRUE(w.Login->btnLogin->isEnabled());
    EXPECT_TRUE(w.Login->cbbUserID->isEnabled());
    EXPECT_NE(w.Login->result(), 1);
    EXPECT_FALSE(w.Hall->SignedIn());

    // Clearing the refusal lets the same window sign in on its next try.
    Peer.Refusal.clear();
    SignIn(w, QStringLiteral("10001"), QStringLiteral("pass10001"));
    EXPECT_EQ(w.Login->result(), 1);
}

TEST_F(LoginWindowTest, EmptyFieldsAreRefusedBeforeAnyConnection)
{
    TWindows& w = Open();
    // Each pair leaves the account, the password or both empty; btnLoginClick is called directly
    // instead of clicking.
    for (auto [account, password] : {std::pair{"", "x"}, std::pair{"10001", ""}, std::pair{"", ""}}) {
        w.Login->cbbUserID->setEditText(QString::fromLatin1(account));
        w.Login->edtPassword->setText(QString::fromLatin1(password));
        w.Login->btnLoginClick();
    }
    ASSERT_EQ(w.Dialogs->Boxes.size(), 3u);
    for (const auto& box : w.Dialogs->Boxes) {
        EXPECT_EQ(box.Text, QStringLiteral("帐号和密码不能为空！"));
        EXPECT_EQ(box.Caption, QStringLiteral("登录错误"));
    }
    // The short wait gives any stray connection time to reach the peer before the count is read.
    QTest::qWait(50);
    EXPECT_EQ(Peer.Connections, 0);
    EXPECT_TRUE(w.Login->btnLogin->isEnabled());
}

TEST_F(LoginWindowTest, SameAccountTwiceOnThisComputerIsRefused)
{
    TWindows& first = Open();
    SignIn(first, QStringLiteral("10001"), QStringLiteral("pass10001"));
    ASSERT_EQ(first.Login->result(), 1);

    TWindows& second = Open();
    // Both sets share the lock folder, so the second is refused with a hint box although the peer
    // would accept it.
    SignIn(second, QStringLiteral("10001"), QStringLiteral("pass10001"));
    ASSERT_EQ(second.Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(second.Dialogs->Boxes[0].Text, QStringLiteral("该用户号已经在本机上登录了！"));
    EXPECT_EQ(second.Dialogs->Boxes[0].Caption, QStringLiteral("提示"));
    EXPECT_NE(second.Login->result(), 1);
    EXPECT_FALSE(second.Hall->SignedIn());
    EXPECT_TRUE(second.Login->btnLogin->isEnabled());

    // Once the first program is gone the account is free again.
    Windows.front().reset();
    SignIn(second, QStringLiteral("10001"), QStringLiteral("pass10001"));
    EXPECT_EQ(second.Login->result(), 1);
}

TEST_F(LoginWindowTest, RememberedPasswordComesBackNextTime)
{
    {
        TWindows& w = Open();
        SignIn(w, QStringLiteral("10001"), QStringLiteral("pass10001"), true);
        ASSERT_EQ(w.Login->result(), 1);
        // Destroys this set so the next Open starts like a new program reading the saved files.
        Windows.clear();
    }
    TWindows& w = Open();
    EXPECT_EQ(w.Login->cbbUserID->currentText(), QStringLiteral("10001"));
    EXPECT_EQ(w.Login->edtPassword->text(), QStringLiteral("pass10001"));
    EXPECT_TRUE(w.Login->ckNotepwd->isChecked());
    // Auto login stays off even though the password was remembered.
    EXPECT_FALSE(w.Login->ckAutoLogin->isChecked());
    // The stored form is not the password.
    EXPECT_EQ(Folder.Read(QStringLiteral("Users/10001/Config.dat")).find("pass10001"), std::string::npos);

    // Any accepted key in the account box forgets it.
    QTest::keyClick(w.Login->cbbUserID->lineEdit(), Qt::Key_End);
    // End moves the cursor without editing the text, so the password stays.
    EXPECT_EQ(w.Login->edtPassword->text(), QStringLiteral("pass10001"));
    QTest::keyClick(w.Login->cbbUserID->lineEdit(), Qt::Key_Backspace);
    // Backspace edits the account text, which clears both the password and the tick.
    EXPECT_TRUE(w.Login->edtPassword->text().isEmpty());
    EXPECT_FALSE(w.Login->ckNotepwd->isChecked());
}

TEST_F(LoginWindowTest, KeyRulesOfTheTwoBoxes)
{
    TWindows& w = Open();
    QLineEdit* account = w.Login->cbbUserID->lineEdit();
    account->setFocus();
    // '#' and '!' are rejected, while letters, digits, space, '.', '_' and '-' are kept.
    QTest::keyClicks(account, QStringLiteral("ab#c 1.x_-Y!"));
    EXPECT_EQ(account->text(), QStringLiteral("abc 1.x_-Y"));

    account->clear();
    // Enter in an empty account box shows a box instead of connecting.
    QTest::keyClick(account, Qt::Key_Return);
    ASSERT_EQ(w.Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(w.Dialogs->Boxes[0].Text, QStringLiteral("请输入帐号或用户号！"));
    EXPECT_EQ(w.Dialogs->Boxes[0].Caption, QStringLiteral("LoginError"));

    w.Login->cbbUserID->setEditText(QStringLiteral("10001"));
    // Enter in the empty password box shows the second kind of box.
    QTest::keyClick(w.Login->edtPassword, Qt::Key_Return);
    ASSERT_EQ(w.Dialogs->Boxes.size(), 2u);
    EXPECT_EQ(w.Dialogs->Boxes[1].Text, QStringLiteral("请输入用户密码！"));

    // Enter in the account box with a password moves on to the password box
    // (and, like every accepted key there, clears it).
    w.Login->edtPassword->setText(QStringLiteral("p"));
    QTest::keyClick(account, Qt::Key_Return);
    EXPECT_TRUE(w.Login->edtPassword->text().isEmpty());
    EXPECT_EQ(Peer.Connections, 0);

    // Enter in the password box signs in.
    w.Login->edtPassword->setText(QStringLiteral("pass10001"));
    QTest::keyClick(w.Login->edtPassword, Qt::Key_Return);
    // Signing in through the Enter key also ends with result 1.
    ASSERT_TRUE(WaitFor([&] { return w.Login->result() == 1; }));
}

TEST_F(LoginWindowTest, VisitorLoginFillsInItselfAndIsMarkedGuest)
{
    // The page supplies the visitor's account in the element with id Account and the password in
    // the LogonPassword input; a Label1 element is also present.
    Pages.Pages["/register.html"] = {
        200, "text/html",
        "<html><body><span id='Label1'>old</span><span id='Account'>guest88</span>"
        "<input name='LogonPassword' value='pw88'></body></html>"};
    Peer.Reply.MemberNumber = 88;
    TWindows& w = Open();
    w.Login->btnVisitorLogin->click();
    // The remember tick and the disabled register button take effect at the click, before the
    // sign-in ends.
    EXPECT_TRUE(w.Login->ckNotepwd->isChecked());
    EXPECT_FALSE(w.Login->btnRegist->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return w.Login->result() == 1; }));
    // The registration page is requested with kind=2 and promotion=0.
    EXPECT_TRUE(Pages.Requests.contains("/register.html?kind=2&promotion=0"));
    TLoginRequestFrame request;
    ASSERT_TRUE(Peer.Last(request));
    EXPECT_EQ(request.AccountName.View(), "guest88");
    EXPECT_EQ(request.Password.View(), "pw88");
    const QString config = Folder.Path(QStringLiteral("Users/guest88/Config.dat"));
    // The account's config marks it as a guest.
    EXPECT_EQ(TIniFile(config).ReadString("user", "type", ""), "guest");
    EXPECT_EQ(ReadLastAccount(), QStringLiteral("guest88"));
    Windows.clear();

    // Next start: named by lastlogin.dat but not listed.
    TWindows& next = Open();
    // lastlogin.dat names guest88, but visitors are left out of the account list, so the box has
    // no entries.
    EXPECT_EQ(next.Login->cbbUserID->count(), 0);
}

TEST_F(LoginWindowTest, RegistrationWindowOpensThePageModally)
{
    TWindows& w = Open();
    // The modal hook accepts only the registration window, chosen by title; Modals records every
    // modal title shown.
    w.Dialogs->OnModal = [](QDialog* d) { return d->windowTitle() == QStringLiteral("用户注册") ? 1 : 0; };
    w.Login->btnRegist->click();
    EXPECT_EQ(w.Dialogs->Modals, std::vector<QString>{QStringLiteral("用户注册")});
    // Opening the registration window leaves the login kind at 0.
    EXPECT_EQ(w.Login->LoginKind(), 0);
}

TEST_F(LoginWindowTest, OtherVersionAsksAndEndsTheProgram)
{
    Peer.RequiredVersion = PackVersion(9, 0, 0, 0);
    TWindows& w = Open();
    w.Hall->show();
    // The queued Yes answers the update question; the update window that follows is closed with 0.
    w.Dialogs->Answers.push_back(BoxYes);
    w.Dialogs->OnModal = [](QDialog*) { return 0; };
    SignIn(w, QStringLiteral("10001"), QStringLiteral("pass10001"));
    ASSERT_EQ(w.Dialogs->Boxes.size(), 1u);
    EXPECT_EQ(w.Dialogs->Boxes[0].Text, QStringLiteral("您的软件需要更新才能够正常登录，请选择“是”"));
    EXPECT_EQ(w.Dialogs->Boxes[0].Buttons, TBoxButtons::YesNo);
    EXPECT_EQ(w.Dialogs->Boxes[0].Icon, TBoxIcon::Information);
    // Result 2 marks the update path, and the hall that was shown is hidden.
    EXPECT_EQ(w.Login->result(), 2);
    EXPECT_EQ(w.Dialogs->Modals, std::vector<QString>{QStringLiteral("软件更新")});
    EXPECT_FALSE(w.Hall->isVisible());
}

TEST_F(LoginWindowTest, WebBannerReplacesThePictureOnlyWhenItQualifies)
{
    // This banner page qualifies because it has an element with id 'successed'.
    Pages.Pages["/banner.html"] = {200, "text/html", "<html><body><div id='successed'>news</div></body></html>"};
    TWindows& w = Open();
    ASSERT_TRUE(WaitFor([&] { return w.Login->wbLoginBar->isVisible(); }));
    EXPECT_FALSE(w.Login->imgLoginbar->isVisible());
    // The banner takes the picture's place across the top, 412 by 65.
    EXPECT_EQ(w.Login->wbLoginBar->geometry(), QRect(0, 0, 412, 65));

    Pages.Pages["/banner.html"] = {200, "text/html", "<html><body>plain</body></html>"};
    TWindows& plain = Open();
    // Waits for the second window's banner request and the end of its load, then 300 ms more so a
    // late switch would still show.
    ASSERT_TRUE(WaitFor([&] { return Pages.Count("/banner.html") == 2 && !plain.Login->wbLoginBar->page()->isLoading(); }));
    QTest::qWait(300);
    EXPECT_FALSE(plain.Login->wbLoginBar->isVisible());
    EXPECT_TRUE(plain.Login->imgLoginbar->isVisible());
}

}  // namespace
