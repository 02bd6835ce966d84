/*
 * Keeps each member's favourite rooms in the favourites table. AddFavourite inserts one member and
 * room pair inside a transaction, and Favourites lists a member's rooms, oldest first.
 */
#include "server/FavouriteStore.h"

#include "server/StoreStatement.h"

bool TFavouriteStore::AddFavourite(uint32_t userId, uint32_t roomId)
{
    TStoreTransaction tx(FDb);
    if (!tx.Active())
        return false;
    TStatement s(FDb, "INSERT OR IGNORE INTO favourites(user_id, room_id, added_at) VALUES(:user, :room, :at)");
    s.Bind(":user", userId).Bind(":room", roomId).Bind(":at", static_cast<qint64>(Now()));
    if (!s.Run())
        return FDb.Fail(QStringLiteral("add favourite"), s.Error());
    // INSERT OR IGNORE changes no row when the pair already exists, so one affected row means a
    // new favourite; a duplicate still commits but returns false.
    bool added = s.Query().numRowsAffected() == 1;
    return tx.Commit() && added;
}

std::vector<uint32_t> TFavouriteStore::Favourites(uint32_t userId)
{
    std::vector<uint32_t> out;
    TStatement s(FDb, "SELECT room_id FROM favourites WHERE user_id = :user ORDER BY added_at, room_id");
    s.Bind(":user", userId);
    if (!s.Run()) {
        FDb.Fail(QStringLiteral("favourites"), s.Error());
        return out;
    }
    while (s.Query().next())
        out.push_back(s.Query().value(0).toUInt());
    return out;
}
