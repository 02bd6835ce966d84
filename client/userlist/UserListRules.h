// The rules of the room's user list: sort precedence, rank icons, the manager
// badge, which icons a user's row shows, the tab filters and counters. Pure
// functions of a user's attributes, so the panel and the tests share them.
#pragma once

#include <cstdint>

// An icon of the icon strip animated over the cells First..Last; -1 everywhere
// is no icon. A still icon has First == Last.
struct TIconAnimation {
    int16_t First = -1;
    int16_t Last = -1;
    int16_t Current = -1;

    static TIconAnimation None() { return {}; }
    static TIconAnimation Still(int cell);
    static TIconAnimation Frames(int first, int last);
    bool Empty() const { return Current < 0; }
    // One tick of the animation timer: back to First after Last.
    void Advance();
    bool operator==(const TIconAnimation&) const = default;
};

// The three icon columns of a row.
struct TRowIcons {
    TIconAnimation Item;   // first column: the rank
    TIconAnimation Mic;    // second column: mic kind or camera
    TIconAnimation Third;  // third column: face, chat ban or a top rank
};

namespace UserListRules {

// Cells of the icon strip the rows use.
constexpr int FaceCount = 39;        // faces 0..38
constexpr int ChatBannedIcon = 39;
constexpr int CameraIcon = 41;
constexpr int MicIconBase = 41;      // mic type m shows cell m + 41
constexpr int RankFrames = 4;        // every rank icon animates over four cells

// Sort key: higher first.
int Precedence(int role, int vipLevel, int weekStar);
// First cell of the rank icon, or -1 when the user has none.
int RankIcon(int role, int vipLevel, int weekStar);
bool ManagerBadge(int role, int vipLevel);
TRowIcons RowIcons(int role, int vipLevel, int weekStar, int micType, int face, bool camera, bool chatBanned);
// The mic column alone (a mic change rebuilds nothing else).
TIconAnimation MicIcon(int role, int vipLevel, int micType, bool camera);

// Mic types 1 to 20 are mics; 0 and below (-1 arrives for "left the mic") are not.
bool IsOnMic(int micType);
// The "managers" tab and its counter.
bool IsManager(int role);
// The all-users counter counts positive ids only.
bool IsCounted(int32_t userId);

// Whether users who entered invisibly are listed for a member of this role
// and VIP level (staff and the two highest paid ranks see them).
bool ListsStealthUsers(int ownRole, int ownVipLevel);

// Tabs of the panel.
enum TUserFilter : int { FilterAll = 0, FilterManagers = 1, FilterOnMic = 2 };
bool Admits(int filter, int role, int micType);

} // namespace UserListRules
