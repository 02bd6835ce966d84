// The about box of the room window's system menu: the product's name and the
// two rights notices, centred; a click anywhere or losing activation closes it.
#pragma once

#include <QWidget>

class QLabel;

class TfrmAbout : public QWidget {
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget* owner);

    QLabel* lbApp;
    QLabel* lbCompany;
    QLabel* lbCompanyEn;

    // Left edges of the three labels for a client width and the labels' text
    // widths, as the box centres them.
    struct TLefts {
        int App;
        int Company;
        int CompanyEn;
    };
    static TLefts CentredLefts(int clientWidth, int appWidth, int companyWidth, int companyEnWidth);

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
