// The head picture picker: the faces of the resource picture list in a paged grid of 10 × 5.
// Made for one use: it deletes itself when it closes.
#pragma once

#include <QList>
#include <QPixmap>
#include <QWidget>

#include <functional>

class TGridPageBar;
class TPagedGrid;

class TfrmSelectFace : public QWidget {
    Q_OBJECT
public:
    // Receives the chosen face number, or -1 when the click chose no face.
    using TReceiver = std::function<void(int face)>;

    TfrmSelectFace(const QList<QPixmap>& faces, TReceiver receiver, QWidget* parent = nullptr);

    void ShowAt(int left, int top);
    TPagedGrid* Grid() const { return FGrid; }
    TGridPageBar* PageBar() const { return FBar; }

private:
    void GridCellClicked(int index);

    TPagedGrid* FGrid;
    TGridPageBar* FBar;
    TReceiver FReceiver;
};
