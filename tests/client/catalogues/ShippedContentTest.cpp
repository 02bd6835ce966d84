// The emotion and colour-word pictures and catalogues, and the rank and notice pictures, the
// build puts into the program folder, and the GIF encoder that makes them.
#include "client/catalogues/ColorWordManager.h"
#include "client/catalogues/EmotionManager.h"
#include "tools/art/GifWriter.h"
#include "shared/FormatInfo.h"
#include "shared/GbkText.h"
#include "shared/ProgramFolder.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QBuffer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <utility>

namespace {

int gArgc = 1;
char gArg0[] = "room_content_tests";
char* gArgv[] = {gArg0, nullptr};

QGuiApplication& App()
{
    static QGuiApplication app(gArgc, gArgv);
    return app;
}

TEST(ShippedContent, EmotionCatalogueHasAnOrdinaryAndAVipTabOfRealPictures)
{
    App();
    TEmotionManager manager;
    manager.LoadEmotions(EmotionFolderPath());
    ASSERT_GE(manager.Tabs().size(), 2u);
    EXPECT_EQ(manager.Tabs()[0].Number, "1");
    ASSERT_GE(manager.Emotions().size(), 40u);
    EXPECT_FALSE(manager.EmotionsOfTab(1).empty());
    EXPECT_FALSE(manager.EmotionsOfTab(2).empty());

    // The chat edit rebuilds the code from the digits before ".gif": 1 to 899, no leading zero.
    const QRegularExpression name(QStringLiteral("^[1-9][0-9]{0,2}\\.gif$"));
    for (const TEmotion& emotion : manager.Emotions()) {
        const QString file = FromGbk(emotion.FileName);
        EXPECT_TRUE(name.match(file).hasMatch()) << emotion.FileName;
        EXPECT_LE(file.chopped(4).toInt(), 899);
        EXPECT_NE(manager.TabPosition(emotion), 0) << emotion.FileName;
        EXPECT_FALSE(emotion.Description.empty()) << emotion.FileName;
        QImageReader reader(EmotionFolderPath() + file);
        EXPECT_EQ(reader.format(), "gif") << emotion.FileName;
        EXPECT_EQ(reader.size(), QSize(24, 24)) << emotion.FileName;
    }
    // Pictures of the VIP tab are also there for the "\E" codes of other clients.
    EXPECT_FALSE(ResolveProgramPath(QStringLiteral("VIPEmotions/1.gif")).isEmpty());
}

TEST(ShippedContent, ColorWordsAreNumberedInMenuOrderAndTheirPicturesExist)
{
    App();
    TColorWordManager manager;
    manager.LoadColorWords(ColorWordFolderPath());
    ASSERT_GE(manager.ColorWords().size(), 6u);
    const QRegularExpression picture(QStringLiteral("src=\"([^\"]+)\""), QRegularExpression::CaseInsensitiveOption);
    for (size_t i = 0; i < manager.ColorWords().size(); ++i) {
        const TColorWord& word = manager.ColorWords()[i];
        EXPECT_EQ(word.Number, std::to_string(i + 1));
        EXPECT_FALSE(word.Name.empty());
        const QString html = FromGbk(word.Html);
        auto pictures = picture.globalMatch(html);
        ASSERT_TRUE(pictures.hasNext()) << word.Html;
        while (pictures.hasNext()) {
            const QString path = pictures.next().captured(1);
            EXPECT_TRUE(path.startsWith(ColorWordFolderPath())) << path.toStdString();
            EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        }
    }
}

// The pictures a fragment names (src="..." and url("...")) under the program folder's Dat/,
// added to `into`; how many the fragment names.
int DatPictures(const std::string& html, QSet<QString>& into)
{
    static const QRegularExpression picture(QStringLiteral(R"~((?:src="|url\(")([^"]+)")~"),
                                            QRegularExpression::CaseInsensitiveOption);
    int count = 0;
    auto found = picture.globalMatch(FromGbk(html));
    while (found.hasNext()) {
        const QString path = found.next().captured(1);
        if (path.startsWith(ProgramFolder() + QStringLiteral("Dat/"))) {
            into.insert(path);
            ++count;
        }
    }
    return count;
}

QImage LoadPicture(const QString& path)
{
    QImageReader reader(path);
    return reader.read();
}

