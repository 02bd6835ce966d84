// A grid of small pictures shown a page at a time, and the bar that turns its pages.
// Used by the emotion tabs and the head picture picker.
#pragma once

#include "client/gui/WindowsColor.h"

#include <QColor>
#include <QList>
#include <QPixmap>
#include <QWidget>

#include <cstdint>

class QLabel;
class QPushButton;

struct TGridStyle {
    int Columns;
    int Rows;
    int CellSize;
    QColor Lines;
    QColor Hover; // frame of the cell under the mouse
};

class TPagedGrid : public QWidget {
    Q_OBJECT
public:
    explicit TPagedGrid(const TGridStyle& style, QWidget* parent = nullptr);

    // Draws every page once, side by side, each picture centred in its cell.
    void SetPictures(const QList<QPixmap>& pictures);
    int PictureCount() const { return static_cast<int>(FCount); }
    int PerPage() const { return FStyle.Columns * FStyle.Rows; }
    int PageCount() const;
    // 0-based.
    int Page() const { return FPage; }
    void SetPage(int page);
    const TGridStyle& Style() const { return FStyle; }

    // The index (column + columns × row + cells per page × page) of the cell at a point of the
    // widget, -1 outside the cells; it may be past the last picture.
    int IndexAt(const QPoint& pos) const;
    // The column (0-based) of the cell at the point, -1 outside.
    int ColumnAt(const QPoint& pos) const;

signals:
    // The cell under the mouse changed; index -1 when the mouse left the cells.
    void CellHovered(int index, const QPoint& pos);
    void CellClicked(int index, const QPoint& pos);
    void PageChanged(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    TGridStyle FStyle;
    QPixmap FStrip;
    qsizetype FCount = 0;
    int FPage = 0;
    int FHoverCell = -1; // cell of the current page under the mouse
};

// "%d/%d" with "上页", "下页" and "关闭" under a grid.
class TGridPageBar : public QWidget {
    Q_OBJECT
public:
    explicit TGridPageBar(TPagedGrid* grid, QWidget* parent = nullptr);

    QLabel* PageLabel() const { return FLabel; }
    QPushButton* PriorButton() const { return FPrior; }
    QPushButton* NextButton() const { return FNext; }
    QPushButton* CloseButton() const { return FClose; }
    // Shows the grid's page and enables the buttons that have a page to go to.
    void Refresh();

signals:
    void CloseClicked();

private:
    TPagedGrid* FGrid;
    QLabel* FLabel;
    QPushButton* FPrior;
    QPushButton* FNext;
    QPushButton* FClose;
};

// Where a window of the size opens at the point: moved left by its width when it would pass
// the right edge of the screen and up by its height when it would pass the bottom.
QPoint PlaceAtPoint(const QPoint& point, const QSize& size, const QRect& screen);
