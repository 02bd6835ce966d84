// The pieces every gift window is built from: the count box, the red hint line and the row of
// the action button and "取消".
#pragma once

#include <QString>
#include <QStringList>

class QBoxLayout;
class QComboBox;
class QDialog;
class QLabel;
class QPushButton;
class QWidget;

// The count choices: "1" to "9999", and with `large` also "99999" (the most the server takes).
const QStringList& GiftCountItems(bool large);
// An editable count box of those choices that takes typed digits and blanks only.
QComboBox* NewGiftCountBox(bool large, QWidget* parent);
// A red line for refusals and progress.
QLabel* NewGiftHintLabel(const char* name, QWidget* parent);
// The action button (named `name`) and "取消", which closes the dialog, at the right.
QPushButton* AddGiftButtons(QBoxLayout* layout, const QString& caption, const char* name, QDialog* dialog);
