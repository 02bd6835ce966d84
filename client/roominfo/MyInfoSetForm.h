// Personal settings "个人设置": the member's nickname, head picture and
// password. Made for one use; the room window shows it modally and turns its
// report into ModifyProfile.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

#include "client/gui/Dialogs.h"

class IPictureList;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfrmMyInfoSet : public QDialog {
    Q_OBJECT

public:
    TfrmMyInfoSet(const IPictureList* faces, QWidget* owner);

    // (current digest, new nickname (GBK, escaped), face number, new digest or empty)
    std::function<void(const std::string&, const std::string&, uint16_t, const std::string&)> FOnApply;
    // Message boxes (text, caption, icon).
    std::function<void(const QString&, const QString&, TBoxIcon)> OnBox;

    // Fills the window; the room window then shows it modally.
    void ShowProfile(uint32_t userId, int face, const std::string& passwordDigest, const std::string& nickName);
    // A face chosen in the head picture picker.
    void FaceChosen(int face);
    void btnOKClick();

    QLineEdit* edtUserID;
    QLineEdit* edtNickName;
    QLabel* Image1;
    QCheckBox* ChkModifyPwd;
    QLineEdit* edtOldPwd;
    QLineEdit* edtNewPwd;
    QLineEdit* edtAffirmPwd;
    QPushButton* btnOK;
    QPushButton* btnCancel;

    uint16_t Face() const { return FFace; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EnablePasswords(bool enabled);
    void EmptyPasswords();
    void Refuse(const QString& text, const QString& caption);

    const IPictureList* FFaces;
    std::string FPasswordDigest;
    uint16_t FFace = 0;
};
