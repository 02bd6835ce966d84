/*
 * Builds three small hall windows by hand, with fixed geometry or a simple layout. TfrmLoginHint
 * covers the hall while a room is created. Once Watch hands it a room, it closes that room if the
 * time-out fires first, and any hide stops the timer and reports through the hidden callback.
 * TfrmHideLogon and TfrmExitMsg are modal questions whose result codes come from done().
 */
#include "client/hall/HallDialogs.h"

#include <exception>

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "client/context/Quenry.h"

TfrmLoginHint::TfrmLoginHint(TgQuenry& quenry, QWidget* hall)
    : QDialog(hall, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmLoginHint"));
    setFixedSize(266, 87);
    imgBack = new QLabel(this);
    imgBack->setGeometry(0, 0, 266, 87);
    QImage back;
    // Without the resource, the hint simply has no background picture.
    if (quenry.ResDll.LoadJpeg(back, QStringLiteral("loginhint"), QStringLiteral("JPG")))
        imgBack->setPixmap(QPixmap::fromImage(back));
    lbText = new QLabel(QStringLiteral("正在创建房间..."), this);
    lbText->setObjectName(QStringLiteral("lbHintText"));
    lbText->setGeometry(70, 30, 190, 28);
    tmrTimeOver.setInterval(15000);
    // The timer repeats, but the handler stops it on the first firing, so each Watch gives exactly
    // one time-out.
    tmrTimeOver.setSingleShot(false);
    connect(&tmrTimeOver, &QTimer::timeout, this, &TfrmLoginHint::tmrTimeOverTimer);
    // First placement only; showEvent centres the hint again each time it appears.
    if (hall) move(hall->geometry().center() - rect().center());
}

void TfrmLoginHint::SetText(const QString& text)
{
    lbText->setText(text);
    // Repainted at once, so the new text shows even before the event loop runs again.
    lbText->repaint();
}

void TfrmLoginHint::Watch(QWidget* room)
{
    FWatched = room;
    tmrTimeOver.start();
}

void TfrmLoginHint::tmrTimeOverTimer()
{
    tmrTimeOver.stop();
    // FWatched is a QPointer and becomes null once the room window is destroyed; a room that has
    // already gone means nothing happens and the hint stays.
    if (FWatched) {
        if (FOnTimeOver) FOnTimeOver();
        // Checked again because the time-out callback can run a modal box, and the room may close
        // during it.
        if (FWatched) FWatched->close();
        // Hiding clears the watch and runs the hidden callback through hideEvent.
        hide();
    }
}

void TfrmLoginHint::showEvent(QShowEvent* event)
{
    // Centred on the hall as it is now (it is maximised after the hint was made).
    if (QWidget* hall = parentWidget()) move(hall->geometry().center() - rect().center());
    QDialog::showEvent(event);
}

void TfrmLoginHint::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // Any hide, not just a time-out, stops the timer and forgets the room.
    tmrTimeOver.stop();
    FWatched = nullptr;
    if (FOnHidden) FOnHidden();
}

TfrmHideLogon::TfrmHideLogon(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setWindowTitle(QStringLiteral("提示"));
    setFixedSize(386, 112);
    lbText = new QLabel(QStringLiteral("您有隐身登录到房间的权限，你是否隐身登录到房间？"), this);
    lbText->setGeometry(16, 14, 354, 24);
    ckNoPrompt = new QCheckBox(QStringLiteral("下次不提示，直接隐身进入房间"), this);
    ckNoPrompt->setGeometry(16, 44, 354, 22);
    btnYes = new QPushButton(QStringLiteral("是"), this);
    btnYes->setGeometry(196, 76, 80, 28);
    btnNo = new QPushButton(QStringLiteral("否"), this);
    btnNo->setGeometry(290, 76, 80, 28);
    // Closing through the title bar gives 0, which is neither yes nor no.
    connect(btnYes, &QPushButton::clicked, this, [this] { done(1); });
    connect(btnNo, &QPushButton::clicked, this, [this] { done(7); });
}

TfrmExitMsg::TfrmExitMsg(TgQuenry& quenry, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                         Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("frmExitMsg"));
    setWindowTitle(QStringLiteral("系统提示"));
    setStyleSheet(quenry.skinData1);
    btnExit = new QPushButton(QStringLiteral("退出系统"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    btnChangeAccount = new QPushButton(QStringLiteral("切换帐号"), this);
    btnChangeAccount->setObjectName(QStringLiteral("btnChangeAccount"));
    for (QPushButton* b : {btnExit, btnChangeAccount}) {
        b->setMinimumSize(150, 90);
        // Neither button is auto-default, so Enter does not pick an answer by itself.
        b->setAutoDefault(false);
    }
    // A missing resource, or one that throws while loading, gives a null picture, so the button
    // simply shows no icon.
    auto picture = [&quenry](const QString& name) {
        QImage image;
        try {
            if (auto data = quenry.ResDll.ResourceStream(name, QStringLiteral("PNG"))) image.loadFromData(*data, "PNG");
        } catch (const std::exception&) {
        }
        return QPixmap::fromImage(image);
    };
    btnExit->setIcon(picture(QStringLiteral("ExitProgram")));
    btnChangeAccount->setIcon(picture(QStringLiteral("ChangeAccount")));
    btnExit->setIconSize(QSize(40, 40));
    btnChangeAccount->setIconSize(QSize(40, 40));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(20);
    layout->addWidget(btnExit);
    layout->addWidget(btnChangeAccount);
    connect(btnExit, &QPushButton::clicked, this, [this] { done(1); });
    // Closing through the title bar returns 0, which callers treat as cancel.
    connect(btnChangeAccount, &QPushButton::clicked, this, [this] { done(6); });
    adjustSize();
    // Centred on the primary screen's free area rather than on the owner window.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
