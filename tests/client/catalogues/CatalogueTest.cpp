// The emotion and colour-word catalogues as read from their XML files, and the VIP rule.
#include "client/catalogues/ColorWordManager.h"
#include "client/catalogues/EmotionManager.h"
#include "shared/GbkText.h"
#include "tests/shared/TempProgramFolder.h"

#include <gtest/gtest.h>

namespace {

// Tests the emotion catalogue (tabs and pictures read from GBK XML, how pictures are placed on
// tabs, lookup, loading only once, and where the folder is) and the rule for who may use which
// tab. It also tests the colour-word catalogue: HTML snippets whose "images/" paths are pointed at
// the catalogue folder, cut to a byte limit, and loaded once. Fixtures are written in UTF-8 and
// turned into GBK by G, because the managers compare and store GBK bytes. Tests that read files
// use TTempProgramFolder, so the folder paths resolve inside a temporary program folder.
std::string G(const char* utf8) { return Utf8ToGbk(utf8); }

// Each entry is built to test one parsing rule: padded numbers, a missing nType, a tab number
// beyond the three tabs, a non-numeric number, a repeated FP, element names in the wrong case, and
// an FC nested inside Group.
const char* const kFaceConfig = R"(<?xml version="1.0" encoding="GBK"?>
<Faces>
  <FaceTab><nType>1</nType><TabName>默认</TabName></FaceTab>
  <FaceTab><nType> 2 </nType><TabName>会员表情超长的名字</TabName></FaceTab>
  <FaceTab><TabName>空</TabName></FaceTab>
  <FC><FP> 1.gif </FP><nType>1</nType><FN>微笑</FN></FC>
  <FC><FP>2.gif</FP><nType> 2 </nType><FN>大笑</FN></FC>
  <FC><FP>3.gif</FP><nType>5</nType><FN>无处可去</FN></FC>
  <FC><FP>4.gif</FP><nType>x</nType><FN></FN></FC>
  <FC><FP>5.gif</FP><FN>没有页号</FN><FP>6.gif</FP></FC>
  <FC><fp>7.gif</fp><nType>1</nType></FC>
  <fc><FP>8.gif</FP><nType>1</nType></fc>
  <Group><FC><FP>9.gif</FP><nType>1</nType></FC></Group>
</Faces>)";

TEST(EmotionCatalogue, ReadsTabsAndPicturesOfTheRootInFileOrder)
{
    TEmotionManager manager;
    ASSERT_TRUE(manager.LoadFromXml(G(kFaceConfig)));
    ASSERT_EQ(manager.Tabs().size(), 3u);
    EXPECT_EQ(manager.Tabs()[0].Name, G("默认"));
    EXPECT_EQ(manager.Tabs()[1].Number, "2");             // trimmed
    EXPECT_EQ(manager.Tabs()[1].Name, G("会员表情超"));   // ten bytes, five characters
    EXPECT_EQ(manager.Tabs()[2].Number, "");              // missing element

    // Only direct "FC" children of the root; element names compare exactly.
    ASSERT_EQ(manager.Emotions().size(), 6u);
    // The six are 1.gif to 5.gif plus the entry whose path is spelled "fp". The lowercase "fc" and
    // the FC inside Group are not counted.
    EXPECT_EQ(manager.Emotions()[0].FileName, "1.gif");
    EXPECT_EQ(manager.Emotions()[0].Description, G("微笑"));
    EXPECT_EQ(manager.Emotions()[4].FileName, "5.gif");   // the first "FP" wins
    EXPECT_EQ(manager.Emotions()[5].FileName, "");        // "fp" is not "FP"

    ASSERT_NE(manager.FindEmotion("2.gif"), nullptr);
    EXPECT_EQ(manager.FindEmotion("2.gif")->Description, G("大笑"));
    // 9.gif exists only inside Group, so it was never read.
    EXPECT_EQ(manager.FindEmotion("9.gif"), nullptr);
    ASSERT_NE(manager.FindTab("2"), nullptr);
    // The third tab has an empty number, so no tab answers to "3".
    EXPECT_EQ(manager.FindTab("3"), nullptr);
}

