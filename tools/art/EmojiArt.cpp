// Renders the emotion, colour-word and gift pictures of the program folder from a colour emoji
// font and writes the catalogues "Emotions/faceconfig.xml" and "ColorWord/word.xml" (GBK).
//
//   emoji_art --font <ttf> --emotions <table> --colorwords <table> --gifts <table>
//             [--giftcatalogue <xml>]... --out <program folder>
#include "tools/art/EmojiSprite.h"
#include "tools/art/GifWriter.h"
#include "shared/GbkText.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamReader>

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// Every moving picture has 8 frames per cycle.
constexpr int kFrames = 8;
// Delay per frame in hundredths of a second: 8 frames × 12 = 0.96 s per loop.
constexpr int kDelayCs = 12;
// Frames are drawn at four times the final size and scaled down to smooth the edges, so a 24-pixel
// picture is drawn at 96.
constexpr int kOversample = 4;

enum class TMotion { Still, Bob, Swing, Pulse, Shake };

// Matches exactly and case-sensitively; an unknown name throws, which ends the whole run through
// main's catch.
TMotion MotionOf(const QString& name)
{
    if (name == QLatin1String("still")) return TMotion::Still;
    if (name == QLatin1String("bob")) return TMotion::Bob;
    if (name == QLatin1String("swing")) return TMotion::Swing;
    if (name == QLatin1String("pulse")) return TMotion::Pulse;
    if (name == QLatin1String("shake")) return TMotion::Shake;
    throw TArtError{QStringLiteral("unknown motion \"%1\"").arg(name)};
}