// Every VIP level, role and week star the entrance lines know, and every other builder that
// names a picture of Dat/: all of them must be shipped and readable.
TEST(ShippedContent, EveryPictureTheChatLinesNameUnderDatIsShipped)
{
    App();
    QSet<QString> pictures;
    int entrances = 0;
    for (int code = 0; code <= 2600; ++code) {
        entrances += DatPictures(FormatEntrance("a", 1, 0, code, 0), pictures);
        entrances += DatPictures(FormatEntrance("a", 1, 0, 0, code), pictures);
        if (code <= 255)
            entrances += DatPictures(FormatEntrance("a", 1, code, 0, 0), pictures);
    }
    EXPECT_GT(entrances, 0);
    EXPECT_EQ(DatPictures(FormatSystemNotice("n"), pictures), 1);
    EXPECT_EQ(DatPictures(FormatVideoRequest("a", 1), pictures), 1);
    EXPECT_EQ(DatPictures(FormatCastleBanner("a", "b", 0, 0, 0, 0), pictures), 1);
    EXPECT_GE(DatPictures(FormatLoudspeaker("a", "m", 1, 2, -1, 0, 0, 0, 0), pictures), 1);
    for (int partner = 1; partner <= 2; ++partner)
        EXPECT_EQ(DatPictures(FormatLoudspeaker("a", "m", 1, 2, -1, 0, 0, partner, 1), pictures), 1) << partner;

    for (const QString& path : std::as_const(pictures)) {
        const QImage image = LoadPicture(path);
        EXPECT_FALSE(image.isNull()) << path.toStdString();
        EXPECT_GE(image.width(), 16) << path.toStdString();
        EXPECT_GE(image.height(), 16) << path.toStdString();
    }

    // A picture on a line of its own (between line breaks) is a wide plate, the others sit in
    // the text.
    static const QRegularExpression ownLine(QStringLiteral(R"~(<br><IMG SRC="([^"]+)"><br>)~"),
                                            QRegularExpression::CaseInsensitiveOption);
    int plates = 0;
    for (int role = 0; role <= 255; ++role) {
        const QRegularExpressionMatch match = ownLine.match(FromGbk(FormatEntrance("a", 1, role, 0, 0)));
        if (!match.hasMatch())
            continue;
        const QImage plate = LoadPicture(match.captured(1));
        EXPECT_GE(plate.width(), 2 * plate.height()) << role;
        ++plates;
    }
    EXPECT_GT(plates, 0);
}

// The chat lines show a rank icon only when its picture is there.
TEST(ShippedContent, RankIconsOfEveryRankedRoleAndVipLevelAreShipped)
{
    App();
    const struct {
        int Role;
        int Vip;
    } ranks[] = {{25, 0},   {49, 0},   {50, 0},   {70, 0},   {80, 0},   {100, 0},  {200, 0},  {235, 0},
                 {255, 0},  {0, 1030}, {0, 1040}, {0, 1050}, {0, 1060}, {0, 1070}, {0, 1080}, {0, 2025},
                 {0, 2030}};
    QSet<QString> seen;
    for (const auto& rank : ranks) {
        QSet<QString> picture;
        ASSERT_EQ(DatPictures(FormatRankIcon(rank.Role, rank.Vip), picture), 1) << rank.Role << " " << rank.Vip;
        const QString path = *picture.begin();
        EXPECT_EQ(LoadPicture(path).size(), QSize(16, 16)) << path.toStdString();
        seen.insert(path);
    }
    EXPECT_EQ(seen.size(), static_cast<qsizetype>(std::size(ranks)));
}

TEST(GifWriter, KeepsFramesTransparencyAndColours)
{
    App();
    QList<QImage> frames;
    for (int f = 0; f < 3; ++f) {
        QImage image(8, 6, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, f, qRgba(200, 30, 40, 255)); // a red line moving down
        image.setPixel(7, 5, qRgba(0, 0, 255, 100));      // under half opacity: transparent
        frames.push_back(image);
    }
    QByteArray bytes = EncodeGif(frames, 7);
    ASSERT_FALSE(bytes.isEmpty());
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "gif");
    EXPECT_EQ(reader.imageCount(), 3);
    EXPECT_EQ(reader.loopCount(), -1); // forever
    for (int f = 0; f < 3; ++f) {
        QImage image;
        ASSERT_TRUE(reader.read(&image)) << f;
        EXPECT_EQ(reader.nextImageDelay(), 70);
        EXPECT_EQ(image.size(), QSize(8, 6));
        const QRgb line = image.pixel(3, f);
        EXPECT_EQ(qAlpha(line), 255);
        EXPECT_NEAR(qRed(line), 200, 8);
        EXPECT_NEAR(qGreen(line), 30, 8);
        EXPECT_EQ(qAlpha(image.pixel(3, (f + 1) % 6)), 0); // the previous frame is gone
        EXPECT_EQ(qAlpha(image.pixel(7, 5)), 0);
    }
    EXPECT_TRUE(EncodeGif({}, 10).isEmpty());
}

TEST(GifWriter, KeepsFewColoursExactlyAndManyColoursClose)
{
    App();
    const auto roundTrip = [](const QImage& image) {
        QByteArray bytes = EncodeGif({image}, 0);
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer, "gif");
        return reader.read().convertToFormat(QImage::Format_ARGB32);
    };
    // White and pale colours are the ones a five-bit quantizer shifts visibly.
    QImage few(16, 4, QImage::Format_ARGB32);
    const QRgb colours[] = {qRgb(255, 255, 255), qRgb(254, 253, 250), qRgb(250, 254, 253), qRgb(1, 2, 3)};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x)
            few.setPixel(x, y, colours[y]);
    const QImage fewBack = roundTrip(few);
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(fewBack.pixel(5, y), colours[y]) << y;

    // A gradient of some 4000 colours: every pixel stays near its own and, over the picture,
    // no channel drifts darker or lighter.
    QImage many(64, 64, QImage::Format_ARGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            many.setPixel(x, y, qRgb(255 - x * 2, 255 - y * 3, 255 - (x + y)));
    const QImage manyBack = roundTrip(many);
    ASSERT_EQ(manyBack.size(), many.size());
    int worst = 0;
    long drift[3] = {0, 0, 0};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const QRgb a = many.pixel(x, y), b = manyBack.pixel(x, y);
            const int d[3] = {qRed(b) - qRed(a), qGreen(b) - qGreen(a), qBlue(b) - qBlue(a)};
            for (int c = 0; c < 3; ++c) {
                worst = std::max(worst, std::abs(d[c]));
                drift[c] += d[c];
            }
        }
    EXPECT_LE(worst, 32);
    for (long sum : drift)
        EXPECT_LE(std::abs(sum), 64 * 64 / 2) << sum;
}

} // namespace
