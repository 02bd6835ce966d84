#include "shared/GbkText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(GbkText, ByteClasses)
{
    struct TCase {
        unsigned char Byte;
        bool Lead;
        bool Trail;
    };
    const TCase cases[] = {
        {0x00, false, false}, {'A', false, true},   {0x3F, false, false}, {0x40, false, true},
        {0x7E, false, true},  {0x7F, false, false}, {0x80, false, true},  {0x81, true, true},
        {0xA1, true, true},   {0xFE, true, true},   {0xFF, false, false},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(IsGbkLead(c.Byte), c.Lead) << int(c.Byte);
        EXPECT_EQ(IsGbkTrail(c.Byte), c.Trail) << int(c.Byte);
    }
}

TEST(GbkText, CharacterLengthAndPairs)
{
    struct TCase {
        std::string Text;
        std::size_t At;
        std::size_t Length;
        bool Pair;
    };
    const TCase cases[] = {
        {"a", 0, 1, false},
        {"\xC4\xE3", 0, 2, true},         // a character
        {"\xC4\xE3", 1, 1, false},        // looked at from its second byte
        {"\x81\x5C", 0, 2, true},         // the second byte is a backslash in ASCII
        {"\xC4", 0, 1, false},            // a lead byte at the end
        {"\xC4" "a", 0, 2, true},         // 'a' can be a second byte
        {"\xC4\x7F", 0, 2, false},        // a byte that cannot be second is still stepped over
        {std::string("\xC4\0", 2), 0, 2, false},
        {"\xFF\xA1", 0, 1, false},        // no lead byte
        {"\x80\xA1", 0, 1, false},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(GbkCharLength(c.Text, c.At), c.Length) << testing::PrintToString(c.Text) << " at " << c.At;
        EXPECT_EQ(IsGbkPairAt(c.Text, c.At), c.Pair) << testing::PrintToString(c.Text) << " at " << c.At;
    }
}

TEST(GbkText, CutsAtEveryLimitKeepWholeCharacters)
{
    // "a你b好" then a lone lead byte: bytes a | C4 E3 | b | BA C3 | C4.
    const std::string text = "a\xC4\xE3" "b\xBA\xC3\xC4";
    const std::vector<std::string> expected = {
        "",                          // 0
        "a",                         // 1
        "a",                         // 2: half of 你 would not fit
        "a\xC4\xE3",                 // 3
        "a\xC4\xE3" "b",             // 4
        "a\xC4\xE3" "b",             // 5
        "a\xC4\xE3" "b\xBA\xC3",     // 6
        text,                        // 7: the lone lead byte at the end counts as one byte
        text,                        // 8
    };
    for (std::size_t limit = 0; limit < expected.size(); ++limit) {
        EXPECT_EQ(CutGbk(text, limit), expected[limit]) << limit;
        EXPECT_EQ(GbkCutLength(text, limit), expected[limit].size()) << limit;
    }
    EXPECT_EQ(CutGbk("", 5), "");
}

TEST(GbkText, DecodingShowsInvalidBytes)
{
    struct TCase {
        std::string Gbk;
        QString Text;
    };
    const QChar bad(QChar::ReplacementCharacter);
    const TCase cases[] = {
        {"a\xC4\xE3", QStringLiteral("a你")},
        {"a\xC4", QStringLiteral("a") + bad},   // a cut-off name shows its cut
        {"\xC4\xE3\xC4", QStringLiteral("你") + bad},
        {"", QString()},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FromGbk(c.Gbk), c.Text) << testing::PrintToString(c.Gbk);
    // A lead byte before a byte that cannot follow it must not swallow that byte.
    EXPECT_TRUE(FromGbk("\xC4\x7F" "b").endsWith(QLatin1Char('b')));
}

TEST(GbkText, StrictEncodingRefusesWhatGbkLacks)
{
    EXPECT_EQ(EncodeGbkStrict(QStringLiteral("a你")), std::optional<std::string>("a\xC4\xE3"));
    EXPECT_EQ(EncodeGbkStrict(QString()), std::optional<std::string>(""));
    const QString lacking[] = {
        QString::fromUtf8("a\xF0\x9F\x98\x80" "b"),  // an emoji
        QString::fromUtf8("a\xED\x95\x9C" "b"),      // a Hangul syllable
    };
    for (const QString& text : lacking) {
        EXPECT_EQ(EncodeGbkStrict(text), std::nullopt) << text.toStdString();
        // The lenient encoder puts a substitute in its place and keeps the rest.
        const std::string lenient = ToGbk(text);
        EXPECT_TRUE(lenient.starts_with('a') && lenient.ends_with('b') && lenient.find('?') != std::string::npos)
            << lenient;
    }
    EXPECT_EQ(EncodeGbkStrict(QString(QChar(0xD800))), std::nullopt) << "a lone surrogate";
}

} // namespace
