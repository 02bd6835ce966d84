// The sign-in exchange against a login server on loopback, through the real
// transport library.
#include "tests/client/app/ShellTestSupport.h"

#include <QCryptographicHash>
#include <QSignalSpy>

#include "client/hall/LoginExchange.h"
#include "shared/APIUtils.h"
#include "shared/GbkText.h"

namespace {

// Each test starts with an empty temporary program folder and an exchange whose transport is
// loaded; the test then writes a server list, calls Watch, runs SignIn and reads the outcome from
// the fields below.
class LoginExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Exchange = std::make_unique<TLoginExchange>(BinFolder());
        // An ASSERT in SetUp ends the test before its body runs, so no test goes on with an
        // exchange that cannot send.
        ASSERT_TRUE(Exchange->LoadTransport());
        // 3000 ms bounds the wait on a peer that never answers; the silent-peer test lowers it to
        // 300.
        Exchange->SetAnswerTimeout(3000);
    }

    // Runs one sign-in and waits for its outcome.
    void SignIn(const QString& account, const QString& password)
    {
        // The outcome fields are reset for each attempt so repeated sign-ins in one test only see
        // their own signals; Reply is not reset and keeps the last accepted frame.
        Failed.clear();
        Accepted = false;
        Update = false;
        Exchange->StartLogin(account, password);
        // An ASSERT inside a helper only leaves the helper, so the calling test goes on and fails
        // at its own checks.
        ASSERT_TRUE(WaitFor([&] { return !Exchange->LoginPending(); }));
    }

    // Declared before Exchange, so the folder is removed only after the exchange has been
    // destroyed.
    TTempProgramFolder Folder;
    std::unique_ptr<TLoginExchange> Exchange;
    QStringList Failed;
    bool Accepted = false;
    bool Update = false;
    TLoginReplyFrame Reply{};

    // Each test calls this once, before its first sign-in; the lambdas capture this and copy each
    // signal's arguments into the fields.
    void Watch()
    {
        QObject::connect(Exchange.get(), &TLoginExchange::LoginFailed, [this](const QString& t) { Failed << t; });
        QObject::connect(Exchange.get(), &TLoginExchange::UpdateRequired, [this] { Update = true; });
        QObject::connect(Exchange.get(), &TLoginExchange::LoginAccepted, [this](const TLoginReplyFrame& r) {
            Accepted = true;
            Reply = r;
        });
    }
};

TEST_F(LoginExchangeTest, SignsInByNumberWithVersionQueryFirst)
{
    TLoginPeer peer;
    peer.Reply.MemberNumber = 12345;
    peer.Reply.Nickname.Assign(Utf8ToGbk("小蓝"));
    peer.Reply.Coins = 500;
    WriteServerList(Folder, {"127.0.0.1"}, peer.Port());
    Watch();
    // Other tests skip this call and still reach their peer, so the exchange reads the file itself
    // when its list is empty.
    ASSERT_TRUE(Exchange->ReadServerList());
    SignIn(QStringLiteral("12345"), QStringLiteral("pass 1"));

    ASSERT_TRUE(Accepted) << Failed.join(',').toStdString();
    EXPECT_EQ(Reply.MemberNumber, 12345u);
    EXPECT_EQ(FromGbk(Reply.Nickname.View()), QStringLiteral("小蓝"));
    // Exactly two frames arrive: the version query first, then the login request.
    ASSERT_EQ(peer.Received.size(), 2u);
    TVersionQueryFrame query;
    ASSERT_TRUE(ReadLoginFrame(peer.Received[0].data(), peer.Received[0].size(), query));
    // The query names the server it was sent to, here loopback and the peer's listening port.
    EXPECT_EQ(IpToText(query.ServerIp), "127.0.0.1");
    EXPECT_EQ(query.ServerPort, peer.Port());
    EXPECT_EQ(query.MemberNumber, 12345u);
    TLoginRequestFrame request;
    ASSERT_TRUE(ReadLoginFrame(peer.Received[1].data(), peer.Received[1].size(), request));
    // Kind 0 signs in by number, so the name field stays empty.
    EXPECT_EQ(request.Kind, 0);
    EXPECT_EQ(request.MemberNumber, 12345u);
    EXPECT_EQ(request.AccountName.View(), "");
    EXPECT_EQ(request.Password.View(), "pass 1");
    // The digest is the lower-case hexadecimal MD5 of the password bytes, sent alongside the plain
    // text.
    EXPECT_EQ(request.PasswordDigest.View(),
              QCryptographicHash::hash("pass 1", QCryptographicHash::Md5).toHex().toStdString());
    EXPECT_EQ(request.MacAddress.View(), GetMacAddress());
}

