// Persistent state of the reference server: members, balances, rooms and their
// settings and texts, room roles, black lists, seals, catalogues and
// favourites, in one SQLite file. Texts that travel in frames (names, room
// texts, passwords of rooms) are kept as the GBK bytes the protocol carries.
//
// TDevStore is the one door the rest of devserver uses: it opens the
// connection (StoreConnection) and hands each call to the table that keeps
// that concern (MemberStore, BalanceStore, RoomStore, RoomRoleStore,
// BlackListStore, SealStore, CatalogueStore, FavouriteStore).
//
// One TDevStore is one database connection and belongs to the thread that
// opened it. Several stores (threads or processes) may share one file: every
// write runs in an immediate transaction, so balance checks and updates never
// interleave.
#pragma once

#include "protocol/ChatData.h"
#include "server/BalanceStore.h"
#include "server/BlackListStore.h"
#include "server/CatalogueStore.h"
#include "server/FavouriteStore.h"
#include "server/MemberStore.h"
#include "server/RoomRoleStore.h"
#include "server/RoomStore.h"
#include "server/SealStore.h"
#include "server/StoreConnection.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TDevStoreOptions {
    // PBKDF2 rounds for new password hashes; existing rows keep their own count.
    int HashIterations = 100000;
};

class TDevStore {
public:
    static constexpr int SchemaVersion = TStoreConnection::SchemaVersion;
    static constexpr const char* FileName = TStoreConnection::FileName;

    explicit TDevStore(TDevStoreOptions options = {});
    ~TDevStore();
    TDevStore(const TDevStore&) = delete;
    TDevStore& operator=(const TDevStore&) = delete;

    // Opens (and on first start creates) the database in the folder.
    bool Open(const QString& dataDir, QString* error = nullptr) { return FDb.Open(dataDir, error); }
    void Close() { FDb.Close(); }
    bool IsOpen() const { return FDb.IsOpen(); }
    // True when Open created the schema (the database has no data yet).
    bool IsNew() const { return FDb.IsNew(); }

    // Runs fn inside one immediate transaction; rolled back when fn returns false.
    // Store operations called from fn join that transaction.
    template <typename F>
    bool InTransaction(F&& fn);

    // --- members
    // Creates a member with the hash of the password digest. id 0 takes the next
    // free number. Returns the new id, or 0 when the id or login name is taken.
    uint32_t CreateMember(const TMember& member, std::string_view digest)
    {
        return FMembers.CreateMember(member, digest);
    }
    std::optional<TMember> GetMember(uint32_t id) { return FMembers.GetMember(id); }
    std::optional<TMember> GetMemberByLogin(std::string_view loginName) { return FMembers.GetMemberByLogin(loginName); }
    // Writes the profile fields (name, login name, face, roles, levels, line);
    // balances and the password are changed only by their own operations.
    bool PutMember(const TMember& member) { return FMembers.PutMember(member); }
    bool SetPasswordDigest(uint32_t id, std::string_view digest) { return FMembers.SetPasswordDigest(id, digest); }
    // Members holding a week-star title, by title then number.
    std::vector<TMember> WeekStars() { return FMembers.WeekStars(); }
    // The member when the digest matches its stored hash.
    std::optional<TMember> VerifyLogin(uint32_t id, std::string_view digest)
    {
        return FMembers.VerifyLogin(id, digest);
    }
    std::optional<TMember> VerifyLoginByName(std::string_view loginName, std::string_view digest)
    {
        return FMembers.VerifyLoginByName(loginName, digest);
    }

    // --- balances: all or nothing, never negative, never above the 32-bit range.
    std::optional<TBalances> GetBalances(uint32_t id) { return FBalances.GetBalances(id); }
    TAdjustResult AdjustBalances(uint32_t id, const TBalanceDelta& delta)
    {
        return FBalances.AdjustBalances(id, delta);
    }
    // Both changes or neither (a gift: coins leave one member, points reach another).
    TAdjustResult Transfer(uint32_t fromId, const TBalanceDelta& fromDelta, uint32_t toId, const TBalanceDelta& toDelta)
    {
        return FBalances.Transfer(fromId, fromDelta, toId, toDelta);
    }

    // --- hall categories and rooms
    bool PutCategory(const TCategory& category) { return FRooms.PutCategory(category); }
    std::vector<TCategory> Categories() { return FRooms.Categories(); }
    // Inserts or replaces the room with every byte of its record.
    bool PutRoom(const TRoomEntry& room) { return FRooms.PutRoom(room); }
    std::optional<TRoomEntry> GetRoom(uint32_t roomId) { return FRooms.GetRoom(roomId); }
    // Updates the settings of an existing room (its category stays).
    bool UpdateRoomRecord(const TRoomRecord& record) { return FRooms.UpdateRoomRecord(record); }
    std::vector<TRoomEntry> Rooms() { return FRooms.Rooms(); }
    std::vector<TRoomEntry> RoomsInCategory(uint32_t categoryId) { return FRooms.RoomsInCategory(categoryId); }

