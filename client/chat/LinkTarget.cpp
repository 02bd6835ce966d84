/*
 * Turns a chat link target into a kind, a user id and an optional answer or tick. The scheme
 * before the first colon is compared in lower case, numbers are parsed after trimming, and ids
 * outside the 32-bit range become 0. No colon or an unknown scheme leaves Kind Other and UserId 0.
 */
#include "client/chat/LinkTarget.h"

#include <charconv>
#include <cstdint>
#include <utility>

namespace {

std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}

std::optional<int64_t> Number(std::string_view text)
{
    text = Trimmed(text);
    // std::from_chars rejects a leading '+', so one is removed first; "-5" parses as -5.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    // Empty text, overflow or trailing characters give nothing; for "12a", last stops at 'a'.
    if (text.empty() || error != std::errc() || last != end) return std::nullopt;
    return value;
}

// A user id: a number that fits a member number, else 0.
int64_t UserIdOf(std::string_view text)
{
    const std::optional<int64_t> value = Number(text);
    // Both signed and unsigned 32-bit values pass: "4294967295" is kept and "4294967296" gives 0.
    return value && *value >= INT32_MIN && *value <= UINT32_MAX ? *value : 0;
}

std::pair<std::string_view, std::string_view> SplitAt(std::string_view text, char separator)
{
    const std::size_t at = text.find(separator);
    if (at == std::string_view::npos) return {text, {}};
    return {text.substr(0, at), text.substr(at + 1)};
}

}  // namespace

TLinkTarget ParseLinkTarget(std::string_view target)
{
    TLinkTarget link;
    const std::size_t colon = target.find(':');
    if (colon == std::string_view::npos) return link;
    const std::string scheme = Lower(target.substr(0, colon));
    const std::string_view rest = target.substr(colon + 1);

    if (scheme == "id") {
        link.Kind = TLinkKind::User;
        // For "id:123:name" the part before the next colon, "123", is the id.
        link.UserId = UserIdOf(SplitAt(rest, ':').first);
    } else if (scheme == "rm") {
        // "rm:agree_42" gives word "agree" and id 42; any other word leaves Accept empty.
        const auto [word, id] = SplitAt(rest, '_');
        link.Kind = TLinkKind::VideoAnswer;
        link.UserId = UserIdOf(id);
        if (word == "agree") link.Accept = true;
        if (word == "refuse") link.Accept = false;
    } else if (scheme == "mic" || scheme == "mic1") {
        const auto [id, tick] = SplitAt(rest, '_');
        link.Kind = scheme == "mic" ? TLinkKind::Mic : TLinkKind::MicArrow;
        link.UserId = UserIdOf(id);
        // "mic:42_7" gives Tick 7; without "_" the tick part is empty and Tick stays empty.
        link.Tick = Number(tick);
    }
    return link;
}
