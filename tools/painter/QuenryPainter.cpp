// Draws every picture of the resource library into a folder laid out as the
// bundle is (<type>/<name>), in one look: flat shapes, soft gradients, the
// blue of the skins with warm accents. Run at build time; rcc packs the folder.
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <cmath>
#include <cstdio>
#include <vector>

#include "tools/art/GifWriter.h"
#include "shared/APIUtils.h"
#include "shared/GbkText.h"

namespace {

const QColor Blue(0x2F, 0x6F, 0xD0);
const QColor DeepBlue(0x1D, 0x4E, 0x9E);
const QColor SkyBlue(0x5B, 0x9B, 0xF0);
const QColor Ice(0xEA, 0xF2, 0xFD);
const QColor Orange(0xF5, 0x9E, 0x0B);
const QColor Green(0x22, 0xA0, 0x6B);
const QColor Red(0xE5, 0x48, 0x4D);
const QColor Purple(0x8B, 0x5C, 0xF6);
const QColor Pink(0xEC, 0x48, 0x99);
const QColor Teal(0x14, 0xB8, 0xA6);
const QColor Slate(0x64, 0x74, 0x8B);
const QColor Key(0xFF, 0x00, 0xFF);  // transparent colour of the icon strips

// Callers index this list modulo its ten entries, so index 10 wraps back to Blue and index 11 to
// Orange.
const std::vector<QColor> Accents = {Blue, Orange, Green, Red, Purple, Pink, Teal, SkyBlue, Slate, DeepBlue};

// main sets this once from the command line before any Save or SaveGif call, and every output path
// is built from it.
QString Out;

QFont UiFont(int pixelSize, bool bold = false)
{
    // The family is asked for by name; pixel sizes keep the text size fixed in the picture
    // whatever the screen's DPI.
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

QImage Transparent(int w, int h)
{
    // Cleared to fully transparent so that OnKey can tell the pixels that were drawn from those
    // left untouched.
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// Flattens an icon onto the key colour: half-transparent pixels count as
// solid so edges stay clean.
QImage OnKey(const QImage& icon)
{
    QImage out(icon.size(), QImage::Format_RGB32);
    // The image is first converted to non-premultiplied ARGB, so the red, green and blue read
    // below are the true colour; a half-transparent pure red pixel would otherwise read at about
    // half its brightness.
    const QImage src = icon.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            const QRgb p = src.pixel(x, y);
            // Pixels below an alpha of 110 become the key colour and all others become opaque; the
            // threshold makes the split at the edges.
            out.setPixel(x, y, qAlpha(p) < 110 ? Key.rgb() : qRgb(qRed(p), qGreen(p), qBlue(p)));
        }
    return out;
}

// The folder Out/type is created on every call, and mkpath also succeeds when it already exists;
// name has no extension, so the format must be given explicitly, and the quality of 92 only
// matters for the JPG.
bool Save(const QImage& img, const QString& type, const QString& name, const char* format)
{
    QDir().mkpath(Out + QLatin1Char('/') + type);
    const QString path = Out + QLatin1Char('/') + type + QLatin1Char('/') + name;
    // A failure is reported and returned but does not stop the run; main combines the results and
    // exits with 1 at the end.
    if (!img.save(path, format, 92)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

bool SaveGif(const QList<QImage>& frames, const QString& name, int delayCs)
{
    // Every GIF goes under Out/GIF, whatever its name.
    QDir().mkpath(Out + QStringLiteral("/GIF"));
    if (!WriteGif(Out + QStringLiteral("/GIF/") + name, frames, delayCs)) {
        std::fprintf(stderr, "cannot write GIF %s\n", qPrintable(name));
        return false;
    }
    return true;
}

// Every cell must have the size of the first, and cells must not be empty; they are laid out left
// to right and then row by row, with rows rounded up, so 39 heads in 13 columns give 3 rows, which
// is 520x120.
QImage Strip(const std::vector<QImage>& cells, int columns)
{
    const int w = cells.front().width();
    const int h = cells.front().height();
    const int rows = (static_cast<int>(cells.size()) + columns - 1) / columns;
    QImage strip(w * columns, h * rows, QImage::Format_RGB32);
    // Any cells left unfilled in the last row remain the key colour and so read as transparent.
    strip.fill(Key);
    QPainter p(&strip);
    for (std::size_t i = 0; i < cells.size(); ++i)
        p.drawImage(static_cast<int>(i % columns) * w, static_cast<int>(i / columns) * h, cells[i]);
    return strip;
}

// ---------------------------------------------------------------- faces

const std::vector<QColor> Skins = {QColor(0xFD, 0xDB, 0xB4), QColor(0xF1, 0xC2, 0x7D), QColor(0xE0, 0xAC, 0x69),
                                   QColor(0xC6, 0x86, 0x42), QColor(0xFF, 0xE0, 0xC8)};
// DrawFace picks from each of these lists with a different formula on the same index, so
// neighbouring faces differ in more than one colour.
const std::vector<QColor> Hair = {QColor(0x2B, 0x2B, 0x2B), QColor(0x6B, 0x3E, 0x26), QColor(0xB5, 0x65, 0x1D),
                                  QColor(0xE8, 0xC1, 0x6A), QColor(0x8E, 0x44, 0xAD), QColor(0x4A, 0x4A, 0x6A)};

void DrawFace(QPainter& p, const QRectF& r, int index)
{
    // The save and restore pair leaves the caller's pen, brush and hints as they were, because
    // DrawFace is drawn into shared painters.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Index 5 gives a Pink ring, skin (5 / 3) % 5 = 1, hair (35 / 5) % 6 = 1, and long hair,
    // because 5 is odd.
    const QColor ring = Accents[static_cast<std::size_t>(index) % Accents.size()];
    const QColor skin = Skins[static_cast<std::size_t>(index / 3) % Skins.size()];
    const QColor hair = Hair[static_cast<std::size_t>(index * 7 / 5) % Hair.size()];
    const bool longHair = index % 2 == 1;
    // Only the width is used, so r is assumed to be square.
    const qreal s = r.width();
    // The gradient's centre is moved up and to the left, which gives the disc a highlight there.
    QRadialGradient bg(r.center() - QPointF(s * 0.15, s * 0.2), s * 0.7);
    bg.setColorAt(0, ring.lighter(150));
    bg.setColorAt(1, ring);
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawEllipse(r.adjusted(s * 0.02, s * 0.02, -s * 0.02, -s * 0.02));
    // Shoulders.
    p.setBrush(ring.darker(130));
    // Qt gives chord angles in sixteenths of a degree, and 0 to 180*16 is the upper half; the
    // rectangle reaches below r, so only the rounded top shows as shoulders.
    p.drawChord(QRectF(r.left() + s * 0.18, r.top() + s * 0.70, s * 0.64, s * 0.5), 0, 180 * 16);
    // Hair behind the head.
    p.setBrush(hair);
    // The long hair is drawn before the head so that the face covers its middle and only the sides
    // show.
    if (longHair) p.drawRoundedRect(QRectF(r.left() + s * 0.26, r.top() + s * 0.24, s * 0.48, s * 0.5), s * 0.2, s * 0.2);
    // Head.
    p.setBrush(skin);
    p.drawEllipse(QRectF(r.left() + s * 0.31, r.top() + s * 0.26, s * 0.38, s * 0.42));
    // Fringe.
    p.setBrush(hair);
    p.drawChord(QRectF(r.left() + s * 0.29, r.top() + s * 0.2, s * 0.42, s * 0.3), 0, 180 * 16);
    // At 24 px and above the face gets eyes and a smile; the 16-px icons get single-pixel eyes
    // instead, because ellipses of 0.03*16 px would only blur.
    if (s >= 24) {
        p.setBrush(QColor(0x33, 0x33, 0x33));
        p.drawEllipse(QPointF(r.left() + s * 0.43, r.top() + s * 0.47), s * 0.03, s * 0.035);
        p.drawEllipse(QPointF(r.left() + s * 0.57, r.top() + s * 0.47), s * 0.03, s * 0.035);
        p.setPen(QPen(QColor(0xC0, 0x5A, 0x4A), s * 0.03, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // The arc starts at 200 degrees and sweeps 140, which is the lower part of a small
        // ellipse, that is, a smile.
        p.drawArc(QRectF(r.left() + s * 0.43, r.top() + s * 0.5, s * 0.14, s * 0.1), 200 * 16, 140 * 16);
    } else {
        p.setBrush(QColor(0x33, 0x33, 0x33));
        p.drawRect(QRectF(r.left() + s * 0.40, r.top() + s * 0.46, 1, 1));
        p.drawRect(QRectF(r.left() + s * 0.56, r.top() + s * 0.46, 1, 1));
    }
    p.restore();
}

// ---------------------------------------------------------------- glyphs

void Microphone(QPainter& p, const QRectF& r, const QColor& c)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = r.width();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(r.left() + s * 0.36, r.top() + s * 0.08, s * 0.28, s * 0.5), s * 0.14, s * 0.14);
    // The pen is never thinner than 1.2 px, so the stand stays visible in small icons; at s = 16
    // it is 1.28.
    p.setPen(QPen(c, qMax<qreal>(1.2, s * 0.08), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // The lower half-arc forms the holder around the capsule.
    p.drawArc(QRectF(r.left() + s * 0.24, r.top() + s * 0.28, s * 0.52, s * 0.42), 180 * 16, 180 * 16);
    p.drawLine(QPointF(r.center().x(), r.top() + s * 0.72), QPointF(r.center().x(), r.top() + s * 0.88));
    p.drawLine(QPointF(r.left() + s * 0.34, r.top() + s * 0.9), QPointF(r.left() + s * 0.66, r.top() + s * 0.9));
    p.restore();
}

void Camera(QPainter& p, const QRectF& r, const QColor& c)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = r.width();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(r.left() + s * 0.06, r.top() + s * 0.3, s * 0.62, s * 0.44), s * 0.08, s * 0.08);
    QPolygonF lens;
    lens << QPointF(r.left() + s * 0.68, r.top() + s * 0.46) << QPointF(r.left() + s * 0.94, r.top() + s * 0.3)
         << QPointF(r.left() + s * 0.94, r.top() + s * 0.74) << QPointF(r.left() + s * 0.68, r.top() + s * 0.58);
    p.drawPolygon(lens);
    p.restore();
}

// The ten points alternate between the outer and inner radius, 36 degrees apart, starting straight
// up at -pi/2; the current pen is used as it is, so callers turn it off first.
void Star(QPainter& p, const QPointF& c, qreal outer, qreal inner, const QColor& fill)
{
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const qreal rr = i % 2 ? inner : outer;
        star << QPointF(c.x() + rr * qCos(a), c.y() + rr * qSin(a));
    }
    p.setBrush(fill);
    p.drawPolygon(star);
}

// Two cubic curves run from the bottom tip up to a dip at 28% of the height and back; their
// control points lie outside r, which makes the lobes bulge to the edges. The caller's pen and
// brush are used.
void Heart(QPainter& p, const QRectF& r)
{
    QPainterPath path;
    const qreal w = r.width(), h = r.height();
    path.moveTo(r.left() + w / 2, r.top() + h * 0.9);
    path.cubicTo(r.left() - w * 0.1, r.top() + h * 0.45, r.left() + w * 0.2, r.top() - h * 0.05, r.left() + w / 2,
                 r.top() + h * 0.28);
    path.cubicTo(r.left() + w * 0.8, r.top() - h * 0.05, r.left() + w * 1.1, r.top() + h * 0.45, r.left() + w / 2,
                 r.top() + h * 0.9);
    p.drawPath(path);
}

// ---------------------------------------------------------------- strips

QImage SmallIcon(int index)
{
    QImage icon = Transparent(16, 16);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, 16, 16);
    // Indices 0-38 are faces, 39-45 are fixed glyphs, and anything from 46 up is a star; main asks
    // for 0-46, which makes 47 cells.
    if (index <= 38) {
        DrawFace(p, r, index);
    } else if (index == 39) {  // chat banned
        p.setPen(Qt::NoPen);
        p.setBrush(Red);
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(3.5, 6.5, 9, 3), 1, 1);
    } else if (index == 40) {
        p.setPen(Qt::NoPen);
        p.setBrush(Slate);
        p.drawEllipse(QRectF(5, 2, 6, 6));
        p.drawChord(QRectF(2, 9, 12, 10), 0, 180 * 16);
    } else if (index == 41) {
        Camera(p, r, Blue);
    } else if (index <= 45) {
        const QColor kinds[] = {Green, Blue, Purple, Orange};
        // kinds has four entries, so this branch covers only 42-45, the range the conditions above
        // leave to it.
        Microphone(p, r, kinds[index - 42]);
    } else {
        p.setPen(Qt::NoPen);
        Star(p, r.center(), 7.5, 3.2, Orange);
    }
    return OnKey(icon);
}

// Rank badges: four frames each, a glint crossing the badge.
QImage RankIcon(int group, int frame)
{
    // main asks for groups 0-29 with frames 0-3, which gives 120 cells; the shape comes from group
    // % 4, the colour from group % 10 and the number of dots from group / 10 + 1, so the count is
    // 1 to 3.
    QImage icon = Transparent(16, 16);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = Accents[static_cast<std::size_t>(group) % Accents.size()];
    QLinearGradient g(0, 0, 0, 16);
    g.setColorAt(0, c.lighter(140));
    g.setColorAt(1, c.darker(115));
    p.setPen(QPen(c.darker(150), 0.8));
    p.setBrush(g);
    QPainterPath shape;
    switch (group % 4) {
    case 0: {  // shield
        shape.moveTo(8, 1);
        shape.lineTo(14, 3.5);
        shape.cubicTo(14, 10, 11, 13.5, 8, 15);
        shape.cubicTo(5, 13.5, 2, 10, 2, 3.5);
        shape.closeSubpath();
        break;
    }
    case 1: {  // diamond
        shape.moveTo(8, 1);
        shape.lineTo(15, 8);
        shape.lineTo(8, 15);
        shape.lineTo(1, 8);
        shape.closeSubpath();
        break;
    }
    case 2: {  // crown
        shape.moveTo(1.5, 13.5);
        shape.lineTo(1.5, 4);
        shape.lineTo(5, 8);
        shape.lineTo(8, 2);
        shape.lineTo(11, 8);
        shape.lineTo(14.5, 4);
        shape.lineTo(14.5, 13.5);
        shape.closeSubpath();
        break;
    }
    default: {  // star
        for (int i = 0; i < 10; ++i) {
            const qreal a = -M_PI / 2 + i * M_PI / 5;
            const qreal rr = i % 2 ? 3.4 : 7.6;
            const QPointF pt(8 + rr * qCos(a), 8.4 + rr * qSin(a));
            if (i == 0)
                shape.moveTo(pt);
            else
                shape.lineTo(pt);
        }
        shape.closeSubpath();
        break;
    }
    }
    p.drawPath(shape);
    // Level dots: the group's tier.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const int tier = group / 10 + 1;
    // The dots are centred on x = 8, 3.2 apart; group 13 is a Red diamond with 2 dots, at x = 6.4
    // and 9.6.
    for (int i = 0; i < tier; ++i) p.drawEllipse(QPointF(8 - (tier - 1) * 1.6 + i * 3.2, 8.5), 1.1, 1.1);
    // The glint.
    p.setClipPath(shape);
    // The diagonal band moves 5 px to the right each frame, from -6..2 in frame 0 to 9..17 in
    // frame 3, so over the four frames it crosses the badge.
    QLinearGradient glint(frame * 5 - 6, 0, frame * 5 + 2, 16);
    glint.setColorAt(0, QColor(255, 255, 255, 0));
    glint.setColorAt(0.5, QColor(255, 255, 255, 150));
    glint.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(0, 0, 16, 16), glint);
    // The painter is ended so that drawing is finished before OnKey reads the pixels.
    p.end();
    return OnKey(icon);
}

