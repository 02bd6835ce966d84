#include "server/BalanceStore.h"

#include "server/StoreStatement.h"

#include <limits>

namespace {

constexpr int32_t MaxBalance = std::numeric_limits<int32_t>::max();

}  // namespace

std::optional<TBalances> TBalanceStore::GetBalances(uint32_t id)
{
    TStatement s(FDb, "SELECT coins, points, bank_coins FROM accounts WHERE id = :id");
    s.Bind(":id", id);
    if (!s.Run())
        return FDb.Fail(QStringLiteral("get balances"), s.Error()), std::nullopt;
    if (!s.Query().next())
        return std::nullopt;
    return TBalances{s.Query().value(0).toInt(), s.Query().value(1).toInt(), s.Query().value(2).toInt()};
}

TAdjustResult TBalanceStore::ApplyDelta(uint32_t id, const TBalanceDelta& delta)
{
    // Runs inside the caller's transaction, so the read and the write are one step.
    TAdjustResult r;
    FDb.ClearError();
    std::optional<TBalances> now = GetBalances(id);
    if (!now) {
        r.Status = FDb.LastError().isEmpty() ? TAdjustStatus::UnknownMember : TAdjustStatus::StoreError;
        return r;
    }
    r.Balances = *now;
    const int64_t coins = int64_t{now->Coins} + delta.Coins;
    const int64_t points = int64_t{now->Points} + delta.Points;
    const int64_t bank = int64_t{now->BankCoins} + delta.BankCoins;
    // The deltas are 64-bit and the balances 32-bit, so the sums cannot wrap.
    if (coins < 0 || points < 0 || bank < 0) {
        r.Status = TAdjustStatus::Insufficient;
        return r;
    }
    if (coins > MaxBalance || points > MaxBalance || bank > MaxBalance) {
        r.Status = TAdjustStatus::Overflow;
        return r;
    }
    TStatement s(FDb, "UPDATE accounts SET coins = :coins, points = :points, bank_coins = :bank WHERE id = :id");
    s.Bind(":coins", static_cast<qint64>(coins))
        .Bind(":points", static_cast<qint64>(points))
        .Bind(":bank", static_cast<qint64>(bank))
        .Bind(":id", id);
    if (!s.Run()) {
        FDb.Fail(QStringLiteral("adjust balances"), s.Error());
        r.Status = TAdjustStatus::StoreError;
        return r;
    }
    r.Balances = TBalances{static_cast<int32_t>(coins), static_cast<int32_t>(points), static_cast<int32_t>(bank)};
    r.Status = TAdjustStatus::Ok;
    return r;
}

TAdjustResult TBalanceStore::AdjustBalances(uint32_t id, const TBalanceDelta& delta)
{
    TStoreTransaction tx(FDb);
    if (!tx.Active())
        return {};
    TAdjustResult r = ApplyDelta(id, delta);
    if (r.Status == TAdjustStatus::StoreError)
        return r;
    // A refusal wrote nothing; ending the transaction normally keeps an
    // enclosing one usable.
    if (!tx.Commit())
        r.Status = TAdjustStatus::StoreError;
    return r;
}

TAdjustResult TBalanceStore::Transfer(uint32_t fromId, const TBalanceDelta& fromDelta, uint32_t toId,
                                  const TBalanceDelta& toDelta)
{
    TStoreTransaction tx(FDb);
    if (!tx.Active())
        return {};
    TAdjustResult from = ApplyDelta(fromId, fromDelta);
    if (!from.Ok()) {
        // Nothing written yet: end normally so an enclosing transaction stays usable.
        if (from.Status != TAdjustStatus::StoreError && !tx.Commit())
            from.Status = TAdjustStatus::StoreError;
        return from;
    }
    if (fromId == toId) {
        // One member on both sides: the second change applies to the first result.
        TAdjustResult both = ApplyDelta(toId, toDelta);
        if (!both.Ok())
            return both;  // rolled back with the first change
        both.OtherBalances = both.Balances;
        if (!tx.Commit())
            both.Status = TAdjustStatus::StoreError;
        return both;
    }
    TAdjustResult to = ApplyDelta(toId, toDelta);
    if (!to.Ok()) {
        TAdjustResult r;
        r.Status = to.Status;
        r.Balances = from.Balances;
        return r;  // the sender's change is rolled back
    }
    from.OtherBalances = to.Balances;
    if (!tx.Commit())
        from.Status = TAdjustStatus::StoreError;
    return from;
}
