// The word filter of chat text: each word of "Filter.txt" becomes "***".
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Replaces every occurrence of each word (GBK), in list order, by "***", case-sensitively.
// Matches start only on character boundaries, so a word never matches the trail byte of a
// double-byte character; empty words are skipped.
std::string FilterWords(std::string_view text, const std::vector<std::string>& words);
