/*
 * Shows a member's details in a tool window of read-only boxes. The constructor lays out label and
 * box pairs two to a row plus a 40 by 40 face picture, and ShowDetails fills them without showing
 * the window. The name, type, level and face come only from the optional details record and are
 * cleared when it is null; the face also needs the picture list given to the constructor.
 */
#include "client/roominfo/UserInfoForm.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "client/gui/PictureList.h"
#include "shared/APIUtils.h"
#include "shared/GbkText.h"

TfrmUserInfo::TfrmUserInfo(const IPictureList* faces, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::Tool), FFaces(faces)
{
    setObjectName(QStringLiteral("frmUserInfo"));
    setWindowTitle(QStringLiteral("查看好友信息"));
    resize(379, 188);
    auto* grid = new QGridLayout(this);
    // Puts the caption at the given column and its read-only box in the next, so each row holds
    // two pairs across columns 0 to 3.
    const auto box = [&](const QString& caption, const char* name, int row, int column) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setReadOnly(true);
        grid->addWidget(new QLabel(caption, this), row, column);
        grid->addWidget(edit, row, column + 1);
        return edit;
    };
    edtUserID = box(QStringLiteral("用户号码"), "edtUserID", 0, 0);
    edtNickName = box(QStringLiteral("用户昵称"), "edtNickName", 0, 2);
    edtPoints = box(QStringLiteral("积分"), "edtPoints", 1, 0);
    edtCoins = box(QStringLiteral("金币"), "edtCoins", 1, 2);
    edtIP = box(QStringLiteral("登录IP"), "edtIP", 2, 0);
    edtUserType = box(QStringLiteral("用户类型"), "edtUserType", 2, 2);
    edtUserLevel = box(QStringLiteral("用户等级"), "edtUserLevel", 3, 0);
    grid->addWidget(new QLabel(QStringLiteral("头像"), this), 3, 2);
    imgHead = new QLabel(this);
    imgHead->setObjectName(QStringLiteral("imgHead"));
    imgHead->setFixedSize(40, 40);
    grid->addWidget(imgHead, 3, 3);
    btnOK = new QPushButton(QStringLiteral("关闭"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    grid->addWidget(btnOK, 4, 3);
    // 关闭 accepts the dialog, which hides it.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmUserInfo::ShowDetails(uint32_t userId, int32_t points, int32_t coins, uint32_t ip4,
                               const TDetailsRecord* record)
{
    edtUserID->setText(QString::number(userId));
    edtPoints->setText(QString::number(points));
    edtCoins->setText(QString::number(coins));
    edtIP->setText(QString::fromStdString(IpToText(ip4)));
    // Shows at most the first 31 bytes of the stored name.
    edtNickName->setText(record ? FromGbk(record->Name.substr(0, 31)) : QString());
    // Only the low byte of the role picks its name.
    edtUserType->setText(record ? FromGbk(RoleName(record->Role & 0xFF)) : QString());
    edtUserLevel->setText(record ? FromGbk(VipLevelName(record->VipLevel)) : QString());
    // Without a record or a picture list, the face is cleared to an empty pixmap.
    imgHead->setPixmap(record && FFaces ? FFaces->Pixmap(record->Face) : QPixmap());
}
