// One tab of the emotion picker: a paged grid of 15 × 6 emotions with an animated preview and
// the emotion's hint under the mouse.
#pragma once

#include "client/catalogues/EmotionManager.h"

#include <QFrame>
#include <QList>
#include <QPixmap>
#include <QString>

#include <vector>

class QLabel;
class QMovie;
class TGridPageBar;
class TPagedGrid;

// The first frame of an emotion picture as the grid shows it: stretched to 23 × 23 in a 24 × 24
// picture whose top-left colour is transparent. Null when the file cannot be read.
QPixmap EmotionGridPicture(const QString& path);

class TframeEmotion : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPreviewSize = 72;

    explicit TframeEmotion(QString folder, QWidget* parent = nullptr);

    // Adds an emotion with its grid picture; emotions are kept in order.
    void AddEmotion(const TEmotion& emotion, const QPixmap& picture);
    // Draws the grid from the emotions added so far.
    void DrawGrid();
    int EmotionCount() const { return static_cast<int>(FEmotions.size()); }
    const TEmotion& EmotionAt(int index) const { return FEmotions[static_cast<size_t>(index)]; }

    TPagedGrid* Grid() const { return FGrid; }
    TGridPageBar* PageBar() const { return FBar; }
    QLabel* Preview() const { return FPreview; }
    void HidePreview();

signals:
    void EmotionChosen(const std::string& fileName, const std::string& tabNumber);
    void CloseClicked();

private:
    void GridCellHovered(int index, const QPoint& pos);
    void GridCellClicked(int index);

    QString FFolder;
    std::vector<TEmotion> FEmotions;
    QList<QPixmap> FPictures;
    TPagedGrid* FGrid;
    TGridPageBar* FBar;
    QLabel* FPreview;
    QMovie* FMovie = nullptr;
    int FPreviewIndex = -1;
};
