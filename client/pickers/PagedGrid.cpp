/*
 * Shows a long list of small pictures one page at a time, with a bar that turns the pages.
 * SetPictures paints every page once into a strip of pages placed side by side. paintEvent then
 * copies only the current page's slice of that strip and draws the grid lines and the hover frame
 * over it. Mouse events become cell indexes through IndexAt. TGridPageBar moves the grid with
 * SetPage and refreshes on PageChanged. SetPictures emits no PageChanged, so callers call Refresh
 * after it.
 */
#include "client/pickers/PagedGrid.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

TPagedGrid::TPagedGrid(const TGridStyle& style, QWidget* parent) : QWidget(parent), FStyle(style)
{
    // The extra pixel in each direction makes room for the closing grid line at Columns ×
    // CellSize. Mouse tracking lets moves with no button held still update the hover frame.
    setFixedSize(FStyle.Columns * FStyle.CellSize + 1, FStyle.Rows * FStyle.CellSize + 1);
    setMouseTracking(true);
}

int TPagedGrid::PageCount() const
{
    // Ceiling division: 91 pictures at 90 per page give (91 + 89) / 90 = 2 pages, and 0 pictures
    // give 0 pages.
    return static_cast<int>((FCount + PerPage() - 1) / PerPage());
}

void TPagedGrid::SetPictures(const QList<QPixmap>& pictures)
{
    FCount = pictures.size();
    FPage = 0;
    FHoverCell = -1;
    const int cell = FStyle.CellSize;
    const int pageWidth = FStyle.Columns * cell;
    // At least one page wide, so an empty list still gives a white strip with a real size.
    FStrip = QPixmap(std::max(1, PageCount()) * pageWidth, FStyle.Rows * cell);
    FStrip.fill(Qt::white);
    QPainter painter(&FStrip);
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        const int index = static_cast<int>(i);
        const int page = index / PerPage();
        const int onPage = index % PerPage();
        const int left = page * pageWidth + (onPage % FStyle.Columns) * cell;
        const int top = (onPage / FStyle.Columns) * cell;
        const QPixmap& picture = pictures[i];
        // Centres the picture in its cell. With 41-pixel cells, picture 93 of a 10 × 5 grid is on
        // page 1, cell 43, so left = 410 + 3 × 41 = 533 and top = 4 × 41 = 164. A 24-pixel picture
        // is then moved by (41 − 24 + 1) / 2 = 9 pixels.
        painter.drawPixmap(left + (cell - picture.width() + 1) / 2, top + (cell - picture.height() + 1) / 2, picture);
    }
    update();
}

void TPagedGrid::SetPage(int page)
{
    // Out-of-range pages and the current page are ignored. This lets the bar's buttons pass Page()
    // ± 1 without checks, and PageChanged only fires on a real change.
    if (page < 0 || page >= PageCount() || page == FPage)
        return;
    FPage = page;
    // The hover frame is cleared because the cell under the mouse now shows a different picture;
    // the next move sets it again.
    FHoverCell = -1;
    update();
    emit PageChanged(FPage);
}

int TPagedGrid::IndexAt(const QPoint& pos) const
{
    const int cell = FStyle.CellSize;
    // The closing line at Columns × CellSize belongs to no cell.
    if (pos.x() < 0 || pos.y() < 0 || pos.x() >= FStyle.Columns * cell || pos.y() >= FStyle.Rows * cell)
        return -1;
    // With 41-pixel cells, 10 columns and 5 rows, the point (100, 50) on page 1 gives 2 + 10 × 1 +
    // 50 × 1 = 62.
    return pos.x() / cell + FStyle.Columns * (pos.y() / cell) + PerPage() * FPage;
}

int TPagedGrid::ColumnAt(const QPoint& pos) const
{
    return IndexAt(pos) < 0 ? -1 : pos.x() / FStyle.CellSize;
}

void TPagedGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int cell = FStyle.CellSize;
    const int width = FStyle.Columns * cell;
    const int height = FStyle.Rows * cell;
    painter.fillRect(rect(), Qt::white);
    // Copies only the current page's slice of the strip; the source left edge is FPage × page
    // width.
    painter.drawPixmap(0, 0, FStrip, FPage * width, 0, width, height);
    painter.setPen(FStyle.Lines);
    for (int c = 0; c <= FStyle.Columns; ++c)
        painter.drawLine(c * cell, 0, c * cell, height);
    for (int r = 0; r <= FStyle.Rows; ++r)
        painter.drawLine(0, r * cell, width, r * cell);
    if (FHoverCell >= 0) {
        painter.setPen(FStyle.Hover);
        painter.drawRect((FHoverCell % FStyle.Columns) * cell, (FHoverCell / FStyle.Columns) * cell, cell, cell);
    }
}

void TPagedGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const int index = IndexAt(pos);
    // The hover cell is counted on the current page, while CellHovered carries the index across
    // all pages.
    const int cell = index < 0 ? -1 : index - PerPage() * FPage;
    if (cell != FHoverCell) {
        FHoverCell = cell;
        update();
    }
    // CellHovered is emitted on every move, even inside the same cell, so receivers get the
    // current position.
    emit CellHovered(index, pos);
}

void TPagedGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    // The index may be −1 or past the last picture; receivers must check it against PictureCount.
    emit CellClicked(IndexAt(pos), pos);
}

void TPagedGrid::leaveEvent(QEvent*)
{
    if (FHoverCell >= 0) {
        FHoverCell = -1;
        update();
    }
    emit CellHovered(-1, QPoint(-1, -1));
}

TGridPageBar::TGridPageBar(TPagedGrid* grid, QWidget* parent)
    : QWidget(parent), FGrid(grid), FLabel(new QLabel(this)),
      FPrior(new QPushButton(QString::fromUtf8("上页"), this)),
      FNext(new QPushButton(QString::fromUtf8("下页"), this)),
      FClose(new QPushButton(QString::fromUtf8("关闭"), this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(FLabel);
    layout->addStretch();
    layout->addWidget(FPrior);
    layout->addWidget(FNext);
    layout->addWidget(FClose);
    for (QPushButton* button : {FPrior, FNext, FClose})
        button->setFocusPolicy(Qt::NoFocus);
    connect(FPrior, &QPushButton::clicked, this, [this] { FGrid->SetPage(FGrid->Page() - 1); });
    connect(FNext, &QPushButton::clicked, this, [this] { FGrid->SetPage(FGrid->Page() + 1); });
    connect(FClose, &QPushButton::clicked, this, &TGridPageBar::CloseClicked);
    connect(FGrid, &TPagedGrid::PageChanged, this, &TGridPageBar::Refresh);
    Refresh();
}

void TGridPageBar::Refresh()
{
    const int pages = FGrid->PageCount();
    // Shows the page 1-based, for example "2/3", or "0/0" when there are no pictures.
    FLabel->setText(QStringLiteral("%1/%2").arg(pages == 0 ? 0 : FGrid->Page() + 1).arg(pages));
    FPrior->setEnabled(FGrid->Page() > 0);
    FNext->setEnabled(FGrid->Page() + 1 < pages);
}

QPoint PlaceAtPoint(const QPoint& point, const QSize& size, const QRect& screen)
{
    QPoint place = point;
    // Flips the window to the other side of the point. At x = 1800, a 300-wide window on a screen
    // whose right edge is 1920 opens at x = 1500.
    if (place.x() + size.width() > screen.x() + screen.width())
        place.rx() -= size.width();
    if (place.y() + size.height() > screen.y() + screen.height())
        place.ry() -= size.height();
    return place;
}
