/*
 * Exercises the member list behind IUserManager: the order members are kept in, the in-place
 * update when an id is added again, record addresses that stay fixed, role normalizing, clearing,
 * and its reference counting and table layout. Each fixture test starts from a fresh TUserManager
 * held by a TComPtr. Members go in through AddAll or Add with records built by MakeUser. The tests
 * read them back through Find, UserIds and Count.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/UserManager.h"
#include "tests/engine/VirtualSlot.h"

namespace {

// Face is the id modulo 100, so id 130 gets face 30. MicType and Seal are set to -1 instead of
// being left at zero, and role and VIP default to 0, which the absent-id test relies on.
TUserRecord MakeUser(uint32_t id, std::string_view name, uint16_t role = 0, uint16_t vip = 0)
{
    TUserRecord user{};
    user.UserId = id;
    user.Name.Assign(name);
    user.Face = static_cast<uint16_t>(id % 100);
    user.MicType = -1;
    user.Role = role;
    user.VipLevel = vip;
    user.Seal = -1;
    return user;
}

class UserManagerTest : public ::testing::Test {
protected:
    void AddAll(std::initializer_list<uint32_t> ids)
    {
        for (uint32_t id : ids) {
            // The record lives only for one loop pass; this is fine because Add stores its own
            // copy, as AddStoresACopyNotTheCallersRecord checks.
            TUserRecord user = MakeUser(id, "user" + std::to_string(id));
            Users->Add(&user);
        }
    }

    // The TComPtr holds the one reference that the counting test below calls "ours".
    TComPtr<TUserManager> Users{new TUserManager};
};

TEST_F(UserManagerTest, KeepsInsertionOrderAndMovesAReAddedMemberToTheEnd)
{
    AddAll({30, 10, 20});
    TUserRecord* before = Users->Find(10);

    // Same id 10 with new name, role and VIP: the list must overwrite the existing block and move
    // it behind 20, giving 30, 20, 10.
    TUserRecord renamed = MakeUser(10, "renamed", 25, 1030);
    TUserRecord* stored = Users->Add(&renamed);

    EXPECT_EQ(Users->UserIds(), (std::vector<uint32_t>{30, 20, 10}));
    EXPECT_EQ(Users->Count(), 3);
    ASSERT_EQ(Users->Find(10), stored);
    EXPECT_EQ(stored->Name.View(), "renamed");
    EXPECT_EQ(stored->Role, 25);
    EXPECT_EQ(stored->VipLevel, 1030);
    // The block the gift queue may hold stays valid and sees the new data.
    EXPECT_EQ(stored, before);
}

TEST_F(UserManagerTest, AddingAMembersOwnBlockKeepsItsData)
{
    AddAll({1, 2});
    TUserRecord* first = Users->Find(1);
    // Source and destination are the same block here, so Add must copy without losing the data
    // while it moves id 1 from first to last.
    Users->Add(first);
    EXPECT_EQ(Users->UserIds(), (std::vector<uint32_t>{2, 1}));
    EXPECT_EQ(Users->Find(1)->Name.View(), "user1");
}

TEST_F(UserManagerTest, AddStoresACopyNotTheCallersRecord)
{
    TUserRecord user = MakeUser(5, "five");
    TUserRecord* stored = Users->Add(&user);
    user.Name.Assign("changed");
    EXPECT_NE(stored, &user);
    EXPECT_EQ(Users->Find(5)->Name.View(), "five");
    // A null record is refused with a null result and leaves the count at 1.
    EXPECT_EQ(Users->Add(nullptr), nullptr);
    EXPECT_EQ(Users->Count(), 1);
}

TEST_F(UserManagerTest, OperationsOnAnAbsentIdChangeNothing)
{
    AddAll({1, 2, 3});
    // Each case is a name and an action; the name is streamed into the failure message so a broken
    // case can be told apart.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"Find", [&] { EXPECT_EQ(Users->Find(99), nullptr); }},
        {"Remove", [&] { Users->Remove(99); }},
        {"SetRole", [&] { Users->SetRole(99, 50); }},
    };
    for (const auto& [name, run] : cases) {
        run();
        EXPECT_EQ(Users->UserIds(), (std::vector<uint32_t>{1, 2, 3})) << name;
        // Every member still has role 0 from MakeUser, so any stray SetRole would show here.
        for (uint32_t id : {1u, 2u, 3u})
            EXPECT_EQ(Users->Find(id)->Role, 0) << name;
    }
}

TEST_F(UserManagerTest, RemoveTakesOnlyThatMemberAndAReturnGoesToTheEnd)
{
    AddAll({1, 2, 3, 4});
    Users->Remove(2);
    EXPECT_EQ(Users->Find(2), nullptr);
    EXPECT_EQ(Users->UserIds(), (std::vector<uint32_t>{1, 3, 4}));
    EXPECT_EQ(Users->Count(), 3);

    // A member that left and comes back is appended, giving 1, 3, 4, 2, not slotted back into its
    // old place.
    AddAll({2});
    EXPECT_EQ(Users->UserIds(), (std::vector<uint32_t>{1, 3, 4, 2}));
}

TEST_F(UserManagerTest, HandedOutAddressesSurviveAFullRoomComingAndGoing)
{
    AddAll({1, 2, 3});
    std::vector<TUserRecord*> held = {Users->Find(1), Users->Find(2), Users->Find(3)};
    // Ids 100 to 5099 add 5000 members; the next loop removes every even one (2500), so 3 + 2500
    // remain, 101 is still found and 100 is gone.
    for (uint32_t id = 100; id < 5100; ++id) {
        TUserRecord user = MakeUser(id, "crowd");
        Users->Add(&user);
    }
    for (uint32_t id = 100; id < 5100; id += 2)
        Users->Remove(id);

    EXPECT_EQ(Users->Count(), 3 + 2500);
    for (uint32_t id : {1u, 2u, 3u}) {
        // The pointers taken before the list grew to 5003 must still be the very blocks Find
        // returns, holding their original id and name.
        EXPECT_EQ(Users->Find(id), held[id - 1]);
        EXPECT_EQ(held[id - 1]->UserId, id);
        EXPECT_EQ(held[id - 1]->Name.View(), "user" + std::to_string(id));
    }
    EXPECT_EQ(Users->Find(101)->UserId, 101u);
    EXPECT_EQ(Users->Find(100), nullptr);
}

TEST_F(UserManagerTest, SetRoleChangesTheLiveBlock)
{
    AddAll({1, 2});
    TUserRecord* user = Users->Find(2);
    // The pointer fetched before the call sees 255, so SetRole writes into the stored block rather
    // than replacing it.
    Users->SetRole(2, 255);
    EXPECT_EQ(user->Role, 255);
    EXPECT_EQ(Users->Find(1)->Role, 0);
}

TEST_F(UserManagerTest, NormalizeRolesTakesAwayOnlyCastleRoles)
{
    struct Case {
        uint16_t Role;
        uint16_t Vip;
        uint16_t Expected;
    };
    // Only roles 100 and 200 change in these cases. {100, 1030} and {100, 1080} expect 10, and
    // {200, 2025} expects 20. With VIP 0 or 99 they expect 0. Every other role, such as 101 or
    // 255, is kept whatever its VIP.
    const std::vector<Case> cases = {
        {100, 1030, 10},  // lord falls back to his VIP rank
        {100, 1080, 10},
        {200, 2025, 20},  // queen
        {200, 0, 0},      // castle member without VIP level
        {100, 99, 0},
        {50, 1030, 50},   // any other role stays
        {101, 2000, 101},
        {0, 2025, 0},
        {255, 1030, 255},
    };
    uint32_t id = 1;
    for (const Case& c : cases) {
        TUserRecord user = MakeUser(id++, "x", c.Role, c.Vip);
        Users->Add(&user);
    }
    Users->NormalizeRoles();
    // Ids were handed out from 1 in case order, so resetting to 1 pairs each stored member with
    // its case again.
    id = 1;
    for (const Case& c : cases) {
        const TUserRecord* user = Users->Find(id++);
        EXPECT_EQ(user->Role, c.Expected) << "role " << c.Role << " vip " << c.Vip;
        EXPECT_EQ(user->VipLevel, c.Vip);
    }
}

TEST_F(UserManagerTest, ClearEmptiesTheListAndReturnsZero)
{
    // Clear answers 0 whether the list was empty or held three members, and the list takes new
    // members afterwards.
    EXPECT_EQ(Users->Clear(), 0);
    AddAll({1, 2, 3});
    EXPECT_EQ(Users->Clear(), 0);
    EXPECT_EQ(Users->Count(), 0);
    EXPECT_EQ(Users->Find(1), nullptr);
    EXPECT_TRUE(Users->UserIds().empty());
    AddAll({2});
    EXPECT_EQ(Users->UserIds(), std::vector<uint32_t>{2});
}

TEST(UserManagerInterface, QueryInterfaceHandsOutCountedReferences)
{
    TComPtr<TUserManager> users(new TUserManager);
    void* out = nullptr;
    // A successful query adds a reference: 1 held by the TComPtr, 2 after the query, 3 after the
    // AddRef. The two Releases bring it back to the TComPtr's 1.
    ASSERT_EQ(users->QueryInterface(IID_IUserManager, &out), S_OK);
    IUserManager* list = static_cast<IUserManager*>(out);
    EXPECT_EQ(list, static_cast<IUserManager*>(users.Get()));
    EXPECT_EQ(list->AddRef(), 3u);  // ours, the query's, this one
    EXPECT_EQ(list->Release(), 2u);
    EXPECT_EQ(list->Release(), 1u);

    EXPECT_EQ(users->QueryInterface(IID_IInterface, &out), S_OK);
    // The IID_IInterface query also counted a reference, so it is released to keep the TComPtr's
    // count right.
    static_cast<IInterface*>(out)->Release();
    const GUID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    // An unknown GUID gives E_NOINTERFACE and sets out to null, overwriting the pointer the
    // previous query left there.
    EXPECT_EQ(users->QueryInterface(other, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
}

TEST(UserManagerInterface, OperationsSitInTheirSlots)
{
    // VirtualSlot reads the Itanium pointer-to-member layout, so the check is skipped on other
    // targets.
    if (!SOLVANE_HAS_VIRTUAL_SLOT)
        GTEST_SKIP() << "slot check needs the x86 C++ ABI";
    using U = IUserManager;
    const std::vector<std::pair<const char*, std::ptrdiff_t>> slots = {
        {"QueryInterface", VirtualSlot(&U::QueryInterface)},
        {"AddRef", VirtualSlot(&U::AddRef)},
        {"Release", VirtualSlot(&U::Release)},
        {"Add", VirtualSlot(&U::Add)},
        {"Find", VirtualSlot(&U::Find)},
        {"Remove", VirtualSlot(&U::Remove)},
        {"Clear", VirtualSlot(&U::Clear)},
        {"Count", VirtualSlot(&U::Count)},
        {"SetRole", VirtualSlot(&U::SetRole)},
        {"NormalizeRoles", VirtualSlot(&U::NormalizeRoles)},
    };
    // The table must list the operations in exactly this order: entry i has to sit in slot i.
    for (std::size_t i = 0; i < slots.size(); ++i)
        EXPECT_EQ(slots[i].second, static_cast<std::ptrdiff_t>(i)) << slots[i].first;
}

}  // namespace
