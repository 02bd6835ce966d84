/*
 * A frameless about box. When shown, it fills its three labels, places them through CentredLefts,
 * centres itself on the primary screen and takes activation. A click on the box or on any label,
 * or losing activation, closes it, and it deletes itself on close.
 */
#include "client/room/AboutForm.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

TfrmAbout::TfrmAbout(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint),
      lbApp(new QLabel(this)),
      lbCompany(new QLabel(this)),
      lbCompanyEn(new QLabel(this))
{
    setObjectName(QStringLiteral("frmAbout"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(397, 74);
    setStyleSheet(QStringLiteral("#frmAbout { background: #FFFFFF; border: 1px solid #7A96DF; }"));
    lbApp->setObjectName(QStringLiteral("lbApp"));
    lbCompany->setObjectName(QStringLiteral("lbCompany"));
    lbCompanyEn->setObjectName(QStringLiteral("lbCompanyEn"));
    QFont bold = lbApp->font();
    bold.setBold(true);
    lbApp->setFont(bold);
    // The filter makes presses on the labels close the box as well.
    for (QLabel* label : {lbApp, lbCompany, lbCompanyEn}) label->installEventFilter(this);
}

TfrmAbout::TLefts TfrmAbout::CentredLefts(int clientWidth, int appWidth, int companyWidth, int companyEnWidth)
{
    TLefts lefts{};
    lefts.App = (clientWidth - (appWidth + companyWidth + 20)) / 2;
    lefts.Company = lefts.App + appWidth + 20;
    lefts.CompanyEn = (clientWidth - companyEnWidth) / 2;
    return lefts;
}

void TfrmAbout::showEvent(QShowEvent* event)
{
    lbApp->setText(QStringLiteral("Ostervale 聊天室"));
    lbCompany->setText(QStringLiteral("Solvane 团队 版权所有"));
    lbCompanyEn->setText(QStringLiteral("Copyright (C) the Solvane team. All rights reserved."));
    // Texts are set before adjustSize, so the widths passed to CentredLefts fit the text.
    for (QLabel* label : {lbApp, lbCompany, lbCompanyEn}) label->adjustSize();
    const TLefts lefts = CentredLefts(width(), lbApp->width(), lbCompany->width(), lbCompanyEn->width());
    lbApp->move(lefts.App, 14);
    lbCompany->move(lefts.Company, 14);
    lbCompanyEn->move(lefts.CompanyEn, 42);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Centres on the whole primary screen geometry, not only its available area.
        move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
    }
    QWidget::showEvent(event);
    activateWindow();
}

void TfrmAbout::mousePressEvent(QMouseEvent* event)
{
    close();
    event->accept();
}

bool TfrmAbout::event(QEvent* event)
{
    // The isVisible check limits this to a shown box, so losing activation while hidden does
    // nothing.
    if (event->type() == QEvent::WindowDeactivate && isVisible()) close();
    return QWidget::event(event);
}

bool TfrmAbout::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        close();
        // Returning true consumes the press, so the label does not handle it as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
