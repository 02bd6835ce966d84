// The emotion picker and its tabs, the head picture picker and their shared grid, offscreen.
#include "tests/client/GuiTestSupport.h"

#include "client/pickers/EmotionForm.h"
#include "client/pickers/EmotionFrame.h"
#include "client/pickers/PagedGrid.h"
#include "client/pickers/SelectFaceForm.h"
#include "tools/art/GifWriter.h"
#include "shared/GbkText.h"
#include "tests/shared/TempProgramFolder.h"

#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// Converts a UTF-8 literal to GBK bytes, so expected strings match the GBK catalogue that SetUp
// writes.
std::string G(const char* utf8) { return Utf8ToGbk(utf8); }

// 24 × 24 pictures with a white background around a square coloured by number, so cells can
// be told apart.
void WritePicture(const TTempProgramFolder& folder, const QString& name, QRgb colour)
{
    // ARGB32 lets setPixel take a full QRgb; the 16 × 16 square from 4 to 19 leaves a 4-pixel
    // white border on each side.
    QImage image(24, 24, QImage::Format_ARGB32);
    image.fill(Qt::white);
    for (int y = 4; y < 20; ++y)
        for (int x = 4; x < 20; ++x)
            image.setPixel(x, y, colour);
    const QByteArray gif = EncodeGif({image, image}, 10);
    // The byte count is passed explicitly because encoded GIF data can contain zero bytes, and a
    // std::string built from the pointer alone would stop at the first one.
    folder.Write(QStringLiteral("Emotions/") + name, std::string(gif.constData(), static_cast<size_t>(gif.size())));
}

// Tab 1 holds 91 pictures; tab 2 two (" 2 "); a picture for tab 5 and one without a file are
// left out.
class EmotionPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        // The catalogue declares two tabs by nType; each FC entry puts picture FP in the tab with
        // the matching nType, with FN as its hover hint.
        std::string xml = G("<Faces><FaceTab><nType>1</nType><TabName>默认</TabName></FaceTab>"
                            "<FaceTab><nType>2</nType><TabName>会员</TabName></FaceTab>");
        // Picture n gets red channel n, so a cell's colour tells which picture it shows; for
        // example, picture 91 is qRgb(91, 100, 200).
        for (int n = 1; n <= 91; ++n) {
            WritePicture(FFolder, QStringLiteral("%1.gif").arg(n), qRgb(n, 100, 200));
            xml += "<FC><FP>" + std::to_string(n) + ".gif</FP><nType>1</nType><FN>" +
                   (n == 2 ? std::string() : G("表情") + std::to_string(n)) + "</FN></FC>";
            // 500.gif is listed right after picture 1 but never written, so tab 1 still counts 91
            // pictures and picture 2 stays at index 1.
            if (n == 1)
                xml += "<FC><FP>500.gif</FP><nType>1</nType><FN>missing</FN></FC>";
        }
        WritePicture(FFolder, QStringLiteral("101.gif"), qRgb(255, 0, 0));
        WritePicture(FFolder, QStringLiteral("102.gif"), qRgb(0, 255, 0));
        WritePicture(FFolder, QStringLiteral("103.gif"), qRgb(0, 0, 255));
        // The padded " 2 " still lands in tab 2, and 103.gif names a tab type that the catalogue
        // never declares.
        xml += "<FC><FP>101.gif</FP><nType> 2 </nType><FN>vip</FN></FC>"
               "<FC><FP>103.gif</FP><nType>5</nType><FN>nowhere</FN></FC>"
               "<FC><FP>102.gif</FP><nType>2</nType><FN>vip2</FN></FC></Faces>";
        FFolder.Write(QStringLiteral("Emotions/faceconfig.xml"), xml);
        // Building the picker loads the catalogue through FManager, which the first test checks
        // with Loaded().
        FPicker = std::make_unique<TfrmEmotion>(FManager, FFolder.Path(QStringLiteral("Emotions")));
        // Each pick is recorded as a pair of file name and tab type, for example ("101.gif", "2")
        // for the first VIP cell.
        FPicker->SetReceiver([this](const std::string& file, const std::string& tab) { FChoices.push_back({file, tab}); });
    }

    // Cells are 30 pixels square, and this returns a cell's centre; for example, Cell(14, 5) is
    // (435, 165).
    static QPoint Cell(int column, int row) { return QPoint(column * 30 + 15, row * 30 + 15); }

    // FFolder is declared first, so it is destroyed after the manager and picker built from its
    // files.
    TTempProgramFolder FFolder;
    TEmotionManager FManager;
    std::unique_ptr<TfrmEmotion> FPicker;
    std::vector<std::pair<std::string, std::string>> FChoices;
};