QImage MicroIcon(int index)
{
    QImage icon = Transparent(16, 16);
    QPainter p(&icon);
    const QColor colours[] = {Slate, Green, Blue, Purple, Orange};
    // Indices 0-4 are microphones in five colours, and any higher index is the camera; main asks
    // for six.
    if (index < 5)
        Microphone(p, QRectF(0, 0, 16, 16), colours[index]);
    else
        Camera(p, QRectF(0, 0, 16, 16), Blue);
    p.end();
    return OnKey(icon);
}

QImage NavigationIcon(int index)
{
    QImage icon = Transparent(42, 41);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    // The glyph is chosen by index % 12 and the colour by index % 10, so for 0-11 every glyph
    // appears once, while 10 and 11 reuse Blue and Orange.
    const QColor c = Accents[static_cast<std::size_t>(index) % Accents.size()];
    QLinearGradient g(0, 0, 42, 41);
    g.setColorAt(0, c.lighter(125));
    g.setColorAt(1, c.darker(110));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(2, 1.5, 38, 38), 10, 10);
    p.setBrush(Qt::white);
    // The white brush and round pen serve the outline glyphs; the filled glyphs switch the pen off
    // in their own case.
    p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // This is the shared 20x20 box for the glyphs drawn by helpers or sized to it.
    const QRectF in(11, 10, 20, 20);
    switch (index % 12) {
    case 0:  // music note
        p.drawEllipse(QRectF(12, 23, 7, 6));
        p.drawEllipse(QRectF(23, 20, 7, 6));
        p.drawLine(QPointF(18.5, 26), QPointF(18.5, 12));
        p.drawLine(QPointF(29.5, 23), QPointF(29.5, 10));
        p.drawLine(QPointF(18.5, 12), QPointF(29.5, 10));
        break;
    case 1: Microphone(p, in, Qt::white); break;
    case 2: p.setPen(Qt::NoPen); Heart(p, in); break;
    case 3: p.setPen(Qt::NoPen); Star(p, in.center(), 11, 4.6, Qt::white); break;
    case 4: {  // chat bubble
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(10, 11, 22, 15), 5, 5);
        QPolygonF tail;
        tail << QPointF(15, 25) << QPointF(13, 31) << QPointF(21, 25);
        p.drawPolygon(tail);
        // The dots are painted in the badge colour, so they look cut out of the white bubble.
        p.setBrush(c);
        for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(15.5 + i * 5.5, 18.5), 1.6, 1.6);
        break;
    }
    case 5: {  // game pad
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(9, 14, 24, 13), 6, 6);
        p.setBrush(c);
        p.drawRect(QRectF(13, 19.5, 6, 2));
        p.drawRect(QRectF(15, 17.5, 2, 6));
        p.drawEllipse(QPointF(26, 18.5), 1.5, 1.5);
        p.drawEllipse(QPointF(28.5, 22), 1.5, 1.5);
        break;
    }
    case 6: {  // crown
        QPolygonF crown;
        crown << QPointF(10, 28) << QPointF(10, 14) << QPointF(16, 20) << QPointF(21, 11) << QPointF(26, 20)
              << QPointF(32, 14) << QPointF(32, 28);
        p.setPen(Qt::NoPen);
        p.drawPolygon(crown);
        break;
    }
    case 7: {  // gift
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(11, 18, 20, 12));
        p.drawRect(QRectF(10, 14, 22, 4));
        // The ribbon uses the badge colour, and the bows are drawn below as white outlines.
        p.setBrush(c);
        p.drawRect(QRectF(20, 14, 2.4, 16));
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(15, 9, 6, 5));
        p.drawEllipse(QRectF(21, 9, 6, 5));
        break;
    }
    case 8: {  // globe
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(in);
        // A narrow ellipse inside the circle stands for a meridian.
        p.drawEllipse(QRectF(17, 10, 8, 20));
        p.drawLine(QPointF(11, 20), QPointF(31, 20));
        break;
    }
    case 9: {  // flower
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 5; ++i) {
            const qreal a = i * 2 * M_PI / 5;
            p.drawEllipse(QPointF(21 + 6 * qCos(a), 20 + 6 * qSin(a)), 4.2, 4.2);
        }
        p.setBrush(Orange);
        p.drawEllipse(QPointF(21, 20), 3.6, 3.6);
        break;
    }
    case 10: {  // headphones
        p.setBrush(Qt::NoBrush);
        // The upper half-arc is the band joining the two ear pads.
        p.drawArc(QRectF(11, 10, 20, 20), 0, 180 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(10, 19, 6, 10), 2, 2);
        p.drawRoundedRect(QRectF(26, 19, 6, 10), 2, 2);
        break;
    }
    default: {  // house
        QPolygonF roof;
        roof << QPointF(9, 20) << QPointF(21, 9) << QPointF(33, 20);
        p.setPen(Qt::NoPen);
        p.drawPolygon(roof);
        p.drawRect(QRectF(13, 19, 16, 11));
        p.setBrush(c);
        p.drawRect(QRectF(19, 23, 5, 7));
        break;
    }
    }
    p.end();
    return OnKey(icon);
}

