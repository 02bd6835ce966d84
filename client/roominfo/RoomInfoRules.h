// The room settings window's rules that need no window: the gift speed list,
// the welcome style text and the welcome text area, the number boxes, and the
// byte limits of the record and text areas.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

namespace RoomInfoRules {

// "慢速", "中速", "快速", "超快", "特快".
constexpr int GiftSpeedCount = 5;
int GiftSpeedIndex(uint32_t interval);
// The interval an item stores; no item (-1) stores 0.
uint32_t GiftSpeedInterval(int index);
// The interval after the list shows the item: the current one while the item
// is still the one it selects, so looking at the window changes nothing.
uint32_t ChosenInterval(int index, uint32_t current);

// The four style boxes. Colour is a Windows colour value (red in the low byte).
struct TWelcomeStyle {
    QString FontName = QStringLiteral("宋体");
    int Shape = 0;  // 0 常规, 1 粗体, 2 斜体
    int Size = 9;
    uint32_t Color = 0xFF0000;
};

TWelcomeStyle ParseWelcomeStyle(const QString& text);
// "font:" + shape word + size + font name + ";color:" + colour.
QString BuildWelcomeStyle(const TWelcomeStyle& style);
// The size item shown for a size: 8, 10, 11, 12, 14, 16, 18 themselves, anything else 9.
int SizeItem(int size);

constexpr const char* StyleMarker = "{style}";

// Area 0 split into the memo's text and the style text after the marker (at
// most 100 characters), when there is a marker.
struct TWelcomeParts {
    QString Text;
    std::optional<QString> Style;
};
TWelcomeParts SplitWelcome(const QString& area);

// Area 0 from the memo and the style: the first line escaped, then the marker
// and the style; empty when the line is blank. A line too long for the area
// loses its end (never part of a character or of an entity).
std::string ComposeWelcome(const QString& memo, const QString& style, std::size_t areaBytes = 500);

// A member number box: its decimal value, or the current one when it does not read.
uint32_t ReadNumberBox(const QString& text, uint32_t current);

}  // namespace RoomInfoRules