    // The four texts of a room; missing texts are empty.
    std::optional<TRoomTexts> GetRoomTexts(uint32_t roomId) { return FRooms.GetRoomTexts(roomId); }
    bool PutRoomTexts(uint32_t roomId, const TRoomTexts& texts) { return FRooms.PutRoomTexts(roomId, texts); }

    // --- roles per room
    std::optional<int> RoomRole(uint32_t roomId, uint32_t userId) { return FRoomRoles.RoomRole(roomId, userId); }
    bool SetRoomRole(uint32_t roomId, uint32_t userId, int role)
    {
        return FRoomRoles.SetRoomRole(roomId, userId, role);
    }
    bool ClearRoomRole(uint32_t roomId, uint32_t userId) { return FRoomRoles.ClearRoomRole(roomId, userId); }
    std::vector<std::pair<uint32_t, int>> RoomRoles(uint32_t roomId) { return FRoomRoles.RoomRoles(roomId); }
    // The higher of the site role and the member's role in the room; 0 for no member.
    int EffectiveRole(uint32_t roomId, uint32_t userId);

    // --- black lists per room (by member and by address text)
    bool AddToBlackList(uint32_t roomId, uint32_t userId, uint32_t addedBy)
    {
        return FBlackLists.AddToBlackList(roomId, userId, addedBy);
    }
    bool RemoveFromBlackList(uint32_t roomId, uint32_t userId)
    {
        return FBlackLists.RemoveFromBlackList(roomId, userId);
    }
    bool AddAddressToBlackList(uint32_t roomId, std::string_view address, uint32_t addedBy)
    {
        return FBlackLists.AddAddressToBlackList(roomId, address, addedBy);
    }
    bool RemoveAddressFromBlackList(uint32_t roomId, std::string_view address)
    {
        return FBlackLists.RemoveAddressFromBlackList(roomId, address);
    }
    bool IsBlackListed(uint32_t roomId, uint32_t userId, std::string_view address)
    {
        return FBlackLists.IsBlackListed(roomId, userId, address);
    }
    std::vector<uint32_t> BlackList(uint32_t roomId) { return FBlackLists.BlackList(roomId); }

    // --- seals: one per member, replaced by the next one
    bool PutSeal(const TSeal& seal) { return FSeals.PutSeal(seal); }
    // The member's seal unless it expired before now.
    std::optional<TSeal> SealOf(uint32_t userId, int64_t now) { return FSeals.SealOf(userId, now); }
    bool ClearSeal(uint32_t userId) { return FSeals.ClearSeal(userId); }
    // Removes seals that expired at or before now and returns their members.
    std::vector<uint32_t> ExpireSeals(int64_t now) { return FSeals.ExpireSeals(now); }

    // --- gift and seal catalogues
    bool PutGift(const TGift& gift) { return FCatalogues.PutGift(gift); }
    std::optional<TGift> GetGift(uint32_t id) { return FCatalogues.GetGift(id); }
    std::vector<TGift> Gifts() { return FCatalogues.Gifts(); }
    bool PutSealKind(const TSealKind& kind) { return FCatalogues.PutSealKind(kind); }
    std::optional<TSealKind> GetSealKind(int32_t number) { return FCatalogues.GetSealKind(number); }
    std::vector<TSealKind> SealKinds() { return FCatalogues.SealKinds(); }
    // Adds count units to the receiver's running total of a gift and returns
    // the total before them (the total stops at the 32-bit maximum).
    std::optional<int32_t> AddGiftTotal(uint32_t receiverId, uint32_t giftId, int64_t count)
    {
        return FCatalogues.AddGiftTotal(receiverId, giftId, count);
    }

    // --- favourites
    // True when the room was added (false when it was there already or on error).
    bool AddFavourite(uint32_t userId, uint32_t roomId) { return FFavourites.AddFavourite(userId, roomId); }
    std::vector<uint32_t> Favourites(uint32_t userId) { return FFavourites.Favourites(userId); }

    // The last error text, for the log.
    QString LastError() const { return FDb.LastError(); }

private:
    TStoreConnection FDb;
    TMemberStore FMembers;
    TBalanceStore FBalances;
    TRoomStore FRooms;
    TRoomRoleStore FRoomRoles;
    TBlackListStore FBlackLists;
    TSealStore FSeals;
    TCatalogueStore FCatalogues;
    TFavouriteStore FFavourites;
};

template <typename F>
bool TDevStore::InTransaction(F&& fn)
{
    if (!FDb.Begin())
        return false;
    bool ok = false;
    try {
        ok = fn();
    } catch (...) {
        FDb.Rollback();
        throw;
    }
    if (!ok) {
        FDb.Rollback();
        return false;
    }
    return FDb.Commit();
}
