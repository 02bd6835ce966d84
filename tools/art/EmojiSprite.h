// What the picture tools share: glyphs of the colour emoji font as square sprites, and their
// plain-text tables.
#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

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
