// The engine's own copy of the members present in a room, so that handlers can
// find a member's name, role, level, seal and mic state from an id alone.
#pragma once

#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

#include "protocol/ChatData.h"
#include "shared/ComTypes.h"

// {598DDDC7-CD29-4DB7-BA6F-8EB48E6E1DCA}
constexpr GUID IID_IUserManager = {0x598DDDC7, 0xCD29, 0x4DB7, {0xBA, 0x6F, 0x8E, 0xB4, 0x8E, 0x6E, 0x1D, 0xCA}};

// Castle roles; NormalizeRoles takes them away again.
constexpr uint16_t RoleLord = 100;
constexpr uint16_t RoleQueen = 200;

// Records handed out are live: handlers change fields in place and the gift
// queue keeps their addresses. An address stays valid until that member is
// removed (or the list cleared).
class IUserManager : public IInterface {
public:
    // Stores a copy of *user at the end of the order; a member already present
    // moves to the end with the new data (same block). Returns the stored block.
    virtual TUserRecord* Add(const TUserRecord* user) = 0;
    virtual TUserRecord* Find(uint32_t userId) = 0;
    // Nothing when absent.
    virtual void Remove(uint32_t userId) = 0;
    // Empties the list; always 0.
    virtual int32_t Clear() = 0;
    virtual int32_t Count() = 0;
    // Nothing when absent.
    virtual void SetRole(uint32_t userId, uint16_t role) = 0;
    // Lord and queen fall back to the role their VIP level implies (level / 100).
    virtual void NormalizeRoles() = 0;

protected:
    ~IUserManager() = default;
};

// Insertion-ordered list with an index by user id: every operation on one id
// costs the same however full the room is. Created with no reference; the
// owner takes one (TComPtr) and the last Release frees it.
class TUserManager final : public IUserManager {
public:
    TUserManager() = default;
    TUserManager(const TUserManager&) = delete;
    TUserManager& operator=(const TUserManager&) = delete;

    int32_t QueryInterface(const GUID& iid, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    TUserRecord* Add(const TUserRecord* user) override;
    TUserRecord* Find(uint32_t userId) override;
    void Remove(uint32_t userId) override;
    int32_t Clear() override;
    int32_t Count() override;
    void SetRole(uint32_t userId, uint16_t role) override;
    void NormalizeRoles() override;

    // The members' ids in list order (oldest first).
    std::vector<uint32_t> UserIds() const;

private:
    ~TUserManager();

    using TUserList = std::list<TUserRecord>;

    TRefCount FRefCount;
    // A list node never moves, so its record's address is stable.
    TUserList FUsers;
    std::unordered_map<uint32_t, TUserList::iterator> FIndex;
};
