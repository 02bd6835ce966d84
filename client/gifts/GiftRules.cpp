/*
 * Implements the gift rules as plain functions over strings and TGiftInfo, with no widget state,
 * so each result depends only on its arguments.
 */
#include "client/gifts/GiftRules.h"

#include <QRegularExpression>

#include "client/catalogues/CatalogueXml.h"
#include "shared/GbkText.h"

int64_t ReadDecimal(const QString& text, int64_t otherwise)
{
    bool ok = false;
    // Blanks around the number are trimmed. Inner blanks or other characters make toLongLong fail
    // and return `otherwise`.
    const int64_t value = text.trimmed().toLongLong(&ok, 10);
    return ok ? value : otherwise;
}

TGiftCount ReadGiftCount(const QString& text, int32_t otherwise)
{
    // The pattern decides whether the text is a number at all. A numeral that matches but does not
    // fit 64 bits fails toLongLong and is refused, rather than falling back to `otherwise`.
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    int64_t value = otherwise;
    if (number.match(trimmed).hasMatch()) {
        bool ok = false;
        value = trimmed.toLongLong(&ok, 10);
        if (!ok) return {TGiftCount::TKind::Refused, 0};
    }
    if (value == 0) return {TGiftCount::TKind::Nothing, 0};
    // Example: "-5" and "4294967291" both pass the pattern and are refused here, while "abc"
    // became `otherwise` above.
    if (value < 0 || value > MaxGiftCount) return {TGiftCount::TKind::Refused, 0};
    return {TGiftCount::TKind::Send, static_cast<int32_t>(value)};
}

QString GiftCountRefusal()
{
    return QStringLiteral("赠送数量只能是1到%1之间的数字").arg(MaxGiftCount);
}

TGiftClick GiftClickAction(const TGiftInfo& gift, bool receiverSelected)
{
    if (gift.Type == GiftTypeGroup) return TGiftClick::OpenGroupWindow;
    if (!receiverSelected) return TGiftClick::Nothing;
    if (gift.Type == GiftTypeCheque) return TGiftClick::OpenCheque;
    return TGiftClick::Send;
}

QString GiftHint(const TGiftInfo& gift)
{
    QString hint = FromGbk(gift.Name);
    // For a priced gift, the name-and-price text replaces the bare name.
    if (gift.Value != 0) hint = GiftPriceHint(gift);
    if (gift.GroupId == LuckyGiftGroup) hint += QStringLiteral(",送出有机会获赠最高500倍金币");
    return hint;
}

QString GiftPriceHint(const TGiftInfo& gift)
{
    return QStringLiteral("%1,价格:%2币").arg(FromGbk(gift.Name)).arg(gift.Value);
}

QString GiftCaption(const TGiftInfo& gift)
{
    return FromGbk(CutGbk(gift.Name, 6));
}

int64_t GroupGiftTotal(int64_t count, int64_t value, int64_t receivers)
{
    return count * value * receivers;
}

bool GroupRowChecked(const TGroupSelection& selection, int role, int vipLevel, bool self)
{
    if (self) return false;
    // Example: vipLevel 2005 gives 20, which is checked by Hosts and also by Vips; vipLevel 950
    // gives 9, which is not a VIP row. Any role of 30 or above is checked by Managers.
    return selection.All || (selection.Hosts && vipLevel / 100 == 20) || (selection.Managers && role >= 30) ||
           (selection.Vips && vipLevel / 100 > 9);
}

TChequeCheck CheckCheque(const QString& amountText, const QString& idText, uint32_t receiverId, int* amount)
{
    const int64_t value = ReadDecimal(amountText, 0);
    if (value < ChequeMinAmount || value > ChequeMaxAmount) return TChequeCheck::BadAmount;
    // An empty or unreadable id reads as 0, so it never matches a non-zero receiver id.
    if (ReadDecimal(idText, 0) != static_cast<int64_t>(receiverId)) return TChequeCheck::BadId;
    if (amount) *amount = static_cast<int>(value);
    return TChequeCheck::Ok;
}
