// What the picture tools share: glyphs of the colour emoji font as square sprites, their
// plain-text tables, fitted label text, and the start of a tool that renders one table.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>

class QDir;

struct TArtError {
    QString Text;
};

// "1F44D" or "2764+FE0F" as text; throws TArtError on a bad code point.
QString Glyphs(const QString& codePoints);

// The lines of a table file without blank lines and "#" comments, trimmed.
QStringList TableLines(const QString& path);

class TEmojiPainter {
public:
    static constexpr int kSpriteSize = 160; // glyphs are drawn this large, then shrunk

    explicit TEmojiPainter(const QString& fontPath);

    // The glyph centred in a square sprite, its visible part filling the square.
    QImage Sprite(const QString& text) const;

private:
    QFont FFont;
};

// The text as a path in the bold label font, as large as fits the box, centred in it.
QPainterPath FittedLabel(const QRectF& box, const QString& text);

// The whole of a tool that renders one table into the program folder:
//   <tool> --font <ttf> --table <table> --out <program folder>
// Prints "<tool>: <count> <counted>" and returns 0, or prints the error and returns 1.
using TTableWriter = std::function<int(const TEmojiPainter& emoji, const QString& table, const QDir& out)>;
int RunTableTool(int argc, char* argv[], const char* tool, const QString& tableCaption, const char* counted,
                 const TTableWriter& write);
