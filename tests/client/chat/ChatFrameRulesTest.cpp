// The chat frame's pieces that need no browser: font descriptions and the font bar, the
// blocking settings, the word filter, link targets and the echo header.
#include "tests/client/GuiTestSupport.h"

#include "client/chat/ChatFrameTexts.h"
#include "client/chat/FontFrame.h"
#include "client/chat/FontText.h"
#include "client/chat/LinkTarget.h"
#include "client/chat/MaskOffSet.h"
#include "client/chat/WordFilter.h"
#include "shared/GbkText.h"
#include "shared/IniFile.h"
#include "tests/shared/TempProgramFolder.h"

#include <QComboBox>
#include <QMenu>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Converts UTF-8 literals to GBK, the encoding every text below is compared in.
std::string G(const char* utf8) { return Utf8ToGbk(utf8); }

// --- Font descriptions -----------------------------------------------------------------

TEST(FontText, ReadsAndWritesTheSixFields)
{
    // Each case: the settings text read, the text written back, and the settings it must parse to.
    struct TCase {
        const char* Text;
        const char* Written;
        TFontSettings Font;
    };
    // Fields are name, size, colour, bold, italic, underline; blanks around fields are trimmed, a
    // missing field keeps its default as "Arial" alone shows, and an underline of 2 still reads as
    // set.
    const TCase cases[] = {
        {"宋体,9,0,0,0,0", "宋体,9,0,0,0,0", {G("宋体"), 9, 0, false, false, false}},
        {"Arial,12,255,1,0,1", "Arial,12,255,1,0,1", {"Arial", 12, 255, true, false, true}},
        {" Arial , 14 , 65280 ,0,1,0", "Arial,14,65280,0,1,0", {"Arial", 14, 65280, false, true, false}},
        // Empty name and size 0 are written as the defaults.
        {",0,0,0,0,0", "宋体,9,0,0,0,0", {G("宋体"), 9, 0, false, false, false}},
        {"", "宋体,9,0,0,0,0", {G("宋体"), 9, 0, false, false, false}},
        {"Arial", "Arial,9,0,0,0,0", {"Arial", 9, 0, false, false, false}},
        // Unreadable fields keep their defaults; a system colour (high byte set) is black.
        {"Arial,big,-16777208,1,x,2", "Arial,9,0,1,0,1", {"Arial", 9, 0, true, false, true}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        // Parsing and writing are checked together, so each case also proves the round trip to the
        // written form.
        const TFontSettings font = ParseFontText(G(c.Text));
        EXPECT_EQ(font, c.Font);
        EXPECT_EQ(FontTextOf(font), G(c.Written));
    }
    // An empty name and size 0 are written as 宋体 and 9 while colour and italic are kept.
    EXPECT_EQ(FontTextOf(TFontSettings{"", 0, 16711680, false, true, false}), G("宋体,9,16711680,0,1,0"));
    // Italic alone gives Style 2; all three flags give 7.
    EXPECT_EQ((TFontSettings{"x", 9, 0, true, true, true}).Style(), 7);
    EXPECT_EQ((TFontSettings{"x", 9, 0, false, true, false}).Style(), 2);
}

// --- The font bar ------------------------------------------------------------------------

class FontBarTest : public ::testing::Test {
protected:
    // Records every text the bar reports, so tests can tell a member's change from a programmatic
    // one.
    void SetUp() override
    {
        Bar.OnChangeFont = [this](const std::string& text) { Reported.push_back(text); };
    }
    // Declared before Bar so the application exists before the widget is built; members initialise
    // in declaration order.
    QApplication& App = TestApp();
    TframeFont Bar;
    std::vector<std::string> Reported;
};

TEST_F(FontBarTest, ShowsASettingsTextWithoutReportingIt)
{
    // 宋体 is hardly installed here: the bar keeps the name anyway.
    Bar.SetFontText(G("宋体,14,255,1,0,1"));
    // The name is shown even when the family is not among the installed fonts.
    EXPECT_EQ(Bar.cmbFontName()->currentText(), QStringLiteral("宋体"));
    EXPECT_EQ(Bar.cmbFontSize()->currentText(), QStringLiteral("14"));
    EXPECT_TRUE(Bar.btnBold()->isChecked());
    EXPECT_FALSE(Bar.btnItalic()->isChecked());
    EXPECT_TRUE(Bar.btnUnderline()->isChecked());
    EXPECT_EQ(Bar.FontText(), G("宋体,14,255,1,0,1"));
    // SetFontText is a programmatic change and reports nothing.
    EXPECT_TRUE(Reported.empty());

    // A size outside the list is shown too.
    Bar.SetFontText(G("宋体,13,0,0,0,0"));
    EXPECT_EQ(Bar.cmbFontSize()->currentText(), QStringLiteral("13"));
    EXPECT_TRUE(Reported.empty());
}

TEST_F(FontBarTest, EveryChangeOfTheMemberReportsTheNewText)
{
    Bar.SetFontText(G("宋体,9,0,0,0,0"));
    Bar.btnItalic()->click();
    Bar.cmbFontSize()->setCurrentText(QStringLiteral("16"));
    // The colour chooser is replaceable, so a colour is picked without a dialog; std::nullopt acts
    // as a cancelled dialog.
    Bar.ChooseColour = [](const QColor&) -> std::optional<QColor> { return QColor(0x12, 0x34, 0x56); };
    Bar.btnColor()->click();
    Bar.ChooseColour = [](const QColor&) -> std::optional<QColor> { return std::nullopt; };
    Bar.btnColor()->click();  // cancelled: nothing
    // Five actions, four reports: italic on, size 16, colour, italic off. The colour is 0x12 +
    // 0x34·256 + 0x56·65536 = 18 + 13312 + 5636096 = 5649426.
    Bar.btnItalic()->click();

    // Colour values carry red in the low byte: 0x563412.
    EXPECT_EQ(Reported, (std::vector<std::string>{G("宋体,9,0,0,1,0"), G("宋体,16,0,0,1,0"),
                                                  G("宋体,16,5649426,0,1,0"), G("宋体,16,5649426,0,0,0")}));

    // The text read back gives the same font.
    TframeFont other;
    // A fresh bar fed the last text gives equal settings, so the text carries the whole font.
    other.SetFontText(Bar.FontText());
    EXPECT_EQ(other.Font(), Bar.Font());
    EXPECT_EQ(other.FontText(), Reported.back());
}

TEST_F(FontBarTest, ChoosingAnInstalledFontReportsItsName)
{
    // A second installed family is needed to change to.
    if (Bar.cmbFontName()->count() < 2) GTEST_SKIP() << "no installed fonts";
    Bar.SetFontText(G("宋体,9,0,0,0,0"));
    // An index other than the current one makes setCurrentIndex change the selection and report
    // exactly once.
    const int other = Bar.cmbFontName()->currentIndex() == 0 ? 1 : 0;
    const QString family = Bar.cmbFontName()->itemText(other);
    Bar.cmbFontName()->setCurrentIndex(other);
    ASSERT_EQ(Reported.size(), 1u);
    // The family is reported in GBK with the rest of the settings unchanged.
    EXPECT_EQ(Reported[0], ToGbk(family) + ",9,0,0,0,0");
}

// --- Blocking settings -----------------------------------------------------------------

TEST(MaskOffSet, LoadsTheFlagsAndWritesAllTenBack)
{
    TTempProgramFolder folder;
    // Section and key names differ in case from those written back, yet they load, so lookup
    // ignores case; PropShake=0 stays clear.
    folder.Write("Config.dat", "[maskoff]\r\npublicchat=1\r\nGift=1\r\nLuckWinning=1\r\nPropShake=0\r\n");
    TMaskOffSet masks;
    masks.SetConfigFile(folder.Path("Config.dat"));
    masks.Load();

    // The three set keys sit at indexes 0, 3 and 9.
    for (int i = 0; i < TMaskOffSet::Count; ++i) EXPECT_EQ(masks.IsMaskedOff(i), i == 0 || i == 3 || i == 9) << i;
    // Beyond the ten nothing is blocked; indexes wrap at 128.
    EXPECT_FALSE(masks.IsMaskedOff(10));
    EXPECT_FALSE(masks.IsMaskedOff(-1));
    // 128 wraps to 0 and 137 to 9, both set; 10 and -1 read as clear.
    EXPECT_TRUE(masks.IsMaskedOff(128));
    EXPECT_TRUE(masks.IsMaskedOff(137));

    const TIniFile ini(folder.Path("Config.dat"));
    // After loading, the file holds all ten keys, the missing ones such as UserEL written as 0.
    EXPECT_EQ(ini.ReadSection("MaskOff").size(), 10u);
    EXPECT_EQ(ini.ReadString("MaskOff", "UserEL", "?"), "0");
    EXPECT_EQ(ini.ReadString("MaskOff", "LuckWinning", "?"), "1");
}

TEST(MaskOffSet, AMissingFileBlocksNothing)
{
    TTempProgramFolder folder;
    TMaskOffSet masks;
    // The folder does not exist, so nothing is read and every flag stays clear.
    masks.SetConfigFile(folder.Path("Users/7/Config.dat"));  // no such folder
    masks.Load();
    for (int i = 0; i < TMaskOffSet::Count; ++i) EXPECT_FALSE(masks.IsMaskedOff(i));
}

TEST(MaskOffSet, TheMenuShowsAndTogglesTheFlags)
{
    TestApp();
    TTempProgramFolder folder;
    folder.Write("Config.dat", "[MaskOff]\r\nPrivateChat=1\r\n");
    TMaskOffSet masks;
    masks.SetConfigFile(folder.Path("Config.dat"));
    masks.Load();

    QMenu menu;
    // The stale item shows that FillMenu empties the menu before adding its ten items.
    menu.addAction(QStringLiteral("stale"));
    masks.FillMenu(menu);
    masks.FillMenu(menu);  // filled again before every pop-up: no doubles
    const QList<QAction*> items = menu.actions();
    ASSERT_EQ(items.size(), 10);
    const char* captions[] = {"屏蔽公聊信息",       "屏蔽私聊信息",       "屏蔽用户进出信息",       "屏蔽礼物信息",
                              "屏蔽礼物在小喇叭提示", "屏蔽接收礼物在私聊框提示", "屏蔽道具声音", "屏蔽道具振动",
                              "屏蔽大型道具私聊框提示", "屏蔽幸运礼物中奖提示"};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(items[i]->text(), QString::fromUtf8(captions[i]));
        EXPECT_TRUE(items[i]->isCheckable());
        // Check marks mirror the loaded flags: only PrivateChat, index 1, was set.
        EXPECT_EQ(items[i]->isChecked(), i == 1);
    }

    // Triggering an item toggles its flag and writes it at once, without a separate save.
    items[6]->trigger();
    EXPECT_TRUE(masks.IsMaskedOff(TMaskOffSet::PropSound));
    EXPECT_EQ(TIniFile(folder.Path("Config.dat")).ReadString("MaskOff", "PropSound", "?"), "1");
    items[1]->trigger();
    EXPECT_FALSE(masks.IsMaskedOff(TMaskOffSet::PrivateChat));
    EXPECT_EQ(TIniFile(folder.Path("Config.dat")).ReadString("MaskOff", "PrivateChat", "?"), "0");

    // A new holder reads what the menu wrote.
    TMaskOffSet reread;
    reread.SetConfigFile(folder.Path("Config.dat"));
    reread.Load();
    EXPECT_TRUE(reread.IsMaskedOff(6));
    EXPECT_FALSE(reread.IsMaskedOff(1));
}

