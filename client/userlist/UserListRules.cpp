/*
 * Maps a user's role, VIP level, week-star title, mic type, camera, face and chat ban to a sort
 * precedence, a rank icon, the manager badge, three row icons, counters and tab filters, all as
 * pure functions. Precedence and RankIcon follow one order: a VIP-level value, raised for a
 * week-star host, then replaced wherever the role table has an entry.
 */
#include "client/userlist/UserListRules.h"

#include "shared/APIUtils.h"

TIconAnimation TIconAnimation::Still(int cell)
{
    const auto c = static_cast<int16_t>(cell);
    return {c, c, c};
}

TIconAnimation TIconAnimation::Frames(int first, int last)
{
    return {static_cast<int16_t>(first), static_cast<int16_t>(last), static_cast<int16_t>(first)};
}

void TIconAnimation::Advance()
{
    // Wraps to First after Last: Frames(123, 126) steps 123, 124, 125, 126, 123. A still icon has
    // First == Last, so it never changes, and None stays at -1.
    Current = Current == Last ? First : static_cast<int16_t>(Current + 1);
}

namespace UserListRules {

namespace {

// A week-star title is 2016..2023; a star host also needs a VIP level in 2000..2099.
bool IsWeekStar(int weekStar) { return weekStar >= 2016 && weekStar <= 2023; }
// Hosts (VIP levels 20xx) holding a week-star title rank as the title.
bool IsStarHost(int vipLevel, int weekStar) { return IsWeekStar(weekStar) && vipLevel / 100 == 20; }

int BasePrecedence(int vipLevel)
{
    switch (vipLevel) {
    case 1010: return 60;
    case 1020: return 65;
    case 1024: return 48;
    case 1026: return 248;
    case 1030: return 210;
    case 1040: return 220;
    case 1050: return 230;
    case 1060: return 50;
    case 1070: return 250;
    case 1080: return 260;
    case 2010: return 70;
    case 2011: return 80;
    case 2012: return 90;
    case 2013: return 100;
    case 2014: return 110;
    case 2015: return 120;
    case 2025: return 150;
    case 2030: return 155;
    case 2500: return 68;
    // Unlisted VIP levels sort at 10, below every listed level and role.
    default: return 10;
    }
}

int RolePrecedence(int roleByte)
{
    switch (roleByte) {
    case 25: return 68;
    case 49: return 160;
    case 50: return 170;
    case 60: return 20;
    case 70: return 30;
    case 80: return 25;
    case 100: return 280;
    case 200: return 270;
    case 235: return 35;
    case 255: return 40;
    default: return -1;
    }
}

int VipRankIcon(int vipLevel)
{
    if (vipLevel >= 2016 && vipLevel <= 2023) return 107;
    switch (vipLevel) {
    case 100: return 47;
    case 1010: return 59;
    case 1020: return 51;
    case 1024:
    case 1060: return 79;
    case 1026:
    case 1070: return 159;
    case 1030: return 55;
    case 1040: return 71;
    case 1050: return 75;
    case 1080: return 163;
    case 2010: return 83;
    case 2011: return 87;
    case 2012: return 91;
    case 2013: return 95;
    case 2014: return 99;
    case 2015: return 103;
    case 2025: return 115;
    case 2030: return 119;
    case 2500: return 127;
    default: return -1;
    }
}

int RoleRankIcon(int role)
{
    switch (role) {
    case 25:
    case 50: return 127;
    case 60: return 131;
    case 70: return 135;
    case 80: return 155;
    case 100: return 143;
    case 200: return 147;
    case 235: return 67;
    case 255: return 139;
    default: return -1;
    }
}

// A rank icon spans RankFrames cells from its first one: 127 animates over 127..130, and -1 gives
// no icon.
TIconAnimation Rank(int first) { return first < 0 ? TIconAnimation::None() : TIconAnimation::Frames(first, first + RankFrames - 1); }

} // namespace

int Precedence(int role, int vipLevel, int weekStar)
{
    // Example: role 30, VIP 2014 and week star 2018 give 110, raised to 130 as a star host; role
    // 30 has no entry, then +1 gives 131. The table uses only the role's low byte (281 gives 68),
    // the +1 the whole role.
    int value = BasePrecedence(vipLevel);
    if (IsStarHost(vipLevel, weekStar) && value < 130) value = 130;
    if (const int byRole = RolePrecedence(role & 0xFF); byRole >= 0) value = byRole;
    if (role == 30) value += 1;
    return value;
}

int RankIcon(int role, int vipLevel, int weekStar)
{
    // Later steps win; VIP level 2500 forces 127 even over a role icon.
    int icon = VipRankIcon(vipLevel);
    if (IsStarHost(vipLevel, weekStar)) icon = 107;
    if (const int byRole = RoleRankIcon(role); byRole >= 0) icon = byRole;
    if (vipLevel == 2500) icon = 127;
    return icon;
}

bool ManagerBadge(int role, int vipLevel)
{
    // These VIP levels never get the badge; otherwise roles above 24 do, except 49, 50, 100 and
    // 200.
    switch (vipLevel) {
    case 1024:
    case 1026:
    case 1050:
    case 1060:
    case 1070:
    case 1080: return false;
    default: break;
    }
    switch (role) {
    case 49:
    case 50:
    case 100:
    case 200: return false;
    default: return role > 24;
    }
}

TIconAnimation MicIcon(int role, int vipLevel, int micType, bool camera)
{
    // A mic outranks the camera: mic type 3 shows cell 44.
    if (micType > 0) return TIconAnimation::Still(micType + MicIconBase);
    if (camera && !IsTopRank(role, vipLevel)) return TIconAnimation::Still(CameraIcon);
    return TIconAnimation::None();
}

TRowIcons RowIcons(int role, int vipLevel, int weekStar, int micType, int face, bool camera, bool chatBanned)
{
    const int rank = RankIcon(role, vipLevel, weekStar);
    const bool top = IsTopRank(role, vipLevel);
    TRowIcons icons;
    // A top-rank user's rank moves to the third column unless a chat ban takes it; a face outside
    // 0..38 shows face 0.
    icons.Item = top ? TIconAnimation::None() : Rank(rank);
    icons.Mic = MicIcon(role, vipLevel, micType, camera);
    if (chatBanned)
        icons.Third = TIconAnimation::Still(ChatBannedIcon);
    else if (top && rank >= 0)
        icons.Third = Rank(rank);
    else
        icons.Third = TIconAnimation::Still(face >= 0 && face < FaceCount ? face : 0);
    // Applied last, so roles 49 and 50 animate the third column even over a chat ban.
    if (role == 49) icons.Third = TIconAnimation::Frames(123, 126);
    if (role == 50) icons.Third = TIconAnimation::Frames(151, 154);
    return icons;
}

bool IsOnMic(int micType) { return micType >= 1 && micType <= 20; }

bool IsManager(int role) { return role >= 25 && role <= 255; }

bool IsCounted(int32_t userId) { return userId > 0; }

bool ListsStealthUsers(int ownRole, int ownVipLevel)
{
    switch (ownRole) {
    case 70:
    case 80:
    case 235:
    case 255: return true;
    default: return ownVipLevel == 1070 || ownVipLevel == 1080;
    }
}

bool Admits(int filter, int role, int micType)
{
    switch (filter) {
    case FilterManagers: return IsManager(role);
    case FilterOnMic: return IsOnMic(micType);
    default: return true;
    }
}

} // namespace UserListRules
