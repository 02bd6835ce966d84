/*
 * Tests the GBK HTML builders for the chat view: format strings, date-time texts, styled text,
 * seal and rank pictures, emotion codes, attribute escaping, and the line builders for chat,
 * gifts, banners, notices, entrances, dice and private mics. Each builder returns GBK bytes;
 * CheckCases converts them to UTF-8 and compares them with an expectation whose "{F}" is replaced
 * by the program folder. The fixture writes four rank pictures into a temporary program folder,
 * fixes the date-time source and holds a fake tick clock at 123456. Member text inside a line is
 * framed by the bytes 0x01 and 0x02.
 */
#include "shared/FormatInfo.h"

#include "shared/ConstUtils.h"
#include "shared/DateTimeText.h"
#include "shared/FormatString.h"
#include "shared/GbkText.h"
#include "shared/TickClock.h"
#include "tests/shared/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// Builder output is GBK; expectations are written in UTF-8.
std::string Utf8(const std::string& gbk)
{
    // Decodes builder output so it can be compared with UTF-8 literals.
    return FromGbk(gbk).toStdString();
}

std::string Gbk(const std::string& utf8)
{
    return Utf8ToGbk(utf8);
}

TDateTime FixedNow()
{
    // 2026-03-07 09:05:03.400, the source of the "(09:05:03)" stamps in the expectations.
    return EncodeDateTime(2026, 3, 7, 9, 5, 3, 400);
}

// A program folder with a few rank pictures, a fixed wall clock and tick count.
class FormatInfoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only these four rank pictures exist, and the rank-icon cases depend on which are
        // missing. The content is just a GIF signature, since only a file's presence is checked.
        for (const char* name : {"Dat/50.gif", "Dat/1035.gif", "Dat/1060.gif", "Dat/2025.gif"})
            FFolder.Write(QString::fromLatin1(name), "GIF89a");
        SetDateTimeSource(&FixedNow);
    }
    void TearDown() override { SetDateTimeSource(nullptr); }

    // Replaces "{F}" with the program folder.
    std::string Expect(std::string text) const
    {
        const std::string folder = ProgramFolder().toStdString();
        for (std::size_t at = text.find("{F}"); at != std::string::npos; at = text.find("{F}", at))
            text.replace(at, 3, folder);
        return text;
    }

    TTempProgramFolder FFolder;
    // Held at 123456 for the fixture's lifetime; that number appears in the private-mic ids.
    TFakeClock FTicks{123456};
};

struct TCase {
    const char* Label;
    std::function<std::string()> Build;
    std::string Expected;  // UTF-8, "{F}" for the program folder
};

// Each case's label goes into the failure message, so the failing case can be named.
void CheckCases(const std::vector<TCase>& cases, const std::function<std::string(std::string)>& expect)
{
    for (const TCase& c : cases)
        EXPECT_EQ(Utf8(c.Build()), expect(c.Expected)) << c.Label;
}

// Captures `this`, so it can be used only inside a TEST_F of this fixture.
#define CHECK_CASES(cases) \
    CheckCases(cases, [this](std::string s) { return Expect(std::move(s)); })

}  // namespace

// ---------------------------------------------------------------------------
// Format strings and date-time texts.

