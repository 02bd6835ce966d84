// The chat edit's conversion, user links, the sent style and the recent-fragment list:
// pure text rules, no browser.
#include "client/chat/ChatText.h"
#include "client/chat/MsgArray.h"
#include "client/web/SecureScheme.h"
#include "shared/GbkText.h"
#include "tests/shared/TempProgramFolder.h"

#include <gtest/gtest.h>

namespace {

// The editing body as the browser writes it.
QString Body(const QString& content)
{
    // Wraps content in the body tag, with its inline style, that the editor produces, so each case
    // also checks that ConvertChatHtml drops this wrapper and keeps only what is inside.
    return QStringLiteral("<body style=\"font:10pt 宋体; color:#000000; background-color: #FBEFF7;\">%1</body>")
        .arg(content);
}

// An emotion picture as the editor inserts it. The conversion case below expects file 7 to become
// the code \e107.
const QString Emotion7 = QStringLiteral("<img src=\"solvane://app/pic/emotions/7.gif\">");

}  // namespace

TEST(ChatConversion, TurnsEditorContentIntoMessageText)
{
    // One conversion case: a label printed on failure, the body content, and the message text
    // expected back.
    struct TCase {
        const char* what;
        QString content;
        QString expected;
    };
    // In these cases the emotion code is the file number plus 100: 7 gives \e107 and 15 gives
    // \e115. The VIPEmotions folder gives a capital E, so 120 gives \E220. The folder name matches
    // in any case. A picture tag with no emotion URL loses only its "<img" opener, and the rest is
    // escaped as text.
    const TCase cases[] = {
        {"plain text", QStringLiteral("hello"), QStringLiteral("hello")},
        {"emotion between words", QStringLiteral("hi") + Emotion7 + QStringLiteral("there "),
         QStringLiteral("hi\\e107there")},
        {"VIP emotion", QStringLiteral("<img src=\"solvane://app/pic/VIPEmotions/120.gif\">"),
         QStringLiteral("\\E220")},
        {"two-digit emotion after a folder", QStringLiteral("<img src=\"solvane://app/pic/Emotions/15.gif\">x"),
         QStringLiteral("\\e115x")},
        {"typed a<b arrives escaped once", QStringLiteral("a&lt;b"), QStringLiteral("a&lt;b")},
        {"pasted markup is escaped", QStringLiteral("<b>x</b>"), QStringLiteral("&lt;b&gt;x&lt;/b&gt;")},
        {"Ctrl+Enter becomes one blank", QStringLiteral("one<br><!--  -->two"), QStringLiteral("one two")},
        {"non-breaking blanks vanish", QStringLiteral("a&nbsp;b&NBSP;"), QStringLiteral("ab")},
        {"first paragraph only", QStringLiteral("<p>first</p><p>second</p>"), QStringLiteral("first")},
        {"cut at the first CR LF", QStringLiteral("line1\r\nline2"), QStringLiteral("line1")},
        {"ends trimmed of blanks and controls", QStringLiteral("\n\t x y \t"), QStringLiteral("x y")},
        {"picture without the end marker keeps the rest", QStringLiteral("a<img src=\"x.png\">b"),
         QStringLiteral("a src=\"x.png\"&gt;b")},
        {"empty body", QString(), QString()},
    };
    // The label is streamed after the check, so a failure names the case that broke.
    for (const TCase& c : cases)
        EXPECT_EQ(ConvertChatHtml(Body(c.content)), c.expected) << c.what;
}

TEST(ChatConversion, PictureThatIsNoEmotionIsAnError)
{
    // The pic/Dat folder holds no emotions, so a picture from it cannot become a code and
    // conversion throws rather than dropping it.
    EXPECT_THROW(ConvertChatHtml(Body(QStringLiteral("<img src=\"solvane://app/pic/Dat/laba.gif\">"))),
                 EChatConvertError);
}

TEST(ChatConversion, ReadingDropsBlankOnlyTextAndLengthCountsGbkBytes)
{
    // A reading that is only blanks comes back empty.
    EXPECT_EQ(FinishChatText(QStringLiteral(" ")), QString());
    // Text with something other than blanks keeps its trailing blank here.
    EXPECT_EQ(FinishChatText(QStringLiteral("a ")), QStringLiteral("a "));
    // A line break typed last leaves a blank that only the final trim of a reading removes.
    EXPECT_EQ(ConvertChatHtml(Body(QStringLiteral("a<br><!--  -->"))), QStringLiteral("a "));
    // GBK counts two bytes per Chinese character and one per ASCII letter: 2+2+1+1 = 6.
    EXPECT_EQ(GbkLength(QStringLiteral("中文ab")), 6);
    // The length is taken after escaping, so "a<b" counts as a, &lt; and b: 1+4+1 = 6 bytes.
    EXPECT_EQ(GbkLength(ConvertChatHtml(Body(QStringLiteral("a&lt;b")))), 6);
}

