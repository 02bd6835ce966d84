/*
 * Turns the typed password into the MD5 hex digest of its GBK bytes and builds the bank request
 * around that digest. Incoming login frames become a TBankAnswer, where any reply text marks a
 * refusal.
 */
#include "client/bank/BankFrames.h"

#include <QCryptographicHash>

#include "shared/GbkText.h"

std::string BankPasswordDigest(const QString& password)
{
    // Hashing the GBK bytes rather than UTF-16 or UTF-8 means the digest of Chinese text depends
    // on its GBK encoding.
    const std::string gbk = ToGbk(password);
    return QCryptographicHash::hash(QByteArrayView(gbk.data(), static_cast<qsizetype>(gbk.size())),
                                    QCryptographicHash::Md5)
        .toHex()
        .toStdString();
}

std::vector<uint8_t> BuildBankFrame(uint32_t userId, const QString& password, TBankOperation operation,
                                    int32_t amount)
{
    return BuildBankRequest(userId, BankPasswordDigest(password), operation, amount);
}

TBankAnswer ReadBankAnswer(const uint8_t* data, std::size_t len)
{
    TBankReplyFrame reply;
    // An unreadable frame returns the default answer, whose Kind is Ignored; the connection drops
    // such answers.
    if (!ReadLoginFrame(data, len, reply)) return {};
    TBankAnswer answer;
    answer.CarriedCoins = reply.CarriedCoins;
    answer.BankCoins = reply.BankCoins;
    // Non-empty text means a refusal. The balances are copied in either case, but the window only
    // shows them for Balances.
    if (!reply.Text.View().empty()) {
        answer.Kind = TBankAnswer::TKind::Refused;
        answer.Text = FromGbk(reply.Text.View());
    } else {
        answer.Kind = TBankAnswer::TKind::Balances;
    }
    return answer;
}
