/*
 * Keeps a room's members in a std::list in arrival order, with an unordered_map from user id to
 * list node so that lookup, update and removal by id go straight to the node. List nodes never
 * move, so a record's address holds until that member is removed or the list cleared. Add reuses a
 * present member's node rather than making a new one. The object frees itself on the last Release,
 * and the destructor empties both containers.
 */
#include "engine/UserManager.h"

#include <cstring>
#include <iterator>

TUserManager::~TUserManager()
{
    Clear();
}

int32_t TUserManager::QueryInterface(const GUID& iid, void** out)
{
    // A nil out pointer fails with E_FAIL and nothing is written.
    if (!out)
        return E_FAIL;
    if (iid == IID_IUserManager || iid == IID_IInterface) {
        *out = static_cast<IUserManager*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

uint32_t TUserManager::AddRef()
{
    return FRefCount.Increment();
}

uint32_t TUserManager::Release()
{
    // The count is kept in a local because after delete the members are gone.
    uint32_t left = FRefCount.Decrement();
    if (left == 0)
        delete this;
    return left;
}

TUserRecord* TUserManager::Add(const TUserRecord* user)
{
    if (!user)
        return nullptr;
    // A copy: records are packed, and a frame's records are not aligned.
    const uint32_t userId = user->UserId;
    auto found = FIndex.find(userId);
    if (found != FIndex.end()) {
        // Reuse the member's block: the gift queue may still point at it, and
        // freeing it here would leave those entries dangling.
        TUserList::iterator node = found->second;
        // Overwriting in place keeps the address handed out earlier; memmove copies the packed
        // record byte for byte.
        std::memmove(&*node, user, sizeof(TUserRecord));
        // Relinking the node moves it to the end of the order without copying, so the iterator in
        // FIndex stays valid.
        FUsers.splice(FUsers.end(), FUsers, node);
        return &*node;
    }
    FUsers.push_back(*user);
    TUserList::iterator node = std::prev(FUsers.end());
    FIndex.emplace(userId, node);
    return &*node;
}

TUserRecord* TUserManager::Find(uint32_t userId)
{
    auto found = FIndex.find(userId);
    return found == FIndex.end() ? nullptr : &*found->second;
}

void TUserManager::Remove(uint32_t userId)
{
    auto found = FIndex.find(userId);
    if (found == FIndex.end())
        return;
    FUsers.erase(found->second);
    FIndex.erase(found);
}

int32_t TUserManager::Clear()
{
    FIndex.clear();
    FUsers.clear();
    return 0;
}

int32_t TUserManager::Count()
{
    return static_cast<int32_t>(FUsers.size());
}

void TUserManager::SetRole(uint32_t userId, uint16_t role)
{
    if (TUserRecord* user = Find(userId))
        user->Role = role;
}

void TUserManager::NormalizeRoles()
{
    for (TUserRecord& user : FUsers) {
        if (IsCastleRole(user.Role))
            user.Role = static_cast<uint16_t>(user.VipLevel / 100);
    }
}

std::vector<uint32_t> TUserManager::UserIds() const
{
    std::vector<uint32_t> ids;
    ids.reserve(FUsers.size());
    for (const TUserRecord& user : FUsers)
        ids.push_back(uint32_t{user.UserId});
    return ids;
}
