// The seals members carry: one per member, replaced by the next one, gone
// when it expires.
#pragma once

#include "server/StoreConnection.h"

#include <cstdint>
#include <optional>
#include <vector>

struct TSeal {
    uint32_t UserId = 0;
    int32_t Seal = -1;
    uint32_t PutBy = 0;
    int64_t ExpiresAt = 0;  // seconds since the Unix epoch (UTC)
};

class TSealStore {
public:
    explicit TSealStore(TStoreConnection& db) : FDb(db) {}

    bool PutSeal(const TSeal& seal);
    // The member's seal unless it expired before now.
    std::optional<TSeal> SealOf(uint32_t userId, int64_t now);
    bool ClearSeal(uint32_t userId);
    // Removes seals that expired at or before now and returns their members.
    std::vector<uint32_t> ExpireSeals(int64_t now);

private:
    TStoreConnection& FDb;
};
