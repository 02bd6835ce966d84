/*
 * Keeps two running lists of gift totals, one for gifts sent and one for gifts received. Each
 * report is merged into the row with the same gift and other member.
 */
#include "client/gifts/GiftStatistic.h"

#include <algorithm>

#include "client/catalogues/CatalogueXml.h"

void TGiftStatistic::AddResult(const TGiftStatisticEntry& entry, bool received)
{
    std::vector<TGiftStatisticEntry>& list = received ? FReceived : FSent;
    const auto it = std::find_if(list.begin(), list.end(), [&](const TGiftStatisticEntry& e) {
        return e.GiftId == entry.GiftId && e.UserId == entry.UserId;
    });
    if (it == list.end()) {
        list.push_back(entry);
        // Names are cut only when a row is created, so later reports for the same row keep the
        // first names.
        list.back().UserName = CutGbk(entry.UserName, 31);
        list.back().GiftName = CutGbk(entry.GiftName, 30);
        return;
    }
    // Counts and coins are summed in 64 bits, so many 32-bit reports can add up without
    // overflowing the row.
    it->Count += entry.Count;
    it->CoinsPaid += entry.CoinsPaid;
    it->Gain += entry.Gain;
}

void TGiftStatistic::AddGiftReport(uint32_t selfId, uint32_t senderId, uint32_t receiverId,
                                   const std::string& senderName, const std::string& receiverName, int32_t giftId,
                                   int16_t giftType, int32_t count, const std::string& giftName, int32_t coinsPaid,
                                   int32_t gain)
{
    // A gift the member gives to itself has senderId equal to selfId and lands in the sent list.
    const bool sent = senderId == selfId;
    TGiftStatisticEntry entry;
    entry.UserId = sent ? receiverId : senderId;
    entry.UserName = sent ? receiverName : senderName;
    entry.GiftId = giftId;
    entry.GiftType = giftType;
    entry.GiftName = giftName;
    entry.Count = count;
    entry.CoinsPaid = coinsPaid;
    entry.Gain = gain;
    AddResult(entry, !sent);
}
