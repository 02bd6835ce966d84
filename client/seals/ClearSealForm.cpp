/*
 * Builds a fixed 280 by 120 dialog with a centred warning line above two buttons, and closes it
 * with code 1 for "确定" or code 2 for "取消", the codes the caller reads from its modal run.
 */
#include "client/seals/ClearSealForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmClearSeal::TfrmClearSeal(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmClearSeal"));
    setWindowTitle(QStringLiteral("清除印章"));
    lbText = new QLabel(QStringLiteral("清除印章，您将付出10000金币！"));
    lbText->setAlignment(Qt::AlignCenter);
    btnOk = new QPushButton(QStringLiteral("确定"));
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(QStringLiteral("取消"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Cancel is the default button, so pressing Enter declines the charge rather than paying it.
    btnCancel->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addSpacing(8);
    layout->addWidget(lbText);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setFixedSize(280, 120);
    // done() takes the code itself, so the button codes are independent of QDialog's Accepted and
    // Rejected values.
    connect(btnOk, &QPushButton::clicked, this, [this] { done(1); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(2); });
}
