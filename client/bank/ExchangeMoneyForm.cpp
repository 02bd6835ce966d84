/*
 * CheckExchange turns the typed text and the points held into a verdict: either an amount to send
 * or the message box to show. The dialog runs it on "确定", then either shows that box or passes the
 * amount to OnExchange and closes with 1.
 */
#include "client/bank/ExchangeMoneyForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace {

const QString ErrorCaption = QStringLiteral("兑换错误");

}  // namespace

TExchangeCheck CheckExchange(const QString& text, int32_t points)
{
    bool ok = false;
    // The text is trimmed and read in base 10; empty text or anything that is not a number becomes
    // 0, which ends at the 1000-points note.
    qlonglong amount = text.trimmed().toLongLong(&ok, 10);
    if (!ok) amount = 0;
    // The checks run in order: negative, then more than the points held, then at least 1000. With
    // 1500 points, "2000" is refused as too many, "500" gets the note, and "1000" or "1200" is
    // sent.
    if (amount < 0) return {false, 0, QStringLiteral("兑换的礼品价值不能小于0！"), ErrorCaption, TBoxIcon::Error};
    if (amount > points)
        return {false, 0, QStringLiteral("兑换的积分不能超过现有礼品积分！"), ErrorCaption, TBoxIcon::Error};
    // At this point 1000 ≤ amount ≤ points ≤ INT32_MAX, so the cast to uint32_t keeps the value.
    if (amount > 999) return {true, static_cast<uint32_t>(amount), {}, {}, TBoxIcon::None};
    return {false, 0, QStringLiteral("积分大于1000才能兑换！"), QStringLiteral("注意"), TBoxIcon::Information};
}

TfrmExchangeMoney::TfrmExchangeMoney(QWidget* parent, int32_t points, TDialogs& dialogs)
    : QDialog(parent), FPoints(points), FDialogs(dialogs)
{
    setObjectName(QStringLiteral("frmExchangeMoney"));
    setWindowTitle(QStringLiteral("积分兑换"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("积分：")), 0, 0);
    // The points are shown once; FPoints stays as given, so later changes are not seen by this
    // window.
    lbPoints = new QLabel(QString::number(points));
    lbPoints->setObjectName(QStringLiteral("lbPoints"));
    grid->addWidget(lbPoints, 0, 1);
    edtPoints = new QLineEdit;
    edtPoints->setObjectName(QStringLiteral("edtPoints"));
    grid->addWidget(edtPoints, 1, 0, 1, 2);
    auto* note = new QLabel(QStringLiteral("注意：积分大于1000才能兑换。"));
    note->setStyleSheet(QStringLiteral("color: red"));
    grid->addWidget(note, 2, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("兑换率为80%")), 3, 0, 1, 2);

    btnOk = new QPushButton(QStringLiteral("确定"));
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setFixedWidth(260);

    connect(btnOk, &QPushButton::clicked, this, &TfrmExchangeMoney::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmExchangeMoney::btnOkClick()
{
    const TExchangeCheck check = CheckExchange(edtPoints->text(), FPoints);
    if (!check.Send) {
        FDialogs.MessageBox(this, check.Text, check.Caption, check.Icon);
        return;
    }
    // Without an OnExchange handler the amount is dropped, but the window still closes.
    if (OnExchange) OnExchange(check.Amount);
    // 1 is the value of QDialog::Accepted.
    done(1);
}
