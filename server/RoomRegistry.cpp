/*
 * Keeps live head counts per room in a map that holds only positive counts, so an absent room
 * reads as 0 and Total sums only rooms with members.
 */
#include "server/RoomRegistry.h"

// A count of zero or less erases the entry. Left on a room already at 0 therefore stays absent
// instead of going to -1.
void TRoomRegistry::SetCount(uint32_t roomId, int count)
{
    if (count <= 0)
        FCounts.erase(roomId);
    else
        FCounts[roomId] = count;
}

int TRoomRegistry::Count(uint32_t roomId) const
{
    auto it = FCounts.find(roomId);
    return it == FCounts.end() ? 0 : it->second;
}

int TRoomRegistry::Total() const
{
    int total = 0;
    for (const auto& [room, count] : FCounts)
        total += count;
    return total;
}
