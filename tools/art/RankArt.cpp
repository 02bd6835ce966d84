// Renders the rank, notice and background pictures the chat lines name under the program
// folder's "Dat/" from a table (ranks.txt): painted badges and plates, and emojis of the colour
// emoji font on discs.
//
//   rank_art --font <ttf> --table <table> --out <program folder>
#include "tools/art/EmojiSprite.h"
#include "tools/art/GifWriter.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// Every picture is painted at four times its size, so layout units scale with it.
constexpr int kOversample = 4; // drawn this much larger, then shrunk smoothly
constexpr int kShineFrames = 12;
constexpr int kShineSweep = 6; // the last frames: the glint crosses; the first one stays plain
// Twelve frames of 10 hundredths make a 1.2-second cycle: six plain frames, then six with the
// glint.
constexpr int kDelayCs = 10;

// A "-" field: no colour.
QColor ColourOf(const QString& field)
{
    // The invalid QColor returned for "-" is what Badge, Glyph and Banner test with isValid to
    // mean no rim, disc or mark.
    if (field == QLatin1String("-"))
        return {};
    const QColor colour = QColor::fromString(field);
    if (!colour.isValid())
        throw TArtError{QStringLiteral("bad colour \"%1\"").arg(field)};
    return colour;
}

bool ShineOf(const QString& field)
{
    // The motion field must be exactly "still" or "shine"; anything else throws.
    if (field == QLatin1String("still"))
        return false;
    if (field == QLatin1String("shine"))
        return true;
    throw TArtError{QStringLiteral("unknown motion \"%1\"").arg(field)};
}

