// Persistent state of the reference server: members, balances, rooms and their
// settings and texts, room roles, black lists, seals and favourites, in one
// SQLite file. Texts that travel in frames (names, room texts, passwords of
// rooms) are kept as the GBK bytes the protocol carries.
//
// One TDevStore is one database connection and belongs to the thread that
// opened it. Several stores (threads or processes) may share one file: every
// write runs in an immediate transaction, so balance checks and updates never
// interleave.
#pragma once

#include "engine/ChatData.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TMember {
    uint32_t Id = 0;
    std::string LoginName;   // optional sign-in name (ASCII), empty when none
    std::string Nickname;    // GBK, up to 31 bytes
    int16_t Face = 0;
    int32_t Coins = 0;       // carried coins, usable in rooms
    int32_t Points = 0;
    int32_t BankCoins = 0;
    int16_t SiteRole = 1;    // role code outside any room
    int16_t VipLevel = 0;
    int16_t WeekStar = 0;
    int16_t Line = 0;        // network line code
    bool Visitor = false;
    uint32_t PromotionId = 0;
};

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

struct TCategory {
    uint32_t Id = 0;
    std::string Name;   // GBK, up to 50 bytes
    int32_t Kind = 0;
    int32_t Picture = 1;  // 1-based picture number of the hall list
    int32_t Order = 0;
};

struct TRoomEntry {
    TRoomRecord Record{};
    uint32_t CategoryId = 0;
};

struct TSeal {
    uint32_t UserId = 0;
    int32_t Seal = -1;
    uint32_t PutBy = 0;
    int64_t ExpiresAt = 0;  // seconds since the Unix epoch (UTC)
};

// A gift of the catalogue the server charges by.
struct TGift {
    uint32_t Id = 0;
    std::string Name;   // GBK, up to 20 bytes
    std::string Unit;   // GBK measure word
    int16_t Kind = 0;   // 5 cheque, 7 group gift, others ordinary
    int32_t Price = 0;  // coins per unit
    bool World = false; // a world prop, shown in every room
    bool Lucky = false; // may win its sender coins back
};

// A seal the server sells: number = kind * 1000 + id.
struct TSealKind {
    int32_t Number = 0;
    std::string Name;   // GBK
    int32_t Price = 0;  // coins
    int32_t Minutes = 0;
};

struct TDevStoreOptions {
    // PBKDF2 rounds for new password hashes; existing rows keep their own count.
    int HashIterations = 100000;
};

class TDevStore {
public:
    static constexpr int SchemaVersion = 2;
    static constexpr const char* FileName = "devserver.sqlite";

    explicit TDevStore(TDevStoreOptions options = {});
    ~TDevStore();
    TDevStore(const TDevStore&) = delete;
    TDevStore& operator=(const TDevStore&) = delete;

    // Opens (and on first start creates) the database in the folder.
    bool Open(const QString& dataDir, QString* error = nullptr);
    void Close();
    bool IsOpen() const;
    // True when Open created the schema (the database has no data yet).
    bool IsNew() const { return FIsNew; }

    // Runs fn inside one immediate transaction; rolled back when fn returns false.
    // Store operations called from fn join that transaction.
    template <typename F>
    bool InTransaction(F&& fn);

    // --- members
    // Creates a member with the hash of the password digest. id 0 takes the next
    // free number. Returns the new id, or 0 when the id or login name is taken.
    uint32_t CreateMember(const TMember& member, std::string_view digest);
    std::optional<TMember> GetMember(uint32_t id);
    std::optional<TMember> GetMemberByLogin(std::string_view loginName);
    // Writes the profile fields (name, login name, face, roles, levels, line);
    // balances and the password are changed only by their own operations.
    bool PutMember(const TMember& member);
    bool SetPasswordDigest(uint32_t id, std::string_view digest);
    // Members holding a week-star title, by title then number.
    std::vector<TMember> WeekStars();
    // The member when the digest matches its stored hash.
    std::optional<TMember> VerifyLogin(uint32_t id, std::string_view digest);
    std::optional<TMember> VerifyLoginByName(std::string_view loginName, std::string_view digest);

