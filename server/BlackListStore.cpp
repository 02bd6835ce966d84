/*
 * Keeps room bans by member id and by address text in two tables. Each change runs in its own
 * transaction, committed only after its statement succeeds; a failed statement is reported through
 * FDb.Fail and its result returned. IsBlackListed checks both tables in one query.
 */
#include "server/BlackListStore.h"

#include "server/StoreStatement.h"

bool TBlackListStore::AddToBlackList(uint32_t roomId, uint32_t userId, uint32_t addedBy)
{
    TStoreTransaction tx(FDb);
    if (!tx.Active())
        return false;
    // INSERT OR REPLACE: re-adding a ban that clashes with an existing row on a unique key
    // replaces it, with the new adder and time.
    TStatement s(FDb, "INSERT OR REPLACE INTO room_black_list(room_id, user_id, added_by, added_at) "
                              "VALUES(:room, :user, :by, :at)");
    s.Bind(":room", roomId).Bind(":user", userId).Bind(":by", addedBy).Bind(":at", static_cast<qint64>(Now()));
    if (!s.Run())
        return FDb.Fail(QStringLiteral("black list"), s.Error());
    return tx.Commit();
}

bool TBlackListStore::RemoveFromBlackList(uint32_t roomId, uint32_t userId)
{
    TStoreTransaction tx(FDb);
    if (!tx.Active())
        return false;
    // Removing a ban that does not exist still runs and commits, so it returns the commit's
    // result.
    TStatement s(FDb, "DELETE FROM room_black_list WHERE room_id = :room AND user_id = :user");
    s.Bind(":room", roomId).Bind(":user", userId);
    if (!s.Run())
        return FDb.Fail(QStringLiteral("black list"), s.Error());
    return tx.Commit();
}

bool TBlackListStore::AddAddressToBlackList(uint32_t roomId, std::string_view address, uint32_t addedBy)
{
    // An empty address is refused before any transaction, so this method never stores one.
    if (address.empty())
        return false;
    TStoreTransaction tx(FDb);
    if (!tx.Active())
        return false;
    TStatement s(FDb, "INSERT OR REPLACE INTO room_address_black_list(room_id, address, added_by, added_at) "
                              "VALUES(:room, :address, :by, :at)");
    s.Bind(":room", roomId)
        .Bind(":address", QString::fromStdString(std::string(address)))
        .Bind(":by", addedBy)
        .Bind(":at", static_cast<qint64>(Now()));
    if (!s.Run())
        return FDb.Fail(QStringLiteral("address black list"), s.Error());
    return tx.Commit();
}

bool TBlackListStore::RemoveAddressFromBlackList(uint32_t roomId, std::string_view address)
{
    TStoreTransaction tx(FDb);
    if (!tx.Active())
        return false;
    TStatement s(FDb, "DELETE FROM room_address_black_list WHERE room_id = :room AND address = :address");
    s.Bind(":room", roomId).Bind(":address", QString::fromStdString(std::string(address)));
    if (!s.Run())
        return FDb.Fail(QStringLiteral("address black list"), s.Error());
    return tx.Commit();
}

bool TBlackListStore::IsBlackListed(uint32_t roomId, uint32_t userId, std::string_view address)
{
    // Either half may match, and LIMIT 1 stops at the first row. The room is bound under two
    // names, one for each half of the union.
    TStatement s(FDb,
                 "SELECT 1 FROM room_black_list WHERE room_id = :room AND user_id = :user "
                 "UNION ALL SELECT 1 FROM room_address_black_list WHERE room_id = :room2 AND address = :address "
                 "LIMIT 1");
    s.Bind(":room", roomId)
        .Bind(":user", userId)
        .Bind(":room2", roomId)
        .Bind(":address", QString::fromStdString(std::string(address)));
    if (!s.Run())
        return FDb.Fail(QStringLiteral("black list check"), s.Error());
    // True when any row came back: the member or the address is banned in that room.
    return s.Query().next();
}

std::vector<uint32_t> TBlackListStore::BlackList(uint32_t roomId)
{
    std::vector<uint32_t> out;
    // Ascending by id; a failed query gives an empty list, the same as a room with no bans.
    TStatement s(FDb, "SELECT user_id FROM room_black_list WHERE room_id = :room ORDER BY user_id");
    s.Bind(":room", roomId);
    if (!s.Run()) {
        FDb.Fail(QStringLiteral("black list"), s.Error());
        return out;
    }
    while (s.Query().next())
        out.push_back(s.Query().value(0).toUInt());
    return out;
}
