/*
 * Builds the fixed-size network line dialog, with two radio buttons preselected from the stored
 * network type. OK writes the choice back and accepts the dialog; Cancel rejects it and writes
 * nothing.
 */
#include "client/hall/NetChooseForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "shared/APIUtils.h"

TfrmNetChoose::TfrmNetChoose(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setWindowTitle(QStringLiteral("网络选择"));
    setFixedSize(267, 232);
    auto* judged = new QLabel(QStringLiteral("系统判断您当前的网络类型为：  电信"), this);
    judged->setGeometry(16, 16, 240, 22);
    auto* hint = new QLabel(QStringLiteral("您还可以手动选择网络类型"), this);
    hint->setGeometry(16, 48, 240, 22);
    crbTelecom = new QRadioButton(QStringLiteral("电信"), this);
    crbTelecom->setGeometry(40, 82, 80, 22);
    crbNetcom = new QRadioButton(QStringLiteral("网通"), this);
    crbNetcom->setGeometry(140, 82, 80, 22);
    crbDefaultChoose = new QCheckBox(QStringLiteral("下次登录为默认选择的网络"), this);
    crbDefaultChoose->setGeometry(16, 120, 240, 22);
    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setGeometry(40, 176, 80, 30);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setGeometry(146, 176, 80, 30);
    (ReadNetType() != 0 ? crbNetcom : crbTelecom)->setChecked(true);
    connect(btnOK, &QPushButton::clicked, this, &TfrmNetChoose::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Centres the dialog over its owner; with no owner it stays where Qt places it.
    if (owner) move(owner->geometry().center() - rect().center());
}

void TfrmNetChoose::btnOKClick()
{
    // Telecom is stored as 0 and the other line as 1, which matches the constructor, where any
    // nonzero stored value selects the other button.
    WriteNetType(crbTelecom->isChecked() ? 0 : 1);
    accept();
}