// The frames of a motion: the sprite fills `fill` pixels of a size × size picture.
QList<QImage> Animate(const QImage& sprite, TMotion motion, int size, double fill)
{
    // A still picture gets a single frame and so does not animate.
    const int frames = motion == TMotion::Still ? 1 : kFrames;
    const double big = size * kOversample;
    // For size 24 and fill 0.92: big is 96 and side is 88.32 pixels.
    const double side = big * fill;
    QList<QImage> result;
    for (int f = 0; f < frames; ++f) {
        // Spreads the frames over one full cycle; with 8 frames each step is 45 degrees.
        const double phase = 2.0 * std::numbers::pi * f / frames;
        QImage canvas(static_cast<int>(big), static_cast<int>(big), QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
        // Moving the origin to the centre makes rotation and scaling act about the middle of the
        // picture.
        painter.translate(big / 2, big / 2);
        // Free margin on each side of the sprite, 3.84 for the example above; the motions move
        // within it.
        const double travel = (big - side) / 2;
        switch (motion) {
        case TMotion::Still:
            break;
        case TMotion::Bob:
            // sin(phase/2) covers only half a wave, so the offset runs once per loop from
            // 0.6·travel below the centre to 1.0·travel above it and back.
            painter.translate(0, -std::fabs(std::sin(phase / 2)) * travel * 1.6 + travel * 0.6);
            break;
        case TMotion::Swing:
            // Pivots at the sprite's bottom centre and swings up to 14 degrees either way.
            painter.translate(0, side / 2);
            painter.rotate(14.0 * std::sin(phase));
            painter.translate(0, -side / 2);
            break;
        case TMotion::Pulse: {
            // Scale is 1.0 at phase 0 and shrinks to 0.86 at half the cycle.
            const double scale = 0.86 + 0.14 * (0.5 + 0.5 * std::cos(phase));
            painter.scale(scale, scale);
            break;
        }
        case TMotion::Shake:
            // Alternates left and right, at full amplitude for frames 0 and 1 and half for 2 and
            // 3: -0.7, +0.7, -0.35, +0.35 times travel, then repeating.
            painter.translate((f % 2 == 0 ? -1 : 1) * travel * 0.7 * (f % 4 < 2 ? 1 : 0.5), 0);
            break;
        }
        painter.drawImage(QRectF(-side / 2, -side / 2, side, side), sprite);
        painter.end();
        result.push_back(canvas.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return result;
}

QString XmlText(const QString& text)
{
    // toHtmlEscaped replaces &, <, > and double quotes, enough for element text.
    return text.toHtmlEscaped();
}

void WriteGbkFile(const QString& path, const QString& text)
{
    const std::string bytes = ToGbk(text);
    // The round trip catches characters GBK cannot represent, which would otherwise be replaced
    // without notice.
    if (FromGbk(bytes) != text)
        throw TArtError{QStringLiteral("%1: text that GBK cannot hold").arg(path)};
    // QSaveFile replaces the target only on commit, so a failed write leaves any existing file
    // untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), static_cast<qint64>(bytes.size())) < 0 ||
        !file.commit())
        throw TArtError{QStringLiteral("cannot write %1").arg(path)};
}

void WritePicture(const QString& path, const QList<QImage>& frames)
{
    if (!WriteGif(path, frames, kDelayCs))
        throw TArtError{QStringLiteral("cannot write %1").arg(path)};
}

// Table lines:  tab <number> <name> [vip]   and   <picture number> <code points> <motion> <hint>
// Pictures of a "vip" tab numbered above 100 are also written to "VIPEmotions" as number - 100,
// the pictures the "\E" codes of other clients name.
int WriteEmotions(const TEmojiPainter& painter, const QString& table, const QDir& out)
{
    constexpr int kSize = 24;
    QDir emotions(out.filePath(QStringLiteral("Emotions")));
    QDir vip(out.filePath(QStringLiteral("VIPEmotions")));
    if (!out.mkpath(emotions.path()) || !out.mkpath(vip.path()))
        throw TArtError{QStringLiteral("cannot create the emotion folders")};

    // Kept apart so that every FaceTab element precedes every FC element in the catalogue.
    QString tabs, faces;
    QString tabNumber;
    bool vipTab = false;
    int count = 0;
    for (const QString& line : TableLines(table)) {
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A "tab" line with fewer than three fields is not a tab and then fails as a picture line.
        if (f.value(0) == QLatin1String("tab") && f.size() >= 3) {
            tabNumber = f[1];
            vipTab = f.value(3) == QLatin1String("vip");
            tabs += QStringLiteral("  <FaceTab><nType>%1</nType><TabName>%2</TabName></FaceTab>\n")
                        .arg(XmlText(tabNumber), XmlText(f[2]));
            continue;
        }
        bool ok = false;
        const int number = f.value(0).toInt(&ok);
        // The chat edit turns the picture back into a code from the digits before ".gif".
        if (!ok || number < 1 || number > 899 || f.size() < 4 || tabNumber.isEmpty())
            throw TArtError{QStringLiteral("bad emotion line: %1").arg(line)};
        const QList<QImage> frames = Animate(painter.Sprite(Glyphs(f[1])), MotionOf(f[2]), kSize, 0.92);
        const QString file = QStringLiteral("%1.gif").arg(number);
        WritePicture(emotions.filePath(file), frames);
        // For example picture 105 in a vip tab is also written as VIPEmotions/5.gif.
        if (vipTab && number > 100)
            WritePicture(vip.filePath(QStringLiteral("%1.gif").arg(number - 100)), frames);
        faces += QStringLiteral("  <FC><FP>%1</FP><nType>%2</nType><FN>%3</FN></FC>\n")
                     .arg(file, XmlText(tabNumber), XmlText(f.mid(3).join(QLatin1Char(' '))));
        ++count;
    }
    // Written only after all pictures; an error part-way leaves pictures already written but no
    // new catalogue.
    WriteGbkFile(emotions.filePath(QStringLiteral("faceconfig.xml")),
                 QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\"?>\n<FaceConfig>\n") + tabs + faces +
                     QStringLiteral("</FaceConfig>\n"));
    return count;
}

// Table lines:  <index>|<name>|<picture file>|<code points>|<motion>|<html>
// The html names its picture "images/<picture file>"; the program points it at the folder.
int WriteColorWords(const TEmojiPainter& painter, const QString& table, const QDir& out)
{
    constexpr int kSize = 40;
    QDir words(out.filePath(QStringLiteral("ColorWord")));
    if (!out.mkpath(words.path()))
        throw TArtError{QStringLiteral("cannot create the colour-word folder")};
    QString items;
    int count = 0;
    for (const QString& line : TableLines(table)) {
        // Split without dropping empty parts, so a line needs exactly six fields, and a '|' inside
        // the html makes it too long and rejected.
        const QStringList f = line.split(QLatin1Char('|'));
        // "]]>" would end the CDATA section early.
        if (f.size() != 6 || f[5].contains(QLatin1String("]]>")))
            throw TArtError{QStringLiteral("bad colour-word line: %1").arg(line)};
        WritePicture(words.filePath(f[2]), Animate(painter.Sprite(Glyphs(f[3])), MotionOf(f[4]), kSize, 0.9));
        items += QStringLiteral("  <item>\n    <index>%1</index>\n    <Name>%2</Name>\n"
                                "    <html><![CDATA[%3]]></html>\n  </item>\n")
                     .arg(XmlText(f[0]), XmlText(f[1]), f[5]);
        ++count;
    }
    WriteGbkFile(words.filePath(QStringLiteral("word.xml")),
                 QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\"?>\n<ColorWords>\n") + items +
                     QStringLiteral("</ColorWords>\n"));
    return count;
}

