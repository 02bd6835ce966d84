// Pinyin spellings of GBK names for the user search: "张三" gives the
// initials "ZS" and the full spelling "ZHANGSAN".
#pragma once

#include <string>
#include <string_view>

// ASCII letters and digits stay (upper-cased), other single bytes are dropped;
// each ideograph gives the first letter of its syllable, a GBK character
// without a reading gives '?'. Full-width ASCII counts as its ASCII character
// and full-width Greek letters as Latin ones. At most 255 characters.
std::string PinyinInitials(std::string_view gbk);
// As PinyinInitials, but each ideograph gives its whole syllable (at most six
// letters) and a character without a reading gives nothing.
std::string PinyinFull(std::string_view gbk);
// The syllable of one GBK character in lower case, empty when it has none.
std::string_view PinyinSyllable(unsigned char lead, unsigned char trail);
