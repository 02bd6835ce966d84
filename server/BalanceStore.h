// The members' balances: all or nothing, never negative, never above the
// 32-bit range of the frames.
#pragma once

#include "server/StoreConnection.h"

#include <cstdint>
#include <optional>

struct TBalances {
    int32_t Coins = 0;
    int32_t Points = 0;
    int32_t BankCoins = 0;
    bool operator==(const TBalances&) const = default;
};

// Signed changes applied together; 64-bit so a hostile amount cannot wrap.
struct TBalanceDelta {
    int64_t Coins = 0;
    int64_t Points = 0;
    int64_t BankCoins = 0;
};

enum class TAdjustStatus {
    Ok,
    UnknownMember,
    Insufficient,   // a balance would fall below zero
    Overflow,       // a balance would not fit the 32-bit field of the frames
    StoreError,
};

struct TAdjustResult {
    TAdjustStatus Status = TAdjustStatus::StoreError;
    TBalances Balances;        // after the change (before it when refused)
    TBalances OtherBalances;   // the second member of a transfer
    bool Ok() const { return Status == TAdjustStatus::Ok; }
};

class TBalanceStore {
public:
    explicit TBalanceStore(TStoreConnection& db) : FDb(db) {}

    std::optional<TBalances> GetBalances(uint32_t id);
    TAdjustResult AdjustBalances(uint32_t id, const TBalanceDelta& delta);
    // Both changes or neither (a gift: coins leave one member, points reach another).
    TAdjustResult Transfer(uint32_t fromId, const TBalanceDelta& fromDelta,
                           uint32_t toId, const TBalanceDelta& toDelta);

private:
    // Runs inside the caller's transaction, so the read and the write are one step.
    TAdjustResult ApplyDelta(uint32_t id, const TBalanceDelta& delta);

    TStoreConnection& FDb;
};
