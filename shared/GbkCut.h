// Byte limits on GBK text that never split a double-byte character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The longest start of the GBK text that fits in maxBytes without splitting a
// double-byte character.
std::string CutGbk(std::string_view gbk, std::size_t maxBytes);
