/*
 * Tests text helpers that work on GBK byte strings. They are HTML escaping that also cuts at the
 * first CR LF, truncation that counts bytes without splitting a double-byte character, IP
 * formatting and masking, and conversion between GBK and Qt strings.
 */
#include "shared/APIUtils.h"
#include "shared/GbkText.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(EscapeHtml, AngleBracketsAndFirstLineBreak)
{
    struct TCase {
        // Only < and > are replaced; quotes and & stay, everything from the first CR LF pair on is
        // dropped, and the bytes 0x01 and 0x02 are removed.
        std::string in, out;
    } const cases[] = {
        {"a<b>c", "a&lt;b&gt;c"},
        {"x\r\ny", "x"},
        {"<i>\r\n<b>\r\n", "&lt;i&gt;"},
        {"\r\nhidden", ""},
        // Only the pair counts: lone CR or LF stay.
        {"a\rb\nc", "a\rb\nc"},
        {"\"&'", "\"&'"},
        {"", ""},
        // The foreign-text marks go, and cannot join CR and LF into a line break.
        {"a\x01" "b\x02" "c", "abc"},
        {"x\r\x01\ny", "x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeHtml(c.in), c.out) << c.in;
}

TEST(EscapeHtml, GbkBytesPassUnchanged)
{
    const std::string name = Utf8ToGbk("室主<小明>");
    // The GBK characters pass through unchanged; only the ASCII brackets are escaped.
    EXPECT_EQ(EscapeHtml(name), Utf8ToGbk("室主&lt;小明&gt;"));
}

TEST(TruncateText, LimitsCountBytesAndNeverSplitACharacter)
{
    const std::string zhong = Utf8ToGbk("中");
    ASSERT_EQ(zhong.size(), 2u);
    // Text of limit bytes or more is cut to limit − 3 bytes plus "...". If the cut falls inside a
    // double-byte character, the whole character is kept, so the result can be one byte over. For
    // example "123456" + 中 + "ab" at limit 10 keeps 8 bytes and gives 11.
    struct TCase {
        std::string in;
        int limit;
        std::string out;
    } const cases[] = {
        {"123456789", 10, "123456789"},
        {"1234567890", 10, "1234567..."},
        {"12345678901234", 10, "1234567..."},
        // Six single bytes, then a double-byte character straddling the cut: it is kept whole.
        {"123456" + zhong + "ab", 10, "123456" + zhong + "..."},
        {zhong + zhong + zhong + zhong + zhong, 10, zhong + zhong + zhong + zhong + "..."},
        {zhong + zhong + zhong + zhong + zhong, 11, zhong + zhong + zhong + zhong + zhong},
        {"abc", 3, "..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TruncateText(c.in, c.limit), c.out) << c.in << " / " << c.limit;
}

TEST(Addresses, IpToTextUsesMemoryOrderAndMaskIpKeepsUpToLastDot)
{
    const uint8_t octets[4] = {192, 168, 1, 5};
    uint32_t ip = 0;
    // The octets are copied in memory order, so the expectation holds on either byte order.
    std::memcpy(&ip, octets, 4);
    EXPECT_EQ(IpToText(ip), "192.168.1.5");
    EXPECT_EQ(IpToText(0), "0.0.0.0");
    EXPECT_EQ(IpToText(0xFFFFFFFFu), "255.255.255.255");

    // MaskIp keeps everything up to and including the last dot and appends "***"; with no dot, the
    // whole text is replaced.
    struct TCase {
        const char* in;
        const char* out;
    } const cases[] = {
        {"192.168.1.5", "192.168.1.***"},
        {"10.0.0.1", "10.0.0.***"},
        {"localhost", "***"},
        {"", "***"},
        {"1.2.3.", "1.2.3.***"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MaskIp(c.in), c.out) << c.in;
}

TEST(GbkText, RoundTripAndInvalidBytes)
{
    const std::string gbk = Utf8ToGbk("室主");
    // Checking the bytes by value pins the conversion table in use.
    EXPECT_EQ(gbk, std::string("\xCA\xD2\xD6\xF7"));
    EXPECT_EQ(FromGbk(gbk), QString::fromUtf8("室主"));
    EXPECT_EQ(ToGbk(FromGbk(gbk)), gbk);
    EXPECT_EQ(FromGbk("abc"), QStringLiteral("abc"));
    // A lone lead byte must not swallow what follows or crash.
    EXPECT_TRUE(FromGbk(std::string("\x81", 1)).contains(QChar(0xFFFD)));
}

} // namespace
