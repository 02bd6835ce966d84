// The bank window's frames and the exchange window's checks, without a window.
#include <gtest/gtest.h>

#include <cstring>

#include "client/bank/BankFrames.h"
#include "client/bank/ExchangeMoneyForm.h"
#include "shared/GbkText.h"

namespace {

// memcpy reads a value at any offset, aligned or not, in the host's byte order.
template <class T>
T At(const std::vector<uint8_t>& bytes, std::size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// A reply as the bank lays it out, of any length, with any text length byte.
std::vector<uint8_t> Reply(uint32_t command, uint8_t textLength, std::string_view text, int32_t carried,
                           int32_t bank, std::size_t size = 133)
{
    // The buffer is at least 133 bytes so every field below is written in range. The resize
    // afterwards cuts it to the requested size, giving short frames with the same prefix.
    std::vector<uint8_t> f(std::max<std::size_t>(size, 133), 0);
    const uint32_t magic = LoginMagic;
    std::memcpy(f.data(), &magic, 4);
    std::memcpy(f.data() + 4, &command, 4);
    f[24] = textLength;
    // The text field is 100 bytes at offset 25; longer text is cut. The length byte at 24 is
    // written as given, even past 100.
    std::memcpy(f.data() + 25, text.data(), std::min<std::size_t>(text.size(), 100));
    std::memcpy(f.data() + 125, &carried, 4);
    std::memcpy(f.data() + 129, &bank, 4);
    f.resize(size);
    return f;
}

TEST(BankFrames, ARequestCarriesTheDigestOfTheTypedPassword)
{
    // An empty password carries the digest of the empty text.
    const std::vector<uint8_t> deposit = BuildBankFrame(12345, QString(), TBankOperation::Deposit, 100);
    // The request is 64 bytes. User id at 20, digest length at 24, the 32 hex characters at 25–56,
    // a zero at 57, the operation at 58 and the amount at 60.
    ASSERT_EQ(deposit.size(), 64u);
    EXPECT_EQ(At<uint32_t>(deposit, 0), 5049u);
    EXPECT_EQ(At<uint32_t>(deposit, 4), 4523u);
    EXPECT_EQ(std::vector<uint8_t>(deposit.begin() + 8, deposit.begin() + 20), std::vector<uint8_t>(12, 0));
    EXPECT_EQ(At<uint32_t>(deposit, 20), 12345u);
    EXPECT_EQ(deposit[24], 32);
    EXPECT_EQ(std::string(deposit.begin() + 25, deposit.begin() + 57), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(deposit[57], 0);
    EXPECT_EQ(At<uint16_t>(deposit, 58), 0);
    EXPECT_EQ(At<int32_t>(deposit, 60), 100);

    // The password is digested as the GBK bytes the sign-in uses.
    const std::vector<uint8_t> withdraw = BuildBankFrame(10001, QStringLiteral("密码"), TBankOperation::Withdraw, 7);
    EXPECT_EQ(std::string(withdraw.begin() + 25, withdraw.begin() + 57), "d2293e30f0c964c5f6242486aa8a483c");
    // Operation codes as written: deposit 0, withdraw 1, query 2.
    EXPECT_EQ(At<uint16_t>(withdraw, 58), 1);
    EXPECT_EQ(At<uint16_t>(BuildBankFrame(1, QString(), TBankOperation::Query, 0), 58), 2);
}

TEST(BankFrames, RepliesAreReadByTheirLayout)
{
    using K = TBankAnswer::TKind;
    const std::string refusal = Utf8ToGbk("密码错误，请重新输入！");
    struct TCase {
        const char* Name;
        std::vector<uint8_t> Frame;
        K Kind;
        QString Text;
        int32_t Carried;
        int32_t Bank;
    };
    // Only command 4524 is read. A zero length byte gives balances, and a non-zero one gives a
    // refusal whose text is read from GBK.
    const TCase cases[] = {
        {"success", Reply(4524, 0, "", 4500, 600), K::Balances, {}, 4500, 600},
        {"negative balances stay signed", Reply(4524, 0, "", -1, -2147483647 - 1), K::Balances, {}, -1,
         -2147483647 - 1},
        {"refusal text", Reply(4524, static_cast<uint8_t>(refusal.size()), refusal, 10, 20), K::Refused,
         QStringLiteral("密码错误，请重新输入！"), 10, 20},
        {"a length byte past the field is cut to it", Reply(4524, 255, std::string(100, 'x'), 1, 2), K::Refused,
         QString(100, QLatin1Char('x')), 1, 2},
        {"longer frames are read", Reply(4524, 0, "", 3, 4, 200), K::Balances, {}, 3, 4},
        {"other commands are ignored", Reply(4387, 0, "", 1, 2), K::Ignored, {}, 0, 0},
        {"a short reply is ignored", Reply(4524, 0, "", 1, 2, 132), K::Ignored, {}, 0, 0},
        {"a header alone is ignored", Reply(4524, 0, "", 1, 2, 8), K::Ignored, {}, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TBankAnswer a = ReadBankAnswer(c.Frame.data(), c.Frame.size());
        EXPECT_EQ(a.Kind, c.Kind);
        EXPECT_EQ(a.Text, c.Text);
        // For ignored replies the balances are not compared.
        if (c.Kind != K::Ignored) {
            EXPECT_EQ(a.CarriedCoins, c.Carried);
            EXPECT_EQ(a.BankCoins, c.Bank);
        }
    }
    // A null buffer of length zero is ignored rather than read.
    EXPECT_EQ(ReadBankAnswer(nullptr, 0).Kind, K::Ignored);
}

TEST(ExchangeChecks, AreTestedInOrder)
{
    const QString error = QStringLiteral("兑换错误");
    struct TCase {
        const char* Typed;
        int32_t Points;
        bool Send;
        uint32_t Amount;
        QString Text;
        QString Caption;
        TBoxIcon Icon;
    };
    // Entries show the order of the checks. " 1500 " shows that surrounding spaces are ignored,
    // and 1000 exactly is allowed.
    const TCase cases[] = {
        {"1000", 1000, true, 1000, {}, {}, TBoxIcon::None},
        {" 1500 ", 20000, true, 1500, {}, {}, TBoxIcon::None},
        {"999", 1000, false, 0, QStringLiteral("积分大于1000才能兑换！"), QStringLiteral("注意"), TBoxIcon::Information},
        {"1001", 1000, false, 0, QStringLiteral("兑换的积分不能超过现有礼品积分！"), error, TBoxIcon::Error},
        {"-1", 1000, false, 0, QStringLiteral("兑换的礼品价值不能小于0！"), error, TBoxIcon::Error},
        // Not a number reads as 0: the note, not an error.
        {"abc", 1000, false, 0, QStringLiteral("积分大于1000才能兑换！"), QStringLiteral("注意"), TBoxIcon::Information},
        {"", 0, false, 0, QStringLiteral("积分大于1000才能兑换！"), QStringLiteral("注意"), TBoxIcon::Information},
        // Above the points comes before the 1000 rule, and before any wrap of a huge number.
        {"500", 100, false, 0, QStringLiteral("兑换的积分不能超过现有礼品积分！"), error, TBoxIcon::Error},
        {"4294968296", 2147483647, false, 0, QStringLiteral("兑换的积分不能超过现有礼品积分！"), error,
         TBoxIcon::Error},
        {"-4294967296", 5000, false, 0, QStringLiteral("兑换的礼品价值不能小于0！"), error, TBoxIcon::Error},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        const TExchangeCheck check = CheckExchange(QString::fromUtf8(c.Typed), c.Points);
        EXPECT_EQ(check.Send, c.Send);
        EXPECT_EQ(check.Amount, c.Amount);
        EXPECT_EQ(check.Text, c.Text);
        EXPECT_EQ(check.Caption, c.Caption);
        EXPECT_EQ(check.Icon, c.Icon);
    }
}

}  // namespace