// --- Word filter -------------------------------------------------------------------------

TEST(WordFilter, ReplacesEveryWordInListOrder)
{
    struct TCase {
        std::string Text;
        std::vector<std::string> Words;
        std::string Filtered;
    };
    const std::string trailAt = std::string("\x81\x40", 2);  // a GBK character whose trail byte is '@'
    // Matching is case-sensitive and words apply in list order, so with "b" first "abc" becomes
    // "a***c" and "abc" no longer matches; empty words are skipped; the scan goes by GBK
    // character, so the '@' inside the two-byte character is left alone.
    const TCase cases[] = {
        {"bad and bad", {"bad"}, "*** and ***"},
        {"Bad stays", {"bad"}, "Bad stays"},
        {"abc b", {"abc", "b"}, "*** ***"},
        {"abc", {"b", "abc"}, "a***c"},
        {"nothing", {"", "zzz"}, "nothing"},
        {G("你是坏蛋"), {G("坏蛋")}, G("你是***")},
        {trailAt + "@", {"@"}, trailAt + "***"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(FilterWords(c.Text, c.Words), c.Filtered);
    }
}

// --- Link targets ------------------------------------------------------------------------

TEST(LinkTarget, SplitsSchemeAndRest)
{
    // Each case: the link target and the kind, user id, answer and tick it must parse to; an empty
    // optional means the part was absent or unreadable.
    struct TCase {
        const char* Target;
        TLinkKind Kind;
        int64_t Id;
        std::optional<bool> Accept;
        std::optional<int64_t> Tick;
    };
    // Schemes match without case; an unreadable id becomes 0 while the rest still parses; only
    // agree and refuse set an answer; nothing after "_" leaves Tick unset; an unknown or missing
    // scheme is Other.
    const TCase cases[] = {
        {"id:88:Amy", TLinkKind::User, 88, {}, {}},
        {"ID:88:Tom Lee", TLinkKind::User, 88, {}, {}},
        {"id:abc:Tom", TLinkKind::User, 0, {}, {}},
        {"rm:agree_77", TLinkKind::VideoAnswer, 77, true, {}},
        {"rm:refuse_77", TLinkKind::VideoAnswer, 77, false, {}},
        {"rm:later_77", TLinkKind::VideoAnswer, 77, {}, {}},
        {"mic:77_123456", TLinkKind::Mic, 77, {}, 123456},
        {"Mic1:77_-5", TLinkKind::MicArrow, 77, {}, -5},
        {"mic1:77_", TLinkKind::MicArrow, 77, {}, {}},
        {"mic:x_1", TLinkKind::Mic, 0, {}, 1},
        {"http://example.com/", TLinkKind::Other, 0, {}, {}},
        {"no scheme", TLinkKind::Other, 0, {}, {}},
        {"", TLinkKind::Other, 0, {}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Target);
        const TLinkTarget link = ParseLinkTarget(c.Target);
        EXPECT_EQ(link.Kind, c.Kind);
        EXPECT_EQ(link.UserId, c.Id);
        EXPECT_EQ(link.Accept, c.Accept);
        EXPECT_EQ(link.Tick, c.Tick);
    }
}

// --- The echo header ----------------------------------------------------------------------

TEST(OwnLineHeader, NamesTheTargetInLinkAndText)
{
    // Talking to everyone, id 0, gives plain text with no link.
    EXPECT_EQ(OwnLineHeader(0, G("大家"), false), G(R"(<FONT class="nickrgb">您 对 大家 说:</FONT> )"));
    EXPECT_EQ(OwnLineHeader(88, "Amy", false),
              G(R"(<FONT class="nickrgb">您 对 </FONT><a href="id:88:Amy" class="nickrgb">Amy(88)</a>)"
                R"(<FONT class="nickrgb"> 说:</FONT> )"));
    // A whisper uses class "red", another verb, and its trailing blank inside the FONT element.
    EXPECT_EQ(OwnLineHeader(88, "Amy", true),
              G(R"(<FONT class="red">您 对 </FONT><a href="id:88:Amy" class="red">Amy(88)</a>)"
                R"(<FONT class="red"> 悄悄说: </FONT>)"));
    // A name cannot leave its attribute or open a tag.
    const std::string header = OwnLineHeader(5, "a\"<b>", true);
    // The name is escaped both in the href and in the shown text, the quote only inside the
    // attribute.
    EXPECT_NE(header.find(R"(href="id:5:a&quot;&lt;b&gt;")"), std::string::npos) << header;
    EXPECT_NE(header.find("a\"&lt;b&gt;(5)</a>"), std::string::npos) << header;
}

}  // namespace
