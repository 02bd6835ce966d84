/*
 * Stores and reads the gift and seal catalogues and the running count of each gift a member has
 * received. Writes run in their own transaction and use INSERT OR REPLACE. Reads give nothing, or
 * an empty list, when the row is missing or the query fails; a failure is also reported through
 * FDb.Fail. AddGiftTotal reads and then writes inside one transaction.
 */
#include "server/CatalogueStore.h"

#include "server/StoreStatement.h"

#include <algorithm>
#include <limits>

namespace {

// A total travels in a 32-bit field.
constexpr int32_t MaxGiftTotal = std::numeric_limits<int32_t>::max();

// Expects the column order of the gift SELECTs below: id, name, unit, kind, price, world, lucky;
// world and lucky are true for any non-zero value.
TGift ReadGift(const QSqlQuery& q)
{
    TGift g;
    g.Id = q.value(0).toUInt();
    g.Name = Text(q.value(1));
    g.Unit = Text(q.value(2));
    g.Kind = static_cast<int16_t>(q.value(3).toInt());
    g.Price = q.value(4).toInt();
    g.World = q.value(5).toInt() != 0;
    g.Lucky = q.value(6).toInt() != 0;
    return g;
}

// Columns in the order number, name, price, minutes, matching the seal SELECTs.
TSealKind ReadSealKind(const QSqlQuery& q)
{
    return TSealKind{q.value(0).toInt(), Text(q.value(1)), q.value(2).toInt(), q.value(3).toInt()};
}

}  // namespace

bool TCatalogueStore::PutGift(const TGift& gift)
{
    TStoreTransaction tx(FDb);
    if (!tx.Active())
        return false;
    // World and lucky are stored as 1 or 0, the form ReadGift turns back into flags.
    TStatement s(FDb, "INSERT OR REPLACE INTO gifts(id, name, unit, kind, price, world, lucky) "
                              "VALUES(:id, :name, :unit, :kind, :price, :world, :lucky)");
    s.Bind(":id", gift.Id)
        .Bind(":name", std::string_view(gift.Name))
        .Bind(":unit", std::string_view(gift.Unit))
        .Bind(":kind", static_cast<int>(gift.Kind))
        .Bind(":price", gift.Price)
        .Bind(":world", gift.World ? 1 : 0)
        .Bind(":lucky", gift.Lucky ? 1 : 0);
    if (!s.Run())
        return FDb.Fail(QStringLiteral("put gift"), s.Error());
    return tx.Commit();
}

std::optional<TGift> TCatalogueStore::GetGift(uint32_t id)
{
    TStatement s(FDb, "SELECT id, name, unit, kind, price, world, lucky FROM gifts WHERE id = :id");
    s.Bind(":id", id);
    if (!s.Run())
        return FDb.Fail(QStringLiteral("gift"), s.Error()), std::nullopt;
    if (!s.Query().next())
        return std::nullopt;
    return ReadGift(s.Query());
}

std::vector<TGift> TCatalogueStore::Gifts()
{
    std::vector<TGift> out;
    TStatement s(FDb, "SELECT id, name, unit, kind, price, world, lucky FROM gifts ORDER BY id");
    if (!s.Run()) {
        FDb.Fail(QStringLiteral("gifts"), s.Error());
        return out;
    }
    while (s.Query().next())
        out.push_back(ReadGift(s.Query()));
    return out;
}

bool TCatalogueStore::PutSealKind(const TSealKind& kind)
{
    TStoreTransaction tx(FDb);
    if (!tx.Active())
        return false;
    TStatement s(FDb, "INSERT OR REPLACE INTO seal_kinds(number, name, price, minutes) "
                              "VALUES(:number, :name, :price, :minutes)");
    s.Bind(":number", kind.Number)
        .Bind(":name", std::string_view(kind.Name))
        .Bind(":price", kind.Price)
        .Bind(":minutes", kind.Minutes);
    if (!s.Run())
        return FDb.Fail(QStringLiteral("put seal kind"), s.Error());
    return tx.Commit();
}

std::optional<TSealKind> TCatalogueStore::GetSealKind(int32_t number)
{
    TStatement s(FDb, "SELECT number, name, price, minutes FROM seal_kinds WHERE number = :number");
    s.Bind(":number", number);
    if (!s.Run())
        return FDb.Fail(QStringLiteral("seal kind"), s.Error()), std::nullopt;
    if (!s.Query().next())
        return std::nullopt;
    return ReadSealKind(s.Query());
}

std::vector<TSealKind> TCatalogueStore::SealKinds()
{
    std::vector<TSealKind> out;
    TStatement s(FDb, "SELECT number, name, price, minutes FROM seal_kinds ORDER BY number");
    if (!s.Run()) {
        FDb.Fail(QStringLiteral("seal kinds"), s.Error());
        return out;
    }
    while (s.Query().next())
        out.push_back(ReadSealKind(s.Query()));
    return out;
}

std::optional<int32_t> TCatalogueStore::AddGiftTotal(uint32_t receiverId, uint32_t giftId, int64_t count)
{
    // A negative count is refused before any transaction opens, so a total never drops.
    if (count < 0)
        return std::nullopt;
    TStoreTransaction tx(FDb);
    if (!tx.Active())
        return std::nullopt;
    TStatement read(FDb, "SELECT total FROM gift_totals WHERE receiver_id = :receiver AND gift_id = :gift");
    read.Bind(":receiver", receiverId).Bind(":gift", giftId);
    if (!read.Run())
        return FDb.Fail(QStringLiteral("gift total"), read.Error()), std::nullopt;
    // A receiver without a row for this gift starts from 0.
    const int64_t before = read.Query().next() ? read.Query().value(0).toLongLong() : 0;
    // Ends the read's result set before the write statement runs on the same connection.
    read.Query().finish();
    // Capped, not refused: a total of 2147483600 plus 100 stores 2147483647 and returns
    // 2147483600.
    const int64_t after = std::min<int64_t>(before + count, MaxGiftTotal);
    TStatement write(FDb, "INSERT OR REPLACE INTO gift_totals(receiver_id, gift_id, total) "
                                  "VALUES(:receiver, :gift, :total)");
    write.Bind(":receiver", receiverId).Bind(":gift", giftId).Bind(":total", static_cast<qint64>(after));
    if (!write.Run())
        return FDb.Fail(QStringLiteral("gift total"), write.Error()), std::nullopt;
    // A failed commit returns nullopt even though both statements ran.
    if (!tx.Commit())
        return std::nullopt;
    // Returns the total read before adding, so a count of 0 reads the current total; it also
    // writes that total back, creating a row of 0 when none existed.
    return static_cast<int32_t>(before);
}
