// Who may do what in a room. Role codes are those of the member in the room
// (the higher of its site role and its room role); VIP levels of the 10 series
// (1000 to 1099) from 1060 up are super managers with some managing rights.
#pragma once

// The rank compared when one member acts on another. The castle titles (100,
// 200) are honours, not powers, and rank as a registered member.
int ManagementRank(int role);
// The operator's rank, raised to a vice owner's for super managers.
int OperatorRank(int role, int vipLevel);
bool IsSuperManager(int vipLevel);

// Hidden entry (by site role and VIP level, as the hall offers it).
bool MayEnterHidden(int siteRole, int vipLevel);
// Rooms with a password and closed rooms admit them without it.
bool EntersLockedRooms(int role);
// Whispers between other members reach them.
bool SeesWhispers(int role);

bool MayWhisper(int role, int vipLevel);
bool MayKick(int role, int vipLevel);
bool MayBlackList(int role, int vipLevel);
bool MayBlackListAddress(int role);
bool MayAppointTempAdmin(int role);
bool MayAppointAdmin(int role, int vipLevel, bool isOwner);
bool MayBanChat(int role, int vipLevel);
bool MayHandlePublicMic(int role);
bool MayHandlePrivateMic(int role, int vipLevel);
bool MayChangeRoom(int role, bool isOwner);
bool MayQueryUserInfo(int role, int vipLevel);
bool MayQueryUserIp(int role, int vipLevel);
bool MaySendRoomNotice(int role);
bool MaySendSystemMessage(int role);
// Taking a mic without an invitation.
bool MayTakePublicMic(bool freePublicMic, int role, int vipLevel);
bool MayTakePrivateMic(bool freePrivateMic, int role, int vipLevel);
