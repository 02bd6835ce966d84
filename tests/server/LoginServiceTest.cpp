// The login port seen from a test client: the version and login exchange and
// the personal bank, read at their byte offsets.
#include "server/DevStore.h"
#include "server/MemberVerifier.h"
#include "server/PasswordHash.h"
#include "server/ServerTexts.h"
#include "protocol/LoginFrames.h"
#include "tests/server/QtTestApp.h"
#include "tests/server/ServerFixture.h"

#include <gtest/gtest.h>

namespace {

// These are the login port's reply codes, written out.
constexpr uint32_t VersionReply = 4375;
constexpr uint32_t LoginReply = 4387;
constexpr uint32_t BankReply = 4524;

class LoginServiceTest : public TServerFixture {
protected:
    void SetUp() override
    {
        TServerFixture::SetUp();
        // Every test starts already connected to the login port.
        ASSERT_TRUE(Client.Connect(LoginPort()));
    }
    // Sends the request with fixed client values and waits for the login reply. If no reply comes,
    // it records a failure and returns an empty frame.
    TBytes Login(TLoginKind kind, uint32_t number, std::string_view name, std::string_view digest)
    {
        Client.Send(BuildLoginRequest(kind, number, name, 1234, digest, "secret", "00-11-22-33-44-55"));
        std::optional<TBytes> reply = Client.WaitFor(LoginReply);
        EXPECT_TRUE(reply);
        return reply.value_or(TBytes{});
    }
    // Works like Login but for the bank request and its reply code.
    TBytes Bank(uint32_t id, std::string_view digest, TBankOperation op, int32_t amount)
    {
        Client.Send(BuildBankRequest(id, digest, op, amount));
        std::optional<TBytes> reply = Client.WaitFor(BankReply);
        EXPECT_TRUE(reply);
        return reply.value_or(TBytes{});
    }

    TFrameClient Client;
};

TEST_F(LoginServiceTest, VersionReplyCarriesTheRequiredVersion)
{
    // The reply is 30 bytes: the magic at 0 and the required client version at 26.
    Client.Send(BuildVersionQuery(MakeIp4(127, 0, 0, 1), LoginPort(), 10001));
    std::optional<TBytes> reply = Client.WaitFor(VersionReply);
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->size(), 30u);
    EXPECT_EQ(At<uint32_t>(*reply, 0), 5049u);
    EXPECT_EQ(At<uint32_t>(*reply, 26), (1u << 24) | 1u) << "1.0.0.1";
}

TEST_F(LoginServiceTest, LoginReplyCarriesTheMemberAndTheRoomServer)
{
    const TBytes reply = Login(TLoginKind::ByNumber, 10007, "", DemoDigest(10007));
    // A successful reply is 648 bytes: member id at 20, an empty error text at 24, nickname at
    // 176, and the member figures from 208 on.
    ASSERT_EQ(reply.size(), 648u);
    EXPECT_EQ(At<uint32_t>(reply, 4), LoginReply);
    EXPECT_EQ(At<uint32_t>(reply, 20), 10007u);
    EXPECT_EQ(reply[24], 0) << "no error text";
    EXPECT_EQ(ShortText(reply, 176), Gbk("超级大亨"));
    EXPECT_EQ(At<int16_t>(reply, 208), 7);
    EXPECT_EQ(At<int32_t>(reply, 212), 12000);
    EXPECT_EQ(At<int32_t>(reply, 216), 300000);
    EXPECT_EQ(At<uint16_t>(reply, 220), 1u);
    EXPECT_EQ(At<uint16_t>(reply, 222), 1040u);
    EXPECT_EQ(At<uint16_t>(reply, 224), 2019u);
    EXPECT_EQ(At<uint16_t>(reply, 226), 0u);
    // Server entries start at 228 and take 21 bytes each. The first names the loopback room
    // server; the other 19 are empty, 20 entries in all.
    EXPECT_EQ(ShortText(reply, 228), "127.0.0.1,0");
    for (int i = 1; i < 20; ++i)
        EXPECT_EQ(reply[228 + 21 * i], 0) << "entry " << i;

    // By sign-in name on the same connection.
    const TBytes byName = Login(TLoginKind::ByName, 0, "demo10002", DemoDigest(10002));
    EXPECT_EQ(At<uint32_t>(byName, 20), 10002u);
    EXPECT_EQ(byName[24], 0);
}

TEST_F(LoginServiceTest, WrongPasswordsAreRefusedWithATextAndNoMemberData)
{
    struct TCase {
        TLoginKind Kind;
        uint32_t Number;
        const char* Name;
        std::string Digest;
    };
    // These cover a digest of another password, an unknown number, the empty password's digest, an
    // unknown name and an unknown login kind; each must get the same text.
    const TCase cases[] = {
        {TLoginKind::ByNumber, 10007, "", PasswordDigest("pass10008")},
        {TLoginKind::ByNumber, 99999, "", DemoDigest(99999)},
        {TLoginKind::ByName, 0, "demo10007", PasswordDigest("")},
        {TLoginKind::ByName, 0, "nobody", DemoDigest(10007)},
        {static_cast<TLoginKind>(7), 10007, "", DemoDigest(10007)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Number);
        const TBytes reply = Login(c.Kind, c.Number, c.Name, c.Digest);
        EXPECT_EQ(ShortText(reply, 24), ServerText(TServerText::LoginRefused));
        // A refusal carries no member id and a zero at 216.
        EXPECT_EQ(At<uint32_t>(reply, 20), 0u);
        EXPECT_EQ(At<int32_t>(reply, 216), 0);
    }
    EXPECT_TRUE(Client.Connected()) << "a wrong password is no garbage";
}