// Which accounts sign in by name, and what the version query carries then.
TEST_F(LoginExchangeTest, AccountTextChoosesNumberOrName)
{
    // Trimmed all-digit text signs in by number; anything else, including "-1" and 99999999999,
    // which is above the 32-bit maximum of 4294967295, signs in by name with number 0 in both
    // frames, and the 40-character name is cut to its first 31 characters.
    struct TCase {
        QString Account;
        uint16_t Kind;
        uint32_t Number;
        std::string Name;
        uint32_t QueryNumber;
    } cases[] = {
        {QStringLiteral("12345"), 0, 12345, "", 12345},
        {QStringLiteral("  77 "), 0, 77, "", 77},
        {QStringLiteral("abc"), 1, 0, "abc", 0},
        {QStringLiteral("-1"), 1, 0, "-1", 0},
        {QStringLiteral("99999999999"), 1, 0, "99999999999", 0},
        {QStringLiteral("name_with_a_very_long_text_of_40_chars__"), 1, 0, "name_with_a_very_long_text_of_4", 0},
    };
    TLoginPeer peer;
    // Every login is refused, so each case ends quickly while both frames still reach the peer.
    peer.Refusal = "no";
    WriteServerList(Folder, {"127.0.0.1"}, peer.Port());
    Watch();
    for (const TCase& c : cases) {
        // Cleared per case so Last finds this case's frames rather than an earlier one's.
        peer.Received.clear();
        SignIn(c.Account, QStringLiteral("x"));
        TVersionQueryFrame query;
        TLoginRequestFrame request;
        ASSERT_TRUE(peer.Last(query)) << c.Account.toStdString();
        ASSERT_TRUE(peer.Last(request)) << c.Account.toStdString();
        EXPECT_EQ(query.MemberNumber, c.QueryNumber) << c.Account.toStdString();
        EXPECT_EQ(request.Kind, c.Kind) << c.Account.toStdString();
        EXPECT_EQ(request.MemberNumber, c.Number) << c.Account.toStdString();
        EXPECT_EQ(request.AccountName.View(), c.Name) << c.Account.toStdString();
    }
}

TEST_F(LoginExchangeTest, RefusalCarriesTheServersText)
{
    TLoginPeer peer;
    peer.Refusal = Utf8ToGbk("密码错误");
    WriteServerList(Folder, {"127.0.0.1"}, peer.Port());
    Watch();
    SignIn(QStringLiteral("10001"), QStringLiteral("wrong"));
    EXPECT_FALSE(Accepted);
    // The GBK text from the server arrives decoded, as the only entry in Failed.
    EXPECT_EQ(Failed, QStringList{QStringLiteral("密码错误")});
}

// A and B refuse the connection; C answers. Failed servers stay out of the
// list, so the next attempt goes straight to C.
TEST_F(LoginExchangeTest, FailsOverToTheNextServerAndKeepsTheOneThatAnswered)
{
    TLoginPeer peer;
    peer.Refusal = "bad password";
    WriteServerList(Folder, {"127.0.0.2", "127.0.0.3", "127.0.0.1"}, peer.Port());
    Watch();
    ASSERT_TRUE(Exchange->ReadServerList());
    ASSERT_EQ(Exchange->ServerList().size(), 3u);
    SignIn(QStringLiteral("10001"), QStringLiteral("p"));
    EXPECT_EQ(Failed, QStringList{QStringLiteral("bad password")});
    // One connection means the peer was reached once, after the two refused addresses.
    EXPECT_EQ(peer.Connections, 1);
    // A refused login still counts as an answer, so the server that answered stays and the two
    // unreachable ones are dropped.
    EXPECT_EQ(Exchange->ServerList(), std::vector<std::string>{"127.0.0.1"});

    SignIn(QStringLiteral("10001"), QStringLiteral("p"));
    // The second attempt goes straight to the remaining server; SignIn cleared Failed, so the one
    // text is this attempt's.
    EXPECT_EQ(peer.Connections, 2);
    EXPECT_EQ(Failed, QStringList{QStringLiteral("bad password")});
}

TEST_F(LoginExchangeTest, ReportsMissingAndUnreachableServers)
{
    Watch();
    // No list file at all.
    SignIn(QStringLiteral("10001"), QStringLiteral("p"));
    EXPECT_EQ(Failed, QStringList{QStringLiteral("无法获取到登录服务器IP，请检查网络状况！")});

    // Every server refuses; the list then reads the file again next time.
    TLoginPeer peer;
    WriteServerList(Folder, {"127.0.0.2", "127.0.0.3"}, peer.Port());
    SignIn(QStringLiteral("10001"), QStringLiteral("p"));
    // Unreachable servers give the same timeout text as a hang-up or silence below, and leave the
    // list empty.
    EXPECT_EQ(Failed, QStringList{QStringLiteral("与服务器连接超时！请检查网络状况！")});
    EXPECT_TRUE(Exchange->ServerList().empty());
    WriteServerList(Folder, {"127.0.0.1"}, peer.Port());
    // The peer was listening all along but unlisted; once the file names it, the empty list is
    // filled from the file again.
    SignIn(QStringLiteral("10001"), QStringLiteral("p"));
    EXPECT_TRUE(Accepted);
}

