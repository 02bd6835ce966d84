// What the personal bank window says to the bank and reads back: the request
// with the digest of the typed password, and the reply as the window uses it.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "protocol/LoginFrames.h"

// MD5 of the text's GBK bytes as 32 lower-case hexadecimal digits.
std::string BankPasswordDigest(const QString& password);

std::vector<uint8_t> BuildBankFrame(uint32_t userId, const QString& password, TBankOperation operation,
                                    int32_t amount);

struct TBankAnswer {
    enum class TKind {
        Ignored,   // not a bank reply, or too short to be one
        Refused,   // the bank's text says why
        Balances,  // done: the balances after the request
    };
    TKind Kind = TKind::Ignored;
    QString Text;
    int32_t CarriedCoins = 0;
    int32_t BankCoins = 0;
};

TBankAnswer ReadBankAnswer(const uint8_t* data, std::size_t len);