    // --- balances: all or nothing, never negative, never above the 32-bit range.
    std::optional<TBalances> GetBalances(uint32_t id);
    TAdjustResult AdjustBalances(uint32_t id, const TBalanceDelta& delta);
    // Both changes or neither (a gift: coins leave one member, points reach another).
    TAdjustResult Transfer(uint32_t fromId, const TBalanceDelta& fromDelta,
                           uint32_t toId, const TBalanceDelta& toDelta);

    // --- hall categories and rooms
    bool PutCategory(const TCategory& category);
    std::vector<TCategory> Categories();
    // Inserts or replaces the room with every byte of its record.
    bool PutRoom(const TRoomEntry& room);
    std::optional<TRoomEntry> GetRoom(uint32_t roomId);
    // Updates the settings of an existing room (its category stays).
    bool UpdateRoomRecord(const TRoomRecord& record);
    std::vector<TRoomEntry> Rooms();
    std::vector<TRoomEntry> RoomsInCategory(uint32_t categoryId);

    // The four texts of a room; missing texts are empty.
    std::optional<TRoomTexts> GetRoomTexts(uint32_t roomId);
    bool PutRoomTexts(uint32_t roomId, const TRoomTexts& texts);

    // --- roles per room
    std::optional<int> RoomRole(uint32_t roomId, uint32_t userId);
    bool SetRoomRole(uint32_t roomId, uint32_t userId, int role);
    bool ClearRoomRole(uint32_t roomId, uint32_t userId);
    std::vector<std::pair<uint32_t, int>> RoomRoles(uint32_t roomId);
    // The higher of the site role and the member's role in the room; 0 for no member.
    int EffectiveRole(uint32_t roomId, uint32_t userId);

    // --- black lists per room (by member and by address text)
    bool AddToBlackList(uint32_t roomId, uint32_t userId, uint32_t addedBy);
    bool RemoveFromBlackList(uint32_t roomId, uint32_t userId);
    bool AddAddressToBlackList(uint32_t roomId, std::string_view address, uint32_t addedBy);
    bool RemoveAddressFromBlackList(uint32_t roomId, std::string_view address);
    bool IsBlackListed(uint32_t roomId, uint32_t userId, std::string_view address);
    std::vector<uint32_t> BlackList(uint32_t roomId);

    // --- seals: one per member, replaced by the next one
    bool PutSeal(const TSeal& seal);
    // The member's seal unless it expired before now.
    std::optional<TSeal> SealOf(uint32_t userId, int64_t now);
    bool ClearSeal(uint32_t userId);
    // Removes seals that expired at or before now and returns their members.
    std::vector<uint32_t> ExpireSeals(int64_t now);

    // --- gift and seal catalogues
    bool PutGift(const TGift& gift);
    std::optional<TGift> GetGift(uint32_t id);
    std::vector<TGift> Gifts();
    bool PutSealKind(const TSealKind& kind);
    std::optional<TSealKind> GetSealKind(int32_t number);
    std::vector<TSealKind> SealKinds();
    // Adds count units to the receiver's running total of a gift and returns
    // the total before them (the total stops at the 32-bit maximum).
    std::optional<int32_t> AddGiftTotal(uint32_t receiverId, uint32_t giftId, int64_t count);

    // --- favourites
    // True when the room was added (false when it was there already or on error).
    bool AddFavourite(uint32_t userId, uint32_t roomId);
    std::vector<uint32_t> Favourites(uint32_t userId);

    // The last error text, for the log.
    QString LastError() const { return FLastError; }

private:
    class TTransaction;
    bool Begin();
    bool Commit();
    void Rollback();
    bool OpenConnection(const QString& dataDir);
    bool CreateSchema();
    bool MigrateSchema(int fromVersion);
    bool Fail(const QString& what, const QString& detail);
    TAdjustResult ApplyDelta(uint32_t id, const TBalanceDelta& delta);

    TDevStoreOptions FOptions;
    QString FConnection;
    QString FLastError;
    bool FIsNew = false;
    int FDepth = 0;
    bool FFailed = false;
};

template <typename F>
bool TDevStore::InTransaction(F&& fn)
{
    if (!Begin())
        return false;
    bool ok = false;
    try {
        ok = fn();
    } catch (...) {
        Rollback();
        throw;
    }
    if (!ok) {
        Rollback();
        return false;
    }
    return Commit();
}
