// The hall's categories and the rooms: every byte of a room's record, its
// category and its four texts.
#pragma once

#include "protocol/ChatData.h"
#include "server/StoreConnection.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TCategory {
    uint32_t Id = 0;
    std::string Name;   // GBK, up to 50 bytes
    int32_t Kind = 0;
    int32_t Picture = 1;  // 1-based picture number of the hall list
    int32_t Order = 0;
};

struct TRoomEntry {
    TRoomRecord Record{};
    uint32_t CategoryId = 0;
};

class TRoomStore {
public:
    explicit TRoomStore(TStoreConnection& db) : FDb(db) {}

    bool PutCategory(const TCategory& category);
    std::vector<TCategory> Categories();
    // Inserts or replaces the room with every byte of its record.
    bool PutRoom(const TRoomEntry& room);
    std::optional<TRoomEntry> GetRoom(uint32_t roomId);
    // Updates the settings of an existing room (its category stays).
    bool UpdateRoomRecord(const TRoomRecord& record);
    std::vector<TRoomEntry> Rooms();
    std::vector<TRoomEntry> RoomsInCategory(uint32_t categoryId);

    // The four texts of a room; missing texts are empty.
    std::optional<TRoomTexts> GetRoomTexts(uint32_t roomId);
    bool PutRoomTexts(uint32_t roomId, const TRoomTexts& texts);

private:
    TStoreConnection& FDb;
};
