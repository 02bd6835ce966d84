// The black lists of the rooms, by member and by address text.
#pragma once

#include "server/StoreConnection.h"

#include <cstdint>
#include <string_view>
#include <vector>

// Works on the store connection it references, which must outlive it.
class TBlackListStore {
public:
    explicit TBlackListStore(TStoreConnection& db) : FDb(db) {}

    bool AddToBlackList(uint32_t roomId, uint32_t userId, uint32_t addedBy);
    bool RemoveFromBlackList(uint32_t roomId, uint32_t userId);
    bool AddAddressToBlackList(uint32_t roomId, std::string_view address, uint32_t addedBy);
    bool RemoveAddressFromBlackList(uint32_t roomId, std::string_view address);
    // True when the room bans either the member or the address text.
    bool IsBlackListed(uint32_t roomId, uint32_t userId, std::string_view address);
    // The member ids banned in a room, without the address bans.
    std::vector<uint32_t> BlackList(uint32_t roomId);

private:
    TStoreConnection& FDb;
};
