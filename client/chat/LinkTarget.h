// The link targets the chat fragments carry: "id:<user id>:<name>" on user names,
// "rm:agree_<user id>" and "rm:refuse_<user id>" in a request to watch the member's private
// mic, "mic:<user id>_<tick>" and "mic1:<user id>_<tick>" in private-mic announcements.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class TLinkKind { Other, User, VideoAnswer, Mic, MicArrow };

struct TLinkTarget {
    TLinkKind Kind = TLinkKind::Other;
    // 0 when the id part is not a number (such links do nothing).
    int64_t UserId = 0;
    // VideoAnswer: the answer, none when the word is neither "agree" nor "refuse".
    std::optional<bool> Accept;
    // Mic and MicArrow: the tick of the announcement, when it is a number.
    std::optional<int64_t> Tick;
};

// Splits at the first ":" into a scheme (any letter case) and the rest.
TLinkTarget ParseLinkTarget(std::string_view target);
