// The personal bank window against a real devserver (and a silent peer):
// balances, refusals, a connection that ends, and presses that come twice.
#include "tests/client/app/ShellTestSupport.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "client/bank/BankFrames.h"
#include "client/bank/ExchangeMoneyForm.h"
#include "client/bank/PersonBankForm.h"
#include "client/chat/ChatViewFrame.h"
#include "client/chat/HtmlChatView.h"
#include "client/hall/HallForm.h"
#include "client/hall/LoginExchange.h"
#include "client/hall/LoginForm.h"
#include "client/context/Quenry.h"
#include "client/room/RoomForm.h"
#include "shared/GbkText.h"
#include "tests/client/app/DevServerFixture.h"
#include "tests/client/room/RoomTestSupport.h"

namespace {

// Status texts are compared exactly against the window's label.
const QString Done = QStringLiteral("您请求的操作已经成功完成！");
const QString WrongPassword = QStringLiteral("密码错误，请重新输入！");
const QString Lost = QStringLiteral("与服务器的连接已断开！再次操作时将重新连接。");
const QString TimedOut = QStringLiteral("与服务器连接超时！请检查网络状况！");
const QString BadAmount = QStringLiteral("您输入的金币数量不正确，请重新输入！");

class BankWindowTest : public ::testing::Test {
protected:
    // Refresh sends the first query as soon as the window is shown, using whatever the password
    // field holds.
    std::unique_ptr<TfrmPersonBank> Open(uint16_t port, uint32_t userId = 10001)
    {
        auto bank = std::make_unique<TfrmPersonBank>(nullptr, userId, QStringLiteral("127.0.0.1"), port, BinFolder());
        bank->show();
        bank->Refresh();
        return bank;
    }
    // Signs in with the password typed, as the member does after the first refusal.
    static bool SignIn(TfrmPersonBank& bank, const QString& password)
    {
        // The first query is refused before anything is typed. Waiting for that refusal keeps the
        // typed password from racing the first answer.
        if (!WaitFor([&] { return bank.lbStatus->text() == WrongPassword; })) return false;
        bank.edtPassword->setText(password);
        bank.Refresh();
        // Returns false if either wait times out, so callers assert on it.
        return WaitFor([&] { return bank.lbStatus->text() == Done && bank.btnConfirm->isEnabled(); });
    }
    static bool Request(TfrmPersonBank& bank, int operation, const QString& amount)
    {
        // Operation 0 deposits and 1 withdraws, as the button texts and figures below show.
        bank.cbOperation->setCurrentIndex(operation);
        bank.edtAmount->setText(amount);
        QTest::mouseClick(bank.btnConfirm, Qt::LeftButton);
        // True once the answer is in, whether the server accepted or refused, so callers check the
        // status text themselves.
        return WaitFor([&] { return !bank.Busy() && bank.btnConfirm->isEnabled(); });
    }
    static std::pair<int, int> Figures(const TfrmPersonBank& bank)
    {
        // Label texts that are not numbers read as 0.
        return {bank.lbCarried->text().toInt(), bank.lbBank->text().toInt()};
    }
};

TEST_F(BankWindowTest, DepositAndWithdrawMoveCoinsAndOutliveARestart)
{
    TDevServer server;
    ASSERT_TRUE(server.Running()) << server.Output().toStdString();
    auto bank = Open(server.LoginPort);
    EXPECT_EQ(bank->btnConfirm->text(), QStringLiteral("确认存入"));
    // The first query carries what the member typed so far: nothing.
    ASSERT_TRUE(SignIn(*bank, QStringLiteral("pass10001")));
    EXPECT_EQ(Figures(*bank), std::make_pair(500000, 100000));

    // 20000 deposited moves 500000/100000 to 480000/120000, and the 5000 withdrawn then gives
    // 485000/115000.
    ASSERT_TRUE(Request(*bank, 0, QStringLiteral("20000")));
    EXPECT_EQ(bank->lbStatus->text(), Done);
    EXPECT_EQ(Figures(*bank), std::make_pair(480000, 120000));
    ASSERT_TRUE(Request(*bank, 1, QStringLiteral("5000")));
    EXPECT_EQ(bank->btnConfirm->text(), QStringLiteral("确定取出"));
    EXPECT_EQ(Figures(*bank), std::make_pair(485000, 115000));

    // More than the bank holds: devserver's text, figures kept.
    ASSERT_TRUE(Request(*bank, 1, QStringLiteral("999999")));
    EXPECT_EQ(bank->lbStatus->text(), QStringLiteral("您的银行金币不足！"));
    // The window is closed before the server stops, so the restart is checked with a new window.
    bank.reset();

    server.Stop();
    ASSERT_TRUE(server.Start()) << server.Output().toStdString();
    auto again = Open(server.LoginPort);
    ASSERT_TRUE(SignIn(*again, QStringLiteral("pass10001")));
    EXPECT_EQ(Figures(*again), std::make_pair(485000, 115000));

    // A fresh sign-in carries the same coins.
    TLoginExchange login(BinFolder());
    ASSERT_TRUE(login.LoadTransport());
    login.SetServerList({"127.0.0.1"}, server.LoginPort);
    int32_t coins = -1;
    QObject::connect(&login, &TLoginExchange::LoginAccepted, [&](const TLoginReplyFrame& r) { coins = r.Coins; });
    login.StartLogin(QStringLiteral("10001"), QStringLiteral("pass10001"));
    ASSERT_TRUE(WaitFor([&] { return coins >= 0; }));
    // The sign-in reply's coins equal the carried figure after the bank moves: 485000.
    EXPECT_EQ(coins, 485000);

    // The digest typed into the window reaches no log of the program folder.
    const QByteArray digest = QByteArray::fromStdString(BankPasswordDigest(QStringLiteral("pass10001")));
    // Every file in the Log folder is searched for the digest's bytes.
    QDirIterator logs(BinFolder() + QStringLiteral("Log"), QDir::Files);
    while (logs.hasNext()) {
        QFile log(logs.next());
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_FALSE(log.readAll().contains(digest)) << log.fileName().toStdString();
    }
}

TEST_F(BankWindowTest, RefusalsAndBadAmountsSendNothing)
{
    TDevServer server;
    ASSERT_TRUE(server.Running()) << server.Output().toStdString();
    auto bank = Open(server.LoginPort, 10002);
    ASSERT_TRUE(WaitFor([&] { return bank->lbStatus->text() == WrongPassword; }));
    // The amount edit is enabled even while the password is refused.
    EXPECT_TRUE(bank->edtAmount->isEnabled());
    EXPECT_EQ(Figures(*bank), std::make_pair(0, 0));

    // A wrong password on a paid request: devserver's text as it comes.
    bank->edtPassword->setText(QStringLiteral("pass10001"));
    ASSERT_TRUE(Request(*bank, 0, QStringLiteral("100")));
    EXPECT_EQ(bank->lbStatus->text(), WrongPassword);

    bank->edtPassword->setText(QStringLiteral("pass10002"));
    bank->Refresh();
    ASSERT_TRUE(WaitFor([&] { return bank->lbStatus->text() == Done && bank->btnConfirm->isEnabled(); }));
    const auto before = Figures(*bank);
    // Each amount is rejected locally: the status shows the error, the field is cleared, and no
    // request is left pending. The unchanged figures after the next refresh confirm nothing
    // reached the server.
    for (const char* amount : {"0", "-5", "abc", "", "99999999999"}) {
        SCOPED_TRACE(amount);
        bank->edtAmount->setText(QString::fromUtf8(amount));
        QTest::mouseClick(bank->btnConfirm, Qt::LeftButton);
        EXPECT_EQ(bank->lbStatus->text(), BadAmount);
        EXPECT_TRUE(bank->edtAmount->text().isEmpty());
        EXPECT_FALSE(bank->Busy());
    }
    bank->Refresh();
    ASSERT_TRUE(WaitFor([&] { return bank->lbStatus->text() == Done; }));
    EXPECT_EQ(Figures(*bank), before);
}

TEST_F(BankWindowTest, ADoublePressMovesCoinsOnce)
{
    TDevServer server;
    ASSERT_TRUE(server.Running()) << server.Output().toStdString();
    auto bank = Open(server.LoginPort);
    ASSERT_TRUE(SignIn(*bank, QStringLiteral("pass10001")));
    bank->edtAmount->setText(QStringLiteral("1000"));
    QTest::mouseClick(bank->btnConfirm, Qt::LeftButton);
    // The button is disabled by the first press, so the later clicks and the double click have
    // nothing to act on.
    EXPECT_FALSE(bank->btnConfirm->isEnabled()) << "disabled until the bank answers";
    QTest::mouseClick(bank->btnConfirm, Qt::LeftButton);
    QTest::mouseDClick(bank->btnConfirm, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return bank->btnConfirm->isEnabled(); }));
    // 1000 moved once: 500000/100000 becomes 499000/101000. The refresh confirms the server
    // agrees.
    EXPECT_EQ(Figures(*bank), std::make_pair(499000, 101000));
    bank->Refresh();
    ASSERT_TRUE(WaitFor([&] { return bank->lbStatus->text() == Done; }));
    EXPECT_EQ(Figures(*bank), std::make_pair(499000, 101000));
}

