/*
 * Reads and writes room_roles rows keyed by room and user through TStatement. Each write runs in
 * its own transaction and commits only after its statement succeeds. Failures are reported through
 * FDb.Fail.
 */
#include "server/RoomRoleStore.h"

#include "server/StoreStatement.h"

std::optional<int> TRoomRoleStore::RoomRole(uint32_t roomId, uint32_t userId)
{
    TStatement s(FDb, "SELECT role FROM room_roles WHERE room_id = :room AND user_id = :user");
    s.Bind(":room", roomId).Bind(":user", userId);
    // A failed query is reported and then answered like a missing row, so callers see the same
    // result as for no room role.
    if (!s.Run())
        return FDb.Fail(QStringLiteral("room role"), s.Error()), std::nullopt;
    if (!s.Query().next())
        return std::nullopt;
    return s.Query().value(0).toInt();
}

bool TRoomRoleStore::SetRoomRole(uint32_t roomId, uint32_t userId, int role)
{
    TStoreTransaction tx(FDb);
    if (!tx.Active())
        return false;
    TStatement s(FDb, "INSERT OR REPLACE INTO room_roles(room_id, user_id, role) VALUES(:room, :user, :role)");
    s.Bind(":room", roomId).Bind(":user", userId).Bind(":role", role);
    // A failed statement returns without Commit.
    if (!s.Run())
        return FDb.Fail(QStringLiteral("set room role"), s.Error());
    return tx.Commit();
}

bool TRoomRoleStore::ClearRoomRole(uint32_t roomId, uint32_t userId)
{
    TStoreTransaction tx(FDb);
    if (!tx.Active())
        return false;
    TStatement s(FDb, "DELETE FROM room_roles WHERE room_id = :room AND user_id = :user");
    s.Bind(":room", roomId).Bind(":user", userId);
    if (!s.Run())
        return FDb.Fail(QStringLiteral("clear room role"), s.Error());
    return tx.Commit();
}

std::vector<std::pair<uint32_t, int>> TRoomRoleStore::RoomRoles(uint32_t roomId)
{
    std::vector<std::pair<uint32_t, int>> out;
    // Highest role first, ties broken by user id. A failed query gives an empty list,
    // indistinguishable from a room with no roles.
    TStatement s(FDb, "SELECT user_id, role FROM room_roles WHERE room_id = :room ORDER BY role DESC, user_id");
    s.Bind(":room", roomId);
    if (!s.Run()) {
        FDb.Fail(QStringLiteral("room roles"), s.Error());
        return out;
    }
    while (s.Query().next())
        out.emplace_back(s.Query().value(0).toUInt(), s.Query().value(1).toInt());
    return out;
}
