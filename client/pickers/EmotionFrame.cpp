/*
 * One tab of the emotion picker: a paged grid of small pictures with a page bar, plus a preview
 * label that plays the hovered emotion's file as a movie. AddEmotion appends emotions and their
 * pictures in pairs, and DrawGrid hands the pictures to the grid in one call. The grid's hover and
 * click indices therefore point into that same emotion list.
 */
#include "client/pickers/EmotionFrame.h"

#include "client/pickers/PagedGrid.h"
#include "shared/GbkText.h"
#include "client/gui/DesktopUtils.h"
#include "shared/ProgramFolder.h"

#include <QCursor>
#include <QImageReader>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

const TGridStyle kEmotionGrid{15, 6, 30, WindowsColor(13816530), WindowsColor(16744448)};

} // namespace

QPixmap EmotionGridPicture(const QString& path)
{
    // Only the first frame is read. An unreadable file gives a null pixmap, which the form uses to
    // leave that emotion out.
    QImageReader reader(path);
    QImage first;
    if (!reader.read(&first) || first.isNull())
        return {};
    QImage picture(24, 24, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The picture is drawn scaled into a 23 by 23 square at the top left of a transparent 24
        // by 24 canvas.
        painter.drawImage(QRect(0, 0, 23, 23), first);
    }
    // The top-left colour is the picture's background.
    const QRgb background = picture.pixel(0, 0);
    // Keying happens only when the corner pixel is not already transparent. Then every pixel
    // exactly equal to it becomes fully transparent, and near matches are kept.
    if (qAlpha(background) != 0) {
        for (int y = 0; y < picture.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x) {
                if (line[x] == background)
                    line[x] = qRgba(0, 0, 0, 0);
            }
        }
    }
    return QPixmap::fromImage(picture);
}

TframeEmotion::TframeEmotion(QString folder, QWidget* parent)
    : QWidget(parent), FFolder(WithTrailingSlash(std::move(folder))), FGrid(new TPagedGrid(kEmotionGrid, this)),
      FBar(new TGridPageBar(FGrid, this)), FPreview(new QLabel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(FGrid);
    layout->addWidget(FBar);

    FPreview->setFixedSize(kPreviewSize, kPreviewSize);
    FPreview->setAlignment(Qt::AlignCenter);
    FPreview->setFrameShape(QFrame::Box);
    FPreview->setStyleSheet(QStringLiteral("background: white; border: 1px solid #D2D2D2;"));
    FPreview->hide();

    connect(FGrid, &TPagedGrid::CellHovered, this, &TframeEmotion::GridCellHovered);
    connect(FGrid, &TPagedGrid::CellClicked, this, [this](int index) { GridCellClicked(index); });
    connect(FBar, &TGridPageBar::CloseClicked, this, &TframeEmotion::CloseClicked);
}

void TframeEmotion::AddEmotion(const TEmotion& emotion, const QPixmap& picture)
{
    FEmotions.push_back(emotion);
    FPictures.push_back(picture);
}

void TframeEmotion::DrawGrid()
{
    FGrid->SetPictures(FPictures);
    FBar->Refresh();
}

void TframeEmotion::HidePreview()
{
    FPreview->hide();
    if (FMovie)
        FMovie->stop();
    FPreviewIndex = -1;
    QToolTip::hideText();
}

void TframeEmotion::GridCellHovered(int index, const QPoint& pos)
{
    // An index outside the list, such as one for an empty cell, hides the preview instead of
    // showing something.
    if (index < 0 || index >= EmotionCount()) {
        HidePreview();
        return;
    }
    // Hovering the same cell again keeps the running movie rather than restarting it.
    if (index == FPreviewIndex)
        return;
    FPreviewIndex = index;

    // Away from the mouse: on the right for the first four columns, on the left for the last four.
    const int column = FGrid->ColumnAt(pos);
    const QRect grid = FGrid->geometry();
    // The preview goes to the right edge for the first four columns and to the left edge for the
    // last four. Columns in between leave it where it was.
    if (column < 4)
        FPreview->move(grid.right() + 1 - kPreviewSize, grid.top());
    else if (column >= FGrid->Style().Columns - 4)
        FPreview->move(grid.left(), grid.top());

    const TEmotion& emotion = EmotionAt(index);
    // The previous movie is deleted before the new one is created, and each movie is parented to
    // the preview label.
    delete FMovie;
    FMovie = new QMovie(FFolder + FromGbk(emotion.FileName), QByteArray(), FPreview);
    const QSize natural = FMovie->isValid() ? QImageReader(FMovie->fileName()).size() : QSize();
    // Pictures larger than the label's interior (its size minus 2 for the border) are scaled down
    // with their aspect kept; smaller ones play at natural size. For example, with an interior of
    // 98, a 200 by 100 picture would play at 98 by 49.
    if (natural.width() > kPreviewSize - 2 || natural.height() > kPreviewSize - 2)
        FMovie->setScaledSize(natural.scaled(kPreviewSize - 2, kPreviewSize - 2, Qt::KeepAspectRatio));
    FPreview->setMovie(FMovie);
    FMovie->start();
    FPreview->show();
    FPreview->raise();

    // The description tip is placed below the cursor by the cursor height margin. An empty
    // description removes any tip left from the previous cell.
    if (emotion.Description.empty())
        QToolTip::hideText();
    else
        QToolTip::showText(QCursor::pos() + QPoint(0, CursorHeightMargin()), FromGbk(emotion.Description), FGrid);
}

void TframeEmotion::GridCellClicked(int index)
{
    // Clicks outside the list are ignored. The signal carries the emotion's GBK file name and tab
    // number as stored.
    if (index < 0 || index >= EmotionCount())
        return;
    const TEmotion& emotion = EmotionAt(index);
    emit EmotionChosen(emotion.FileName, emotion.TabNumber);
}
