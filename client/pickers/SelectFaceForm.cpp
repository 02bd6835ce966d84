/*
 * A popup head-picture picker: a 10 × 5 paged grid of faces with a page bar. A click hands the
 * face number to the receiver and closes the popup, which deletes itself.
 */
#include "client/pickers/SelectFaceForm.h"

#include "client/pickers/PagedGrid.h"

#include <QVBoxLayout>

namespace {

const TGridStyle kFaceGrid{10, 5, 41, WindowsColor(255), WindowsColor(16744448)};

} // namespace

TfrmSelectFace::TfrmSelectFace(const QList<QPixmap>& faces, TReceiver receiver, QWidget* parent)
    : QWidget(parent, Qt::Popup), FGrid(new TPagedGrid(kFaceGrid, this)), FBar(new TGridPageBar(FGrid, this)),
      FReceiver(std::move(receiver))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8("选择头像"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(FGrid);
    layout->addWidget(FBar);
    FGrid->SetPictures(faces);
    // SetPictures emits no PageChanged, so the bar's label and buttons are brought up to date
    // here.
    FBar->Refresh();
    connect(FBar, &TGridPageBar::CloseClicked, this, &QWidget::close);
    connect(FGrid, &TPagedGrid::CellClicked, this, [this](int index) { GridCellClicked(index); });
    adjustSize();
}

void TfrmSelectFace::ShowAt(int left, int top)
{
    move(left, top);
    show();
    raise();
    activateWindow();
}

void TfrmSelectFace::GridCellClicked(int index)
{
    // A cell past the last face names no face.
    const int face = index < FGrid->PictureCount() ? index : -1;
    // The receiver is copied before close(), so the call does not depend on the form, which
    // close() marks for deletion.
    const TReceiver receiver = FReceiver;
    close();
    if (receiver)
        receiver(face);
}
