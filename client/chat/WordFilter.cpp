/*
 * Replaces listed GBK words with "***", stepping over double-byte characters so matches start only
 * on character boundaries.
 */
#include "client/chat/WordFilter.h"

namespace {

bool IsLeadByte(unsigned char c)
{
    // The GBK lead-byte range 0x81 to 0xFE.
    return c >= 0x81 && c <= 0xFE;
}

std::string ReplaceWord(std::string_view text, std::string_view word)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // Near the end, compare sees fewer bytes than the word and reports a mismatch, so no
        // partial match is made.
        if (text.compare(i, word.size(), word) == 0) {
            out += "***";
            i += word.size();
            continue;
        }
        // A lead byte at the very end has no trail byte and is copied alone.
        const bool pair = IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size();
        const std::size_t step = pair ? 2 : 1;
        out.append(text.substr(i, step));
        i += step;
    }
    return out;
}

}  // namespace

std::string FilterWords(std::string_view text, const std::vector<std::string>& words)
{
    std::string result(text);
    for (const std::string& word : words) {
        // The find is only a quick skip; a hit that straddles characters still passes, and
        // ReplaceWord then copies the text unchanged.
        if (word.empty() || result.find(word) == std::string::npos) continue;
        result = ReplaceWord(result, word);
    }
    return result;
}
