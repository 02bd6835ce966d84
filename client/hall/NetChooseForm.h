// The network line choice: preselects the line box of the next start.
#pragma once

#include <QDialog>

class QCheckBox;
class QPushButton;
class QRadioButton;

class TfrmNetChoose : public QDialog {
    Q_OBJECT

public:
    explicit TfrmNetChoose(QWidget* owner);

    QRadioButton* crbTelecom;
    QRadioButton* crbNetcom;
    QCheckBox* crbDefaultChoose;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void btnOKClick();
};
