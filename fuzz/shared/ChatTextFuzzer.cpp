// Chat text from other members reaching the fragment builders: emotion codes,
// colour-word markers, style suffixes and names in link attributes.
#include "shared/FormatInfo.h"
#include "shared/GbkText.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// No quote, angle bracket or bare ampersand, and every lead byte has its trail.
void CheckAttribute(std::string_view name, std::string_view escaped)
{
    Check(escaped.find_first_of("\"<>") == std::string_view::npos);
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(escaped[i]);
        if (IsGbkLead(c)) {
            Check(IsGbkPairAt(escaped, i));
            ++i;
        } else if (c == '&') {
            const std::string_view rest = escaped.substr(i);
            Check(rest.starts_with("&amp;") || rest.starts_with("&quot;") || rest.starts_with("&lt;") ||
                  rest.starts_with("&gt;"));
        }
    }
    Check(escaped.size() <= name.size() * 6);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // Text without a code marker comes back unchanged.
    const std::string expanded = ExpandEmotions(text);
    if (text.find('\\') == std::string_view::npos)
        Check(expanded == text);

    const int colourWord = ColorWordIndex(text);
    Check(colourWord >= -1 && colourWord <= 99);

    // The message before the style suffix is kept whole (a marker hidden inside a
    // double-byte character only makes it longer).
    const std::string styled = FormatStyledText(text);
    Check(styled.ends_with("</FONT>"));
    Check(styled.find(text.substr(0, text.find("{style}"))) != std::string::npos);

    CheckAttribute(text, EscapeHtmlAttribute(text));

    const std::size_t half = size / 2;
    const std::string line = FormatChatLine(text.substr(0, half), text.substr(half), text, 1, 2, 2,
                                            50, 1060, 0, 0, static_cast<int>(size) - 5, 7, size % 2 == 0);
    Check(!line.empty());
    return 0;
}
