// `TfrmExchangeMoney` ("积分兑换"): the member turns points into coins. The
// window checks the number typed against the points the member had when it
// opened; the room sends the exchange.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>

#include "client/gui/Dialogs.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The verdict on a typed number of points.
struct TExchangeCheck {
    bool Send = false;       // exchange this amount
    uint32_t Amount = 0;
    QString Text;            // otherwise the message box to show
    QString Caption;
    TBoxIcon Icon = TBoxIcon::None;
};

// text: as typed (not a number reads as 0); points: the member's points.
TExchangeCheck CheckExchange(const QString& text, int32_t points);

class TfrmExchangeMoney : public QDialog {
    Q_OBJECT

public:
    TfrmExchangeMoney(QWidget* parent, int32_t points, TDialogs& dialogs);

    // The number to exchange, once "确定" accepted it (the window then closes with 1).
    std::function<void(uint32_t amount)> OnExchange;

    QLabel* lbPoints;
    QLineEdit* edtPoints;
    QPushButton* btnOk;
    QPushButton* btnCancel;

private:
    void btnOkClick();

    int32_t FPoints;
    TDialogs& FDialogs;
};
