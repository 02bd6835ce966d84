/*
 * Reads and writes the six-field font description. Each field is split out, trimmed and checked on
 * its own. A field that is missing, not a number or out of range keeps the TFontSettings default,
 * so any text gives a usable font. FontTextOf always writes all six fields, replacing an empty
 * name and a non-positive size.
 */
#include "client/chat/FontText.h"

#include "client/chat/ChatText.h"
#include "shared/GbkText.h"

#include <charconv>
#include <vector>

namespace {

// Written for a size of 0 or less; it matches the TFontSettings default.
constexpr int DefaultSize = 9;

// Splits at every comma and gives at least one field, so fields[0] exists even for empty text;
// "a,,b" gives "a", "", "b".
std::vector<std::string_view> SplitFields(std::string_view text)
{
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t comma = text.find(',');
        fields.push_back(text.substr(0, comma));
        if (comma == std::string_view::npos) return fields;
        text.remove_prefix(comma + 1);
    }
}

// Bytes up to the space are trimmed; GBK bytes are 0x80 or more, so names keep them.
std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}

bool ReadNumber(std::string_view text, long long& value)
{
    text = Trimmed(text);
    const char* end = text.data() + text.size();
    // The whole trimmed field must be a number: " 12 " reads, while "9pt", an empty field and an
    // overflow fail.
    const auto [last, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && last == end;
}

}  // namespace

int TFontSettings::Style() const
{
    // Bold and underline give 1 | 4 = 5.
    return (Bold ? FontBold : 0) | (Italic ? FontItalic : 0) | (Underline ? FontUnderline : 0);
}

const std::string& DefaultFontName()
{
    static const std::string name = Utf8ToGbk("宋体");
    return name;
}

TFontSettings ParseFontText(std::string_view text)
{
    TFontSettings font;
    const std::vector<std::string_view> fields = SplitFields(text);
    font.Name = std::string(Trimmed(fields[0]));
    if (font.Name.empty()) font.Name = DefaultFontName();
    long long value = 0;
    // Only 1 to 1000 is taken; "0" or "1001" keeps 9.
    if (fields.size() > 1 && ReadNumber(fields[1], value) && value > 0 && value <= 1000)
        font.Size = static_cast<int>(value);
    // System colours (a high byte set) and nonsense fall back to black.
    if (fields.size() > 2 && ReadNumber(fields[2], value) && value >= 0 && value <= 0xFFFFFF)
        font.Colour = static_cast<uint32_t>(value);
    // Any non-zero number sets a flag, so "2" means bold.
    bool* flags[] = {&font.Bold, &font.Italic, &font.Underline};
    for (std::size_t i = 0; i < 3; ++i)
        if (fields.size() > 3 + i && ReadNumber(fields[3 + i], value)) *flags[i] = value != 0;
    return font;
}

std::string FontTextOf(const TFontSettings& font)
{
    // {Arial, 12, 255, bold} is written as "Arial,12,255,1,0,0".
    std::string text = font.Name.empty() ? DefaultFontName() : font.Name;
    text += ',';
    text += std::to_string(font.Size > 0 ? font.Size : DefaultSize);
    text += ',';
    text += std::to_string(font.Colour);
    for (const bool flag : {font.Bold, font.Italic, font.Underline}) text += flag ? ",1" : ",0";
    return text;
}