TEST_F(EmotionPickerTest, BuildsOneTabPerCatalogueTabWithItsPictures)
{
    EXPECT_TRUE(FManager.Loaded());
    ASSERT_EQ(FPicker->TabCount(), 2);
    EXPECT_EQ(FPicker->Tabs()->tabText(0), QString::fromUtf8("默认"));
    EXPECT_EQ(FPicker->Tabs()->tabText(1), QString::fromUtf8("会员"));
    EXPECT_EQ(FPicker->Tab(0)->EmotionCount(), 91); // the picture without a file is left out
    EXPECT_EQ(FPicker->Tab(0)->EmotionAt(1).FileName, "2.gif");
    ASSERT_EQ(FPicker->Tab(1)->EmotionCount(), 2);   // tab 5 does not exist
    EXPECT_EQ(FPicker->Tab(1)->EmotionAt(0).FileName, "101.gif");
    EXPECT_EQ(FPicker->Tab(1)->EmotionAt(1).FileName, "102.gif");
    EXPECT_EQ(FPicker->windowTitle(), QString::fromUtf8("选择表情"));
}

TEST_F(EmotionPickerTest, PagesNinetyPicturesAtATime)
{
    TframeEmotion* tab = FPicker->Tab(0);
    TGridPageBar* bar = tab->PageBar();
    // 91 pictures at 90 per page give two pages.
    EXPECT_EQ(tab->Grid()->PageCount(), 2);
    EXPECT_EQ(bar->PageLabel()->text(), QStringLiteral("1/2"));
    EXPECT_FALSE(bar->PriorButton()->isEnabled());
    EXPECT_TRUE(bar->NextButton()->isEnabled());

    bar->NextButton()->click();
    EXPECT_EQ(bar->PageLabel()->text(), QStringLiteral("2/2"));
    EXPECT_TRUE(bar->PriorButton()->isEnabled());
    EXPECT_FALSE(bar->NextButton()->isEnabled());
    // Page 2 starts at index 90, and the grid is 15 columns by 6 rows, so Cell(14, 5) is 90 + 5 ×
    // 15 + 14 = 179 whether or not a picture sits there.
    EXPECT_EQ(tab->Grid()->IndexAt(Cell(0, 0)), 90);
    EXPECT_EQ(tab->Grid()->IndexAt(Cell(14, 5)), 179);
    // x = 450 falls in a 16th column, past the grid's 15, so it maps to no index.
    EXPECT_EQ(tab->Grid()->IndexAt(QPoint(450, 10)), -1);

    // The second page shows the 91st picture in its first cell and nothing after it.
    const QImage shown = tab->Grid()->grab().toImage();
    // Each channel may differ by up to 8 instead of matching exactly; the empty white cell below
    // is compared exactly.
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) < 9 && std::abs(qGreen(a) - qGreen(b)) < 9 && std::abs(qBlue(a) - qBlue(b)) < 9;
    };
    EXPECT_TRUE(near(shown.pixel(Cell(0, 0)), qRgb(91, 100, 200))) << std::hex << shown.pixel(Cell(0, 0));
    EXPECT_EQ(QColor(shown.pixel(Cell(1, 0))), QColor(Qt::white));

    bar->PriorButton()->click();
    EXPECT_EQ(bar->PageLabel()->text(), QStringLiteral("1/2"));

    TGridPageBar* vip = FPicker->Tab(1)->PageBar();
    // With only two pictures, the VIP tab has a single page.
    EXPECT_EQ(vip->PageLabel()->text(), QStringLiteral("1/1"));
    EXPECT_FALSE(vip->NextButton()->isEnabled());
}

