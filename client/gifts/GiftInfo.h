// One gift of a catalogue and the name of its picture.
#pragma once

#include <QString>

#include <cstdint>
#include <string>

// Kinds of gift ("type") that change what the panel does with them.
inline constexpr int16_t GiftTypeMessage = 4;  // carries an attached message
inline constexpr int16_t GiftTypeCheque = 5;
inline constexpr int16_t GiftTypeGroup = 7;    // opens the group-gift window
// Gifts whose value the receiver gets as coins rather than points.
inline bool IsCoinGift(int16_t type)
{
    return type == 3 || type == GiftTypeCheque;
}

// The tabs of the gift panel, group ids 1 to 6.
inline constexpr int GiftGroupCount = 6;
// The lucky gifts' group.
inline constexpr int16_t LuckyGiftGroup = 6;

struct TGiftInfo {
    int16_t GiftId = 0;
    int16_t GroupId = 0;
    std::string Unit;  // GBK, at most 2 bytes
    int16_t Type = 0;
    std::string Name;  // GBK, at most 20 bytes
    int32_t Value = 0; // coins
    bool Simple = false;
};
using PGiftInfo = const TGiftInfo*;

// Every window names a gift's picture the same way: the decimal id with ".gif" in the
// catalogue's folder, which is also the picture the chat lines show.
QString GiftPictureName(int32_t giftId);
// The picture's path under the program folder ("GiftItem/12.gif"), found whatever the
// spelling of its letters; empty when the file does not exist.
QString GiftPicturePath(int32_t giftId);