// Table lines:  <gift id> <code points> <motion>
// Every gift listed in the catalogues must have a line; the picture is "GiftItem/<id>.gif".
int WriteGifts(const TEmojiPainter& painter, const QString& table, const QStringList& catalogues, const QDir& out)
{
    constexpr int kSize = 40;
    QDir gifts(out.filePath(QStringLiteral("GiftItem")));
    if (!out.mkpath(gifts.path()))
        throw TArtError{QStringLiteral("cannot create the gift folder")};
    QSet<QString> drawn;
    int count = 0;
    for (const QString& line : TableLines(table)) {
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool ok = false;
        const int id = f.value(0).toInt(&ok);
        if (!ok || id <= 0 || f.size() != 3)
            throw TArtError{QStringLiteral("bad gift line: %1").arg(line)};
        WritePicture(gifts.filePath(QStringLiteral("%1.gif").arg(id)),
                     Animate(painter.Sprite(Glyphs(f[1])), MotionOf(f[2]), kSize, 0.9));
        // Ids are stored in canonical form, so a line "007" counts as "7", and catalogue ids must
        // be written the same way to match.
        drawn.insert(QString::number(id));
        ++count;
    }
    for (const QString& catalogue : catalogues) {
        QFile file(catalogue);
        if (!file.open(QIODevice::ReadOnly))
            throw TArtError{QStringLiteral("cannot read %1").arg(catalogue)};
        QXmlStreamReader xml(&file);
        int depth = 0;
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            // Elements at the third nesting level are taken as gift entries; one without an id
            // attribute yields an empty id, which never matches, and fails.
            if (token == QXmlStreamReader::StartElement && ++depth == 3) {
                const QString id = xml.attributes().value(QStringLiteral("id")).toString();
                if (!drawn.contains(id))
                    throw TArtError{QStringLiteral("%1: gift %2 has no picture line").arg(catalogue, id)};
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
            }
        }
        // Malformed XML ends the loop early, so the error is checked after it.
        if (xml.hasError())
            throw TArtError{QStringLiteral("%1: %2").arg(catalogue, xml.errorString())};
    }
    return count;
}

} // namespace

int main(int argc, char* argv[])
{
    // A QGuiApplication, not a core one, because drawing with fonts needs it.
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{QStringLiteral("font"), QStringLiteral("colour emoji font"), QStringLiteral("file")},
                       {QStringLiteral("emotions"), QStringLiteral("emotion table"), QStringLiteral("file")},
                       {QStringLiteral("colorwords"), QStringLiteral("colour-word table"), QStringLiteral("file")},
                       {QStringLiteral("gifts"), QStringLiteral("gift picture table"), QStringLiteral("file")},
                       {QStringLiteral("giftcatalogue"), QStringLiteral("gift catalogue to check"), QStringLiteral("file")},
                       {QStringLiteral("out"), QStringLiteral("program folder"), QStringLiteral("folder")}});
    // process() prints help or an error and exits by itself for --help or unknown options.
    parser.process(app);
    try {
        const TEmojiPainter painter(parser.value(QStringLiteral("font")));
        const QDir out(parser.value(QStringLiteral("out")));
        // Runs in order emotions, colour words, gifts; the first exception stops the later steps.
        const int emotions = WriteEmotions(painter, parser.value(QStringLiteral("emotions")), out);
        const int words = WriteColorWords(painter, parser.value(QStringLiteral("colorwords")), out);
        const int gifts = WriteGifts(painter, parser.value(QStringLiteral("gifts")),
                                     parser.values(QStringLiteral("giftcatalogue")), out);
        std::printf("emoji_art: %d emotions, %d colour words, %d gifts\n", emotions, words, gifts);
        return 0;
    } catch (const TArtError& error) {
        std::fprintf(stderr, "emoji_art: %s\n", qPrintable(error.Text));
        return 1;
    }
}
