/*
 * Conversions behind the room settings window that need no widgets. They map gift speed items to
 * and from intervals, read and write the welcome style text for the four style boxes, split and
 * compose the welcome area around StyleMarker, and read number boxes as uint32. ParseWelcomeStyle
 * and BuildWelcomeStyle undo each other for text in the form Build writes. ChosenInterval relies
 * on each GiftSpeedInterval value reading back to its own item through GiftSpeedIndex.
 */
#include "client/roominfo/RoomInfoRules.h"

#include <QRegularExpression>

#include "shared/APIUtils.h"
#include "shared/GbkText.h"

namespace RoomInfoRules {

int GiftSpeedIndex(uint32_t interval)
{
    // Each later test overrides the earlier ones, so the smallest threshold met wins: 500 gives 0,
    // 150 gives 1, 66 gives 2, and 20 or 0 gives 4.
    int index = 0;
    if (interval <= 200) index = 1;
    if (interval <= 67) index = 2;
    if (interval <= 40) index = 3;
    if (interval <= 20) index = 4;
    return index;
}

uint32_t GiftSpeedInterval(int index)
{
    // "慢速" must read back as itself: 200 would show as "中速" next time.
    static constexpr uint32_t intervals[GiftSpeedCount] = {400, 100, 66, 40, 20};
    return index >= 0 && index < GiftSpeedCount ? intervals[index] : 0;
}

uint32_t ChosenInterval(int index, uint32_t current)
{
    return index == GiftSpeedIndex(current) ? current : GiftSpeedInterval(index);
}

TWelcomeStyle ParseWelcomeStyle(const QString& source)
{
    TWelcomeStyle style;
    QString text = source.trimmed();

    // Traced on "font:bold 12pt 宋体;color:#ff0000": the seven characters after "color:" give
    // 0xFF0000, swapped to the Windows value 0x0000FF. The text before the ";" is kept for the
    // steps below.
    const qsizetype colorAt = text.indexOf(QStringLiteral("color:"));
    if (colorAt >= 0) {
        QString hex = text.mid(colorAt + 6, 7);
        hex.replace(QLatin1Char('#'), QLatin1Char('$'));
        uint32_t rgb = 0;
        if (hex.startsWith(QLatin1Char('$'))) {
            bool ok = false;
            rgb = hex.mid(1).toUInt(&ok, 16);
            if (!ok) rgb = 0;
        }
        style.Color = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
        text = text.left(colorAt > 0 ? colorAt - 1 : 0);
    } else {
        // Without a colour the whole text is dropped, so font, shape and size take their defaults
        // and the colour keeps the struct's.
        text.clear();
    }

    const qsizetype ptAt = text.indexOf(QStringLiteral("pt"));
    if (ptAt >= 0) {
        // Skips "pt" and the blank after it, so the name here is 宋体 and "font:bold 12" remains.
        style.FontName = text.mid(ptAt + 3);
        text = text.left(ptAt);
    } else {
        style.FontName = QStringLiteral("宋体");
    }

    QString sizeText = text;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        const QChar c = colon + 1 < text.size() ? text.at(colon + 1) : QChar();
        if (c == QLatin1Char('n')) {
            style.Shape = 0;
            // Each skip passes the shape word after the colon ("normal" and "italic" are six
            // letters, "bold" four), leaving " 12".
            sizeText = text.mid(colon + 1 + 6);
        } else if (c == QLatin1Char('b')) {
            style.Shape = 1;
            sizeText = text.mid(colon + 1 + 4);
        } else if (c == QLatin1Char('i')) {
            style.Shape = 2;
            sizeText = text.mid(colon + 1 + 6);
        } else {
            style.Shape = 0;
        }
    } else {
        style.Shape = 0;
    }
    // A leading blank is allowed, nothing else.
    if (sizeText.startsWith(QLatin1Char(' '))) sizeText.remove(0, 1);
    bool ok = false;
    const int size = sizeText.toInt(&ok, 10);
    // The extra test refuses a size text that still starts with a blank after the one allowed, so
    // "  12" gives 9 while " 12" gives 12.
    style.Size = ok && !sizeText.isEmpty() && !sizeText.at(0).isSpace() ? size : 9;
    return style;
}

QString BuildWelcomeStyle(const TWelcomeStyle& style)
{
    static const char* const shapes[] = {"normal ", "bold ", "italic "};
    // A shape outside 0 to 2 is written as "normal ".
    const int shape = style.Shape >= 0 && style.Shape <= 2 ? style.Shape : 0;
    const uint32_t c = style.Color;
    // Swaps red and blue back, so the Windows value 0x0000FF writes "#ff0000" and the parser reads
    // it back unchanged.
    const uint32_t rgb = (c & 0xFF) * 65536 + ((c >> 8) & 0xFF) * 256 + ((c >> 16) & 0xFF);
    return QStringLiteral("font:") + QLatin1String(shapes[shape]) + QString::asprintf("%dpt ", style.Size) +
           style.FontName + QStringLiteral(";color:") + QString::asprintf("#%.6x", rgb);
}

int SizeItem(int size)
{
    switch (size) {
    case 8:
    case 10:
    case 11:
    case 12:
    case 14:
    case 16:
    case 18:
        return size;
    default:
        return 9;
    }
}

TWelcomeParts SplitWelcome(const QString& area)
{
    TWelcomeParts parts;
    const QString marker = QLatin1String(StyleMarker);
    const qsizetype at = area.indexOf(marker);
    if (at < 0) {
        parts.Text = area;
        return parts;
    }
    // The style is up to 100 characters after the marker, while the text loses 100 characters from
    // the marker on, marker included.
    parts.Style = area.mid(at + marker.size(), 100);
    parts.Text = area;
    parts.Text.remove(at, 100);
    return parts;
}

std::string ComposeWelcome(const QString& memo, const QString& style, std::size_t areaBytes)
{
    // Keeps only the text before the first CR or LF.
    const QString firstLine = memo.section(QRegularExpression(QStringLiteral("[\r\n]")), 0, 0);
    std::string text = EscapeHtml(ToGbk(firstLine));
    // A blank line returns empty, without marker or style.
    if (QString::fromStdString(text).trimmed().isEmpty()) return {};
    const std::string tail = std::string(StyleMarker) + ToGbk(style);
    if (text.size() + tail.size() > areaBytes) {
        // Room left for the line: a 500-byte area with a 47-byte tail leaves 453, and a tail as
        // large as the area leaves 0.
        const std::size_t room = tail.size() < areaBytes ? areaBytes - tail.size() : 0;
        text = CutGbk(text, room);
        // Not inside an entity.
        const std::size_t amp = text.rfind('&');
        // A cut that leaves an "&" with no ";" after it drops the text from that "&" on, so "a&am"
        // becomes "a".
        if (amp != std::string::npos && text.find(';', amp) == std::string::npos) text.resize(amp);
    }
    // The final cut covers a tail that alone exceeds the area.
    return CutGbk(text + tail, areaBytes);
}

uint32_t ReadNumberBox(const QString& text, uint32_t current)
{
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    // Empty, non-decimal, negative and over-4294967295 text all keep the current value, so "-1"
    // and "4294967296" both return current.
    if (!ok || value < 0 || value > 0xFFFFFFFFLL) return current;
    return static_cast<uint32_t>(value);
}

}  // namespace RoomInfoRules
