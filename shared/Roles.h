// A member's role codes, the standing in the room or on the site that decides what the member
// may do and how the member is shown, and the categories the room's chat lines are shown under.
// The engine, the shared code, the client and devserver all compare roles through these names.
#pragma once

#include <cstdint>

// Role codes (8 bits on the wire; a record may carry more in the high byte, so rules that
// must ignore it mask with 0xFF first). Codes without a name in the role table are kept
// where a rule tests them.
enum TRole : int {
    RoleNone = 0,             // a visitor, or a member nobody knows
    RoleRegistered = 1,       // "注册用户"
    RoleCode10 = 10,          // no name; enters hidden with a VIP level of 1050 or more
    RoleAgent = 25,           // "代理"
    RoleTempManager = 29,     // "临时管理员"
    RoleRoomManager = 30,     // "房间管理员"
    RoleViceOwner = 49,       // "副室主"
    RoleOwner = 50,           // "室主"
    RoleDistrictHead = 60,    // "区长"
    RolePatrolManager = 70,   // "巡管"
    RoleOperations = 80,      // "运营"
    RoleCastleLord = 100,     // "城主": an honour, not a power
    RoleCastleQueen = 200,    // "城后": an honour, not a power
    RoleCustomerService = 235,  // "客服"
    RoleSiteManager = 255,    // "站长"
};

// Registered members and visitors: no standing beyond their account.
constexpr bool IsOrdinaryMember(int role) { return role <= RoleRegistered; }

// The castle titles, given and taken by the castle events.
constexpr bool IsCastleRole(int role) { return role == RoleCastleLord || role == RoleCastleQueen; }

constexpr bool IsSiteManager(int role) { return role == RoleSiteManager; }

// The room's owners and the site's service and manager: they keep the room's settings.
constexpr bool HasOwnerRights(int role)
{
    return role == RoleViceOwner || role == RoleOwner || role == RoleCustomerService || role == RoleSiteManager;
}

// Whispers between other members reach them.
constexpr bool SeesOthersWhispers(int role) { return role >= RoleCustomerService; }

// The site's own staff.
constexpr bool IsSiteStaff(int role)
{
    return role == RolePatrolManager || role == RoleOperations || role == RoleCustomerService ||
           role == RoleSiteManager;
}

// They see every private mic without asking its host.
constexpr bool WatchesEveryPrivateMic(int role)
{
    switch (role & 0xFF) {
    case RoleOwner: case RoleDistrictHead: case RolePatrolManager: case RoleCustomerService: case RoleSiteManager:
        return true;
    default:
        return false;
    }
}

// The site's staff, and the members of code 10 with a VIP level of 1050 or more, may enter
// a room hidden.
constexpr bool MayEnterHidden(int role, int vipLevel)
{
    return IsSiteStaff(role) || (role == RoleCode10 && vipLevel >= 1050);
}

// Categories of the engine's ShowMessage; the room window masks some of them.
enum TViewCategory : int32_t {
    ViewCategoryOrdinary = 0,
    ViewCategoryOthersChat = 1,   // other members' lines and seal notices about them
    ViewCategoryToSelf = 2,       // lines addressed to the own user, welcome, own seal notices
    ViewCategoryEntrance = 3,     // entrances, departures, members put out
    ViewCategoryGiftDisplay = 4,  // the gift display queue
};
