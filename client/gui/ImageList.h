// A list of equally sized pictures, the way the program's icon strips are
// kept: cut from one bitmap, each cell transparent where it has the colour of
// its bottom-left pixel.
#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>

#include <vector>

#include "client/gui/PictureList.h"

class TImageList final : public IPictureList {
public:
    TImageList(int width, int height, QColor background = {});

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    int Count() const override { return static_cast<int>(FCells.size()); }
    QColor Background() const { return FBackground; }

    // A null picture for an index outside the list.
    QPixmap Pixmap(int index) const override;
    const QImage& Image(int index) const;
    void Add(const QImage& cell);
    void Clear() { FCells.clear(); }

    // Cuts a strip into cells of the list's size, row by row, left to right,
    // and appends them; returns how many were appended. A side counts as
    // cells only when it is longer than one cell and a whole multiple of it;
    // when neither side does, nothing is appended.
    int AddStrip(const QImage& strip);

private:
    int FWidth;
    int FHeight;
    QColor FBackground;
    std::vector<QImage> FCells;
};
