/*
 * Checks the named TRole constants against the role-name table and tests the role predicates. It
 * covers which predicates mask the code to its low byte and when a role, alone or with a VIP
 * level, may enter a room hidden.
 */
#include "shared/APIUtils.h"
#include "shared/GbkText.h"
#include "shared/Roles.h"

#include <gtest/gtest.h>

namespace {

// Every named code is the one the role table names.
TEST(Roles, NamedCodesMatchTheRoleNames)
{
    // Pairing each constant with its name makes any renumbered constant fail here.
    const std::pair<TRole, const char*> named[] = {
        {RoleRegistered, "注册用户"},  {RoleAgent, "代理"},           {RoleTempManager, "临时管理员"},
        {RoleRoomManager, "房间管理员"}, {RoleViceOwner, "副室主"},     {RoleOwner, "室主"},
        {RoleDistrictHead, "区长"},     {RolePatrolManager, "巡管"},   {RoleOperations, "运营"},
        {RoleCastleLord, "城主"},       {RoleCastleQueen, "城后"},     {RoleCustomerService, "客服"},
        {RoleSiteManager, "站长"},
    };
    for (const auto& [role, name] : named)
        EXPECT_EQ(RoleName(role), Utf8ToGbk(name)) << role;
    EXPECT_EQ(RoleName(RoleNone), "");
    EXPECT_EQ(RoleName(RoleCode10), "");
}

// Only the private-mic rule reads the role's low byte; the others take the code as given.
TEST(Roles, WhichPredicatesIgnoreTheHighByte)
{
    EXPECT_TRUE(WatchesEveryPrivateMic(256 + RoleOwner));
    // -1 as a 16-bit value is 0xFFFF, whose low byte 255 is RoleSiteManager's code.
    EXPECT_TRUE(WatchesEveryPrivateMic(-1)) << "a 16-bit -1 reads as 255";
    EXPECT_FALSE(WatchesEveryPrivateMic(RoleViceOwner));
    // These predicates compare the full value, so 256 plus a role's code is not that role.
    EXPECT_FALSE(HasOwnerRights(256 + RoleOwner));
    EXPECT_FALSE(IsSiteStaff(256 + RoleSiteManager));
    EXPECT_FALSE(MayEnterHidden(256 + RoleSiteManager, 0));
}

TEST(Roles, HiddenEntry)
{
    struct TCase {
        int Role;
        int VipLevel;
        bool Hidden;
    };
    // RolePatrolManager, RoleOperations, RoleCustomerService and RoleSiteManager enter hidden with
    // VIP 0. RoleCode10 needs its VIP level: 1050 succeeds and 1049 fails. VIP 1080 gives nothing
    // to RoleOwner or RoleNone.
    const TCase cases[] = {
        {RolePatrolManager, 0, true}, {RoleOperations, 0, true},  {RoleCustomerService, 0, true},
        {RoleSiteManager, 0, true},   {RoleCode10, 1050, true},   {RoleCode10, 1049, false},
        {RoleOwner, 1080, false},     {RoleDistrictHead, 0, false}, {RoleNone, 1080, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(MayEnterHidden(c.Role, c.VipLevel), c.Hidden) << c.Role << " " << c.VipLevel;
}

} // namespace