TEST_F(EmotionPickerTest, PreviewAndHintFollowTheMouseOverPictures)
{
    FPicker->ShowAt(QPoint(10, 10));
    TframeEmotion* tab = FPicker->Tab(0);
    TPagedGrid* grid = tab->Grid();
    const QRect area = grid->geometry();

    // Cell(1, 0) is index 1, which is 2.gif, the picture without a hint.
    MoveMouse(grid, Cell(1, 0));
    ASSERT_TRUE(tab->Preview()->isVisible());
    EXPECT_EQ(tab->Preview()->size(), QSize(72, 72));
    EXPECT_EQ(tab->Preview()->geometry().right(), area.right()); // first columns: on the right
    ASSERT_NE(tab->Preview()->movie(), nullptr);
    EXPECT_TRUE(tab->Preview()->movie()->fileName().endsWith(QStringLiteral("/2.gif")));
    EXPECT_FALSE(QToolTip::isVisible()); // picture 2 has no hint

    // Cell(13, 2) is index 2 × 15 + 13 = 43, the 44th picture, whose hint is 表情44.
    MoveMouse(grid, Cell(13, 2));
    EXPECT_EQ(tab->Preview()->geometry().left(), area.left()); // last columns: on the left
    EXPECT_EQ(QToolTip::text(), QString::fromUtf8("表情44"));

    MoveMouse(grid, Cell(7, 2)); // middle columns: the preview stays where it was
    EXPECT_EQ(tab->Preview()->geometry().left(), area.left());

    tab->PageBar()->NextButton()->click();
    MoveMouse(grid, Cell(1, 0)); // an empty cell
    EXPECT_FALSE(tab->Preview()->isVisible());
    MoveMouse(grid, Cell(0, 0));
    EXPECT_TRUE(tab->Preview()->isVisible());
    // Leaving the grid hides the preview even though the last move was over a picture.
    LeaveWidget(grid);
    EXPECT_FALSE(tab->Preview()->isVisible());

    MoveMouse(grid, Cell(0, 0));
    FPicker->close();
    EXPECT_FALSE(tab->Preview()->isVisible()); // closing hides every preview
}

TEST_F(EmotionPickerTest, ClickReportsTheEmotionAndCloses)
{
    FPicker->ShowAt(QPoint(10, 10));
    TframeEmotion* vip = FPicker->Tab(1);
    // Index 2 is past the VIP tab's two pictures, so the click reports nothing and the picker
    // stays open.
    ClickMouse(vip->Grid(), Cell(2, 0)); // empty
    EXPECT_TRUE(FChoices.empty());
    EXPECT_TRUE(FPicker->isVisible());

    ClickMouse(vip->Grid(), Cell(0, 0));
    ASSERT_EQ(FChoices.size(), 1u);
    EXPECT_EQ(FChoices[0].first, "101.gif");
    // The tab is reported by its nType with the padding removed, not by its caption.
    EXPECT_EQ(FChoices[0].second, "2");
    EXPECT_FALSE(FPicker->isVisible());

    FPicker->ShowAt(QPoint(10, 10));
    // The page bar's close button hides the picker without reporting a choice.
    FPicker->Tab(0)->PageBar()->CloseButton()->click();
    EXPECT_FALSE(FPicker->isVisible());
}

TEST(EmotionPicker, EmptyOrMissingCatalogueGivesNoTabs)
{
    TestApp();
    TTempProgramFolder folder;
    TEmotionManager manager;
    // No faceconfig.xml was written, yet the manager still counts as loaded, with no tabs.
    TfrmEmotion picker(manager, folder.Path(QStringLiteral("Emotions")));
    EXPECT_TRUE(manager.Loaded());
    EXPECT_EQ(picker.TabCount(), 0);
}