QImage Canvas(QSizeF size)
{
    // The size is rounded to whole pixels and starts fully transparent.
    QImage canvas(qRound(size.width()), qRound(size.height()), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    return canvas;
}

QLinearGradient Sheen(const QRectF& box, const QColor& fill)
{
    // A vertical gradient: 145% lighter at the top, the fill in the middle, 125% darker at the
    // bottom.
    QLinearGradient gradient(box.topLeft(), box.bottomLeft());
    gradient.setColorAt(0, fill.lighter(145));
    gradient.setColorAt(0.5, fill);
    gradient.setColorAt(1, fill.darker(125));
    return gradient;
}

// White bold text as large as fits the box, with a thin dark edge so it reads on any fill.
void DrawLabel(QPainter& painter, const QRectF& box, const QString& text, const QColor& edge)
{
    const QPainterPath path = FittedLabel(box, text);
    // The edge pen is 9% of the box height and is stroked first. The white fill then covers its
    // inner half, so only an outer rim shows.
    painter.setPen(QPen(edge, box.height() * 0.09, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(path);
}

// A rounded badge with a short label.
QImage Badge(QSizeF size, const QColor& fill, const QColor& rim, const QString& label)
{
    QImage canvas = Canvas(size);
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // Everything is measured in sixteenths of the height, so a 32-pixel badge drawn at 128 has a
    // unit of 8.
    const double unit = size.height() / 16.0;
    const double pen = (rim.isValid() ? 1.6 : 0.9) * unit;
    // Inset by half the pen so the whole stroke stays inside the canvas.
    const QRectF box = QRectF(QPointF(0, 0), size).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    painter.setPen(QPen(rim.isValid() ? rim : fill.darker(150), pen));
    painter.setBrush(Sheen(box, fill));
    painter.drawRoundedRect(box, 4 * unit, 4 * unit);
    // The label keeps 2.2 units from the sides and 3.2 from the top and bottom.
    DrawLabel(painter, box.adjusted(2.2 * unit, 3.2 * unit, -2.2 * unit, -3.2 * unit), label, fill.darker(170));
    return canvas;
}

// An emoji, on a disc if it has a colour, with a small round mark at its lower right.
QImage Glyph(QSizeF size, const QImage& sprite, const QColor& disc, const QColor& pip, const QString& pipLabel)
{
    QImage canvas = Canvas(size);
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const double side = std::min(size.width(), size.height());
    const double unit = side / 16.0;
    // Centred on the shorter side: 64 by 48 gives a side of 48 and an x offset of 8.
    const QRectF square((size.width() - side) / 2, (size.height() - side) / 2, side, side);
    QRectF glyph = square;
    if (disc.isValid()) {
        const QRectF ring = square.adjusted(0.5 * unit, 0.5 * unit, -0.5 * unit, -0.5 * unit);
        // The highlight's centre sits up and to the left of the disc's centre, with a radius of
        // three quarters of its width.
        QRadialGradient gradient(ring.center() - QPointF(ring.width() * 0.2, ring.height() * 0.25), ring.width() * 0.75);
        gradient.setColorAt(0, disc.lighter(150));
        gradient.setColorAt(1, disc);
        painter.setPen(QPen(disc.darker(140), 0.9 * unit));
        painter.setBrush(gradient);
        painter.drawEllipse(ring);
        // With a disc, the emoji is inset 2.4 units on each side so it sits inside the ring.
        glyph = square.adjusted(2.4 * unit, 2.4 * unit, -2.4 * unit, -2.4 * unit);
    }
    painter.drawImage(glyph, sprite);
    if (pip.isValid()) {
        // A 7.8-unit square at the lower right corner, drawn over the emoji.
        const QRectF mark(square.right() - 7.8 * unit, square.bottom() - 7.8 * unit, 7.8 * unit, 7.8 * unit);
        painter.setPen(QPen(Qt::white, 1.0 * unit));
        painter.setBrush(Sheen(mark, pip));
        painter.drawEllipse(mark.adjusted(0.5 * unit, 0.5 * unit, -0.5 * unit, -0.5 * unit));
        DrawLabel(painter, mark.adjusted(2.0 * unit, 1.8 * unit, -2.0 * unit, -1.8 * unit), pipLabel, pip.darker(170));
    }
    return canvas;
}

// A wide plate: the emoji at the left, the text filling the rest.
QImage Banner(QSizeF size, const QColor& fill, const QColor& rim, const QImage& sprite, const QString& text)
{
    QImage canvas = Canvas(size);
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // Banner units are twentieths of the height.
    const double unit = size.height() / 20.0;
    const double pen = (rim.isValid() ? 1.6 : 0.8) * unit;
    const QRectF box = QRectF(QPointF(0, 0), size).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    painter.setPen(QPen(rim.isValid() ? rim : fill.darker(150), pen));
    painter.setBrush(Sheen(box, fill));
    painter.drawRoundedRect(box, 6 * unit, 6 * unit);
    const double glyphSide = size.height() * 0.78;
    // The emoji is 78% of the height, centred vertically, 3 units from the left of the plate.
    const QRectF glyph(box.left() + 3 * unit, (size.height() - glyphSide) / 2, glyphSide, glyphSide);
    painter.drawImage(glyph, sprite);
    // The text room starts 3 units after the emoji and stops 4 units before the plate's right
    // edge, with 4.5 units above and below.
    const QRectF room(glyph.right() + 3 * unit, box.top() + 4.5 * unit, box.right() - glyph.right() - 7 * unit,
                      box.height() - 9 * unit);
    DrawLabel(painter, room, text, fill.darker(170));
    return canvas;
}

// The frames of a picture: one, or a pause and a glint crossing it diagonally. The first frame
// is the plain picture, the one a viewer that shows no motion keeps.
QList<QImage> Frames(const QImage& big, QSize size, bool shine)
{
    QList<QImage> frames;
    const int count = shine ? kShineFrames : 1;
    for (int f = 0; f < count; ++f) {
        QImage frame = big;
        // Frames 0 to 5 stay plain; frames 6 to 11 carry the glint.
        if (shine && f >= kShineFrames - kShineSweep) {
            QPainter painter(&frame);
            painter.setCompositionMode(QPainter::CompositionMode_SourceAtop); // only over what is drawn
            const double w = frame.width(), h = frame.height();
            const double step = f - (kShineFrames - kShineSweep) + 0.5;
            // The step runs from 0.5 to 5.5. For a 100-by-100 frame the glint starts at -83.3 and
            // ends at 83.3, crossing diagonally from (travel, 0) to (travel + 0.6h, 0.6h).
            const double travel = (w + h) * step / kShineSweep - h;
            QLinearGradient glint(travel, 0, travel + h * 0.6, h * 0.6);
            glint.setColorAt(0, QColor(255, 255, 255, 0));
            glint.setColorAt(0.5, QColor(255, 255, 255, 170));
            glint.setColorAt(1, QColor(255, 255, 255, 0));
            painter.fillRect(frame.rect(), glint);
        }
        // Each oversampled frame is shrunk smoothly to the target size.
        frames.push_back(frame.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return frames;
}

QSize SizeOf(const QString& field)
{
    const QStringList parts = field.split(QLatin1Char('x'));
    bool okWidth = false, okHeight = false;
    // value() gives an empty string for a missing part, so "64x" fails to parse instead of reading
    // out of range; "64x32x1" fails the part count.
    const QSize size(parts.value(0).toInt(&okWidth), parts.value(1).toInt(&okHeight));
    // Each side must be from 1 to 1000 pixels.
    if (parts.size() != 2 || !okWidth || !okHeight || size.width() < 1 || size.height() < 1 || size.width() > 1000 ||
        size.height() > 1000)
        throw TArtError{QStringLiteral("bad size \"%1\"").arg(field)};
    return size;
}

// Table lines:  <file>[,<file>...] <width>x<height> <kind> <fields...>  (see ranks.txt)
int WritePictures(const TEmojiPainter& emoji, const QString& table, const QDir& out)
{
    // mkpath also succeeds when Dat already exists.
    if (!out.mkpath(QStringLiteral("Dat")))
        throw TArtError{QStringLiteral("cannot create the folder Dat")};
    const QDir dat(out.filePath(QStringLiteral("Dat")));
    int count = 0;
    for (const QString& line : TableLines(table)) {
        // Runs of spaces count as one separator, so a label or text field cannot contain a space.
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString kind = f.value(2);
        // The count includes the file list, size and kind fields; an unknown kind gives -1, which
        // no line can match.
        const qsizetype expected = kind == QLatin1String("badge")      ? 7
                                   : kind == QLatin1String("glyph")    ? 8
                                   : kind == QLatin1String("banner")   ? 8
                                   : kind == QLatin1String("gradient") ? 5
                                                                       : -1;
        if (f.size() != expected)
            throw TArtError{QStringLiteral("bad picture line: %1").arg(line)};
        const QSize size = SizeOf(f[1]);
        const QSizeF big = QSizeF(size) * kOversample;
        // Each picture is rendered once and saved under every listed name; the returned count is
        // of files, not lines.
        const QStringList files = f[0].split(QLatin1Char(','));

        if (kind == QLatin1String("gradient")) {
            // Backgrounds are opaque and painted directly at the target size, without
            // oversampling; the first colour is at the top.
            QImage background(size, QImage::Format_RGB32);
            QPainter painter(&background);
            QLinearGradient gradient(0, 0, 0, size.height());
            gradient.setColorAt(0, ColourOf(f[3]));
            gradient.setColorAt(1, ColourOf(f[4]));
            painter.fillRect(background.rect(), gradient);
            // The painter is ended so all painting is finished before the image is saved.
            painter.end();
            for (const QString& file : files) {
                // Gradient backgrounds may only be written as .bmp files.
                if (!file.endsWith(QLatin1String(".bmp")) || !background.save(dat.filePath(file), "BMP"))
                    throw TArtError{QStringLiteral("cannot write %1").arg(file)};
            }
            count += static_cast<int>(files.size());
            continue;
        }

        QImage picture;
        bool shine = false;
        if (kind == QLatin1String("badge")) {
            // Badge fields: fill, rim, label, motion.
            picture = Badge(big, ColourOf(f[3]), ColourOf(f[4]), f[5]);
            shine = ShineOf(f[6]);
        } else if (kind == QLatin1String("glyph")) {
            // Glyph fields: code points, disc, mark colour, mark label, motion.
            picture = Glyph(big, emoji.Sprite(Glyphs(f[3])), ColourOf(f[4]), ColourOf(f[5]), f[6]);
            shine = ShineOf(f[7]);
        } else {
            // Banner fields: fill, rim, code points, text, motion.
            picture = Banner(big, ColourOf(f[3]), ColourOf(f[4]), emoji.Sprite(Glyphs(f[5])), f[6]);
            shine = ShineOf(f[7]);
        }
        const QList<QImage> frames = Frames(picture, size, shine);
        for (const QString& file : files) {
            // Other pictures may only be written as .gif files, with the default white matte.
            if (!file.endsWith(QLatin1String(".gif")) || !WriteGif(dat.filePath(file), frames, kDelayCs))
                throw TArtError{QStringLiteral("cannot write %1").arg(file)};
        }
        count += static_cast<int>(files.size());
    }
    return count;
}

} // namespace

int main(int argc, char* argv[])
{
    // On success prints "rank_art: <count> pictures".
    return RunTableTool(argc, argv, "rank_art", QStringLiteral("picture table"), "pictures", WritePictures);
}
