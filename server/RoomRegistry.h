// Live head counts of the rooms, for the hall list and the hall pages. The
// room service keeps it up to date as members enter and leave.
#pragma once

#include <cstdint>
#include <unordered_map>

class TRoomRegistry {
public:
    void SetCount(uint32_t roomId, int count);
    void Entered(uint32_t roomId) { SetCount(roomId, Count(roomId) + 1); }
    void Left(uint32_t roomId) { SetCount(roomId, Count(roomId) - 1); }
    int Count(uint32_t roomId) const;
    int Total() const;

private:
    std::unordered_map<uint32_t, int> FCounts;
};
