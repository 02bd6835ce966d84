// `TfrmClearSeal` ("清除印章"): asks whether to pay for removing a member's
// seal. Shown modally; "确定" closes it with 1, "取消" with 2.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class TfrmClearSeal : public QDialog {
    Q_OBJECT

public:
    explicit TfrmClearSeal(QWidget* owner);

    QLabel* lbText;
    QPushButton* btnOk;
    QPushButton* btnCancel;
};
