/*
 * Checks the tables that turn numeric role, VIP level, week-star and mic-type codes into display
 * names, and UserTitle, which combines them. It also checks the partner platform and top-rank
 * lookups. Expected names are written in UTF-8 and converted with Utf8ToGbk, because the functions
 * return GBK bytes. Every table is probed with neighbouring codes that have no entry. These give
 * an empty string, except for mic types, where they give the not-on-mic name.
 */
#include "shared/APIUtils.h"
#include "shared/GbkText.h"

#include <gtest/gtest.h>

namespace {

// Expectations are written in UTF-8 and compared as GBK bytes.
std::string G(const char* utf8) { return Utf8ToGbk(utf8); }

struct TCodeCase {
    int code;
    const char* utf8;
};

TEST(NameTables, RoleNamesAndUnknownCodes)
{
    // Only the listed codes have names: 0, 2 and 254 give nothing, and so do 256 and -1, so no
    // masking to a byte fills the gaps.
    const TCodeCase cases[] = {
        {1, "注册用户"}, {25, "代理"}, {29, "临时管理员"}, {30, "房间管理员"}, {49, "副室主"},
        {50, "室主"}, {60, "区长"}, {70, "巡管"}, {80, "运营"}, {100, "城主"}, {200, "城后"},
        {235, "客服"}, {255, "站长"}, {0, ""}, {2, ""}, {254, ""}, {256, ""}, {-1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoleName(c.code), G(c.utf8)) << c.code;
}

TEST(NameTables, VipLevelNamesAndUnknownLevels)
{
    // 1011 lies between two named levels and has no name; 2016 and 2020 are week-star codes, not
    // VIP levels.
    const TCodeCase cases[] = {
        {100, "注册用户"}, {1010, "蓝色VIP"}, {1020, "黄色VIP"}, {1024, "未激活超管"},
        {1026, "未激活首富"}, {1030, "大亨"}, {1040, "超级大亨"}, {1050, "财主"}, {1060, "超管"},
        {1070, "首富"}, {1080, "至尊"}, {2010, "一星主持"}, {2011, "二星主持"}, {2012, "三星主持"},
        {2013, "四星主持"}, {2014, "五星主持"}, {2015, "最佳MC"}, {2025, "超级主持"}, {2030, "一代神女"},
        {2500, "代理"}, {0, ""}, {1, ""}, {2016, ""}, {2020, ""}, {1011, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VipLevelName(c.code), G(c.utf8)) << c.code;
}

TEST(NameTables, WeekStarAndMicTypeNames)
{
    const TCodeCase stars[] = {
        {2016, "鲜花之星"}, {2017, "香水之星"}, {2018, "香吻之星"}, {2019, "别墅之星"}, {2020, "啤酒之星"},
        {2021, "钻戒之星"}, {2022, "跑车之星"}, {2023, "飞机之星"}, {2015, ""}, {2024, ""}, {0, ""},
    };
    for (const auto& c : stars)
        EXPECT_EQ(WeekStarName(c.code), G(c.utf8)) << c.code;

    // Mic types have no empty fallback: 0, 5 and -1 all read as not on a mic.
    const TCodeCase mics[] = {
        {1, "公麦"}, {2, "私麦(所有人可连接麦)"}, {3, "私麦(仅VIP可连接麦)"}, {4, "私麦(需确认可连接麦)"},
        {0, "不在麦"}, {5, "不在麦"}, {-1, "不在麦"},
    };
    for (const auto& c : mics)
        EXPECT_EQ(MicTypeName(c.code), G(c.utf8)) << c.code;
}

TEST(NameTables, UserTitle)
{
    // Traced cases: role 50 with VIP 1080 and star 2016 gives the role name with the star in
    // brackets. Role 1 with the same VIP and star 2017 gives the VIP name with its star. Role 25
    // with VIP 1010 gives the VIP name, not the role name. With neither, the star name stands
    // alone.
    struct TCase {
        int role, vip, star;
        const char* utf8;
    } const cases[] = {
        {50, 1080, 2016, "室主(鲜花之星)"},
        {30, 0, 0, "房间管理员"},
        {0, 0, 2020, "啤酒之星"},
        {200, 1060, 0, "城后"},
        {25, 1010, 0, "蓝色VIP"},
        {0, 0, 0, ""},
        {49, 0, 0, "副室主"},
        {100, 0, 2023, "城主(飞机之星)"},
        {1, 1080, 2017, "至尊(香水之星)"},
        // A role name found only at the fallback gets no week star.
        {30, 0, 2016, "房间管理员"},
        {7, 7, 7, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UserTitle(c.role, c.vip, c.star), G(c.utf8)) << c.role << ' ' << c.vip << ' ' << c.star;
}

TEST(NameTables, PartnerPlatformAndTopRank)
{
    // Codes 1 and 2 share one platform name but have distinct platform codes; 0 and 3 have
    // neither.
    EXPECT_EQ(PartnerPlatformName(1), "Merrowind");
    EXPECT_EQ(PartnerPlatformName(2), "Merrowind");
    EXPECT_EQ(PartnerPlatformName(0), "");
    EXPECT_EQ(PartnerPlatformName(3), "");
    EXPECT_EQ(PartnerPlatformCode(1), "Platform1");
    EXPECT_EQ(PartnerPlatformCode(2), "Platform2");
    EXPECT_EQ(PartnerPlatformCode(3), "");

    // Either argument alone can make a user top rank: these VIP levels with role 0, or these roles
    // with VIP 0.
    for (int vip : {1024, 1026, 1050, 1060, 1070, 1080})
        EXPECT_TRUE(IsTopRank(0, vip)) << vip;
    for (int role : {70, 100, 200, 255})
        EXPECT_TRUE(IsTopRank(role, 0)) << role;
    // Role 50 is not top rank by itself, so these show that the lower VIP levels, 1030 and 2500
    // included, add nothing.
    for (int vip : {0, 100, 1010, 1020, 1030, 1040, 2500})
        EXPECT_FALSE(IsTopRank(50, vip)) << vip;
    // VIP 1030 is not top rank, so these roles are shown not to be top rank on their own.
    for (int role : {0, 1, 49, 50, 60, 80, 235})
        EXPECT_FALSE(IsTopRank(role, 1030)) << role;
}

} // namespace