TEST(EmotionCatalogue, PlacesPicturesOnTabsByTrimmedNumber)
{
    TEmotionManager manager;
    ASSERT_TRUE(manager.LoadFromXml(G(kFaceConfig)));
    const auto& e = manager.Emotions();
    // TabPosition is one-based and uses 0 for "on no tab".
    EXPECT_EQ(manager.TabPosition(e[0]), 1);
    EXPECT_EQ(manager.TabPosition(e[1]), 2); // " 2 "
    EXPECT_EQ(manager.TabPosition(e[2]), 0); // tab 5 of three: skipped
    EXPECT_EQ(manager.TabPosition(e[3]), 1); // not a number: the first tab
    EXPECT_EQ(manager.TabPosition(e[4]), 1); // missing: the first tab

    std::vector<std::string> first;
    for (const TEmotion* emotion : manager.EmotionsOfTab(1))
        first.push_back(emotion->FileName);
    // Tab 1 keeps file order. It holds its own picture plus the non-numeric, missing-number and
    // "fp" entries, but not the lowercase "fc" one.
    EXPECT_EQ(first, (std::vector<std::string>{"1.gif", "4.gif", "5.gif", ""}));
    EXPECT_EQ(manager.EmotionsOfTab(2).size(), 1u);
    EXPECT_TRUE(manager.EmotionsOfTab(3).empty());
    // Tab 3 exists, but no picture names it. Position 0 never holds pictures.
    EXPECT_TRUE(manager.EmotionsOfTab(0).empty());
}

TEST(EmotionCatalogue, MissingOrBrokenFileLeavesItEmptyButLoaded)
{
    TTempProgramFolder folder;
    TEmotionManager missing;
    missing.LoadEmotions(folder.Path("Emotions"));
    EXPECT_TRUE(missing.Loaded());
    EXPECT_TRUE(missing.Tabs().empty());

    // Even when a complete FaceTab comes before the parse error, a failed load keeps nothing and
    // still counts as loaded.
    for (const char* broken : {"", "not xml", "<Faces><FaceTab><nType>1</nType></Faces>",
                               "<Faces><FaceTab><nType>1</nType><TabName>a</TabName></FaceTab>"}) {
        TEmotionManager manager;
        EXPECT_FALSE(manager.LoadFromXml(broken)) << broken;
        EXPECT_TRUE(manager.Loaded());
        EXPECT_TRUE(manager.Tabs().empty()) << broken;
        EXPECT_TRUE(manager.Emotions().empty()) << broken;
    }
}

TEST(EmotionCatalogue, ReadsTheFileOnlyOnce)
{
    TTempProgramFolder folder;
    folder.Write("Emotions/faceconfig.xml", G(kFaceConfig));
    TEmotionManager manager;
    manager.LoadEmotions(folder.Path("Emotions"));
    ASSERT_EQ(manager.Tabs().size(), 3u);

    // Once loaded, a second LoadEmotions does not read the rewritten file.
    folder.Write("Emotions/faceconfig.xml", "<Faces/>");
    manager.LoadEmotions(folder.Path("Emotions"));
    EXPECT_EQ(manager.Tabs().size(), 3u);
}

TEST(EmotionCatalogue, FindsTheFolderWhateverItsSpelling)
{
    TTempProgramFolder folder;
    // Writing a picture creates the folder. The path returned lies in the temporary program folder
    // and ends with a slash.
    folder.Write("Emotions/1.gif", "x");
    EXPECT_EQ(EmotionFolderPath(), folder.Path("Emotions/"));
}

