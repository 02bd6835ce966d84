// Renders the seal catalogue of the program folder's "Seal/" from a table (seals.txt): the INI
// catalogue in GBK, and for each seal a stamp picture for the seal window (BMP) and a small one
// for the user list (PNG): the seal's emoji and name inside an inked frame.
//
//   seal_art --font <ttf> --table <table> --out <program folder>
#include "tools/art/EmojiSprite.h"
#include "shared/GbkText.h"

#include <QDir>
#include <QFile>
#include <QPainter>

namespace {

// Stamp paints on a canvas this many times larger than the target and then shrinks it with smooth
// filtering, so the thin frame lines and label edges come out antialiased; the 65x32 bitmap is
// drawn at 260x128 and the 45x22 picture at 180x88.
constexpr int kOversample = 4;
const QSize kBitmapSize(65, 32);
const QSize kPngSize(45, 22);

// One parsed table row: six fields separated by spaces, in the order number, name, price, minutes,
// emoji, colour.
struct TSealLine {
    int Number = 0;
    QString Name;
    int Price = 0;
    int Minutes = 0;
    QString Emoji;
    QColor Ink;
};

// Parses a base-10 integer and throws with both the field and the whole line when the text is not
// a number or falls outside low..high, both ends included.
int Whole(const QString& field, int low, int high, const QString& line)
{
    bool ok = false;
    const int value = field.toInt(&ok);
    if (!ok || value < low || value > high)
        throw TArtError{QStringLiteral("bad number \"%1\" in: %2").arg(field, line)};
    return value;
}

TSealLine ParseLine(const QString& line)
{
    // Runs of spaces count as one separator, so no field can hold a space, names included; a line
    // with more or fewer than six fields is rejected.
    const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (f.size() != 6)
        throw TArtError{QStringLiteral("bad seal line: %1").arg(line)};
    TSealLine seal;
    // WriteSeals splits the number into a type (number / 1000) and an id (number % 1000); 2015
    // becomes type 2 and id 15, written as 015.bmp and 015.png.
    seal.Number = Whole(f[0], 1001, 99999, line);
    seal.Name = f[1];
    // The limit counts GBK-encoded bytes, not characters, and these are the same bytes later
    // written to Name= in seal.ini.
    if (ToGbk(seal.Name).size() > 20)
        throw TArtError{QStringLiteral("name longer than 20 bytes: %1").arg(line)};
    seal.Price = Whole(f[2], 0, 1000000000, line);
    seal.Minutes = Whole(f[3], 1, 1000000, line);
    seal.Emoji = Glyphs(f[4]);
    seal.Ink = QColor::fromString(f[5]);
    if (!seal.Ink.isValid())
        throw TArtError{QStringLiteral("bad colour in: %1").arg(line)};
    return seal;
}

// A stamp: a double inked frame on a pale wash, the emoji at the left and the name beside it.
QImage Stamp(QSize size, const QImage& sprite, const QString& name, const QColor& ink, const QColor& paper)
{
    // All frame geometry is measured in unit, which is the canvas height / 22, so both sizes share
    // one layout; for the 45x22 picture the canvas is 180x88 and unit is exactly 4.
    const QSizeF big = QSizeF(size) * kOversample;
    QImage canvas(big.toSize(), QImage::Format_ARGB32_Premultiplied);
    // The white paper is for the BMP and the transparent one for the PNG.
    canvas.fill(paper);
    {
        QPainter painter(&canvas);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        const double unit = big.height() / 22.0;
        // Each side is inset by one unit, so half of the 1.6-unit pen (0.8 unit) stays inside the
        // canvas and is not clipped.
        const QRectF outer = QRectF(QPointF(0, 0), big).adjusted(unit, unit, -unit, -unit);
        QColor wash = ink;
        // At an alpha of 28 out of 255 the fill is only a faint tint of the ink.
        wash.setAlpha(28);
        painter.setPen(QPen(ink, 1.6 * unit));
        painter.setBrush(wash);
        painter.drawRoundedRect(outer, 4 * unit, 4 * unit);
        painter.setPen(QPen(ink, 0.7 * unit));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(outer.adjusted(2.2 * unit, 2.2 * unit, -2.2 * unit, -2.2 * unit), 2.5 * unit, 2.5 * unit);
        // The emoji square leaves 3 units above and below inside the outer frame; at the PNG scale
        // the outer height is 80, so the side is 80 - 24 = 56 before shrinking.
        const double side = outer.height() - 6 * unit;
        const QRectF glyph(outer.left() + 3.5 * unit, outer.top() + 3 * unit, side, side);
        painter.drawImage(glyph, sprite);
        // The label box starts 1.5 units right of the emoji, ends 5 units short of the outer
        // frame's right edge, and is inset 4.5 units at the top and at the bottom.
        const QRectF text(glyph.right() + 1.5 * unit, outer.top() + 4.5 * unit,
                          outer.right() - glyph.right() - 5 * unit, outer.height() - 9 * unit);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawPath(FittedLabel(text, name));
    }
    // The closing brace has already destroyed the painter, so the canvas is complete before it is
    // read; because big is an exact multiple of size, ignoring the aspect ratio does not distort
    // it.
    return canvas.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

int WriteSeals(const TEmojiPainter& emoji, const QString& table, const QDir& out)
{
    if (!out.mkpath(QStringLiteral("Seal")))
        throw TArtError{QStringLiteral("cannot create the folder Seal")};
    const QDir folder(out.filePath(QStringLiteral("Seal")));
    std::string ini;
    int count = 0;
    for (const QString& line : TableLines(table)) {
        const TSealLine seal = ParseLine(line);
        // Two numbers that agree in their last three digits share an id, and the second seal's
        // pictures overwrite the first's.
        const int id = seal.Number % 1000;
        const QString base = QStringLiteral("%1").arg(id, 3, 10, QLatin1Char('0'));
        const QImage sprite = emoji.Sprite(seal.Emoji);
        // The BMP keeps no alpha, so it is drawn on white and converted to RGB32; the PNG keeps
        // its transparent background.
        const QImage bitmap = Stamp(kBitmapSize, sprite, seal.Name, seal.Ink, Qt::white)
                                  .convertToFormat(QImage::Format_RGB32);
        const QImage png = Stamp(kPngSize, sprite, seal.Name, seal.Ink, Qt::transparent);
        // Any failed save throws before seal.ini is written, but the pictures already saved stay
        // on disk.
        if (!bitmap.save(folder.filePath(base + QStringLiteral(".bmp")), "BMP") ||
            !png.save(folder.filePath(base + QStringLiteral(".png")), "PNG"))
            throw TArtError{QStringLiteral("cannot write the pictures of %1").arg(seal.Number)};
        ++count;
        // Sections are numbered 1, 2, 3 and so on in table order, separate from the id, and every
        // line ends in CRLF.
        ini += "[" + std::to_string(count) + "]\r\n";
        ini += "ID=" + std::to_string(id) + "\r\n";
        ini += "Type=" + std::to_string(seal.Number / 1000) + "\r\n";
        ini += "Name=" + ToGbk(seal.Name) + "\r\n";
        ini += "Value=" + std::to_string(seal.Price) + "\r\n";
        ini += "Time=" + std::to_string(seal.Minutes) + "\r\n";
    }
    // The [Count] header can only be built once the loop has finished, so it is put in front of
    // the sections afterwards.
    ini = "[Count]\r\nCount=" + std::to_string(count) + "\r\n" + ini;
    QFile file(folder.filePath(QStringLiteral("seal.ini")));
    // Truncate replaces any older seal.ini, and a short write is treated as a failure just like a
    // failed open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(ini.data(), static_cast<qint64>(ini.size())) != static_cast<qint64>(ini.size()))
        throw TArtError{QStringLiteral("cannot write seal.ini")};
    return count;
}

} // namespace

int main(int argc, char* argv[])
{
    return RunTableTool(argc, argv, "seal_art", QStringLiteral("seal table"), "seals", WriteSeals);
}
