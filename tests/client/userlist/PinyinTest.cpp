#include "client/userlist/Pinyin.h"
#include "shared/GbkText.h"

#include <gtest/gtest.h>

namespace {

std::string G(const char* utf8) { return Utf8ToGbk(utf8); }

TEST(Pinyin, SpellsNamesInBothForms)
{
    struct TCase {
        const char* utf8;
        const char* initials;
        const char* full;
    } const cases[] = {
        {"张三", "ZS", "ZHANGSAN"},
        {"李四abc9", "LSABC9", "LISIABC9"},
        {"Tom_猫 !", "TOMM", "TOMMAO"},
        {"吕女", "LN", "LVNV"},                  // u with diaeresis is written v
        {"双窗", "SC", "SHUANGCHUANG"},           // the longest syllables stay whole
        {"ＡＢｃ１２", "ABC12", "ABC12"},          // full-width ASCII counts as ASCII
        {"（王）", "W", "WANG"},                  // full-width punctuation is dropped
        {"αβΩ", "ABO", "ABO"},                   // Greek letters become Latin
        {"★张", "?Z", "ZHANG"},                   // no reading: "?" and nothing
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PinyinInitials(G(c.utf8)), c.initials) << c.utf8;
        EXPECT_EQ(PinyinFull(G(c.utf8)), c.full) << c.utf8;
    }
}

TEST(Pinyin, BrokenBytesAreDropped)
{
    // A lone 0x80 and 0xFF, a lead byte before a byte that cannot follow it, a lead byte at the end.
    const std::string bytes = std::string("a") + '\x80' + "b" + '\xFF' + '\xD5' + " c" + '\xD5';
    EXPECT_EQ(PinyinInitials(bytes), "ABC");
    EXPECT_EQ(PinyinFull(bytes), "ABC");
    // 0xA3 before a trail byte below 0xA1 is a user-defined code, not full-width ASCII.
    EXPECT_EQ(PinyinInitials("\xA3\x41z"), "?Z");
    EXPECT_EQ(PinyinFull("\xA3\x41z"), "Z");
}

TEST(Pinyin, ResultsAreCutTo255Characters)
{
    std::string name;
    for (int i = 0; i < 100; ++i) name += G("庄");  // ZHUANG
    EXPECT_EQ(PinyinInitials(name), std::string(100, 'Z'));
    const std::string full = PinyinFull(name);
    ASSERT_EQ(full.size(), 255u);
    EXPECT_EQ(full.substr(0, 12), "ZHUANGZHUANG");
    EXPECT_EQ(full.substr(252), "ZHU");
    EXPECT_EQ(PinyinInitials(std::string(300, 'x')).size(), 255u);
}

TEST(Pinyin, TableCoversTheCommonIdeographs)
{
    // The whole first level of GB2312 (0xB0A1..0xD7F9) has readings.
    int missing = 0;
    for (int lead = 0xB0; lead <= 0xD7; ++lead)
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            if (lead == 0xD7 && trail > 0xF9) break;
            if (PinyinSyllable(static_cast<unsigned char>(lead), static_cast<unsigned char>(trail)).empty()) ++missing;
        }
    EXPECT_EQ(missing, 0);
    EXPECT_EQ(PinyinSyllable(0xD5, 0xC5), "zhang");  // 张
    EXPECT_TRUE(PinyinSyllable(0xA1, 0xEF).empty());  // ★
    EXPECT_TRUE(PinyinSyllable(0x41, 0x41).empty());
}

} // namespace