TEST_F(BankWindowTest, ALostConnectionShowsAndTheNextActionReconnects)
{
    TDevServer server;
    ASSERT_TRUE(server.Running()) << server.Output().toStdString();
    auto bank = Open(server.LoginPort);
    ASSERT_TRUE(SignIn(*bank, QStringLiteral("pass10001")));

    // The server ends the connection (as devserver does after 150 s idle).
    server.Stop();
    ASSERT_TRUE(WaitFor([&] { return bank->lbStatus->text() == Lost; }));
    EXPECT_FALSE(bank->btnConfirm->isEnabled());
    // Lost() stays set until the next action reconnects.
    EXPECT_TRUE(bank->Lost());

    // An action while the server is still away fails to connect; the next one tries again.
    QTest::keyClicks(bank->edtAmount, QStringLiteral("3"));
    ASSERT_TRUE(WaitFor([&] { return bank->lbStatus->text() == TimedOut; }));
    EXPECT_FALSE(bank->btnConfirm->isEnabled());

    ASSERT_TRUE(server.Start()) << server.Output().toStdString();
    // After the restart, the next keystrokes reconnect and query again with the password still in
    // the field; the typed amount is kept as "300".
    QTest::keyClicks(bank->edtAmount, QStringLiteral("00"));
    ASSERT_TRUE(WaitFor([&] { return bank->lbStatus->text() == Done && bank->btnConfirm->isEnabled(); }));
    EXPECT_EQ(bank->edtAmount->text(), QStringLiteral("300"));
    EXPECT_EQ(Figures(*bank), std::make_pair(500000, 100000));
    ASSERT_TRUE(Request(*bank, 0, bank->edtAmount->text()));
    // Depositing 300 gives 499700/100300.
    EXPECT_EQ(Figures(*bank), std::make_pair(499700, 100300));
}

