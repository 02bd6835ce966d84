/*
 * Every permission here is a pure function of a role code, a VIP level and sometimes an owner
 * flag. Most checks compare ManagementRank, which masks the role to its low byte and ranks the
 * codes 100 and 200 as 1. Checks about acting on members use OperatorRank, which lifts super
 * managers to 49. Some rights instead test exact codes, so a higher rank alone does not grant
 * them.
 */
#include "server/RoomPermissions.h"

#include <algorithm>

namespace {

constexpr int TempManager = 29;
constexpr int Manager = 30;
constexpr int ViceOwner = 49;
constexpr int Owner = 50;
constexpr int PatrolManager = 70;
constexpr int Staff = 235;
constexpr int SiteManager = 255;

// Integer division: 1000 to 1099 give 10, while 999 gives 9 and 1100 gives 11.
bool IsTenSeries(int vipLevel) { return vipLevel / 100 == 10; }

}  // namespace

// Example: 306 masks to 50 and ranks as an owner, while 200 ranks as 1.
int ManagementRank(int role)
{
    role &= 0xFF;
    return role == 100 || role == 200 ? 1 : role;
}

bool IsSuperManager(int vipLevel) { return IsTenSeries(vipLevel) && vipLevel >= 1060; }

// Example: role 1 with VIP 1060 becomes rank 49 and passes both MayKick (29) and MayBlackList
// (49). With VIP 1050 the rank stays 1.
int OperatorRank(int role, int vipLevel)
{
    const int rank = ManagementRank(role);
    return IsSuperManager(vipLevel) ? std::max(rank, ViceOwner) : rank;
}

// Compares the raw site role without masking, unlike the rank-based checks.
bool MayEnterHidden(int siteRole, int vipLevel)
{
    return siteRole == 70 || siteRole == 80 || siteRole == Staff || siteRole == SiteManager ||
           (siteRole == 10 && vipLevel >= 1050);
}

bool EntersLockedRooms(int role) { return ManagementRank(role) >= ViceOwner; }

bool SeesWhispers(int role) { return ManagementRank(role) > 234; }

bool MayWhisper(int role, int vipLevel) { return ManagementRank(role) > 1 || vipLevel > 100; }

bool MayKick(int role, int vipLevel) { return OperatorRank(role, vipLevel) >= TempManager; }

bool MayBlackList(int role, int vipLevel) { return OperatorRank(role, vipLevel) >= ViceOwner; }

bool MayBlackListAddress(int role) { return ManagementRank(role) >= PatrolManager; }

bool MayAppointTempAdmin(int role) { return ManagementRank(role) >= Manager; }

// Exact codes only: rank 70 is not enough, and among VIP levels only 1060, 1070 and 1080 qualify.
bool MayAppointAdmin(int role, int vipLevel, bool isOwner)
{
    const int code = role & 0xFF;
    return isOwner || code == ViceOwner || code == Owner || code == Staff || code == SiteManager ||
           vipLevel == 1060 || vipLevel == 1070 || vipLevel == 1080;
}

bool MayBanChat(int role, int vipLevel) { return OperatorRank(role, vipLevel) >= TempManager; }

bool MayHandlePublicMic(int role) { return ManagementRank(role) >= Manager; }

bool MayHandlePrivateMic(int role, int vipLevel) { return OperatorRank(role, vipLevel) >= ViceOwner; }

bool MayChangeRoom(int role, bool isOwner)
{
    const int code = role & 0xFF;
    return isOwner || code == ViceOwner || code == Owner || code == Staff || code == SiteManager;
}

// VIP 2025 is matched exactly; it is not in the 10 series.
bool MayQueryUserInfo(int role, int vipLevel)
{
    return ManagementRank(role) >= Staff || vipLevel == 2025 || IsSuperManager(vipLevel);
}

// Strictly above 49, so an owner (50) passes and a vice owner does not.
bool MayQueryUserIp(int role, int vipLevel)
{
    return ManagementRank(role) > ViceOwner || (IsTenSeries(vipLevel) && vipLevel >= 1050);
}

bool MaySendRoomNotice(int role) { return ManagementRank(role) > 28; }

bool MaySendSystemMessage(int role) { return (role & 0xFF) == SiteManager; }

// Any VIP level above 100 is enough, for example 101.
bool MayTakePublicMic(bool freePublicMic, int role, int vipLevel)
{
    return freePublicMic || vipLevel > 100 || ManagementRank(role) >= TempManager;
}

bool MayTakePrivateMic(bool freePrivateMic, int role, int vipLevel)
{
    return freePrivateMic || vipLevel > 100 || ManagementRank(role) >= TempManager;
}
