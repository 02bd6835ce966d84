/*
 * Builds a fixed-size dialog whose single centred label shows the given legend picture. No signals
 * are connected, so it only displays.
 */
#include "client/roominfo/IcoInfoForm.h"

#include <QLabel>
#include <QVBoxLayout>

TfrmIcoInfo::TfrmIcoInfo(const QPixmap& picture, QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmIcoInfo"));
    setWindowTitle(QStringLiteral("图标说明"));
    resize(535, 465);
    auto* layout = new QVBoxLayout(this);
    imgicoinfos = new QLabel(this);
    imgicoinfos->setObjectName(QStringLiteral("imgicoinfos"));
    imgicoinfos->setFixedSize(509, 420);
    imgicoinfos->setAlignment(Qt::AlignCenter);
    if (!picture.isNull()) imgicoinfos->setPixmap(picture);
    layout->addWidget(imgicoinfos, 0, Qt::AlignCenter);
}