TEST_F(BankWindowTest, NoServerOrNoAnswerLeavesNothingToPress)
{
    // Nothing listens: the time-out text, and the edits stay disabled.
    uint16_t closedPort = 0;
    {
        // A peer is opened and destroyed only to obtain a port that nothing listens on.
        TLoginPeer probe;
        closedPort = probe.Port();
    }
    auto none = Open(closedPort);
    ASSERT_TRUE(WaitFor([&] { return none->lbStatus->text() == TimedOut; }));
    EXPECT_FALSE(none->edtAmount->isEnabled());
    EXPECT_FALSE(none->edtPassword->isEnabled());
    EXPECT_FALSE(none->btnConfirm->isEnabled());

    // A server that takes the request and never answers counts as lost.
    TLoginPeer silent;
    silent.Silent = true;
    auto bank = Open(silent.Port());
    // Shortens the answer wait to 200, so a request that is taken but never answered turns into
    // the lost status quickly.
    bank->SetAnswerTimeout(200);
    ASSERT_TRUE(WaitFor([&] { return !silent.Received.empty(); }));
    EXPECT_FALSE(bank->btnConfirm->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return bank->lbStatus->text() == Lost; }));
    EXPECT_FALSE(bank->btnConfirm->isEnabled());
    TBankRequestFrame query;
    // The one request received is the opening query for the default user 10001.
    ASSERT_TRUE(silent.Last(query));
    EXPECT_EQ(query.Operation, static_cast<uint16_t>(TBankOperation::Query));
    EXPECT_EQ(query.UserId, 10001u);
}

// The hall's "银行": a window of its own on the first login server, whose
// carried coins the hall shows too.
TEST(HallBank, OpensOnTheLoginServerAndFreesItselfWhenClosed)
{
    TDevServer server;
    ASSERT_TRUE(server.Running()) << server.Output().toStdString();
    TgQuenry quenry;
    quenry.SetDialogs(std::make_unique<TScriptedDialogs>());
    QTemporaryDir locks;
    TfrmHall hall(quenry, BinFolder(), locks.path());
    TfrmLogin login(quenry, hall);
    hall.SetLoginWindow(&login);
    // A login reply is built by hand so the hall enables its bank button; the VIP level given is
    // 1010.
    auto reply = NewLoginFrame<TLoginReplyFrame>();
    reply.MemberNumber = 10001;
    reply.Coins = 500000;
    reply.Role = 1;
    reply.VipLevel = 1010;
    reply.RoomServers[0].Assign("127.0.0.1,0");
    hall.ApplyLoginReply(reply);
    // The bank window connects to the first server in this list, the devserver's login port.
    hall.Exchange().SetServerList({"127.0.0.1"}, server.LoginPort);

    ASSERT_TRUE(hall.btnPersonBank->isEnabled());
    QTest::mouseClick(hall.btnPersonBank, Qt::LeftButton);
    // A QPointer turns null once the window deletes itself, which the close check at the end
    // relies on.
    QPointer<TfrmPersonBank> bank = hall.findChild<TfrmPersonBank*>();
    ASSERT_TRUE(bank);
    EXPECT_TRUE(bank->isVisible());
    EXPECT_EQ(bank->windowTitle(), QStringLiteral("个人银行"));
    ASSERT_TRUE(WaitFor([&] { return bank->lbStatus->text() == WrongPassword; })) << bank->lbStatus->text().toStdString();
    bank->edtPassword->setText(QStringLiteral("pass10001"));
    bank->Refresh();
    ASSERT_TRUE(WaitFor([&] { return bank->lbStatus->text() == Done && bank->btnConfirm->isEnabled(); }));
    bank->edtAmount->setText(QStringLiteral("1000"));
    QTest::mouseClick(bank->btnConfirm, Qt::LeftButton);
    // The hall's gold label follows the bank's carried figure: 500000−1000.
    ASSERT_TRUE(WaitFor([&] { return hall.lbGoldScore->text() == QStringLiteral("499000"); }));

    QTest::mouseClick(bank->btnCancel, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return bank.isNull(); }));
}

