/*
 * Lets the member pick the one-click gift and its count in a frameless tool window. The
 * constructor lays out a count box and Choices pairs of picture and radio button. The first show
 * fills the pictures from the catalogue's simple gifts, and a click on a picture checks its radio
 * through the event filter. ConfirmAction writes the chosen count and gift id back to the
 * catalogue as defaults, and the window hides when it loses activation.
 */
#include "client/gifts/SimpleGiftForm.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include "client/gifts/GiftInfoManager.h"
#include "client/gifts/GiftFormParts.h"
#include "client/gifts/GiftRules.h"

TfrmSimpleGift::TfrmSimpleGift(TGiftInfoManager& roomGifts, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), FCatalogue(roomGifts)
{
    setObjectName(QStringLiteral("frmSimpleGift"));
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("批量："), this));
    FCount = NewGiftCountBox(false, this);
    top->addWidget(FCount);
    top->addStretch(1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setText(QStringLiteral("\u2715"));
    close->setAutoRaise(true);
    top->addWidget(close);
    layout->addLayout(top);
    auto* grid = new QGridLayout;
    for (int i = 0; i < Choices; ++i) {
        auto* picture = new QLabel(this);
        // Each picture cell is four pixels larger than a gift picture, leaving a small margin
        // around it.
        picture->setFixedSize(TGiftInfoManager::PictureSize + 4, TGiftInfoManager::PictureSize + 4);
        picture->setAlignment(Qt::AlignCenter);
        // The filter lets a click on a picture select the radio button below it.
        picture->installEventFilter(this);
        auto* choice = new QRadioButton(this);
        // The first choice starts checked, so one radio is selected from the start.
        choice->setChecked(i == 0);
        grid->addWidget(picture, 0, i, Qt::AlignHCenter);
        grid->addWidget(choice, 1, i, Qt::AlignHCenter);
        FPictures.push_back(picture);
        FChoices.push_back(choice);
    }
    layout->addLayout(grid);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    layout->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, &TfrmSimpleGift::ConfirmAction);
    connect(close, &QToolButton::clicked, this, &QWidget::close);
}

void TfrmSimpleGift::Collect()
{
    FCollected = true;
    FOffered.clear();
    // Walks the catalogue in order and keeps the first Choices gifts marked Simple.
    // FOffered.size() is both the count so far and the next picture slot. When there are fewer
    // simple gifts, the remaining pictures stay empty and their radios map to no gift.
    for (size_t i = 0; i < FCatalogue.Gifts().size() && FOffered.size() < Choices; ++i) {
        const TGiftInfo& gift = FCatalogue.Gifts()[i];
        if (!gift.Simple) continue;
        FPictures[FOffered.size()]->setPixmap(QPixmap(GiftPicturePath(gift.GiftId)));
        FPictures[FOffered.size()]->setToolTip(GiftPriceHint(gift));
        FOffered.push_back(gift.GiftId);
    }
}

void TfrmSimpleGift::showEvent(QShowEvent* event)
{
    // Collect runs only on the first show; FCollected is never reset here, so later catalogue
    // changes are not shown.
    if (!FCollected) Collect();
    QWidget::showEvent(event);
    // The window is activated so that losing activation later triggers the hide in event.
    activateWindow();
}

bool TfrmSimpleGift::event(QEvent* event)
{
    // Losing activation hides the window, for example when the member clicks elsewhere.
    if (event->type() == QEvent::WindowDeactivate && isVisible()) hide();
    return QWidget::event(event);
}

bool TfrmSimpleGift::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress)
        for (int i = 0; i < Choices; ++i)
            if (watched == FPictures[static_cast<size_t>(i)]) FChoices[static_cast<size_t>(i)]->setChecked(true);
    return QWidget::eventFilter(watched, event);
}

void TfrmSimpleGift::ConfirmAction()
{
    // A count that does not read as a Send count leaves the default count unchanged.
    const TGiftCount count = ReadGiftCount(FCount->currentText());
    if (count.Kind == TGiftCount::TKind::Send) FCatalogue.SetDefaultCount(count.Count);
    for (int i = 0; i < Choices; ++i)
        if (FChoices[static_cast<size_t>(i)]->isChecked() && i < static_cast<int>(FOffered.size()))
            FCatalogue.SetDefaultGiftId(FOffered[static_cast<size_t>(i)]);
    hide();
}
