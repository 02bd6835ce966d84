// The font description text of the chat, the loudspeaker and the notice windows: six
// comma-separated fields, font name, size in points, colour (a colour value with red in the
// low byte, in decimal), bold, italic and underline ("1" or "0"), e.g. "宋体,9,0,0,0,0".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct TFontSettings {
    std::string Name;  // GBK
    int Size = 9;
    uint32_t Colour = 0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;

    // The style bits of the chat edit's ApplyFont (bold 1, italic 2, underline 4).
    int Style() const;
    bool operator==(const TFontSettings&) const = default;
};

// "宋体" in GBK: the name of an empty or missing font name.
const std::string& DefaultFontName();
// Reads a description; a missing or unreadable field keeps the default of "宋体,9,0,0,0,0".
TFontSettings ParseFontText(std::string_view text);
// Writes a description; an empty name is written as "宋体" and a size of 0 or less as 9.
std::string FontTextOf(const TFontSettings& font);
