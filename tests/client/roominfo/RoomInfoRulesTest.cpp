// The room settings window's rules: gift speeds, welcome styles and the
// welcome text area.
#include "client/roominfo/RoomInfoRules.h"

#include <gtest/gtest.h>

#include "shared/GbkCut.h"
#include "shared/GbkText.h"

namespace {

using namespace RoomInfoRules;

// Checks the pure rules behind the room settings window: mapping gift intervals to speed items and
// back, parsing and building welcome style strings, splitting and composing the welcome area,
// reading number boxes, and cutting GBK text at whole characters. Each test feeds fixed inputs and
// compares exact results, so its tables spell out the rules' boundaries. The welcome and cut tests
// work in GBK bytes through Utf8ToGbk and FromGbk, where each Chinese character takes two bytes.
TEST(RoomInfoRulesTest, GiftSpeedItemsAndIntervals)
{
    const struct {
        uint32_t Interval;
        int Item;
    } cases[] = {{1000, 0}, {201, 0}, {200, 1}, {68, 1}, {67, 2}, {41, 2}, {40, 3}, {21, 3}, {20, 4}, {0, 4}};
    for (const auto& c : cases) EXPECT_EQ(GiftSpeedIndex(c.Interval), c.Item) << c.Interval;
    // Each stored interval falls inside its own item's range, e.g. 66 lies in 41 to 67, so storing
    // and reselecting round-trips.
    const uint32_t stored[] = {400, 100, 66, 40, 20};
    for (int i = 0; i < GiftSpeedCount; ++i) {
        EXPECT_EQ(GiftSpeedInterval(i), stored[i]);
        EXPECT_EQ(GiftSpeedIndex(stored[i]), i) << "an item stores what selects it again";
    }
    // An index outside the items yields 0.
    EXPECT_EQ(GiftSpeedInterval(-1), 0u);
    // The item the interval selects keeps it; another item stores its own.
    EXPECT_EQ(ChosenInterval(0, 1000), 1000u);
    EXPECT_EQ(ChosenInterval(1, 200), 200u);
    EXPECT_EQ(ChosenInterval(0, 200), 400u);
    EXPECT_EQ(ChosenInterval(4, 1000), 20u);
}

TEST(RoomInfoRulesTest, WelcomeStylesParse)
{
    // Colours are written #rrggbb but held as Windows values with red in the low byte, so #ff0000
    // becomes 0x0000FF. Shapes are normal 0, bold 1, italic 2; defaults are 宋体, shape 0, size 9
    // and 0xFF0000, and an unreadable colour gives 0.
    const struct {
        const char* Text;
        const char* Font;
        int Shape;
        int Size;
        uint32_t Color;  // Windows colour value
    } cases[] = {
        {"font:bold 12pt 宋体;color:#ff0000", "宋体", 1, 12, 0x0000FF},
        {"font:normal 9pt 黑体;color:#0000ff", "黑体", 0, 9, 0xFF0000},
        {"  font:italic 16pt Noto Sans;color:#123456  ", "Noto Sans", 2, 16, 0x563412},
        {"font:bold 12pt 宋体", "宋体", 0, 9, 0xFF0000},  // without "color:" nothing else counts
        {"", "宋体", 0, 9, 0xFF0000},
        {"font:bold xxpt 宋体;color:#zzzzzz", "宋体", 1, 9, 0},
        {"font:12pt 楷体;color:#00ff00", "楷体", 0, 9, 0x00FF00},  // shape word missing: "12" is no size alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const TWelcomeStyle style = ParseWelcomeStyle(QString::fromUtf8(c.Text));
        EXPECT_EQ(style.FontName, QString::fromUtf8(c.Font));
        EXPECT_EQ(style.Shape, c.Shape);
        EXPECT_EQ(style.Size, c.Size);
        EXPECT_EQ(style.Color, c.Color);
    }
}

TEST(RoomInfoRulesTest, WelcomeStylesBuildAndReadBack)
{
    TWelcomeStyle style;
    style.FontName = QStringLiteral("宋体");
    style.Shape = 1;
    style.Size = 12;
    style.Color = 0x0000FF;
    EXPECT_EQ(BuildWelcomeStyle(style), QStringLiteral("font:bold 12pt 宋体;color:#ff0000"));
    style.Shape = 2;
    style.Size = 8;
    style.Color = 0x563412;
    const QString built = BuildWelcomeStyle(style);
    EXPECT_EQ(built, QStringLiteral("font:italic 8pt 宋体;color:#123456"));
    const TWelcomeStyle back = ParseWelcomeStyle(built);
    EXPECT_EQ(back.Shape, 2);
    EXPECT_EQ(back.Size, 8);
    EXPECT_EQ(back.Color, 0x563412u);
    // Sizes 8, 9 and 18 keep their own item, while 13, 20 and 0 fall back to the item for 9.
    const int items[][2] = {{8, 8}, {9, 9}, {13, 9}, {18, 18}, {20, 9}, {0, 9}};
    for (const auto& i : items) EXPECT_EQ(SizeItem(i[0]), i[1]);
}

TEST(RoomInfoRulesTest, WelcomeAreaSplitsAtItsMarker)
{
    // "{style}" divides the area into the welcome text before it and the style string after it;
    // without it, Style is empty.
    const TWelcomeParts styled = SplitWelcome(QStringLiteral("你好{style}font:bold 12pt 宋体;color:#ff0000"));
    EXPECT_EQ(styled.Text, QStringLiteral("你好"));
    ASSERT_TRUE(styled.Style);
    EXPECT_EQ(*styled.Style, QStringLiteral("font:bold 12pt 宋体;color:#ff0000"));
    const TWelcomeParts plain = SplitWelcome(QStringLiteral("欢迎光临"));
    EXPECT_EQ(plain.Text, QStringLiteral("欢迎光临"));
    EXPECT_FALSE(plain.Style);
}

TEST(RoomInfoRulesTest, WelcomeAreaIsTheEscapedFirstLineWithItsStyle)
{
    const QString style = QStringLiteral("font:normal 9pt 宋体;color:#000000");
    // Only the first line counts; it is HTML-escaped, followed by "{style}" and the style, and
    // converted to GBK, while a blank or absent first line yields an empty string without the
    // style.
    EXPECT_EQ(ComposeWelcome(QStringLiteral("<b>欢迎</b>\n第二行"), style),
              Utf8ToGbk("&lt;b&gt;欢迎&lt;/b&gt;{style}font:normal 9pt 宋体;color:#000000"));
    EXPECT_EQ(ComposeWelcome(QStringLiteral("   \n第二行"), style), "");
    EXPECT_EQ(ComposeWelcome(QString(), style), "");

    // Too long for the area: the text loses its end, never half a character or entity.
    const std::string tail = "{style}" + Utf8ToGbk(style.toStdString());
    // 240 two-byte characters plus "<", escaped to 4 bytes, exceed 500 once the tail is added, so
    // the text is cut from its end to whole characters.
    const std::string cut = ComposeWelcome(QString(240, QChar(0x4F60)) + QStringLiteral("<"), style);
    EXPECT_LE(cut.size(), 500u);
    ASSERT_GT(cut.size(), tail.size());
    EXPECT_EQ(cut.substr(cut.size() - tail.size()), tail);
    const std::string text = cut.substr(0, cut.size() - tail.size());
    EXPECT_EQ(text.size() % 2, 0u) << "whole characters";
    EXPECT_EQ(FromGbk(text), QString(static_cast<int>(text.size() / 2), QChar(0x4F60)));
    // Here the letters and tail fill 498 bytes, leaving 2, too few for the 4-byte "&lt;", so the
    // entity is dropped whole rather than left half-written.
    const std::string entity = ComposeWelcome(QString(500 - tail.size() - 2, QLatin1Char('a')) + QStringLiteral("<"),
                                              style);
    EXPECT_EQ(entity.find('&'), std::string::npos) << "a cut entity goes whole";
}

TEST(RoomInfoRulesTest, NumberBoxesKeepTheFieldUnlessTheyRead)
{
    // Non-numbers, negatives and values beyond 32 bits keep the field's old value, while 0 is read
    // as a real value.
    EXPECT_EQ(ReadNumberBox(QStringLiteral("abc"), 10004), 10004u);
    EXPECT_EQ(ReadNumberBox(QStringLiteral("0"), 10004), 0u);
    EXPECT_EQ(ReadNumberBox(QStringLiteral("10009"), 10004), 10009u);
    EXPECT_EQ(ReadNumberBox(QStringLiteral("-5"), 10004), 10004u);
    EXPECT_EQ(ReadNumberBox(QStringLiteral("99999999999"), 10004), 10004u);
}

TEST(RoomInfoRulesTest, GbkCutsKeepWholeCharacters)
{
    // "a" takes 1 byte and each Chinese character 2, so a limit of 2 cannot hold half of 你 and
    // keeps "a", and 4 still stops before 好, which would need 5.
    const std::string text = Utf8ToGbk("a你好b");
    EXPECT_EQ(CutGbk(text, 0), "");
    EXPECT_EQ(CutGbk(text, 2), "a");
    EXPECT_EQ(CutGbk(text, 3), Utf8ToGbk("a你"));
    EXPECT_EQ(CutGbk(text, 4), Utf8ToGbk("a你"));
    EXPECT_EQ(CutGbk(text, 100), text);
}

}  // namespace