TEST(EmotionRights, OnlyMembersWithRoleAndVipMayUseOtherTabs)
{
    struct TCase {
        int Role;
        int Vip;
        const char* Tab;
        bool Allowed;
    } cases[] = {
        {0, 0, "1", true},     {0, 0, " 1 ", true},    {0, 0, "2", false},  {1, 1010, "2", false},
        {50, 100, "2", false}, {2, 101, "2", true},    {50, 1080, "3", true}, {0, 0, "01", false},
        {0, 0, "", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(MayUseEmotion(c.Role, c.Vip, c.Tab), c.Allowed) << c.Role << " " << c.Vip << " '" << c.Tab << "'";
    // The refusal message is GBK and is turned back into text to compare it.
    EXPECT_EQ(FromGbk(VipEmotionRefusal()), QString::fromUtf8("您还不能发送会员表情，升级成VIP后才可以使用！"));
}

// The snippets use "images/" in three spellings, and one index is padded. "07" tests that lookups
// compare text rather than the parsed value.
const char* const kWords = R"(<?xml version="1.0" encoding="GBK"?>
<words>
  <item><index>1</index><Name>欢迎</Name><html><![CDATA[<font color="red">欢迎</font><img src="Images/smile.gif">]]></html></item>
  <item><index> 2 </index><Name>你好</Name><html>
     <![CDATA[<IMG SRC="IMAGES/a.gif"><img src="images/b.gif">]]>
  </html></item>
  <item><index>07</index><Name>七</Name><html>seven</html></item>
</words>)";

TEST(ColorWordCatalogue, PointsPicturesAtTheFolderAndFindsByNumber)
{
    TColorWordManager manager;
    ASSERT_TRUE(manager.LoadFromXml(G(kWords), "/opt/prog/ColorWord/"));
    ASSERT_EQ(manager.ColorWords().size(), 3u);
    EXPECT_EQ(manager.ColorWords()[0].Name, G("欢迎"));
    // The "Images/" prefix is replaced by the folder path given to LoadFromXml. The rest of the
    // snippet is unchanged.
    EXPECT_EQ(manager.FindColorWord(1).value_or("-"),
              G(R"(<font color="red">欢迎</font><img src="/opt/prog/ColorWord/smile.gif">)"));
    // Uppercase "IMAGES/" is replaced too. The whitespace around the CDATA block is not part of
    // the result.
    EXPECT_EQ(manager.FindColorWord(2).value_or("-"),
              R"(<IMG SRC="/opt/prog/ColorWord/a.gif"><img src="/opt/prog/ColorWord/b.gif">)");
    EXPECT_FALSE(manager.FindColorWord(7).has_value()); // the number text is "07"
    EXPECT_FALSE(manager.FindColorWord(3).has_value());
    EXPECT_FALSE(manager.FindColorWord(-1).has_value());
}

TEST(ColorWordCatalogue, CutsLongSnippetsAndLeavesDoubleByteCharactersAlone)
{
    // The snippet is 3000 bytes. The cut falls within the final two-byte character, so that
    // character is dropped whole instead of leaving its lead byte.
    std::string html(2998, 'a');
    html += G("中");
    const std::string xml = "<w><item><index>1</index><Name>x</Name><html>" + html + "</html></item></w>";
    TColorWordManager manager;
    ASSERT_TRUE(manager.LoadFromXml(xml, "F/"));
    EXPECT_EQ(manager.ColorWords()[0].Html, std::string(2998, 'a')); // no half character

    // A double-byte character whose second byte is 'i' does not start "images/".
    const std::string tricky = std::string("\x81") + "images/x.gif images/y.gif";
    // "\x81" is a GBK lead byte, so "\x81i" is one character. Scanning steps over it, and only the
    // second "images/" is replaced.
    EXPECT_EQ(PointImagesAt(tricky, "F/"), std::string("\x81") + "images/x.gif F/y.gif");
}

TEST(ColorWordCatalogue, LoadsFromTheFolderOnce)
{
    TTempProgramFolder folder;
    folder.Write("colorword/word.xml", G(kWords));
    const QString path = ColorWordFolderPath();
    EXPECT_EQ(path, folder.Path("colorword/"));

    TColorWordManager manager;
    manager.LoadColorWords(path);
    ASSERT_EQ(manager.ColorWords().size(), 3u);
    // The folder is inserted into the HTML in its GBK form.
    EXPECT_NE(manager.FindColorWord(1)->find(ToGbk(path) + "smile.gif"), std::string::npos);

    folder.Write("colorword/word.xml", "<w/>");
    manager.LoadColorWords(path);
    EXPECT_EQ(manager.ColorWords().size(), 3u);

    TColorWordManager broken;
    // A new manager that meets a truncated file ends up loaded but empty, as with the emotions.
    folder.Write("colorword/word.xml", "<w><item>");
    broken.LoadColorWords(path);
    EXPECT_TRUE(broken.Loaded());
    EXPECT_TRUE(broken.ColorWords().empty());
}

} // namespace
