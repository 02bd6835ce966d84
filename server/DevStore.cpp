/*
 * Builds every table helper on the shared connection FDb, which is declared first and so exists
 * before they are constructed.
 */
#include "server/DevStore.h"

TDevStore::TDevStore(TDevStoreOptions options)
    : FMembers(FDb, options.HashIterations),
      FBalances(FDb),
      FRooms(FDb),
      FRoomRoles(FDb),
      FBlackLists(FDb),
      FSeals(FDb),
      FCatalogues(FDb),
      FFavourites(FDb)
{
}

TDevStore::~TDevStore() = default;

// The higher role wins: site role 1 with room role 50 gives 50, and a lower room role leaves 1.
int TDevStore::EffectiveRole(uint32_t roomId, uint32_t userId)
{
    std::optional<TMember> m = FMembers.GetMember(userId);
    if (!m)
        return 0;
    int role = m->SiteRole;
    if (std::optional<int> inRoom = FRoomRoles.RoomRole(roomId, userId); inRoom && *inRoom > role)
        role = *inRoom;
    return role;
}
