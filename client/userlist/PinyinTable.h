// The GBK-to-pinyin table, generated at build time from the Unihan readings
// (tools/pinyin/gbk_pinyin_table.py). Index[lead - 0x81][trail - 0x40] is the
// syllable's number in Syllables, 0 for a code without a reading.
#pragma once

#include <cstdint>

namespace PinyinTable {

constexpr int LeadFirst = 0x81;
constexpr int TrailFirst = 0x40;
constexpr int LeadCount = 0xFE - LeadFirst + 1;
constexpr int TrailCount = 0xFE - TrailFirst + 1;

extern const char* const Syllables[];
extern const int SyllableCount;
extern const uint16_t Index[LeadCount][TrailCount];

} // namespace PinyinTable
