/*
 * Turns code-point notation into text, reads plain-text tables, and renders glyphs of a loaded
 * font as square sprites cropped to their visible pixels. It also fits bold label text into a box
 * as a path and provides the command-line entry shared by the table tools. RunTableTool creates
 * the QGuiApplication before building a TEmojiPainter from --font. It then passes that painter,
 * with --table and --out, to the writer, and turns any TArtError thrown below into exit code 1.
 */
#include "tools/art/EmojiSprite.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

QString Glyphs(const QString& codePoints)
{
    QString text;
    // Each "+"-separated part is read as hex, so "2764+FE0F" gives two characters. An empty string
    // splits into one empty part, which fails to parse and throws.
    for (const QString& part : codePoints.split(QLatin1Char('+'))) {
        bool ok = false;
        const uint code = part.toUInt(&ok, 16);
        if (!ok || code == 0 || code > 0x10FFFF)
            throw TArtError{QStringLiteral("bad code point \"%1\"").arg(part)};
        const char32_t c = code;
        // Code points above U+FFFF become a surrogate pair, so the text can be two QChars per code
        // point.
        text += QString::fromUcs4(&c, 1);
    }
    return text;
}

QStringList TableLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw TArtError{QStringLiteral("cannot read %1").arg(path)};
    QStringList lines;
    QTextStream in(&file);
    while (!in.atEnd()) {
        // Trimming happens before the "#" test, so indented comment lines are dropped too.
        const QString line = in.readLine().trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            lines.push_back(line);
    }
    return lines;
}

TEmojiPainter::TEmojiPainter(const QString& fontPath)
{
    const int id = QFontDatabase::addApplicationFont(fontPath);
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    // A font that fails to load gives an id with no families, so this one check covers both an
    // unreadable file and an empty one.
    if (families.isEmpty())
        throw TArtError{QStringLiteral("cannot load the font %1").arg(fontPath)};
    FFont = QFont(families.first());
    // 160 * 3 / 4 gives a 120-pixel font.
    FFont.setPixelSize(kSpriteSize * 3 / 4);
}

QImage TEmojiPainter::Sprite(const QString& text) const
{
    // The canvas is 320 by 320, twice the sprite size, so a glyph that overhangs its nominal size
    // is not clipped before its extent is measured.
    QImage canvas(kSpriteSize * 2, kSpriteSize * 2, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setFont(FFont);
        painter.drawText(canvas.rect(), Qt::AlignCenter, text);
    }
    QRect box;
    // The box grows to take in every pixel with any alpha, giving the glyph's visible extent.
    for (int y = 0; y < canvas.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x) {
            if (qAlpha(line[x]) > 0)
                box |= QRect(x, y, 1, 1);
        }
    }
    if (box.isEmpty())
        throw TArtError{QStringLiteral("the font has no picture for U+%1").arg(text.toUcs4().value(0), 0, 16)};
    const int side = std::max(box.width(), box.height());
    // The longer side of the box becomes the square's side, centred on the box. A 100-by-80 box
    // gets a 100-by-100 square, with transparent margins above and below.
    const QRect square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    QImage sprite(side, side, QImage::Format_ARGB32_Premultiplied);
    sprite.fill(Qt::transparent);
    QPainter painter(&sprite);
    painter.drawImage(QPoint(0, 0), canvas, square);
    return sprite;
}

QPainterPath FittedLabel(const QRectF& box, const QString& text)
{
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setBold(true);
    double pixels = box.height();
    // The size shrinks by 6% each pass, for example from 40 to 37.6 to 35.3, until the tight
    // bounds fit. It also stops once it falls below 4 pixels, even if the text is still too large.
    for (;; pixels *= 0.94) {
        font.setPixelSize(std::max(1, qRound(pixels)));
        const QRectF bounds = QFontMetricsF(font).tightBoundingRect(text);
        if ((bounds.width() <= box.width() && bounds.height() <= box.height()) || pixels < 4)
            break;
    }
    QPainterPath path;
    const QRectF bounds = QFontMetricsF(font).tightBoundingRect(text);
    // Tight bounds are relative to the baseline origin that addText takes, so subtracting their
    // centre puts the ink's centre on the box's centre.
    path.addText(box.center() - bounds.center(), font, text);
    return path;
}

int RunTableTool(int argc, char* argv[], const char* tool, const QString& tableCaption, const char* counted,
                 const TTableWriter& write)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{QStringLiteral("font"), QStringLiteral("colour emoji font"), QStringLiteral("file")},
                       {QStringLiteral("table"), tableCaption, QStringLiteral("file")},
                       {QStringLiteral("out"), QStringLiteral("program folder"), QStringLiteral("folder")}});
    // Parses --font, --table and --out; their values are used unchecked below, so bad ones surface
    // as TArtError from the painter or the writer.
    parser.process(app);
    try {
        const TEmojiPainter emoji(parser.value(QStringLiteral("font")));
        // The writer's return value is the count printed on success.
        const int count = write(emoji, parser.value(QStringLiteral("table")), QDir(parser.value(QStringLiteral("out"))));
        std::printf("%s: %d %s\n", tool, count, counted);
        return 0;
    } catch (const TArtError& error) {
        std::fprintf(stderr, "%s: %s\n", tool, qPrintable(error.Text));
        return 1;
    }
}
