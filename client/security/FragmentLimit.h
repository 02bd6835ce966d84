// The most HTML a view takes in one fragment. Real lines are a few kilobytes at
// most; a fragment of megabytes of nested tags would keep the page's parser and
// sanitizer busy for minutes, so the rest is dropped before the page sees it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t MaxFragmentBytes = 64 * 1024;

// `html` (GBK) as a view takes it: whole when within MaxFragmentBytes, else cut
// there at a character boundary and ended with "...", with a log line naming `view`.
std::string LimitFragment(std::string_view html, std::string_view view);
