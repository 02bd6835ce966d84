// A numbered list of pictures the room components draw from: the icon strip
// of ranks, faces and mics, the seal pictures, the badge. The program's picture
// lists implement it; tests hand in fixture pixmaps.
#pragma once

#include <QPixmap>

#include <vector>

class IPictureList {
public:
    virtual int Count() const = 0;
    // A null pixmap for an index outside the list.
    virtual QPixmap Pixmap(int index) const = 0;

protected:
    ~IPictureList() = default;
};

class TPixmapList final : public IPictureList {
public:
    TPixmapList() = default;
    explicit TPixmapList(std::vector<QPixmap> pixmaps) : FPixmaps(std::move(pixmaps)) {}

    int Count() const override { return static_cast<int>(FPixmaps.size()); }
    QPixmap Pixmap(int index) const override
    {
        return index >= 0 && index < Count() ? FPixmaps[static_cast<std::size_t>(index)] : QPixmap();
    }
    void Add(const QPixmap& pixmap) { FPixmaps.push_back(pixmap); }

private:
    std::vector<QPixmap> FPixmaps;
};