TEST(EmotionPicker, GridPictureIsStretchedWithItsBackgroundTransparent)
{
    TestApp();
    TTempProgramFolder folder;
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::white);
    for (int y = 12; y < 36; ++y)
        for (int x = 12; x < 36; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    const QByteArray gif = EncodeGif({image}, 10);
    folder.Write("face.gif", std::string(gif.constData(), static_cast<size_t>(gif.size())));

    // The 48 × 48 picture is scaled to 24 × 24, so the red square from 12 to 35 lands at about 6
    // to 17, covering (11, 11).
    const QImage picture = EmotionGridPicture(folder.Path("face.gif")).toImage();
    ASSERT_EQ(picture.size(), QSize(24, 24));
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(picture.pixel(20, 2)), 0);   // white background
    EXPECT_EQ(qAlpha(picture.pixel(23, 12)), 0);  // the column outside 23 × 23
    EXPECT_EQ(qAlpha(picture.pixel(11, 11)), 255);
    EXPECT_GT(qRed(picture.pixel(11, 11)), 240);
    EXPECT_EQ(qGreen(picture.pixel(11, 11)), 0);
    // A file that does not exist gives a null pixmap.
    EXPECT_TRUE(EmotionGridPicture(folder.Path("none.gif")).isNull());
}

TEST(SelectFace, ReportsTheFaceUnderTheMouseAndDiscardsItself)
{
    TestApp();
    QList<QPixmap> faces;
    for (int i = 0; i < 55; ++i) {
        QPixmap face(40, 40);
        // Face i gets red value i so that the faces differ.
        face.fill(QColor(i, 0, 0));
        faces.push_back(face);
    }
    std::vector<int> chosen;
    // The QPointer turns null once the picker deletes itself after a choice.
    QPointer<TfrmSelectFace> picker = new TfrmSelectFace(faces, [&](int face) { chosen.push_back(face); });
    EXPECT_EQ(picker->windowTitle(), QString::fromUtf8("选择头像"));
    picker->ShowAt(5, 5);
    EXPECT_EQ(picker->PageBar()->PageLabel()->text(), QStringLiteral("1/2"));
    picker->PageBar()->NextButton()->click();
    // Cells are 41 pixels apart; column 3, row 0 on page 2 is face 53, so the first page holds 50
    // faces.
    ClickMouse(picker->Grid(), QPoint(3 * 41 + 20, 0 * 41 + 20));
    ASSERT_EQ(chosen, std::vector<int>{53});
    // The picker's self-deletion is deferred and only happens once deferred deletes are processed
    // here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(picker.isNull());

    picker = new TfrmSelectFace(faces, [&](int face) { chosen.push_back(face); });
    picker->ShowAt(5, 5);
    picker->PageBar()->NextButton()->click();
    // Column 6 on page 2 would be face 56, past the 55 given, so -1 is reported and the picker is
    // still discarded.
    ClickMouse(picker->Grid(), QPoint(6 * 41 + 20, 20)); // past the last face
    EXPECT_EQ(chosen.back(), -1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(picker.isNull());
}

TEST(PagedGrid, ColoursAreWindowsValues)
{
    // Values are read as 0xBBGGRR: 13816530 is 0xD2D2D2, 16744448 is 0xFF8000 (red 0, green 128,
    // blue 255), and 255 is pure red.
    EXPECT_EQ(WindowsColor(13816530), QColor(210, 210, 210));
    EXPECT_EQ(WindowsColor(16744448), QColor(0, 128, 255));
    EXPECT_EQ(WindowsColor(255), QColor(255, 0, 0));
}

TEST(PagedGrid, PopupStaysOnTheScreen)
{
    const QRect screen(0, 0, 1000, 800);
    const QSize size(460, 250);
    // The 460 × 250 popup fits at (100, 100), so the point is kept.
    EXPECT_EQ(PlaceAtPoint({100, 100}, size, screen), QPoint(100, 100));
    // 600 + 460 = 1060 passes the right edge at 1000, so the popup flips leftwards to 600 − 460 =
    // 140 instead of being clamped to 540.
    EXPECT_EQ(PlaceAtPoint({600, 100}, size, screen), QPoint(140, 100));
    EXPECT_EQ(PlaceAtPoint({540, 550}, size, screen), QPoint(540, 550)); // touches both edges
    // Both sides overflow: x flips to 140, and since y 700 + 250 = 950 > 800, y flips to 700 − 250
    // = 450.
    EXPECT_EQ(PlaceAtPoint({600, 700}, size, screen), QPoint(140, 450));
}

} // namespace
