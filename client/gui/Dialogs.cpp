/*
 * Implements the modal dialogs by building a local QMessageBox or QInputDialog for each call. Each
 * box gets Chinese button texts, runs with exec, and has its result mapped to the Box constants or
 * to a bool.
 */
#include "client/gui/Dialogs.h"

#include <QAbstractButton>
#include <QDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

int TDialogs::MessageBox(QWidget* parent, const QString& text, const QString& caption, TBoxIcon icon,
                         TBoxButtons buttons, bool defaultNo)
{
    QMessageBox box(parent);
    box.setWindowTitle(caption);
    box.setText(text);
    switch (icon) {
    case TBoxIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case TBoxIcon::Information: box.setIcon(QMessageBox::Information); break;
    case TBoxIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case TBoxIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case TBoxIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    // A Yes/No box returns BoxYes or BoxNo; closing it any other way counts as No.
    if (buttons == TBoxButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(defaultNo ? QMessageBox::No : QMessageBox::Yes);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("是"));
        box.button(QMessageBox::No)->setText(QStringLiteral("否"));
        return box.exec() == QMessageBox::Yes ? BoxYes : BoxNo;
    }
    // Any other button setting shows a single OK button and returns BoxOk however the box is
    // closed.
    box.setStandardButtons(QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.exec();
    return BoxOk;
}

bool TDialogs::InputQuery(QWidget* parent, const QString& caption, const QString& prompt, QString& value,
                          bool secret)
{
    QInputDialog box(parent);
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setTextValue(value);
    // Password echo mode hides the typed characters.
    if (secret) box.setTextEchoMode(QLineEdit::Password);
    box.setOkButtonText(QStringLiteral("确定"));
    box.setCancelButtonText(QStringLiteral("取消"));
    // value is written only on accept, so a cancel leaves the caller's text unchanged.
    if (box.exec() != QDialog::Accepted) return false;
    value = box.textValue();
    return true;
}

int TDialogs::ExecModal(QDialog* dialog)
{
    // Returns the dialog's exec result as it is; the dialog is not deleted here.
    return dialog->exec();
}
