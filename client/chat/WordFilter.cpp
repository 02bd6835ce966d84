#include "client/chat/WordFilter.h"

#include "shared/GbkText.h"

namespace {

std::string ReplaceWord(std::string_view text, std::string_view word)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, word.size(), word) == 0) {
            out += "***";
            i += word.size();
            continue;
        }
        const std::size_t step = GbkCharLength(text, i);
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
        if (word.empty() || result.find(word) == std::string::npos) continue;
        result = ReplaceWord(result, word);
    }
    return result;
}
