/*
 * Checks how addresses, local files and cursor shapes are handled, with no real desktop involved.
 * Each test's URL handlers send every QDesktopServices::openUrl call for the listed schemes to a
 * recorder, so the tests see exactly which URLs OpenUrl and OpenLocalFile passed on. The cursor
 * tests build bitmap and pixmap cursors with known visible rows and hot spots. They then check
 * CursorHeightMargin against the rows counted from the hot spot down, and its fall back to
 * SystemCursorHeight, which reads XCURSOR_SIZE and defaults to 24.
 */
#include "client/gui/DesktopUtils.h"

#include <QBitmap>
#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryFile>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

// Qt calls the handler slot by the name given to setUrlHandler ("open"). The class needs Q_OBJECT
// and the moc include at the end of the file.
class TUrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Urls;
public slots:
    void open(const QUrl& url) { Urls << url; }
};

namespace {

class DesktopUtils : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Static storage, because QGuiApplication keeps referring to argc and argv while it lives.
        static int argc = 1;
        static char name[] = "shared_gui_tests";
        static char* argv[] = {name, nullptr};
        // Only one application may exist, so one made elsewhere in the run is reused.
        if (!qGuiApp)
            FApp = std::make_unique<QGuiApplication>(argc, argv);
    }
    // Before static destruction, while Qt's own statics still live.
    static void TearDownTestSuite() { FApp.reset(); }
    void SetUp() override
    {
        // Refused schemes get the recorder too, so any URL passed on for them would be recorded
        // instead of reaching the desktop.
        for (const char* scheme : {"http", "https", "file", "ftp", "javascript", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &FRecorder, "open");
    }
    void TearDown() override
    {
        for (const char* scheme : {"http", "https", "file", "ftp", "javascript", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

    static inline std::unique_ptr<QGuiApplication> FApp;
    TUrlRecorder FRecorder;
};

TEST_F(DesktopUtils, OpenUrlOpensOnlyWebAddresses)
{
    struct TCase {
        std::string address;
        const char* opened; // nullptr: refused
    } const cases[] = {
        {"http://127.0.0.1:7480/help.html", "http://127.0.0.1:7480/help.html"},
        {"HTTPS://chat.example/pay?agentID=5", "https://chat.example/pay?agentID=5"},
        {"  http://127.0.0.1:7480/  ", "http://127.0.0.1:7480/"},
        {"file:///etc/passwd", nullptr},
        {"/etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"mailto:someone@example.org", nullptr},
        {"ftp://files.example/x", nullptr},
        {"http://", nullptr},
        {"http:///etc/passwd", nullptr},
        {"rm:1234", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        FRecorder.Urls.clear();
        const bool result = OpenUrl(c.address);
        if (c.opened) {
            EXPECT_TRUE(result) << c.address;
            ASSERT_EQ(FRecorder.Urls.size(), 1) << c.address;
            EXPECT_EQ(FRecorder.Urls.front().toString(), QString::fromLatin1(c.opened));
        } else {
            EXPECT_FALSE(result) << c.address;
            EXPECT_TRUE(FRecorder.Urls.isEmpty()) << c.address;
        }
    }
}

TEST_F(DesktopUtils, OpenLocalFileOpensExistingFilesOnly)
{
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    EXPECT_TRUE(OpenLocalFile(file.fileName()));
    ASSERT_EQ(FRecorder.Urls.size(), 1);
    EXPECT_EQ(FRecorder.Urls.front(), QUrl::fromLocalFile(file.fileName()));
    EXPECT_FALSE(OpenLocalFile(file.fileName() + ".missing"));
    EXPECT_FALSE(OpenLocalFile(QString()));
    // Only the existing file was passed on, as a file URL.
    EXPECT_EQ(FRecorder.Urls.size(), 1);
}

QBitmap MaskWithRows(int size, int lastRow)
{
    QBitmap bitmap(size, size);
    // The bitmap is cleared first, so only the painted 3-pixel-wide strip of rows 0..lastRow is
    // set.
    bitmap.clear();
    QPainter painter(&bitmap);
    painter.fillRect(0, 0, 3, lastRow + 1, Qt::color1);
    return bitmap;
}

TEST_F(DesktopUtils, MarginComesFromTheCursorShape)
{
    // Bitmap cursors: visible rows 0..lastRow, the margin counts rows from the hot spot down.
    struct TCase {
        int lastRow, hotY, expected;
    } const cases[] = {{10, 0, 11}, {10, 4, 7}, {31, 0, 32}, {0, 0, 1}, {5, 20, 0}};
    for (const auto& c : cases) {
        const QBitmap shape = MaskWithRows(32, c.lastRow);
        EXPECT_EQ(CursorHeightMargin(QCursor(shape, shape, 0, c.hotY)), c.expected) << c.lastRow << ' ' << c.hotY;
    }

    // Pixmap cursors: visible means not fully transparent.
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y <= 19; ++y)
        image.setPixel(1, y, qRgba(0, 0, 0, 255));
    // Opaque rows 0..19 give 20 from hot spot 0 and 20 − 5 = 15 from hot spot 5.
    EXPECT_EQ(CursorHeightMargin(QCursor(QPixmap::fromImage(image), 0, 0)), 20);
    EXPECT_EQ(CursorHeightMargin(QCursor(QPixmap::fromImage(image), 0, 5)), 15);
}

TEST_F(DesktopUtils, UnreadableShapesGiveTheSystemCursorHeight)
{
    qputenv("XCURSOR_SIZE", "32");
    EXPECT_EQ(SystemCursorHeight(), 32);
    // The standard arrow cursor has no shape to read here, so the margin is the system height.
    EXPECT_EQ(CursorHeightMargin(QCursor(Qt::ArrowCursor)), 32);
    EXPECT_EQ(CursorHeightMargin(), 32);
    qputenv("XCURSOR_SIZE", "nonsense");
    EXPECT_EQ(SystemCursorHeight(), 24);
    qunsetenv("XCURSOR_SIZE");
    EXPECT_EQ(SystemCursorHeight(), 24);

    QImage empty(16, 16, QImage::Format_ARGB32);
    empty.fill(Qt::transparent);
    // XCURSOR_SIZE is unset by now, so a fully transparent shape falls back to 24.
    EXPECT_EQ(CursorHeightMargin(QCursor(QPixmap::fromImage(empty), 0, 0)), 24);

    // The application's override cursor is the current one.
    const QBitmap shape = MaskWithRows(32, 17);
    QGuiApplication::setOverrideCursor(QCursor(shape, shape, 0, 0));
    EXPECT_EQ(CursorHeightMargin(), 18);
    // Restored so that the override cursor does not carry into later tests.
    QGuiApplication::restoreOverrideCursor();
}

} // namespace

#include "DesktopUtilsTest.moc"
