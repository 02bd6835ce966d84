// The rooms each member marked as a favourite.
#pragma once

#include "server/StoreConnection.h"

#include <cstdint>
#include <vector>

class TFavouriteStore {
public:
    explicit TFavouriteStore(TStoreConnection& db) : FDb(db) {}

    // True when the room was added (false when it was there already or on error).
    bool AddFavourite(uint32_t userId, uint32_t roomId);
    std::vector<uint32_t> Favourites(uint32_t userId);

private:
    TStoreConnection& FDb;
};
