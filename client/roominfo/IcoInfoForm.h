// The icon legend "图标说明": one picture of the resource library that explains
// the user list's icons.
#pragma once

#include <QDialog>
#include <QPixmap>

class QLabel;

class TfrmIcoInfo : public QDialog {
    Q_OBJECT

public:
    // picture: the resource "icoinfos"; a null picture leaves the legend empty.
    TfrmIcoInfo(const QPixmap& picture, QWidget* owner);

    QLabel* imgicoinfos;
};
