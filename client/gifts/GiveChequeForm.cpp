/*
 * Builds the cheque dialog and checks its input before reporting a cheque. Prepare stores the
 * receiver and the cheque gift id and resets the fields. ConfirmAction runs CheckCheque over the
 * typed amount and id, and only when both pass does it call OnSend and close.
 */
#include "client/gifts/GiveChequeForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "client/gifts/GiftFormParts.h"
#include "client/gifts/GiftRules.h"
#include "shared/GbkText.h"

TfrmGiveCheque::TfrmGiveCheque(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGiveCheque"));
    setWindowTitle(QStringLiteral("支票"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("接收支票用户："), this), 0, 0);
    FReceiver = new QLabel(this);
    FReceiver->setObjectName(QStringLiteral("lbReceiver"));
    grid->addWidget(FReceiver, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("请输入支票金额：（50-5000万）"), this), 1, 0);
    // The amount is in units of ten thousand, so the default of 50 is the smallest allowed cheque.
    FAmount = new QLineEdit(QStringLiteral("50"), this);
    FAmount->setObjectName(QStringLiteral("edtAmount"));
    // Digits and spaces may be typed. A space between digits makes the amount unreadable, and
    // CheckCheque then reports a bad amount.
    FAmount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]*")), FAmount));
    grid->addWidget(FAmount, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("万"), this), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("请输入用户ID确认："), this), 2, 0);
    FUserId = new QLineEdit(this);
    FUserId->setObjectName(QStringLiteral("edtUserId"));
    grid->addWidget(FUserId, 2, 1);
    layout->addLayout(grid);
    FHint = NewGiftHintLabel("lbHint", this);
    layout->addWidget(FHint);
    QPushButton* confirm = AddGiftButtons(layout, QStringLiteral("确认"), "btnConfirm", this);
    connect(confirm, &QPushButton::clicked, this, &TfrmGiveCheque::ConfirmAction);
}

void TfrmGiveCheque::Prepare(uint32_t receiverId, int32_t chequeGiftId, std::string_view receiverName)
{
    FReceiverId = receiverId;
    FChequeGiftId = chequeGiftId;
    FReceiverName = std::string(receiverName);
    // Example: receiver 1234 with the name "abc" shows as "(1234)abc".
    FReceiver->setText(QStringLiteral("(%1)%2").arg(receiverId).arg(FromGbk(receiverName)));
    FAmount->setText(QStringLiteral("50"));
    FUserId->clear();
    FHint->clear();
}

void TfrmGiveCheque::ConfirmAction()
{
    int amount = 0;
    switch (CheckCheque(FAmount->text(), FUserId->text(), FReceiverId, &amount)) {
    case TChequeCheck::BadAmount:
        FHint->setText(QStringLiteral("提示：支票金额只能是50到5000万"));
        FAmount->setFocus();
        // Each failure writes its hint, moves focus to the field at fault and keeps the dialog
        // open.
        return;
    case TChequeCheck::BadId:
        FHint->setText(QStringLiteral("提示：请重新输入确认ID"));
        FUserId->setFocus();
        return;
    case TChequeCheck::Ok:
        break;
    }
    // The window closes even when no OnSend handler is set.
    if (OnSend) OnSend(FReceiverId, FChequeGiftId, FReceiverName, amount);
    close();
}
