/*
 * Spells GBK names in Latin letters for the search. Spell walks the bytes and keeps ASCII letters
 * and digits. It maps full-width ASCII and Greek letters to Latin ones and looks every other
 * two-byte character up through PinyinSyllable. It writes either the first letter or the whole
 * syllable, upper-cased, and stops at MaxLength characters.
 */
#include "client/userlist/Pinyin.h"

#include "client/userlist/PinyinTable.h"

#include <algorithm>

namespace {

constexpr std::size_t MaxLength = 255;
// This is the longest syllable copied and also the size of the letter buffer in Spell.
constexpr std::size_t MaxSyllable = 6;

// Full-width Greek capitals (row 0xA6, 0xA1..0xB8) and small letters (0xC1..0xD8)
// share this order: alpha to omega.
constexpr char GreekToLatin[24] = {'A', 'B', 'G', 'D', 'E', 'Z', 'E', 'T', 'I', 'K', 'L', 'M',
                                   'N', 'X', 'O', 'P', 'R', 'S', 'T', 'Y', 'F', 'C', 'P', 'O'};

char Upper(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c); }
bool IsAsciiAlnum(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool IsTrail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// The Latin letter of a full-width Greek letter, or 0.
char Greek(unsigned char trail)
{
    if (trail >= 0xA1 && trail <= 0xB8) return GreekToLatin[trail - 0xA1];
    if (trail >= 0xC1 && trail <= 0xD8) return GreekToLatin[trail - 0xC1];
    return 0;
}

std::string Spell(std::string_view gbk, bool initialsOnly)
{
    std::string out;
    out.reserve(gbk.size() * (initialsOnly ? 1 : 3));
    auto append = [&](std::string_view piece) {
        if (out.size() < MaxLength) out.append(piece.substr(0, MaxLength - out.size()));
    };
    // The bound is checked before each character, and every append adds at most the room left, so
    // the result never passes MaxLength.
    for (std::size_t i = 0; i < gbk.size() && out.size() < MaxLength; ++i) {
        const auto c = static_cast<unsigned char>(gbk[i]);
        // These bytes count alone: ASCII, a byte outside the lead range, and a lead byte with no
        // valid trail (including one at the very end). Only ASCII letters and digits survive, and
        // the byte after a lone lead is read again on its own.
        if (c < 0x80 || !IsLead(c) || i + 1 >= gbk.size() || !IsTrail(static_cast<unsigned char>(gbk[i + 1]))) {
            if (IsAsciiAlnum(c)) out.push_back(Upper(c));
            continue;
        }
        const auto trail = static_cast<unsigned char>(gbk[++i]);
        if (c == 0xA3 && trail >= 0xA1) {
            // Full-width ASCII: 0xA3A1 is '!' (0x21) and so on up to '~'.
            const auto ascii = static_cast<unsigned char>(trail - 0x80);
            if (IsAsciiAlnum(ascii)) out.push_back(Upper(ascii));
            continue;
        }
        if (c == 0xA6) {
            if (const char latin = Greek(trail)) {
                out.push_back(latin);
                continue;
            }
        }
        const std::string_view syllable = PinyinSyllable(c, trail);
        if (syllable.empty()) {
            if (initialsOnly) out.push_back('?');
            continue;
        }
        char letters[MaxSyllable];
        // Initials take the first letter only: 张, spelled zhang, gives Z, while the full spelling
        // gives ZHANG.
        const std::size_t n = initialsOnly ? 1 : std::min(syllable.size(), MaxSyllable);
        for (std::size_t k = 0; k < n; ++k) letters[k] = Upper(static_cast<unsigned char>(syllable[k]));
        append(std::string_view(letters, n));
    }
    return out;
}

} // namespace

std::string_view PinyinSyllable(unsigned char lead, unsigned char trail)
{
    if (!IsLead(lead) || !IsTrail(trail)) return {};
    const uint16_t index = PinyinTable::Index[lead - PinyinTable::LeadFirst][trail - PinyinTable::TrailFirst];
    // Zero in the table means no reading; an index past the syllable list is treated the same way.
    if (index == 0 || index >= PinyinTable::SyllableCount) return {};
    return PinyinTable::Syllables[index];
}

std::string PinyinInitials(std::string_view gbk) { return Spell(gbk, true); }

std::string PinyinFull(std::string_view gbk) { return Spell(gbk, false); }