// ---------------------------------------------------------------- points exchange

TEST(ExchangeEndToEnd, PointsBecomeCoinsAtDevserversRate)
{
    TDevServer server;
    ASSERT_TRUE(server.Running()) << server.Output().toStdString();
    TgQuenry quenry;
    auto owned = std::make_unique<TScriptedDialogs>();
    TScriptedDialogs& dialogs = *owned;
    quenry.SetDialogs(std::move(owned));
    QWidget hall;
    TRecordingHost host;
    auto open = [&](uint32_t id) {
        auto* room = new TfrmRoom(&hall, quenry, host);
        room->frameChatView->OnAlert = [] {};
        room->AddRoomServer(0x0100007F, 0);
        // The room password is the hex MD5 of "pass" followed by the member number.
        room->Enter(1001, id, false, server.RoomPort,
                    QCryptographicHash::hash(QByteArray("pass") + QByteArray::number(id), QCryptographicHash::Md5)
                        .toHex()
                        .toStdString(),
                    "");
        return room;
    };
    // Types the number into the exchange window and presses "确定".
    QString typed;
    QString shownPoints;
    // Stands in for the member: it reads the points shown, types the number, presses OK, and
    // returns the dialog's result.
    dialogs.OnModal = [&](QDialog* dialog) {
        auto* exchange = static_cast<TfrmExchangeMoney*>(dialog);
        shownPoints = exchange->lbPoints->text();
        exchange->edtPoints->setText(typed);
        QTest::mouseClick(exchange->btnOk, Qt::LeftButton);
        return dialog->result();
    };

    std::unique_ptr<TfrmRoom> vip(open(10002));  // VIP level 1030, 50,000 points, 2,000,000 coins
    ASSERT_TRUE(WaitUntil([&] { return vip->Entered(); }, 30000)) << server.Output().toStdString();
    const TSessionRecord before = *vip->Self();
    ASSERT_EQ(before.Points, 50000);

    typed = QStringLiteral("999");
    // 999 fails the local check, so one box is shown and nothing is sent.
    vip->OpenExchange();
    EXPECT_EQ(shownPoints, QStringLiteral("50000"));
    ASSERT_EQ(dialogs.Boxes.size(), 1u);
    EXPECT_EQ(dialogs.Boxes[0].Text, QStringLiteral("积分大于1000才能兑换！"));

    typed = QStringLiteral("1000");
    vip->OpenExchange();
    // 1000 points become 800 coins at devserver's rate, and no further box appears.
    ASSERT_TRUE(WaitUntil([&] { return vip->Self()->Points == 49000; })) << server.Output().toStdString();
    EXPECT_EQ(vip->Self()->Coins, before.Coins + 800);
    EXPECT_EQ(dialogs.Boxes.size(), 1u);

    // Below VIP level 1010 the window does not open; the private pane says why.
    std::unique_ptr<TfrmRoom> plain(open(10005));  // VIP level 100
    ASSERT_TRUE(WaitUntil([&] { return plain->Entered(); }, 30000));
    // The number of modal dialogs is recorded before the call, so it can show that no exchange
    // window opened.
    const std::size_t modals = dialogs.Modals.size();
    plain->OpenExchange();
    EXPECT_EQ(dialogs.Modals.size(), modals);
    ASSERT_TRUE(WaitUntil([&] {
        // The private pane holds GBK bytes, so the expected text is converted before searching.
        for (const std::string& line : Lines(*plain->frameChatView->hcvPrivate()))
            if (line.find(Utf8ToGbk("注册用户暂时无法使用此功能，请升级成VIP用户！")) != std::string::npos) return true;
        return false;
    }));
}

}  // namespace
