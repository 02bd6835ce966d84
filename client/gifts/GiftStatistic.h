// The gifts the member sent and received in one room, summed per gift and other member.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TGiftStatisticEntry {
    uint32_t UserId = 0;    // the sender (received list) or the receiver (sent list)
    std::string UserName;   // GBK, at most 31 bytes
    int32_t GiftId = 0;
    int16_t GiftType = 0;
    std::string GiftName;   // GBK, at most 30 bytes
    int64_t Count = 0;
    int64_t CoinsPaid = 0;
    int64_t Gain = 0;
};

class TGiftStatistic {
public:
    // Adds to the entry of the same gift and other member, or appends one.
    void AddResult(const TGiftStatisticEntry& entry, bool received);
    // One gift report of the engine: the member's own gifts go to the sent list.
    void AddGiftReport(uint32_t selfId, uint32_t senderId, uint32_t receiverId, const std::string& senderName,
                       const std::string& receiverName, int32_t giftId, int16_t giftType, int32_t count,
                       const std::string& giftName, int32_t coinsPaid, int32_t gain);

    int ResultCount(bool received) const { return static_cast<int>(List(received).size()); }
    const TGiftStatisticEntry& ResultAt(int index, bool received) const
    {
        return List(received)[static_cast<size_t>(index)];
    }
    bool Empty() const { return FReceived.empty() && FSent.empty(); }

private:
    const std::vector<TGiftStatisticEntry>& List(bool received) const { return received ? FReceived : FSent; }
    std::vector<TGiftStatisticEntry> FReceived;
    std::vector<TGiftStatisticEntry> FSent;
};
