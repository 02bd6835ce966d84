/*
 * Builds the widgets the gift dialogs share: an editable count box over a fixed list of counts, a
 * red word-wrapped hint label, and a right-aligned row with an action button and a cancel button.
 * Each widget gets the given object name and parent, and the caller connects the action button
 * itself.
 */
#include "client/gifts/GiftFormParts.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

const QStringList& GiftCountItems(bool large)
{
    static const QStringList items{QStringLiteral("1"),    QStringLiteral("11"),   QStringLiteral("38"),
                                   QStringLiteral("99"),   QStringLiteral("438"),  QStringLiteral("520"),
                                   QStringLiteral("999"),  QStringLiteral("1314"), QStringLiteral("3344"),
                                   QStringLiteral("5151"), QStringLiteral("6666"), QStringLiteral("8888"),
                                   QStringLiteral("9999")};
    // Both lists are built once; the large one is the same list with one more entry at the end.
    static const QStringList largeItems = items + QStringList{QStringLiteral("99999")};
    return large ? largeItems : items;
}

QComboBox* NewGiftCountBox(bool large, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("cbCount"));
    box->setEditable(true);
    box->addItems(GiftCountItems(large));
    // Typing takes digits and blanks only; what is pasted is checked when the count is read.
    box->lineEdit()->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]*")), box));
    return box;
}

QLabel* NewGiftHintLabel(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setStyleSheet(QStringLiteral("color: red;"));
    label->setWordWrap(true);
    return label;
}

QPushButton* AddGiftButtons(QBoxLayout* layout, const QString& caption, const char* name, QDialog* dialog)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    auto* action = new QPushButton(caption, dialog);
    action->setObjectName(QLatin1String(name));
    auto* cancel = new QPushButton(QStringLiteral("取消"), dialog);
    row->addWidget(action);
    row->addWidget(cancel);
    layout->addLayout(row);
    // Cancel closes the dialog, and the returned action button is left unconnected.
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::close);
    return action;
}
