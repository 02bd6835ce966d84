#include "client/userlist/UserListRules.h"

#include <gtest/gtest.h>

using namespace UserListRules;

namespace {

TEST(UserListRules, PrecedenceByVipLevelRoleAndWeekStar)
{
    struct TCase {
        int role, vip, star, precedence;
    } const cases[] = {
        // base values of the VIP levels
        {0, 1010, 0, 60}, {0, 1020, 0, 65}, {0, 1024, 0, 48}, {0, 1026, 0, 248}, {0, 1030, 0, 210},
        {0, 1040, 0, 220}, {0, 1050, 0, 230}, {0, 1060, 0, 50}, {0, 1070, 0, 250}, {0, 1080, 0, 260},
        {0, 2010, 0, 70}, {0, 2011, 0, 80}, {0, 2012, 0, 90}, {0, 2013, 0, 100}, {0, 2014, 0, 110},
        {0, 2015, 0, 120}, {0, 2025, 0, 150}, {0, 2030, 0, 155}, {0, 2500, 0, 68}, {0, 0, 0, 10},
        {0, 100, 0, 10}, {1, 1011, 0, 10},
        // a host holding a week-star title ranks at least 130
        {0, 2012, 2018, 130}, {0, 2015, 2016, 130}, {0, 2012, 2024, 90}, {0, 2030, 2023, 155},
        {0, 1080, 2018, 260}, {0, 1010, 2018, 60},
        // roles replace the value
        {25, 1080, 0, 68}, {49, 0, 0, 160}, {50, 1010, 0, 170}, {60, 0, 0, 20}, {70, 1080, 0, 30},
        {80, 0, 0, 25}, {100, 1080, 0, 280}, {200, 0, 0, 270}, {235, 0, 0, 35}, {255, 2012, 2018, 40},
        // the low byte of the role decides the replacement
        {256 + 50, 0, 0, 170},
        // a room manager ranks one above the level's base
        {30, 0, 0, 11}, {30, 1030, 0, 211}, {29, 0, 0, 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Precedence(c.role, c.vip, c.star), c.precedence) << c.role << ' ' << c.vip << ' ' << c.star;
}

TEST(UserListRules, RankIconByVipLevelRoleAndWeekStar)
{
    struct TCase {
        int role, vip, star, icon;
    } const cases[] = {
        {0, 100, 0, 47}, {0, 1010, 0, 59}, {0, 1020, 0, 51}, {0, 1024, 0, 79}, {0, 1060, 0, 79},
        {0, 1026, 0, 159}, {0, 1070, 0, 159}, {0, 1030, 0, 55}, {0, 1040, 0, 71}, {0, 1050, 0, 75},
        {0, 1080, 0, 163}, {0, 2010, 0, 83}, {0, 2011, 0, 87}, {0, 2012, 0, 91}, {0, 2013, 0, 95},
        {0, 2014, 0, 99}, {0, 2015, 0, 103}, {0, 2016, 0, 107}, {0, 2023, 0, 107}, {0, 2025, 0, 115},
        {0, 2030, 0, 119}, {0, 2500, 0, 127}, {0, 0, 0, -1}, {1, 1011, 0, -1},
        {0, 2012, 2018, 107}, {0, 1010, 2018, 59},
        {25, 0, 0, 127}, {50, 1080, 0, 127}, {60, 0, 0, 131}, {70, 1010, 0, 135}, {80, 0, 0, 155},
        {100, 0, 0, 143}, {200, 0, 0, 147}, {235, 0, 0, 67}, {255, 0, 0, 139}, {30, 1030, 0, 55},
        // the agent level wins over any role
        {255, 2500, 0, 127}, {100, 2500, 0, 127},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RankIcon(c.role, c.vip, c.star), c.icon) << c.role << ' ' << c.vip << ' ' << c.star;
}

TEST(UserListRules, ManagerBadge)
{
    EXPECT_TRUE(ManagerBadge(25, 0));
    EXPECT_TRUE(ManagerBadge(30, 1010));
    EXPECT_TRUE(ManagerBadge(255, 2500));
    EXPECT_FALSE(ManagerBadge(24, 0));
    EXPECT_FALSE(ManagerBadge(0, 1080));
    for (int role : {49, 50, 100, 200}) EXPECT_FALSE(ManagerBadge(role, 0)) << role;
    for (int vip : {1024, 1026, 1050, 1060, 1070, 1080}) EXPECT_FALSE(ManagerBadge(30, vip)) << vip;
}

TEST(UserListRules, RowIconsOfOrdinaryUsers)
{
    // A blue VIP with a camera on no mic: rank, camera, face.
    TRowIcons icons = RowIcons(0, 1010, 0, 0, 12, true, false);
    EXPECT_EQ(icons.Item, TIconAnimation::Frames(59, 62));
    EXPECT_EQ(icons.Mic, TIconAnimation::Still(CameraIcon));
    EXPECT_EQ(icons.Third, TIconAnimation::Still(12));

    // On the public mic the mic icon replaces the camera; a chat ban replaces the face.
    icons = RowIcons(0, 1010, 0, 1, 12, true, true);
    EXPECT_EQ(icons.Mic, TIconAnimation::Still(42));
    EXPECT_EQ(icons.Third, TIconAnimation::Still(ChatBannedIcon));

    // No rank, no camera, a face number outside the strip.
    icons = RowIcons(0, 0, 0, -1, 39, false, false);
    EXPECT_TRUE(icons.Item.Empty());
    EXPECT_TRUE(icons.Mic.Empty());
    EXPECT_EQ(icons.Third, TIconAnimation::Still(0));
    EXPECT_EQ(RowIcons(0, 0, 0, 0, 65535, false, false).Third, TIconAnimation::Still(0));
    EXPECT_EQ(RowIcons(0, 0, 0, 0, 38, false, false).Third, TIconAnimation::Still(38));
}

TEST(UserListRules, RowIconsOfTopRanks)
{
    // VIP 1070 on no mic: no item icon, no mic icon (even with a camera), the
    // animated rank in the third column.
    TRowIcons icons = RowIcons(0, 1070, 0, 0, 5, true, false);
    EXPECT_TRUE(icons.Item.Empty());
    EXPECT_TRUE(icons.Mic.Empty());
    EXPECT_EQ(icons.Third, TIconAnimation::Frames(159, 162));

    // On a private mic the mic shows; a chat ban still shows the ban.
    icons = RowIcons(255, 0, 0, 3, 5, true, true);
    EXPECT_EQ(icons.Mic, TIconAnimation::Still(44));
    EXPECT_EQ(icons.Third, TIconAnimation::Still(ChatBannedIcon));

    // A castle lord's rank comes from the role.
    EXPECT_EQ(RowIcons(100, 1010, 0, 0, 5, false, false).Third, TIconAnimation::Frames(143, 146));
}

TEST(UserListRules, RoomOwnersShowTheirOwnThirdColumn)
{
    const TRowIcons vice = RowIcons(49, 1010, 0, 0, 5, false, true);
    EXPECT_EQ(vice.Item, TIconAnimation::Frames(59, 62));
    EXPECT_EQ(vice.Third, TIconAnimation::Frames(123, 126));
    const TRowIcons owner = RowIcons(50, 1080, 0, 0, 5, false, false);
    EXPECT_TRUE(owner.Item.Empty());  // 1080 is a top rank
    EXPECT_EQ(owner.Third, TIconAnimation::Frames(151, 154));
    EXPECT_EQ(RowIcons(50, 0, 0, 0, 5, false, false).Item, TIconAnimation::Frames(127, 130));
}

TEST(UserListRules, AnimationCyclesOverItsFrames)
{
    TIconAnimation rank = TIconAnimation::Frames(159, 162);
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        seen.push_back(rank.Current);
        rank.Advance();
    }
    EXPECT_EQ(seen, (std::vector<int>{159, 160, 161, 162, 159, 160}));

    TIconAnimation still = TIconAnimation::Still(41);
    still.Advance();
    EXPECT_EQ(still.Current, 41);
    TIconAnimation none;
    none.Advance();
    EXPECT_TRUE(none.Empty());
}

TEST(UserListRules, FiltersCountersAndStealthUsers)
{
    EXPECT_TRUE(Admits(FilterAll, 0, 0));
    EXPECT_TRUE(Admits(FilterManagers, 25, 0));
    EXPECT_TRUE(Admits(FilterManagers, 255, 0));
    EXPECT_FALSE(Admits(FilterManagers, 24, 1));
    EXPECT_TRUE(Admits(FilterOnMic, 0, 1));
    EXPECT_TRUE(Admits(FilterOnMic, 0, 20));
    EXPECT_FALSE(Admits(FilterOnMic, 0, 21));
    EXPECT_FALSE(Admits(FilterOnMic, 0, 0));
    EXPECT_FALSE(Admits(FilterOnMic, 0, -1));
    EXPECT_FALSE(IsCounted(0));
    EXPECT_FALSE(IsCounted(-5));
    EXPECT_TRUE(IsCounted(1));

    for (int role : {70, 80, 235, 255}) EXPECT_TRUE(ListsStealthUsers(role, 0)) << role;
    for (int vip : {1070, 1080}) EXPECT_TRUE(ListsStealthUsers(0, vip)) << vip;
    for (int role : {0, 50, 79, 100, 200}) EXPECT_FALSE(ListsStealthUsers(role, 1060)) << role;
}

} // namespace