TEST(FormatStringTest, FillsPlaceholdersInOrderAndByIndex)
{
    struct {
        const char* Format;
        std::string Expected;
        std::function<std::string(std::string_view)> Fill;
    } const cases[] = {
        {"%s-%d", "ab-42", [](auto f) { return FormatString(f, {"ab", 42}); }},
        {"100%% %s", "100% x", [](auto f) { return FormatString(f, {"x"}); }},
        {"%1:s/%0:s/%s", "b/a/b", [](auto f) { return FormatString(f, {"a", "b"}); }},
        {"<%2:d|%1:s(%2:d)>", "<7|n(7)>", [](auto f) { return FormatString(f, {"p", "n", 7}); }},
        {"%d", "-2147483648", [](auto f) { return FormatString(f, {int32_t{-2147483647 - 1}}); }},
        {"%d", "4294967295", [](auto f) { return FormatString(f, {uint32_t{4294967295u}}); }},
        // An argument is never read as a format.
        {"[%s]", "[%d %s %%]", [](auto f) { return FormatString(f, {"%d %s %%"}); }},
        // Missing arguments insert nothing; unknown specifiers stay as written.
        {"%s|%s|%x|%", "a||%x|%", [](auto f) { return FormatString(f, {"a"}); }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.Fill(c.Format), c.Expected) << c.Format;
}

TEST(DateTimeTextTest, DecodesDayNumbers)
{
    struct {
        TDateTime Value;
        const char* Full;
        const char* Short;
    } const cases[] = {
        {0.0, "1899-12-30 00:00:00", "12-30 00:00"},
        {45000.5, "2023-03-15 12:00:00", "03-15 12:00"},
        {36526.75, "2000-01-01 18:00:00", "01-01 18:00"},
        {-1.25, "1899-12-29 06:00:00", "12-29 06:00"},
        {2.0 + 59.0 / 86400.0 + 0.9999 / 86400.0, "1900-01-01 00:01:00", "01-01 00:01"},
        // Just short of midnight rounds to the next day, never to 24:00.
        {10.9999999999, "1900-01-10 00:00:00", "01-10 00:00"},
        // Values no date can have decode as day zero.
        {std::nan(""), "1899-12-30 00:00:00", "12-30 00:00"},
        {1e300, "1899-12-30 00:00:00", "12-30 00:00"},
        {-std::numeric_limits<double>::infinity(), "1899-12-30 00:00:00", "12-30 00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateTimeText(c.Value), c.Full) << c.Value;
        EXPECT_EQ(MonthDayTimeText(c.Value), c.Short) << c.Value;
    }
}

TEST(DateTimeTextTest, EncodeIsTheInverseOfDecode)
{
    // Covers a leap day of 1600, the last day of 9999 and a date before day 0, each read back
    // field by field with milliseconds.
    const int dates[][7] = {
        {2026, 3, 7, 9, 5, 3, 400}, {1899, 12, 30, 0, 0, 0, 0}, {1899, 12, 29, 6, 0, 0, 0},
        {1600, 2, 29, 23, 59, 59, 999}, {9999, 12, 31, 23, 59, 59, 0}, {2000, 2, 29, 12, 30, 0, 0},
    };
    for (const auto& d : dates) {
        const TDateTimeParts p = DecodeDateTime(EncodeDateTime(d[0], d[1], d[2], d[3], d[4], d[5], d[6]));
        EXPECT_EQ((std::vector<int>{p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second, p.MilliSecond}),
                  (std::vector<int>(d, d + 7)));
    }
    // TimeOfDayText shows no milliseconds; the .400 is dropped.
    EXPECT_EQ(TimeOfDayText(EncodeDateTime(2026, 3, 7, 9, 5, 3, 400)), "09:05:03");
}

TEST(DateTimeTextTest, NowComesFromTheReplaceableSource)
{
    SetDateTimeSource(&FixedNow);
    EXPECT_EQ(NowDateTime(), FixedNow());
    SetDateTimeSource(nullptr);
    // With the source removed, the real clock is read, so only a plausible year is checked.
    const TDateTimeParts now = DecodeDateTime(NowDateTime());
    EXPECT_GE(now.Year, 2024);
}

// ---------------------------------------------------------------------------
// Common pieces.

TEST_F(FormatInfoTest, StyledText)
{
    // 120 bytes, 20 more than the style keeps.
    const std::string longStyle(120, 'x');
    std::vector<TCase> cases = {
        {"no marker", [] { return FormatStyledText("hello"); },
         R"(<FONT STYLE="font: 10pt 宋体; color=#000000">hello</FONT>)"},
        {"style suffix",
         [] { return FormatStyledText(Gbk("hello{style}font:bold 12pt 宋体;color:#FF0000")); },
         R"(<FONT STYLE="font:bold 12pt 宋体;color:#FF0000">hello</FONT>)"},
        {"style trimmed", [] { return FormatStyledText("a<b>b</b>{style}  font:normal 9pt x;color:#1 \r\n"); },
         R"(<FONT STYLE="font:normal 9pt x;color:#1">a<b>b</b></FONT>)"},
        {"empty style and text", [] { return FormatStyledText("{style}"); }, R"(<FONT STYLE=""></FONT>)"},
        {"style cut at 100 bytes", [&] { return FormatStyledText("m{style}" + longStyle); },
         "<FONT STYLE=\"" + std::string(100, 'x') + "\">m</FONT>"},
    };
    CHECK_CASES(cases);
}

TEST_F(FormatInfoTest, StyleCutNeverSplitsADoubleByteCharacter)
{
    // 99 ASCII bytes then a two-byte character: the character does not fit in 100 bytes.
    const std::string style = std::string(99, 's') + Gbk("宋") + "tail";
    EXPECT_EQ(FormatStyledText("m{style}" + style), "<FONT STYLE=\"" + std::string(99, 's') + "\">m</FONT>");
    // "{" as the trail byte of a double-byte character starts no marker.
    EXPECT_EQ(FormatStyledText("\x81{style}x"),
              Gbk(R"(<FONT STYLE="font: 10pt 宋体; color=#000000">)") + "\x81{style}x</FONT>");
}

TEST_F(FormatInfoTest, SealImages)
{
    std::vector<TCase> cases = {
        {"1234 keeps its last three digits", [] { return FormatSealImage(1234); }, R"(<img src="{F}Seal/234.png">)"},
        {"zero", [] { return FormatSealImage(0); }, R"(<img src="{F}Seal/0.png">)"},
        {"missing file still referenced", [] { return FormatSealImage(999); }, R"(<img src="{F}Seal/999.png">)"},
        {"negative: none", [] { return FormatSealImage(-1); }, ""},
    };
    CHECK_CASES(cases);
}

TEST_F(FormatInfoTest, RankIconsPreferTheRoleAndNeedTheFile)
{
    std::vector<TCase> cases = {
        {"role over VIP", [] { return FormatRankIcon(50, 1030); }, R"(<img src="{F}Dat/50.gif">)"},
        {"VIP in range, file present", [] { return FormatRankIcon(0, 1035); }, R"(<img src="{F}Dat/1035.gif">)"},
        {"VIP in range, file missing", [] { return FormatRankIcon(0, 1030); }, ""},
        {"VIP 2025", [] { return FormatRankIcon(30, 2025); }, R"(<img src="{F}Dat/2025.gif">)"},
        {"VIP below range", [] { return FormatRankIcon(0, 1029); }, ""},
        {"VIP above range", [] { return FormatRankIcon(0, 1081); }, ""},
        {"rank role without file", [] { return FormatRankIcon(25, 1035); }, ""},
        {"role without rank keeps VIP", [] { return FormatRankIcon(30, 1060); }, R"(<img src="{F}Dat/1060.gif">)"},
        {"nothing", [] { return FormatRankIcon(1, 100); }, ""},
    };
    CHECK_CASES(cases);
}

TEST_F(FormatInfoTest, RankPictureExistenceIsLookedUpOncePerPath)
{
    FFolder.Write("Dat/80.gif", "GIF89a");
    EXPECT_EQ(Utf8(FormatRankIcon(80, 0)), Expect(R"(<img src="{F}Dat/80.gif">)"));
    // The picture is deleted after its first use; the cached answer still names it.
    ASSERT_TRUE(QFile::remove(FFolder.Path("Dat/80.gif")));
    // Later lines do not go back to the disk.
    EXPECT_EQ(Utf8(FormatRankIcon(80, 0)), Expect(R"(<img src="{F}Dat/80.gif">)"));

    // Another program folder is another path.
    TTempProgramFolder other;
    EXPECT_EQ(FormatRankIcon(80, 0), "");
}

TEST_F(FormatInfoTest, RankPictureNameIsMatchedWithoutRegardToCase)
{
    TTempProgramFolder other;
    // The folder and file are upper case on disk, but the link is built from the lower-case name.
    other.Write("DAT/70.GIF", "GIF89a");
    EXPECT_EQ(Utf8(FormatRankIcon(70, 0)), "<img src=\"" + ProgramFolder().toStdString() + "Dat/70.gif\">");
}

TEST(ColorWordIndexTest, ReadsUpToTwoDigitsAfterTheMarker)
{
    struct {
        std::string Message;
        int Expected;
    } const cases[] = {
        {"\\ColorWord7", 7},
        {"\\ColorWord12", 12},
        {"\\ColorWord123", 12},
        {"\\ColorWord07", 7},
        {"say \\ColorWord3", 3},
        {"\\ColorWord", -1},
        {"\\ColorWordab", -1},
        {"\\ColorWord7x", -1},
        {"\\colorword7", -1},
        {"hello", -1},
        {"", -1},
        // 0x81 0x5C is one character: its trail byte is no backslash.
        {"\x81\\ColorWord5", -1},
        {"\x81\x81\x81\\ColorWord5", -1},
        {"\x81\x81\\ColorWord5", 5},
        {"\x81\x40\\ColorWord5", 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColorWordIndex(c.Message), c.Expected) << c.Message;
}

TEST_F(FormatInfoTest, EmotionCodes)
{
    struct {
        std::string Message;
        std::string Expected;
    } const cases[] = {
        {"\\e101", R"(<img src="{F}Emotions/1.gif">)"},
        {"hi\\e107there", R"(hi<img src="{F}Emotions/7.gif">there)"},
        {"\\E205", R"(<img src="{F}VIPEmotions/105.gif">)"},
        {"\\e1015", R"(<img src="{F}Emotions/1.gif">5)"},
        {"a\\e101b\\E112c\\e199", R"(a<img src="{F}Emotions/1.gif">b<img src="{F}VIPEmotions/12.gif">c<img src="{F}Emotions/99.gif">)"},
        {"\\e100 and \\e0AB", R"(\e100 and \e0AB)"},
        {"\\e099\\E100", R"(\e099\E100)"},
        {"end \\e10", R"(end \e10)"},
        {"end \\e", R"(end \e)"},
        // The five characters of an unchanged code are consumed with it.
        {"\\e\\e101", R"(\e\e101)"},
        // Pass two reads the whole text again, so an unchanged \e code hides no \E code.
        {"\\e12\\E101", R"(\e12<img src="{F}VIPEmotions/1.gif">)"},
        {"\\x101 /e101", R"(\x101 /e101)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(ExpandEmotions(c.Message)), Expect(c.Expected)) << c.Message;
}

TEST_F(FormatInfoTest, EmotionCodesInsideDoubleByteText)
{
    // The trail byte 0x5C of a double-byte character does not start a code.
    const std::string trail = "\x81\\e101";
    // 0x5C after a lead byte is that character's trail, so nothing is expanded.
    EXPECT_EQ(ExpandEmotions(trail), trail);
    // A code right after a whole double-byte character is expanded.
    EXPECT_EQ(ExpandEmotions(Gbk("好") + "\\e102"), Gbk("好") + "<img src=\"" + ToGbk(ProgramFolder()) + "Emotions/2.gif\">");
    // A double-byte character inside the three code characters is no digit.
    const std::string inside = "\\e1" + Gbk("好") + "1";
    // A two-byte character in the digit positions leaves the code unchanged.
    EXPECT_EQ(ExpandEmotions(inside), inside);
}

// ---------------------------------------------------------------------------
// Names.

TEST(EscapeHtmlAttributeTest, KeepsNamesInsideTheirAttribute)
{
    struct {
        std::string Name;
        std::string Expected;
    } const cases[] = {
        {"plain", "plain"},
        {"a\"b", "a&quot;b"},
        {"\" onclick=\"x", "&quot; onclick=&quot;x"},
        {"a&b", "a&amp;b"},
        {"&lt;", "&amp;lt;"},
        {"<b>", "&lt;b&gt;"},
        {"x\r\ny\"", "x"},
        {"x\ry\n", "x\ry\n"},
        {"\xC4\xE3\xBA\xC3", "\xC4\xE3\xBA\xC3"},
        {"\x81\x5C", "\x81\x5C"},
        // A lead byte without its trail byte would swallow the closing quote.
        {"ab\x81", "ab?"},
        {"\x81\"x", "?&quot;x"},
        {"\xFE\x7F", "?\x7F"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeHtmlAttribute(c.Name), c.Expected) << c.Name;
}

// ---------------------------------------------------------------------------
// Plain lines.

TEST_F(FormatInfoTest, PlainLines)
{
    std::vector<TCase> cases = {
        {"tip keeps placeholders of the text", [] { return FormatTip("seal %s(%d)"); },
         R"(<FONT STYLE="FONT:bold; color: black">【提示】</FONT><FONT STYLE="color: black">seal %s(%d)</FONT>)"},
        {"system message", [] { return FormatSystemMessage(Gbk("连接成功")); },
         R"(<FONT STYLE="FONT:bold; color: black">【系统消息】</FONT><FONT STYLE="color: black">连接成功</FONT>)"},
        {"system notice", [] { return FormatSystemNotice("<b>up</b>"); },
         R"(<img src="{F}Dat/SystemNotice.gif"><BR>)" "\x01" R"(<b>up</b>)" "\x02"},
        {"standing notice: not expanded", [] { return FormatRoomNotice("hi\\e101", "", 0); },
         R"(<FONT STYLE="font:bold; color: black">【房间公告】</FONT>)" "\x01" R"(hi\e101)" "\x02"},
        {"temporary notice with empty name", [] { return FormatRoomNotice("hi\\e101", "", 7); },
         R"(<FONT STYLE="font:bold; color: black">〖临时公告〗</FONT>)" "\x01" R"(hi<img src="{F}Emotions/1.gif">)" "\x02" R"(<FONT STYLE="font:11pt 宋体; color: red"> －－〖〗(7)发布</FONT>)"},
        {"temporary notice by name", [] { return FormatRoomNotice("n", "<x>", 0); },
         R"(<FONT STYLE="font:bold; color: black">〖临时公告〗</FONT>)" "\x01" "n" "\x02" R"(<FONT STYLE="font:11pt 宋体; color: red"> －－〖&lt;x&gt;〗(0)发布</FONT>)"},
        {"name cut at line break is empty", [] { return FormatRoomNotice("n", "\r\nx", 0); },
         R"(<FONT STYLE="font:bold; color: black">【房间公告】</FONT>)" "\x01" "n" "\x02"},
    };
    CHECK_CASES(cases);
}

// ---------------------------------------------------------------------------
// Chat lines.

TEST_F(FormatInfoTest, ChatLines)
{
    // Sender 甲<b> (11): seal 1234, room owner. Target 乙 (22): seal 5, VIP 1060.
    const std::string sender = Gbk("甲<b>");
    const std::string target = Gbk("乙");
    auto line = [=](int64_t targetId, int64_t ownId, bool whisper) {
        // Only the target id, the viewer's own id and the whisper flag vary. Seal 1234, role 50,
        // VIP 1060 and seal 5 are those named in the comment above.
        return FormatChatLine(sender, target, "hi\\e101", 11, targetId, ownId, 50, 0, 0, 1060, 1234, 5, whisper);
    };
    const std::string s1r1 = R"(<img src="{F}Seal/234.png"><img src="{F}Dat/50.gif">)";
    const std::string s2 = R"(<img src="{F}Seal/5.png">)";
    const std::string r2 = R"(<img src="{F}Dat/1060.gif">)";
    // The message is the member's: marked as foreign text.
    const std::string m = "\x01" R"(hi<img src="{F}Emotions/1.gif">)" "\x02";

    std::vector<TCase> cases = {
        {"whisper to me", [=] { return line(22, 22, true); },
         s1r1 + R"(<a href="id:11:甲&lt;b&gt;" class="red">甲&lt;b&gt;(11)</a><FONT class="red"> 对 </FONT><FONT class="red">)" + s2 +
             R"(你</FONT><FONT class="red"> 悄悄说: </FONT>)" + m + " (09:05:03)"},
        {"whisper between others", [=] { return line(22, 33, true); },
         s1r1 + R"(<a href="id:11:甲&lt;b&gt;" class="red">甲&lt;b&gt;(11)</a><FONT class="red"> 对 </FONT>)" + s2 + r2 +
             R"(<a href="id:22:乙" class="red">乙</a><FONT class="red"> 悄悄说: </FONT>)" + m},
        {"public to me", [=] { return line(22, 22, false); },
         s1r1 + R"(<a href="id:11:甲&lt;b&gt;" class="nickrgb">甲&lt;b&gt;(11)</a><FONT class="nickrgb"> 对 </FONT><FONT class="nickrgb">)" + s2 +
             R"(你</FONT><FONT class="nickrgb"> 说: </FONT>)" + m + " (09:05:03)"},
        {"public to another", [=] { return line(22, 33, false); },
         s1r1 + R"(<a href="id:11:甲&lt;b&gt;" class="nickrgb">甲&lt;b&gt;(11)</a><FONT class="nickrgb"> 对 </FONT>)" + s2 + r2 +
             R"(<a href="id:22:乙" class="nickrgb">乙</a><FONT class="nickrgb"> 说: </FONT>)" + m + " (09:05:03)"},
        {"public to everybody", [=] { return line(0, 33, false); },
         s1r1 + R"(<a href="id:11:甲&lt;b&gt;" class="nickrgb">甲&lt;b&gt;(11)</a><FONT class="nickrgb"> 对 </FONT><FONT class="nickrgb">大家</FONT><FONT class="nickrgb"> 说: </FONT>)" +
             m + " (09:05:03)"},
        {"whisper to everybody is still a whisper", [=] { return line(0, 33, true); },
         s1r1 + R"(<a href="id:11:甲&lt;b&gt;" class="red">甲&lt;b&gt;(11)</a><FONT class="red"> 对 </FONT>)" + s2 + r2 +
             R"(<a href="id:0:乙" class="red">乙</a><FONT class="red"> 悄悄说: </FONT>)" + m},
        {"names stay inside the link attribute",
         [] { return FormatChatLine("a\" x=\"&y\r\nz", "t\"", "m", 1, 2, 3, 0, 0, 0, 0, -1, -1, false); },
         R"(<a href="id:1:a&quot; x=&quot;&amp;y" class="nickrgb">a" x="&y(1)</a><FONT class="nickrgb"> 对 </FONT><a href="id:2:t&quot;" class="nickrgb">t"</a><FONT class="nickrgb"> 说: </FONT>)" "\x01" "m" "\x02" " (09:05:03)"},
        {"welcome whisper from the owner",
         [] { return FormatChatLine(Gbk("房主"), "", FormatStyledText("hi"), 9, 4, 4, 50, 0, 0, 0, -1, -1, true); },
         R"(<img src="{F}Dat/50.gif"><a href="id:9:房主" class="red">房主(9)</a><FONT class="red"> 对 </FONT><FONT class="red">你</FONT><FONT class="red"> 悄悄说: </FONT>)" "\x01" R"(<FONT STYLE="font: 10pt 宋体; color=#000000">hi</FONT>)" "\x02" " (09:05:03)"},
    };
    CHECK_CASES(cases);
}

TEST_F(FormatInfoTest, ColorWordLines)
{
    // This message is neither expanded nor framed by 0x01 and 0x02; the HTML is copied as it is.
    const std::string html = R"(<b style="color:red">\e101</b>)";
    std::vector<TCase> cases = {
        {"to a member", [&] { return FormatColorWordLine(Gbk("甲"), Gbk("乙>"), html, 11, 22, 0, 1035, 50, 0, 3, -1); },
         R"(<img src="{F}Seal/3.png"><img src="{F}Dat/1035.gif"><a href="id:11:甲" class="nickrgb">甲(11)</a><FONT class="nickrgb"> 对 </FONT><img src="{F}Dat/50.gif"><a href="id:22:乙&gt;" class="nickrgb">乙&gt;</a><FONT class="nickrgb"> 说: </FONT><b style="color:red">\e101</b>)"},
        {"to everybody", [&] { return FormatColorWordLine(Gbk("甲"), "", html, 11, 0, 0, 0, 0, 0, -1, -1); },
         R"(<a href="id:11:甲" class="nickrgb">甲(11)</a><FONT class="nickrgb"> 对 大家 </FONT><FONT class="nickrgb"> 说: </FONT><b style="color:red">\e101</b>)"},
    };
    CHECK_CASES(cases);
}

// ---------------------------------------------------------------------------
// Gifts, cheques, lucky gifts.

TEST_F(FormatInfoTest, GiftLines)
{
    auto gift = [](int pictures, int kind) {
        // The count 10 before the unit and the total 8 come from separate arguments; `pictures`
        // repeats the gift picture and `kind` picks the colour of the total.
        return FormatGiftLine(Gbk("甲"), Gbk("乙"), Gbk("玫瑰"), Gbk("朵"), 11, 22, 305, 8, 10, pictures, kind,
                              0, 0, 0, 1060, -1, 7);
    };
    const std::string head =
        R"(<a href="id:11:甲" class="nickrgb">甲(11)</a>赠送给<img src="{F}Seal/7.png"><img src="{F}Dat/1060.gif"><a href="id:22:乙" class="nickrgb">乙</a><FONT STYLE="color:#FF0000"> 10 </FONT>朵)" "\x01" "玫瑰" "\x02" " ";
    const std::string picture = R"( <img src="{F}GiftItem/305.gif">)";
    std::vector<TCase> cases = {
        {"no pictures", [=] { return gift(0, 1); }, head + R"(， <FONT STYLE="color:00350E">共8朵</FONT>)"},
        {"negative picture count", [=] { return gift(-2, 1); }, head + R"(， <FONT STYLE="color:00350E">共8朵</FONT>)"},
        {"three pictures, kind 4", [=] { return gift(3, 4); },
         head + picture + picture + picture + R"(， <FONT STYLE="color:F787B9">共8朵</FONT>)"},
        {"thanks", [] { return FormatGiftThanks(Gbk("甲<"), Gbk("乙"), Gbk("玫瑰"), Gbk("朵"), 11, 22, 1001, 99); },
         R"(<FONT STYLE="FONT:bold; color: red">【系统消息】<FONT><BR><FONT STYLE="font: 9pt; color: black">11(甲&lt;)在1001房间给22(乙)赠送99朵)" "\x01" "玫瑰" "\x02" R"(,感谢11的支持!</FONT>)"},
    };
    CHECK_CASES(cases);
}

TEST_F(FormatInfoTest, GiftSystemLinesAndCheques)
{
    const TDateTime when = EncodeDateTime(2026, 1, 2, 3, 4, 5);
    std::vector<TCase> cases = {
        {"system gift line", [=] { return FormatGiftSystemMessage(Gbk("甲"), Gbk("乙"), Gbk("辆"), 11, 22, 400, 1, when, 1, false); },
         R"(<FONT STYLE="FONT:bold; color: red">【系统消息】甲(11) 送给 乙(22) 1 辆  <img src="{F}GiftItem/400.gif">(01-02 03:04)</FONT>)"},
        {"system gift line of a partner", [=] { return FormatGiftSystemMessage("<a>", "b", "u", 11, 22, 400, 2, when, 2, true); },
         R"(<FONT STYLE="FONT:bold; color: red">【系统消息】Merrowind  &lt;a&gt;(11) 送给 Merrowind b(22) 2 u  <img src="{F}GiftItem/400.gif">(01-02 03:04)</FONT>)"},
        {"cheque", [=] { return FormatCheque(11, 22, 9001, 50, Gbk("甲"), Gbk("乙"), when); },
         R"(<FONT STYLE="FONT:bold; color: red">【系统消息】甲(11) 送给 乙(22) 一张 <img src="{F}GiftItem/9001.gif">50万支票(01-02 03:04)</FONT>)"},
        {"lucky gift of mine", [] { return FormatLuckyGift(11, Gbk("甲"), Gbk("幸运星"), 500, 5000, true); },
         R"(<FONT STYLE="FONT:bold; color: red">【系统消息】您送出)" "\x01" "幸运星" "\x02" R"(带来了好运，获赠500倍奖金，共5000币</FONT>)"},
        {"lucky gift of another", [] { return FormatLuckyGift(11, "a\"<", Gbk("幸运星"), 10, 100, false); },
         R"(<FONT STYLE="FONT:bold; color: red">【系统消息】</FONT><a href="id:11:a&quot;&lt;" class="nickrgb">a"&lt;(11)</a><FONT STYLE="FONT:bold; color: red">送出)" "\x01" "幸运星" "\x02" R"(，幸运的获赠：10倍奖金，共100币</FONT>)"},
        {"lucky gift broadcast", [] { return FormatLuckyGiftBroadcast(11, 1001, Gbk("甲"), Gbk("幸运星"), 10, 100); },
         R"(<FONT STYLE="FONT:bold; color: red">【系统消息】<FONT><BR><FONT STYLE="font: 9pt; color: red">恭喜用户：甲(11)在1001房间送出)" "\x01" "幸运星" "\x02" R"(, 幸运的获赠10倍奖金，共100币。您也快来参加吧!</FONT>)"},
    };
    CHECK_CASES(cases);
}

// ---------------------------------------------------------------------------
// Banners.

TEST_F(FormatInfoTest, GiftBanners)
{
    const TDateTime when = EncodeDateTime(2026, 12, 31, 23, 59, 30);
    auto banner = [=](std::string message, bool partner) {
        // The partner flag chooses between the large DIV banner and the compact table banner. An
        // empty message adds no second framed block.
        return FormatGiftBanner(Gbk("甲"), Gbk("乙<"), Gbk("跑车"), Gbk("辆"), Gbk(message), 11, 22, 77, 3, when, 1,
                                partner);
    };
    std::vector<TCase> cases = {
        {"large with message", [=] { return banner("爱你", false); },
         "<DIV style=\"PADDING-BOTTOM: 2px; WIDTH: 100%; HEIGHT: 55px; PADDING-TOP: 2px\">\t"
         "<MARQUEE id=scrollbar scrollAmount=4 scrollDelay=2 name=\"scrollbar\"><IMG align=absMiddle src=\"{F}GiftItem/77.gif\" height=57>\t"
         "<SPAN style=\"FONT-FAMILY: 黑体,宋体; COLOR: #e8076c; FONT-SIZE: 40px; FONT-WEIGHT: bold; valign: center\">甲</SPAN>\t"
         "<SPAN style=\"FONT-FAMILY: 黑体,宋体; COLOR: #500024; FONT-SIZE: 24px; FONT-WEIGHT: bold; valign: center\">(11)</SPAN>&nbsp;&nbsp;  "
         "<SPAN style=\"FONT-FAMILY: 黑体,宋体; COLOR: #500024; FONT-SIZE: 40px; FONT-WEIGHT: bold; valign: center\">送给</SPAN>  "
         "<SPAN style=\"COLOR: #e8076c; FONT-SIZE: 40px; FONT-WEIGHT: bold\">乙&lt;</SPAN>  "
         "<SPAN style=\"COLOR: #500024; FONT-SIZE: 24px; FONT-WEIGHT: bold; valign: center\">(22)</SPAN>&nbsp;&nbsp;\t"
         "<SPAN style=\"COLOR: #500024; FONT-SIZE: 40px; FONT-WEIGHT: bold\">3辆</SPAN>\t"
         "<SPAN style=\"FONT-FAMILY: 黑体,宋体; COLOR: #ff0000; FONT-SIZE: 40px; FONT-WEIGHT: bold\"> \x01" "跑车" "\x02\x01" " 爱你 " "\x02</SPAN>\t"
         "<SPAN style=\"FONT-FAMILY: 黑体,宋体; COLOR: #500024; FONT-SIZE: 24px; FONT-WEIGHT: bold\">【12-31 23:59】</SPAN>\t"
         "</MARQUEE></DIV>"},
        {"compact for a partner, no message", [=] { return banner("", true); },
         R"(<TABLE cellpadding="0" cellspacing="0" style="background-repeat:no-repeat; background-position:left center;" width="100%" height="100%"><TR><TD><MARQUEE  align=middle scrollamount=2 scrolldelay=90 width=100% height=100%><TABLE height=100% cellpadding="0" cellspacing="0"> <TR valign=Center><TD id="rollingtip" nowrap><TABLE height=100% width=100% cellpadding="0" cellspacing="0"><TR><TD height=100% valign=Center><IMG src="{F}GiftItem/77.gif"></TD><TD height=100% valign=Center nowrap><FONT style="font: 18pt 黑体; color: EE207c"> Merrowind</FONT><FONT style="font: 16pt 黑体; color: EE207c"> 甲</FONT><FONT style="font:bold 13pt 宋体; color: EE207c"> (11) 送给</FONT><FONT style="font: 18pt 黑体; color: EE207c"> Merrowind</FONT><FONT style="font: 16pt 黑体; color: EE207c"> 乙&lt;</FONT><FONT style="font:bold 13pt 宋体; color: EE207c"> (22) 3辆 )" "\x01" "跑车" "\x02" R"(</FONT><FONT style="font:bold 13pt 宋体; color: 000000"> (12-31 23:59)</FONT></TD></TR></TABLE></TD></TR></TABLE></MARQUEE></TD></TR></TABLE>)"},
    };
    CHECK_CASES(cases);
}

TEST_F(FormatInfoTest, CastleBanners)
{
    const std::string head =
        R"(<HEAD><STYLE>body{margin:0; font:11pt; color:000000; border: 0; overflow-X: hidden; overflow-Y: hidden; background: url("{F}Dat/NoteBK.bmp") repeat fixed center center};</STYLE></HEAD><BODY><MARQUEE onmouseover=this.stop() onmouseout=this.start() scrollAmount=2 scrollDelay=2 height=100%><table height=100%><tr valign=Center><td nowrap><FONT style="FONT-SIZE: 11pt; COLOR: #0182db">)";
    const TDateTime start = EncodeDateTime(2026, 1, 2, 3, 4, 5);
    std::vector<TCase> cases = {
        {"no lord", [=] { return FormatCastleBanner(Gbk("甲"), Gbk("乙"), 0, 22, 30, start); },
         head + R"(目前Solvane没有城主城后，大家赶紧来攻城吧！</FONT></td></tr></table></MARQUEE></BODY>)"},
        {"lord and queen", [=] { return FormatCastleBanner(Gbk("甲<"), Gbk("乙"), 11, 22, 30, start); },
         head + R"~(甲&lt;(11) 用<FONT color=#e95d00><B>30个骑兵</B></FONT>攻下了主城送给 乙(22) ,他们成为Solvane城主城后。<FONT style="COLOR: #808080; FONT-SIZE: 12px">(成功守城:<SPAN style="COLOR: #f90881; FONT-WEIGHT: bold" id="time">0天0小时0分0秒</SPAN>)</FONT></FONT></td></tr></table></MARQUEE></BODY><script language="javascript">var startDateString = '2026-01-02 03:04:05';var startDate = new Date(Date.parse(startDateString.replace(/-/g,   "/")));function showtime() {var Today = new Date(); var diff = 0;diff = (Today.getTime() - startDate.getTime()) / 1000;var dd=Math.floor(diff / (24*60*60));var left=diff % (24*60*60);var hh=Math.floor(left/(60*60));left = left%(60*60);var mm=Math.floor(left/60);var ss=Math.floor(left%60);var show = dd+'天'+hh+'小时'+mm+'分'+ss+'秒';var tt = document.getElementById('time');tt.innerHTML = show;}var timerID = window.setInterval("showtime()",1000); </script>)~"},
    };
    CHECK_CASES(cases);
}

// ---------------------------------------------------------------------------
// Loudspeaker, video requests, entrances, dice, private mics.

TEST_F(FormatInfoTest, LoudspeakerLines)
{
    std::vector<TCase> cases = {
        {"system, even of kind 1", [] { return FormatLoudspeaker(Gbk("甲"), "up \\e101", 0, 1001, 5, 50, 0, 1, 1); },
         R"(<FONT STYLE="FONT:bold 10pt 宋体; color: red">【系统消息】</FONT><BR>)" "\x01" R"(up \e101)" "\x02" R"(<FONT STYLE="font: 10pt 宋体; color: 000000"> 09:05:03</FONT>)"},
        {"member", [] { return FormatLoudspeaker(Gbk("甲<"), "hi\\E101", 11, 1001, 1234, 50, 0, 0, 0); },
         R"(<IMG SRC="{F}Dat/laba.gif"><img src="{F}Seal/234.png"><img src="{F}Dat/50.gif"><FONT STYLE="font:bold 9pt 宋体; color: #fd332f">甲&lt;(11)：</FONT><BR>)" "\x01" R"(hi<img src="{F}VIPEmotions/1.gif">)" "\x02" R"(<FONT STYLE="font: 10pt 宋体; color: 000000">(1001房间 09:05:03)</FONT>)"},
        {"partner platform", [] { return FormatLoudspeaker("a\"b", "hi\\e101", 11, 1001, -1, 0, 0, 2, 1); },
         R"(<IMG SRC="{F}Dat/Platform2.gif"><a href="id:11:a&quot;b" class="nickrgb" title="Merrowind世界喇叭 房间ID： 1001" >a"b(11)</a><BR>)" "\x01" R"(hi<img src="{F}Emotions/1.gif">)" "\x02" R"(<FONT STYLE="font: 10pt 宋体; color: 000000">(09:05:03)</FONT>)"},
        {"other kind", [] { return FormatLoudspeaker("a", "m", 11, 1001, -1, 0, 0, 0, 2); }, ""},
    };
    CHECK_CASES(cases);
}

TEST_F(FormatInfoTest, VideoRequest)
{
    // The requester's id names the span and both links, so each request can be answered
    // separately.
    EXPECT_EQ(Utf8(FormatVideoRequest(Gbk("观众<"), 4321)),
              Expect(R"(<IMG SRC="{F}Dat/chat_info.gif" align="texttop"> <SPAN ID="action_4321" STYLE="color:#545454"><FONT STYLE="font: 10pt 宋体; color=red">观众&lt;(4321) 请求连接你的视频, <a href="rm:agree_4321" title="同意观看视频">同意</a>还是<a href="rm:refuse_4321" title="拒绝观看视频">拒绝</a>该请求?</FONT></SPAN><BR>)"));
}

TEST_F(FormatInfoTest, EntranceTemplateChoice)
{
    auto entrance = [](int role, int vip, int weekStar) { return FormatEntrance(Gbk("甲"), 11, role, vip, weekStar); };
    auto linked = [](const std::string& colour, const std::string& picture, const std::string& title) {
        return R"(<FONT STYLE="FONT:bold; color: )" + colour + R"(">【提示】:<IMG SRC="{F}Dat/)" + picture +
               R"("><a href="id:11:甲" STYLE="FONT:bold; color: )" + colour + R"("> 甲(11) </a>)" + title + "进入房间</FONT>";
    };
    const std::string none =
        R"(<FONT STYLE="FONT:bold; color: black">【系统消息】</FONT><a href="id:11:甲" class="nickrgb">甲(11)</a><FONT STYLE="color: black">进入房间</FONT>)";
    const std::string lord =
        R"(<FONT STYLE="FONT:bold; color: FF5500">【提示】:<br><IMG SRC="{F}Dat/CastleKi.gif"><br>热烈欢迎Solvane城主<a href="id:11:甲" STYLE="FONT:bold; color: #00A909"> 甲(11) </a> 凯旋归来！ ！</FONT>)";
    const std::string queen =
        R"(<FONT STYLE="FONT:bold; color: FF5500">【提示】:<br><IMG SRC="{F}Dat/CastleQue.gif"><br>热烈欢迎Solvane城后<a href="id:11:甲" STYLE="FONT:bold; color: #00A909"> 甲(11) </a> 凯旋归来！ ！</FONT>)";

    std::vector<TCase> cases = {
        {"nobody special", [=] { return entrance(1, 100, 0); }, none},
        {"VIP 2010 matches nothing", [=] { return entrance(0, 2010, 0); }, none},
        {"VIP 2500 matches nothing", [=] { return entrance(25, 2500, 0); }, none},
        {"blue VIP", [=] { return entrance(0, 1010, 0); }, linked("black", "Vi1.gif", "蓝色VIP")},
        {"tycoon", [=] { return entrance(0, 1030, 0); }, linked("2B446D", "Vip3.gif", "大亨")},
        {"super manager, inactive", [=] { return entrance(0, 1024, 0); },
         R"(<FONT STYLE="FONT:bold; color: red">【提示】:<IMG SRC="{F}Dat/VIP6.gif"><a href="id:11:甲" class="red"> 甲(11) </a>超管进入房间</FONT>)"},
        {"richest", [=] { return entrance(0, 1070, 0); },
         R"(<FONT STYLE="FONT:bold; color: red">【提示】:<IMG SRC="{F}Dat/VIP7.gif">本站消费之神，天尊<a href="id:11:甲">甲(11)</a>驾临房间</FONT>)"},
        {"supreme", [=] { return entrance(0, 1080, 0); },
         R"(<FONT STYLE="FONT:bold; color: red">【提示】:<IMG SRC="{F}Dat/VIP8.gif">天空一声巨响，至尊<a href="id:11:甲">甲(11)</a>闪亮登场</FONT>)"},
        {"best MC", [=] { return entrance(0, 2015, 0); }, linked("800080", "BestMC.gif", "最佳MC")},
        {"VIP level of a week star", [=] { return entrance(0, 2023, 0); }, linked("800080", "WeekStar8.gif", "飞机之星")},
        {"goddess", [=] { return entrance(0, 2030, 0); }, linked("C000E0", "Queen.gif", "一代神女")},
        {"role over VIP", [=] { return entrance(49, 1080, 0); }, linked("800080", "ViceRoomOwner.gif", "副室主")},
        {"role 50", [=] { return entrance(50, 0, 0); }, linked("800080", "Agent.gif", "室主")},
        {"site manager", [=] { return entrance(255, 0, 0); }, linked("800080", "SupperManager.gif", "站长")},
        {"role 30 is not an entrance role", [=] { return entrance(30, 1010, 0); }, linked("black", "Vi1.gif", "蓝色VIP")},
        {"week star over role", [=] { return entrance(50, 0, 2018); }, linked("800080", "WeekStar3.gif", "香吻之星")},
        {"week star over VIP", [=] { return entrance(0, 1080, 2016); }, linked("800080", "WeekStar1.gif", "鲜花之星")},
        {"week star out of range", [=] { return entrance(0, 0, 2024); }, none},
        {"castle lord over everything", [=] { return entrance(100, 1080, 2018); }, lord},
        {"castle queen", [=] { return entrance(200, 0, 0); }, queen},
        {"name escaped in text and link",
         [] { return FormatEntrance("<\"&>", 11, 0, 0, 0); },
         R"(<FONT STYLE="FONT:bold; color: black">【系统消息】</FONT><a href="id:11:&lt;&quot;&amp;&gt;" class="nickrgb">&lt;"&&gt;(11)</a><FONT STYLE="color: black">进入房间</FONT>)"},
    };
    CHECK_CASES(cases);
}

TEST_F(FormatInfoTest, Dice)
{
    // The rolled value is passed twice in FlashVars, as "a" and as "tt".
    EXPECT_EQ(Utf8(FormatDice(5, 11, Gbk("甲\""))),
              Expect(R"(<a href="id:11:甲&quot;" class="nickrgb">甲"(11)</a><FONT class="nickrgb">掷出了: </FONT><object classid="clsid:d27cdb6e-ae6d-11cf-96b8-444553540000"codebase="http://download.macromedia.com/pub/shockwave/cabs/flash/swflash.cab#version=8,0,0,0"width="240" height="120" id="flashvars" align="middle"><param name="allowScriptAccess" value="sameDomain" /><param name="movie" value="{F}Dat/dice.swf" /><param name="wmode" value="transparent" /><param name="FlashVars" value="a=5&tt=5" /><param name="LOOP" value="false" /><param name="PLAY" value="true" /><param name="menu" value ="false" /><param name="quality" value="high" /><param name="bgcolor" value="#ffffff" /></object>)"));
}

TEST_F(FormatInfoTest, PrivateMicNotices)
{
    const std::string head = R"(<FONT style="font: bold; color=black">【系统消息】</FONT>)";
    // Read through the same GBK decoding as the builder, so the expectation holds whatever the
    // protected text is.
    const std::string upgrade = FromGbk(ProtectedString(4)).toStdString();
    ASSERT_FALSE(upgrade.empty());
    std::vector<TCase> cases = {
        {"open to all", [] { return FormatPrivateMicNotice(11, Gbk("主持<"), 0, 2); },
         head + R"(<SPAN ID="all_arrow_123456"><FONT style="font: 11pt; color=#FF0097">主持&lt;(11)正在私麦上主持节目，该私麦对所有用户免费开放，请</FONT><a href="mic:11_123456">点击查看</a></SPAN>)"},
        {"VIP only, viewer VIP 1010", [] { return FormatPrivateMicNotice(11, Gbk("主持"), 1010, 3); },
         head + R"(<SPAN ID="vip_arrow_123456"><FONT style="font: 11pt; color=#FF0097">主持(11)正在私麦上主持节目，该私麦仅对VIP及以上等级用户免费开放，请</FONT><a href="mic:11_123456">点击查看</a></SPAN>)"},
        {"VIP only, viewer VIP 200", [] { return FormatPrivateMicNotice(11, Gbk("主持"), 200, 3); },
         head + R"(<SPAN ID="vip_arrow_123456"><FONT style="font: 11pt; color=#FF0097">主持(11)正在私麦上主持节目，该私麦仅对VIP及以上等级用户免费开放，请</FONT><a href="mic:11_123456">点击查看</a></SPAN>)"},
        {"VIP only, viewer VIP 199", [] { return FormatPrivateMicNotice(11, Gbk("主持"), 199, 3); },
         head + R"(<SPAN ID="vip2_arrow_123456"><FONT style="font: 11pt; color=#FF0097">主持(11)正在私麦上主持节目，该私麦仅对VIP及以上等级用户免费开放，请</FONT><a href=")" + upgrade + R"(" target="_blank">点击升级</a></SPAN>)"},
        {"confirmation", [] { return FormatPrivateMicNotice(11, Gbk("主持"), 0, 4); },
         head + R"(<FONT style="font: 11pt; color=#FF0097">主持(11)正在私麦上主持节目，该私麦需要确定后才可以查看！</FONT><SPAN ID="need_arrow_123456"><a href="mic1:11_123456">点击发送确认请求</a></SPAN>)"},
        {"public mic", [] { return FormatPrivateMicNotice(11, "a", 0, 1); }, ""},
        {"no mic", [] { return FormatPrivateMicNotice(11, "a", 0, 0); }, ""},
    };
    CHECK_CASES(cases);
}

TEST_F(FormatInfoTest, PrivateMicTickIsTakenAtBuildTime)
{
    // The tick count is read at build time, not at start. A value above the int32 range still
    // prints unsigned.
    FTicks.Set(4000000000u);
    EXPECT_EQ(Utf8(FormatPrivateMicNotice(11, "a", 0, 4)),
              R"(<FONT style="font: bold; color=black">【系统消息】</FONT><FONT style="font: 11pt; color=#FF0097">a(11)正在私麦上主持节目，该私麦需要确定后才可以查看！</FONT><SPAN ID="need_arrow_4000000000"><a href="mic1:11_4000000000">点击发送确认请求</a></SPAN>)");
}
