/*
 * Keeps a list of equally sized ARGB32 images. Add stores one image, and AddStrip cuts a strip
 * into cells and makes each cell's key colour transparent. Pixmap and Image read a cell by index
 * and give an empty result for an index out of range.
 */
#include "client/gui/ImageList.h"

TImageList::TImageList(int width, int height, QColor background)
    : FWidth(width), FHeight(height), FBackground(background)
{
}

QPixmap TImageList::Pixmap(int index) const
{
    if (index < 0 || index >= Count()) return {};
    return QPixmap::fromImage(FCells[static_cast<std::size_t>(index)]);
}

const QImage& TImageList::Image(int index) const
{
    // The static empty image keeps the returned reference valid for out-of-range indices.
    static const QImage none;
    if (index < 0 || index >= Count()) return none;
    return FCells[static_cast<std::size_t>(index)];
}

void TImageList::Add(const QImage& cell)
{
    FCells.push_back(cell.convertToFormat(QImage::Format_ARGB32));
}

int TImageList::AddStrip(const QImage& strip)
{
    // A strip is cut along an axis only when it is longer than one cell and divides evenly. With
    // 16x16 cells, a 64x16 strip gives 4 columns and 1 row, while a 40x16 strip adds nothing and
    // returns 0.
    const bool byColumns = strip.width() > FWidth && strip.width() % FWidth == 0;
    const bool byRows = strip.height() > FHeight && strip.height() % FHeight == 0;
    if (!byColumns && !byRows) return 0;
    const int columns = byColumns ? strip.width() / FWidth : 1;
    const int rows = byRows ? strip.height() / FHeight : 1;
    const QImage source = strip.convertToFormat(QImage::Format_ARGB32);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            QImage cell = source.copy(c * FWidth, r * FHeight, FWidth, FHeight);
            // The bottom-left pixel of each cell sets its key colour. Every pixel with the same
            // RGB, whatever its alpha, becomes fully transparent.
            const QRgb key = cell.pixel(0, FHeight - 1);
            for (int y = 0; y < FHeight; ++y) {
                auto* line = reinterpret_cast<QRgb*>(cell.scanLine(y));
                for (int x = 0; x < FWidth; ++x)
                    if ((line[x] & 0x00FFFFFF) == (key & 0x00FFFFFF)) line[x] = 0;
            }
            FCells.push_back(std::move(cell));
        }
    }
    return rows * columns;
}
