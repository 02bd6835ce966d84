#include "server/RoomPermissions.h"

#include "shared/Roles.h"

#include <algorithm>

namespace {

bool IsTenSeries(int vipLevel) { return vipLevel / 100 == 10; }

}  // namespace

int ManagementRank(int role)
{
    role &= 0xFF;
    return IsCastleRole(role) ? int{RoleRegistered} : role;
}

bool IsSuperManager(int vipLevel) { return IsTenSeries(vipLevel) && vipLevel >= 1060; }

int OperatorRank(int role, int vipLevel)
{
    const int rank = ManagementRank(role);
    return IsSuperManager(vipLevel) ? std::max<int>(rank, RoleViceOwner) : rank;
}

bool EntersLockedRooms(int role) { return ManagementRank(role) >= RoleViceOwner; }

bool SeesWhispers(int role) { return SeesOthersWhispers(ManagementRank(role)); }

bool MayWhisper(int role, int vipLevel) { return !IsOrdinaryMember(ManagementRank(role)) || vipLevel > 100; }

bool MayKick(int role, int vipLevel) { return OperatorRank(role, vipLevel) >= RoleTempManager; }

bool MayBlackList(int role, int vipLevel) { return OperatorRank(role, vipLevel) >= RoleViceOwner; }

bool MayBlackListAddress(int role) { return ManagementRank(role) >= RolePatrolManager; }

bool MayAppointTempAdmin(int role) { return ManagementRank(role) >= RoleRoomManager; }

bool MayAppointAdmin(int role, int vipLevel, bool isOwner)
{
    return isOwner || HasOwnerRights(role & 0xFF) || vipLevel == 1060 || vipLevel == 1070 || vipLevel == 1080;
}

bool MayBanChat(int role, int vipLevel) { return OperatorRank(role, vipLevel) >= RoleTempManager; }

bool MayHandlePublicMic(int role) { return ManagementRank(role) >= RoleRoomManager; }

bool MayHandlePrivateMic(int role, int vipLevel) { return OperatorRank(role, vipLevel) >= RoleViceOwner; }

bool MayChangeRoom(int role, bool isOwner)
{
    return isOwner || HasOwnerRights(role & 0xFF);
}

bool MayQueryUserInfo(int role, int vipLevel)
{
    return ManagementRank(role) >= RoleCustomerService || vipLevel == 2025 || IsSuperManager(vipLevel);
}

bool MayQueryUserIp(int role, int vipLevel)
{
    return ManagementRank(role) > RoleViceOwner || (IsTenSeries(vipLevel) && vipLevel >= 1050);
}

bool MaySendRoomNotice(int role) { return ManagementRank(role) >= RoleTempManager; }

bool MaySendSystemMessage(int role) { return IsSiteManager(role & 0xFF); }

bool MayTakePublicMic(bool freePublicMic, int role, int vipLevel)
{
    return freePublicMic || vipLevel > 100 || ManagementRank(role) >= RoleTempManager;
}

bool MayTakePrivateMic(bool freePrivateMic, int role, int vipLevel)
{
    return freePrivateMic || vipLevel > 100 || ManagementRank(role) >= RoleTempManager;
}
