// The roles members hold in single rooms (above their site role).
#pragma once

#include "server/StoreConnection.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class TRoomRoleStore {
public:
    explicit TRoomRoleStore(TStoreConnection& db) : FDb(db) {}

    std::optional<int> RoomRole(uint32_t roomId, uint32_t userId);
    bool SetRoomRole(uint32_t roomId, uint32_t userId, int role);
    bool ClearRoomRole(uint32_t roomId, uint32_t userId);
    std::vector<std::pair<uint32_t, int>> RoomRoles(uint32_t roomId);

private:
    TStoreConnection& FDb;
};