QImage HeadPicture(int index)
{
    // Head pictures are opaque on a pale yellow background and are not keyed, unlike the 16-px
    // icons.
    QImage face(40, 40, QImage::Format_RGB32);
    face.fill(QColor(0xFF, 0xFF, 0xE1));
    QPainter p(&face);
    DrawFace(p, QRectF(1, 1, 38, 38), index);
    p.end();
    return face;
}

// The user list's manager badge: a small blue shield with a white star.
QImage ManagerBadge()
{
    constexpr int Scale = 4;  // drawn large, then shrunk, so the edges stay smooth
    QImage big = Transparent(12 * Scale, 12 * Scale);
    QPainter p(&big);
    p.setRenderHint(QPainter::Antialiasing);
    // After scaling, coordinates are written in 12x12 units; the result is shrunk back to 12x12 at
    // the end.
    p.scale(Scale, Scale);
    QPainterPath shield;
    shield.moveTo(6, 0.5);
    shield.lineTo(11.2, 2.2);
    shield.cubicTo(11.2, 7.0, 9.2, 9.8, 6, 11.5);
    shield.cubicTo(2.8, 9.8, 0.8, 7.0, 0.8, 2.2);
    shield.closeSubpath();
    QLinearGradient fill(0, 0, 0, 12);
    fill.setColorAt(0, QColor(0x4A, 0x8A, 0xE6));
    fill.setColorAt(1, QColor(0x1D, 0x4E, 0x9E));
    p.setPen(QPen(QColor(0x13, 0x3A, 0x78), 0.6));
    p.setBrush(fill);
    p.drawPath(shield);
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 1.4 : 3.2;
        const double a = -M_PI / 2 + i * M_PI / 5;
        // The star's centre, at y = 5.6, sits a little above the middle of the shield.
        star << QPointF(6 + r * std::cos(a), 5.6 + r * std::sin(a));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(star);
    p.end();
    return big.scaled(12, 12, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage ButtonPicture(bool exit)
{
    // Both buttons are kept transparent for PNG, so they are not flattened onto the key colour.
    QImage img = Transparent(40, 40);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(exit ? Red : Blue);
    p.drawEllipse(QRectF(1, 1, 38, 38));
    p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    if (exit) {
        // The arc runs from 120 to 420 degrees, which leaves a 60-degree gap at the top where the
        // vertical bar stands.
        p.drawArc(QRectF(10, 11, 20, 20), 120 * 16, 300 * 16);
        p.drawLine(QPointF(20, 8), QPointF(20, 19));
    } else {
        // Two 150-degree arcs leave gaps at 0-30 and 180-210 degrees; the two triangles below are
        // the arrowheads at those ends.
        p.drawArc(QRectF(10, 10, 20, 20), 30 * 16, 150 * 16);
        p.drawArc(QRectF(10, 10, 20, 20), 210 * 16, 150 * 16);
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        QPolygonF a, b;
        a << QPointF(29, 10) << QPointF(30.5, 18) << QPointF(23, 15.5);
        b << QPointF(11, 30) << QPointF(9.5, 22) << QPointF(17, 24.5);
        p.drawPolygon(a);
        p.drawPolygon(b);
    }
    p.end();
    return img;
}

// ---------------------------------------------------------------- pictures

QImage LoginBar()
{
    QImage img(412, 65, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 412, 65);
    g.setColorAt(0, DeepBlue);
    g.setColorAt(1, SkyBlue);
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    // In each entry x and y are the centre, r is the radius and a is the white alpha.
    const struct { qreal x, y, r; int a; } dots[] = {{330, 10, 34, 34}, {380, 58, 26, 28}, {260, 64, 20, 22},
                                                    {395, 12, 12, 40}, {300, 30, 8, 50}};
    for (const auto& d : dots) {
        p.setBrush(QColor(255, 255, 255, d.a));
        p.drawEllipse(QPointF(d.x, d.y), d.r, d.r);
    }
    // Sound waves beside the microphone mark.
    p.setBrush(QColor(255, 255, 255, 235));
    // This white disc sits behind the microphone mark so the blue glyph stands out on the
    // gradient.
    p.drawEllipse(QRectF(18, 12, 41, 41));
    Microphone(p, QRectF(26, 19, 26, 26), Blue);
    p.setPen(QPen(QColor(255, 255, 255, 200), 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Three arcs, each wider than the last, open towards the right: they start at -50 degrees and
    // sweep 100.
    for (int i = 0; i < 3; ++i) p.drawArc(QRectF(52 + i * 5 - 8, 20 - i * 3, 16 + i * 6, 26 + i * 6), -50 * 16, 100 * 16);
    p.setPen(Qt::white);
    p.setFont(UiFont(26, true));
    p.drawText(QRectF(96, 6, 200, 34), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Solvane"));
    p.setFont(UiFont(12));
    p.setPen(QColor(255, 255, 255, 220));
    p.drawText(QRectF(98, 38, 240, 20), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("语音视频聊天社区 · 以声会友"));
    p.end();
    return img;
}

QImage LoginHint()
{
    QImage img(266, 87, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 87);
    g.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    g.setColorAt(1, Ice);
    p.fillRect(img.rect(), g);
    p.setPen(QPen(SkyBlue, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1, 1, 264, 85));
    // A ring of dots, brighter towards the head.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 8; ++i) {
        const qreal a = i * M_PI / 4;
        QColor c = Blue;
        // The alpha rises by 24 per dot, from 60 up to 228, around the ring.
        c.setAlpha(60 + i * 24);
        p.setBrush(c);
        p.drawEllipse(QPointF(36 + 14 * qCos(a), 43 + 14 * qSin(a)), 3.6, 3.6);
    }
    p.end();
    return img;
}

QList<QImage> DownloadFrames()
{
    QList<QImage> frames;
    for (int f = 0; f < 8; ++f) {
        QImage img(64, 64, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Ice);
        p.drawEllipse(QRectF(2, 2, 60, 60));
        // Tray.
        p.setPen(QPen(Blue, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        QPolygonF tray;
        tray << QPointF(16, 38) << QPointF(16, 48) << QPointF(48, 48) << QPointF(48, 38);
        p.drawPolyline(tray);
        // Arrow falling into it.
        const qreal y = 10 + f * 2.5;
        p.setPen(QPen(Orange, 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(32, y), QPointF(32, y + 18));
        QPolygonF head;
        head << QPointF(24, y + 11) << QPointF(32, y + 19) << QPointF(40, y + 11);
        p.drawPolyline(head);
        p.end();
        frames.push_back(img);
    }
    return frames;
}

QImage VideoBackground()
{
    QImage img(240, 180, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 180);
    g.setColorAt(0, QColor(0x26, 0x32, 0x45));
    g.setColorAt(1, QColor(0x12, 0x19, 0x26));
    p.fillRect(img.rect(), g);
    Camera(p, QRectF(90, 52, 60, 60), QColor(0x4B, 0x5B, 0x74));
    p.setPen(QColor(0x7C, 0x8B, 0xA1));
    p.setFont(UiFont(13, true));
    p.drawText(QRectF(0, 112, 240, 24), Qt::AlignCenter, QStringLiteral("Solvane"));
    p.end();
    return img;
}

QList<QImage> VideoWaitFrames()
{
    QList<QImage> frames;
    const QImage back = VideoBackground();
    for (int f = 0; f < 8; ++f) {
        QImage img(240, 180, QImage::Format_RGB32);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // Each frame repaints the same gradient as VideoBackground before drawing the spinner.
        QLinearGradient g(0, 0, 0, 180);
        g.setColorAt(0, QColor(0x26, 0x32, 0x45));
        g.setColorAt(1, QColor(0x12, 0x19, 0x26));
        p.fillRect(img.rect(), g);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 8; ++i) {
            // Dot i sits at angle (i - f) * 45 degrees with alpha 255 - 28i, so the brightest dot
            // moves back one step per frame and the fainter dots trail where it has been.
            const qreal a = (i - f) * M_PI / 4;
            QColor c = SkyBlue;
            c.setAlpha(255 - i * 28);
            p.setBrush(c);
            p.drawEllipse(QPointF(120 + 22 * qCos(a), 80 + 22 * qSin(a)), 5, 5);
        }
        p.setPen(QColor(0xB8, 0xC4, 0xD6));
        p.setFont(UiFont(12));
        p.drawText(QRectF(0, 118, 240, 24), Qt::AlignCenter, QStringLiteral("正在连接视频..."));
        p.end();
        frames.push_back(img);
    }
    return frames;
}

// The icon legend: rank icons with the names of the ranks they stand for.
QImage IconLegend(const QImage& orderStrip)
{
    QImage img(509, 420, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRect(0, 0, 509, 40), Blue);
    p.setPen(Qt::white);
    p.setFont(UiFont(16, true));
    p.drawText(QRect(16, 0, 480, 40), Qt::AlignVCenter, QStringLiteral("图标说明"));
    // index is a position in the rank strip numbered from 47, so index - 47 is the cell; every
    // listed value gives a multiple of 4, which is frame 0 of a group, for example 59 gives cell
    // 12, which is group 3.
    struct { int index; int vip; int role; } rows[] = {
        {47, 100, 0},   {59, 1010, 0},  {51, 1020, 0},  {55, 1030, 0},  {71, 1040, 0},  {75, 1050, 0},
        {79, 1060, 0},  {159, 1070, 0}, {163, 1080, 0}, {83, 2010, 0},  {87, 2011, 0},  {91, 2012, 0},
        {95, 2013, 0},  {115, 2025, 0}, {119, 2030, 0}, {131, 0, 60},   {135, 0, 70},   {155, 0, 80},
        {143, 0, 100},  {147, 0, 200},  {67, 0, 235},   {139, 0, 255},
    };
    p.setFont(UiFont(13));
    int i = 0;
    for (const auto& row : rows) {
        // The 22 rows fill two columns 245 px apart with 32-px lines, which makes 11 lines; the
        // last starts at y = 372, inside the 420-px picture.
        const int col = i % 2;
        const int line = i / 2;
        const int x = 20 + col * 245;
        const int y = 52 + line * 32;
        const int cell = row.index - 47;
        const QImage icon = orderStrip.copy(cell * 16, 0, 16, 16);
        QImage masked = icon.convertToFormat(QImage::Format_ARGB32);
        // Key-coloured pixels are set to 0, fully transparent, so the icon sits cleanly on the
        // white page when it is drawn enlarged to 20x20.
        for (int yy = 0; yy < 16; ++yy)
            for (int xx = 0; xx < 16; ++xx)
                if ((masked.pixel(xx, yy) & 0xFFFFFF) == (Key.rgb() & 0xFFFFFF)) masked.setPixel(xx, yy, 0);
        p.drawImage(QRect(x, y + 4, 20, 20), masked);
        // A non-zero role selects RoleName, and otherwise VipLevelName; the name is a byte string
        // that FromGbk turns into text for drawing.
        const std::string name = row.role ? RoleName(row.role) : VipLevelName(row.vip);
        p.setPen(QColor(0x33, 0x41, 0x55));
        p.drawText(QRect(x + 30, y, 200, 28), Qt::AlignVCenter, FromGbk(name));
        ++i;
    }
    p.end();
    return img;
}

}  // namespace

int main(int argc, char** argv)
{
    // Fonts and text drawing need a QGuiApplication, and its constructor takes argc by reference
    // and removes the Qt options it recognises, so the check below sees only the remaining
    // arguments.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: quenry_painter <output folder>\n");
        return 2;
    }
    // The last remaining argument is taken as the output folder.
    Out = QString::fromLocal8Bit(argv[argc - 1]);
    // The results are combined with &= so that a failure does not stop the rest; every picture is
    // still tried and the exit code is 1 if any of them failed.
    bool ok = true;

    std::vector<QImage> level;
    for (int i = 0; i < 47; ++i) level.push_back(SmallIcon(i));
    ok &= Save(Strip(level, 47), QStringLiteral("BMP"), QStringLiteral("UserLevel"), "BMP");
    std::vector<QImage> order;
    for (int g = 0; g < 30; ++g)
        for (int f = 0; f < 4; ++f) order.push_back(RankIcon(g, f));
    // The strip is kept because IconLegend copies its cells, so the legend shows exactly the saved
    // icons.
    const QImage orderStrip = Strip(order, 120);
    ok &= Save(orderStrip, QStringLiteral("BMP"), QStringLiteral("UserOrder"), "BMP");
    std::vector<QImage> navigation;
    for (int i = 0; i < 12; ++i) navigation.push_back(NavigationIcon(i));
    ok &= Save(Strip(navigation, 12), QStringLiteral("BMP"), QStringLiteral("HallNavigation"), "BMP");
    std::vector<QImage> micro;
    for (int i = 0; i < 6; ++i) micro.push_back(MicroIcon(i));
    ok &= Save(Strip(micro, 6), QStringLiteral("BMP"), QStringLiteral("MicroType"), "BMP");
    std::vector<QImage> heads;
    for (int i = 0; i < 39; ++i) heads.push_back(HeadPicture(i));
    ok &= Save(Strip(heads, 13), QStringLiteral("BMP"), QStringLiteral("UserHead"), "BMP");
    ok &= Save(ButtonPicture(true), QStringLiteral("PNG"), QStringLiteral("ExitProgram"), "PNG");
    ok &= Save(ButtonPicture(false), QStringLiteral("PNG"), QStringLiteral("ChangeAccount"), "PNG");
    ok &= Save(ManagerBadge(), QStringLiteral("PNG"), QStringLiteral("UserListBadge"), "PNG");

    // Still pictures are written as single-frame GIFs with a delay of 0.
    ok &= SaveGif({LoginBar()}, QStringLiteral("imageLoginBar"), 0);
    ok &= Save(LoginHint(), QStringLiteral("JPG"), QStringLiteral("loginhint"), "JPG");
    ok &= SaveGif({IconLegend(orderStrip)}, QStringLiteral("icoinfos"), 0);
    ok &= SaveGif(DownloadFrames(), QStringLiteral("gifDownLoad"), 12);
    ok &= SaveGif({VideoBackground()}, QStringLiteral("gifVideoBack"), 0);
    ok &= SaveGif(VideoWaitFrames(), QStringLiteral("gifVideoWait"), 10);
    return ok ? 0 : 1;
}
