/*
 * Keeps member seals in the seals table, each with who put it and the time it expires. PutSeal and
 * ClearSeal change rows inside a transaction. SealOf reads only a seal whose expires_at is later
 * than the given now, and ExpireSeals lists and deletes the rest. Because one test uses > now and
 * the other <= now, a seal expiring at exactly now (for example both 100) counts as expired in
 * both.
 */
#include "server/SealStore.h"

#include "server/StoreStatement.h"

bool TSealStore::PutSeal(const TSeal& seal)
{
    TStoreTransaction tx(FDb);
    if (!tx.Active())
        return false;
    // INSERT OR REPLACE replaces any existing row that conflicts with the new one. This lets
    // putting a seal again overwrite the earlier one.
    TStatement s(FDb, "INSERT OR REPLACE INTO seals(user_id, seal, put_by, expires_at) "
                              "VALUES(:user, :seal, :by, :expires)");
    s.Bind(":user", seal.UserId)
        .Bind(":seal", seal.Seal)
        .Bind(":by", seal.PutBy)
        .Bind(":expires", static_cast<qint64>(seal.ExpiresAt));
    if (!s.Run())
        return FDb.Fail(QStringLiteral("put seal"), s.Error());
    return tx.Commit();
}

std::optional<TSeal> TSealStore::SealOf(uint32_t userId, int64_t now)
{
    // A seal that has passed its expiry but not yet been swept is not returned, so a member is
    // treated as unsealed before ExpireSeals runs.
    TStatement s(FDb, "SELECT seal, put_by, expires_at FROM seals WHERE user_id = :user AND expires_at > :now");
    s.Bind(":user", userId).Bind(":now", static_cast<qint64>(now));
    if (!s.Run())
        return FDb.Fail(QStringLiteral("seal"), s.Error()), std::nullopt;
    if (!s.Query().next())
        return std::nullopt;
    return TSeal{userId, s.Query().value(0).toInt(), s.Query().value(1).toUInt(), s.Query().value(2).toLongLong()};
}

bool TSealStore::ClearSeal(uint32_t userId)
{
    TStoreTransaction tx(FDb);
    if (!tx.Active())
        return false;
    TStatement s(FDb, "DELETE FROM seals WHERE user_id = :user");
    s.Bind(":user", userId);
    if (!s.Run())
        return FDb.Fail(QStringLiteral("clear seal"), s.Error());
    return tx.Commit();
}

std::vector<uint32_t> TSealStore::ExpireSeals(int64_t now)
{
    std::vector<uint32_t> out;
    TStoreTransaction tx(FDb);
    if (!tx.Active())
        return out;
    // The select and the delete share one transaction and one bound now, so the returned ids, in
    // ascending order, are the rows this call deletes.
    TStatement s(FDb, "SELECT user_id FROM seals WHERE expires_at <= :now ORDER BY user_id");
    s.Bind(":now", static_cast<qint64>(now));
    if (!s.Run()) {
        FDb.Fail(QStringLiteral("expire seals"), s.Error());
        return {};
    }
    while (s.Query().next())
        out.push_back(s.Query().value(0).toUInt());
    TStatement d(FDb, "DELETE FROM seals WHERE expires_at <= :now");
    d.Bind(":now", static_cast<qint64>(now));
    if (!d.Run()) {
        FDb.Fail(QStringLiteral("expire seals"), d.Error());
        // On any failure the list is emptied, so callers act only on removals that were committed.
        return {};
    }
    if (!tx.Commit())
        return {};
    return out;
}