TEST(ChatUserLinks, SplitsAtColonsAndBlanks)
{
    // Expected parse of one href. id and name are only checked when isUser is true.
    struct TCase {
        QString href;
        bool isUser;
        int id;
        QString name;
    };
    // Only the exact lower-case "id:" prefix makes a user link. The name stops at the first blank.
    // A number that does not parse gives id 0, and an empty name is allowed.
    const TCase cases[] = {
        {QStringLiteral("id:1234:Tom"), true, 1234, QStringLiteral("Tom")},
        {QStringLiteral("id:1234:Tom Lee"), true, 1234, QStringLiteral("Tom")},
        {QStringLiteral("id:abc:Tom"), true, 0, QStringLiteral("Tom")},
        {QStringLiteral("id:77:"), true, 77, QString()},
        {QStringLiteral("id:5:小明"), true, 5, QStringLiteral("小明")},
        {QStringLiteral("rm:agree_77"), false, 0, QString()},
        {QStringLiteral("ID:5:x"), false, 0, QString()},
        {QString(), false, 0, QString()},
    };
    for (const TCase& c : cases) {
        const std::optional<TUserLink> link = ParseUserLink(c.href);
        ASSERT_EQ(link.has_value(), c.isUser) << c.href.toStdString();
        // A non-user link has no Id or Name to compare, so the case ends after the has_value
        // check.
        if (!link) continue;
        EXPECT_EQ(link->Id, c.id) << c.href.toStdString();
        EXPECT_EQ(link->Name, c.name) << c.href.toStdString();
    }
}

TEST(ChatFontStyle, BuildsTheSentStyle)
{
    // The colour is written low byte first: 0x0000FF comes out as #ff0000, and 0x123456 as
    // #563412.
    EXPECT_EQ(FontStyleText(FontBold, QStringLiteral("宋体"), 0x0000FF, 12),
              QStringLiteral("font:bold 12pt 宋体; color=#ff0000"));
    EXPECT_EQ(FontStyleText(FontBold | FontItalic | FontUnderline, QStringLiteral("Arial"), 0x123456, 9),
              QStringLiteral("font:bold italic 9pt Arial; color=#563412; text-decoration:underline"));
    // With no style flags, only the size and face follow "font:". The underline part appears only
    // when FontUnderline is set.
    EXPECT_EQ(FontStyleText(0, QStringLiteral("黑体"), 0, 10), QStringLiteral("font:10pt 黑体; color=#000000"));
}

TEST(MsgArray, KeepsTheLastFiveOldestFirst)
{
    // Capacity 5. Adding 1 to 7 pushes out 1 and 2, leaving 3 to 7 with the oldest at index 0.
    TMsgArray recent(5);
    for (int i = 1; i <= 7; ++i) recent.Add(std::to_string(i));
    ASSERT_EQ(recent.Count(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(recent[i], std::to_string(i + 3));

    // A capacity of zero keeps nothing, even right after an Add.
    TMsgArray none(0);
    none.Add("x");
    EXPECT_EQ(none.Count(), 0);
}

TEST(SecureScheme, ServesOnlyPicturesInsideTheProgramFolder)
{
    // A temporary program folder holds one emotion picture and two non-picture files that the
    // scheme must refuse.
    TTempProgramFolder folder;
    folder.Write(QStringLiteral("Emotions/7.gif"), "GIF89a");
    folder.Write(QStringLiteral("Config.dat"), "secret");
    folder.Write(QStringLiteral("Dat/notes.txt"), "text");
    const QString base = PictureUrlBase();
    struct TCase {
        QString url;
        // An empty file means the lookup must return an empty string.
        QString file;  // relative to the folder, empty when refused
    };
    // The path match ignores case but returns the file's real name on disk. Missing files,
    // non-picture files, encoded slashes or backslashes that climb out of the folder, a different
    // host, and plain file URLs all give nothing.
    const TCase cases[] = {
        {base + QStringLiteral("Emotions/7.gif"), QStringLiteral("Emotions/7.gif")},
        {base + QStringLiteral("emotions/7.GIF"), QStringLiteral("Emotions/7.gif")},
        {base + QStringLiteral("Emotions/8.gif"), QString()},
        {base + QStringLiteral("Config.dat"), QString()},
        {base + QStringLiteral("Dat/notes.txt"), QString()},
        {base + QStringLiteral("Emotions%2F..%2F..%2Fetc%2Fpasswd.gif"), QString()},
        {base + QStringLiteral("..%5C..%5Csecret.gif"), QString()},
        {base + QStringLiteral("%2Fetc%2Fimage.gif"), QString()},
        {QStringLiteral("solvane://other/pic/Emotions/7.gif"), QString()},
        {QStringLiteral("file://") + folder.Path(QStringLiteral("Emotions/7.gif")), QString()},
    };
    for (const TCase& c : cases) {
        const QString expected = c.file.isEmpty() ? QString() : folder.Path(c.file);
        EXPECT_EQ(PictureFileForUrl(QUrl(c.url)), expected) << c.url.toStdString();
    }
}