TEST_F(LoginExchangeTest, ServerThatHangsUpOrNeverAnswersFailsTheSignIn)
{
    TLoginPeer peer;
    WriteServerList(Folder, {"127.0.0.1"}, peer.Port());
    Watch();
    // The peer closes the connection; the failure text matches the unreachable case.
    peer.HangUp = true;
    SignIn(QStringLiteral("10001"), QStringLiteral("p"));
    EXPECT_EQ(Failed, QStringList{QStringLiteral("与服务器连接超时！请检查网络状况！")});

    peer.HangUp = false;
    peer.Silent = true;
    // The silent peer never answers, so only the timeout ends the attempt; 300 ms keeps the wait
    // short.
    Exchange->SetAnswerTimeout(300);
    SignIn(QStringLiteral("10001"), QStringLiteral("p"));
    EXPECT_EQ(Failed, QStringList{QStringLiteral("与服务器连接超时！请检查网络状况！")});
}

TEST_F(LoginExchangeTest, ALoginConnectionClosedAfterTheSignInIsReportedOnceAndTheNextSignInConnectsAfresh)
{
    // Held by pointer so the server can be destroyed in the middle of the test; its port is kept
    // so a new peer can listen there.
    auto peer = std::make_unique<TLoginPeer>();
    const uint16_t port = peer->Port();
    WriteServerList(Folder, {"127.0.0.1"}, port);
    Watch();
    int lost = 0;
    QObject::connect(Exchange.get(), &TLoginExchange::ConnectionLost, [&] { ++lost; });
    SignIn(QStringLiteral("10001"), QStringLiteral("p"));
    ASSERT_TRUE(Accepted);
    EXPECT_TRUE(Exchange->SignedInConnection());

    // The server goes away with its connections.
    peer.reset();
    // Destroying the peer closes the signed-in connection, which the exchange reports as
    // ConnectionLost.
    ASSERT_TRUE(WaitFor([&] { return lost == 1; }));
    EXPECT_FALSE(Exchange->SignedInConnection());
    // Losing a signed-in connection is not reported as a login failure.
    EXPECT_TRUE(Failed.isEmpty());
    // The extra wait gives a duplicate report time to arrive before the count is checked again.
    QTest::qWait(100);
    EXPECT_EQ(lost, 1);

    // Back on the same port: the next sign-in connects again and works.
    TLoginPeer back(port);
    SignIn(QStringLiteral("10001"), QStringLiteral("p"));
    EXPECT_TRUE(Accepted) << Failed.join(',').toStdString();
    EXPECT_EQ(back.Connections, 1);
}

TEST_F(LoginExchangeTest, OtherVersionAsksForTheUpdateAndSendsNoLogin)
{
    TLoginPeer peer;
    // A required version other than the program's own takes the update path.
    peer.RequiredVersion = PackVersion(9, 9, 9, 9);
    WriteServerList(Folder, {"127.0.0.1"}, peer.Port());
    Watch();
    SignIn(QStringLiteral("10001"), QStringLiteral("p"));
    EXPECT_TRUE(Update);
    EXPECT_FALSE(Accepted);
    EXPECT_TRUE(Failed.isEmpty());
    TLoginRequestFrame request;
    // No login request frame reaches the peer once the version differs.
    EXPECT_FALSE(peer.Last(request));
}

TEST(LoginVersion, ParsesFourNumbersOrLogsTheText)
{
    EXPECT_EQ(TLoginExchange::ParseVersionNumber("1.2.3.4"), 0x01020304u);
    EXPECT_EQ(TLoginExchange::ParseVersionNumber("2.0.10.255"), PackVersion(2, 0, 10, 255));
    EXPECT_EQ(TLoginExchange::ParseVersionNumber("1.2.3"), 0u);
    EXPECT_EQ(TLoginExchange::ParseVersionNumber("1.2.x.4"), 0u);
    // The program's own number packs the four build version macros the same way.
    EXPECT_EQ(TLoginExchange::OwnVersionNumber(),
              PackVersion(SOLVANE_VERSION_MAJOR, SOLVANE_VERSION_MINOR, SOLVANE_VERSION_PATCH, SOLVANE_VERSION_TWEAK));
}

}  // namespace
