// The catalogues the room server charges by (gifts, seals for sale) and the
// running totals of gifts received.
#pragma once

#include "server/StoreConnection.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A gift of the catalogue the server charges by.
struct TGift {
    uint32_t Id = 0;
    std::string Name;   // GBK, up to 20 bytes
    std::string Unit;   // GBK measure word
    int16_t Kind = 0;   // 5 cheque, 7 group gift, others ordinary
    int32_t Price = 0;  // coins per unit
    bool World = false; // a world prop, shown in every room
    bool Lucky = false; // may win its sender coins back
};

// A seal the server sells: number = kind * 1000 + id.
struct TSealKind {
    int32_t Number = 0;
    std::string Name;   // GBK
    int32_t Price = 0;  // coins
    int32_t Minutes = 0;
};

class TCatalogueStore {
public:
    explicit TCatalogueStore(TStoreConnection& db) : FDb(db) {}

    bool PutGift(const TGift& gift);
    std::optional<TGift> GetGift(uint32_t id);
    std::vector<TGift> Gifts();
    bool PutSealKind(const TSealKind& kind);
    std::optional<TSealKind> GetSealKind(int32_t number);
    std::vector<TSealKind> SealKinds();
    // Adds count units to the receiver's running total of a gift and returns
    // the total before them (the total stops at the 32-bit maximum).
    std::optional<int32_t> AddGiftTotal(uint32_t receiverId, uint32_t giftId, int64_t count);

private:
    TStoreConnection& FDb;
};