TEST_F(LoginServiceTest, BankMovesCoinsBetweenPocketAndBank)
{
    const std::string digest = DemoDigest(10001);  // 500,000 carried, 100,000 saved
    TBytes query = Bank(10001, digest, TBankOperation::Query, 0);
    ASSERT_EQ(query.size(), 133u);
    EXPECT_EQ(query[24], 0);
    // A query returns carried coins at 125 and saved coins at 129.
    EXPECT_EQ(At<int32_t>(query, 125), 500000);
    EXPECT_EQ(At<int32_t>(query, 129), 100000);

    // Depositing 400,000 leaves 500,000 − 400,000 = 100,000 carried and 100,000 + 400,000 =
    // 500,000 saved.
    TBytes deposit = Bank(10001, digest, TBankOperation::Deposit, 400000);
    EXPECT_EQ(deposit[24], 0);
    EXPECT_EQ(At<int32_t>(deposit, 125), 100000);
    EXPECT_EQ(At<int32_t>(deposit, 129), 500000);
    // Withdrawing 1 gives 100,001 carried and 499,999 saved.
    TBytes withdraw = Bank(10001, digest, TBankOperation::Withdraw, 1);
    EXPECT_EQ(At<int32_t>(withdraw, 125), 100001);
    EXPECT_EQ(Store().GetBalances(10001)->BankCoins, 499999);

    struct TCase {
        std::string Digest;
        TBankOperation Op;
        int32_t Amount;
        TServerText Expected;
    };
    // Zero and negative amounts are invalid. Depositing 100,002 exceeds the 100,001 carried, and
    // withdrawing 500,000 exceeds the 499,999 saved.
    const TCase refusals[] = {
        {PasswordDigest("wrong"), TBankOperation::Query, 0, TServerText::BankPasswordWrong},
        {digest, TBankOperation::Deposit, 0, TServerText::BankAmountInvalid},
        {digest, TBankOperation::Withdraw, -5, TServerText::BankAmountInvalid},
        {digest, TBankOperation::Deposit, 100002, TServerText::BankCarriedTooLow},
        {digest, TBankOperation::Withdraw, 500000, TServerText::BankSavedTooLow},
        {digest, static_cast<TBankOperation>(9), 1, TServerText::BankOperationUnknown},
    };
    for (const TCase& c : refusals) {
        SCOPED_TRACE(c.Amount);
        const TBytes reply = Bank(10001, c.Digest, c.Op, c.Amount);
        EXPECT_EQ(ShortText(reply, 24), ServerText(c.Expected));
    }
    // None of the refusals moved either balance.
    EXPECT_EQ(Store().GetBalances(10001)->Coins, 100001);
    EXPECT_EQ(Store().GetBalances(10001)->BankCoins, 499999);
}

TEST_F(LoginServiceTest, GarbageGetsTheClientDisconnected)
{
    TBytes frame = BuildVersionQuery(0, 0, 0);
    frame[4] = 0x55;  // no command of this port
    for (int i = 0; i < 5; ++i)
        Client.Send(frame);
    // Five frames with an unknown command close the connection.
    EXPECT_TRUE(Client.WaitClosed());

    TFrameClient broken;
    ASSERT_TRUE(broken.Connect(LoginPort()));
    // Four zero bytes close a fresh connection at once, with no repetition needed.
    broken.SendRaw(QByteArray::fromHex("00000000"));
    EXPECT_TRUE(broken.WaitClosed());

    TFrameClient fine;
    ASSERT_TRUE(fine.Connect(LoginPort()));
    // Other clients are still served afterwards.
    fine.Send(BuildVersionQuery(0, 0, 0));
    EXPECT_TRUE(fine.WaitFor(VersionReply));
}

TEST(MemberVerifierTest, RemembersOnlyTheDigestThatSucceeded)
{
    // This store lives in a temporary directory of its own, apart from the fixture's server.
    QTemporaryDir dir;
    TDevStore store(TDevStoreOptions{1000});
    ASSERT_TRUE(store.Open(dir.path()));
    TMember m;
    m.Nickname = "m";
    const uint32_t id = store.CreateMember(m, PasswordDigest("old"));
    ASSERT_NE(id, 0u);
    TMemberVerifier verifier(store);
    // The first check reads the store; the second is expected to be answered from what the
    // verifier remembers.
    EXPECT_TRUE(verifier.Verify(id, PasswordDigest("old")));
    EXPECT_TRUE(verifier.Verify(id, PasswordDigest("old"))) << "from memory";
    EXPECT_FALSE(verifier.Verify(id, PasswordDigest("other"))) << "a remembered member still needs its digest";
    // Id 0 is refused even with a digest that is correct for another member.
    EXPECT_FALSE(verifier.Verify(0, PasswordDigest("old")));
    // ChangeDigest updates both the remembered digest and the stored one.
    ASSERT_TRUE(verifier.ChangeDigest(id, PasswordDigest("new")));
    EXPECT_FALSE(verifier.Verify(id, PasswordDigest("old"))) << "the old digest stops at once";
    EXPECT_TRUE(verifier.Verify(id, PasswordDigest("new")));
    // Another process changing the password behind the cache is outside its scope;
    // a fresh verifier reads the store.
    TMemberVerifier fresh(store);
    EXPECT_FALSE(fresh.Verify(id, PasswordDigest("old")));
    EXPECT_TRUE(fresh.Verify(id, PasswordDigest("new")));
}

}  // namespace
