// A colour as the settings files and tables write it: a Windows colour value
// with red in the low byte, green in the next and blue in the third.
#pragma once

#include <QColor>

#include <cstdint>

inline QColor WindowsColor(uint32_t value)
{
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}
