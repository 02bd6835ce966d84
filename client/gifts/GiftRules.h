// The decisions of the gift panel and the gift windows, kept apart from the widgets so that
// each rule is tested alone: reading a count, what a click on a gift does, the hint and caption
// of a gift, the group gift's total and selection, the cheque's checks.
#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

#include "client/gifts/GiftInfo.h"

// The most gifts of one request (the server refuses more).
inline constexpr int64_t MaxGiftCount = 99999;

// What a count box holds.
struct TGiftCount {
    enum class TKind { Send, Nothing, Refused };
    TKind Kind = TKind::Send;
    int32_t Count = 0;
};

// Reads a count box: a count of 1 to MaxGiftCount is sent; 0 sends nothing; a negative or
// larger number (a pasted "-5", "4294967291") is refused; an empty box or a text that is no
// number counts as `otherwise` (0 sends nothing).
TGiftCount ReadGiftCount(const QString& text, int32_t otherwise = 1);
// The refusal of a count out of range.
QString GiftCountRefusal();

// What a left click on a gift of the panel does.
enum class TGiftClick { OpenGroupWindow, Nothing, OpenCheque, Send };
TGiftClick GiftClickAction(const TGiftInfo& gift, bool receiverSelected);

// The hint over a gift: "name,价格:n币" (the name alone when free), lucky gifts say more.
QString GiftHint(const TGiftInfo& gift);
// The hint of the gift windows: always with the price.
QString GiftPriceHint(const TGiftInfo& gift);
// A gift's caption under its picture: at most 6 bytes, never half a character.
QString GiftCaption(const TGiftInfo& gift);

// The group gift's whole cost: count x value x receivers, in 64 bits.
int64_t GroupGiftTotal(int64_t count, int64_t value, int64_t receivers);

// The selection boxes of the group gift window.
struct TGroupSelection {
    bool All = false;       // "全选"
    bool Hosts = false;     // "主持"
    bool Managers = false;  // "管理"
    bool Vips = false;      // "VIP以上"
};
// Whether a member's row is checked by the boxes; the own member never is.
bool GroupRowChecked(const TGroupSelection& selection, int role, int vipLevel, bool self);

// The cheque window's checks.
enum class TChequeCheck { Ok, BadAmount, BadId };
inline constexpr int ChequeMinAmount = 50;
inline constexpr int ChequeMaxAmount = 5000;
// amountText: units of ten thousand; idText: the receiver's id typed again.
TChequeCheck CheckCheque(const QString& amountText, const QString& idText, uint32_t receiverId, int* amount);
// A decimal as the windows read it: surrounding blanks allowed, `otherwise` when not a number.
int64_t ReadDecimal(const QString& text, int64_t otherwise);
