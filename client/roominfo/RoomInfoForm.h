// The room settings window "房间信息" of room owners: four tabs over copies of
// the room's record and texts. The eight set buttons report one change each at
// once; "确定" reports everything and closes. The window sends nothing itself:
// the room window turns each report into UpdateRoom.
#pragma once

#include <QDialog>

#include <functional>

#include "protocol/ChatData.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;

class TfrmRoomInfo : public QDialog {
    Q_OBJECT

public:
    explicit TfrmRoomInfo(QWidget* owner);

    // (room record, send settings, send texts, room texts)
    std::function<void(const TRoomRecord&, bool, bool, const TRoomTexts&)> FOnUpdate;

    // Fills the window from the copies and shows it (not modal).
    void ShowRoomInfo(const TRoomRecord& room, const TRoomTexts& texts, int vipLevel, int role);
    // Fills the window without showing it.
    void Fill(const TRoomRecord& room, const TRoomTexts& texts, int vipLevel, int role);

    const TRoomRecord& EditRoom() const { return FEditRoom; }
    const TRoomTexts& EditTexts() const { return FEditTexts; }
    const QString& WelcomeStyle() const { return FWelcomeStyle; }

    // "确定": every field from the window, one report, close.
    void btnOKClick();

    QTabWidget* pcRoomManage;
    QWidget* tbInfoManage;
    QWidget* tbActionManage;
    QWidget* tbWelcomeManage;
    QWidget* tbNotifyManage;
    QLineEdit* edtRoomMaster;
    QLineEdit* edtRoomOwner1;
    QLineEdit* edtRoomOwner2;
    QLineEdit* edtRoomOwner3;
    QLineEdit* edtRoomOwner4;
    QPushButton* btnSetRoomOwner;
    QPushButton* btnSetRoomOwner1;
    QPushButton* btnSetRoomOwner2;
    QPushButton* btnSetRoomOwner3;
    QPushButton* btnSetRoomOwner4;
    QLineEdit* editRoomName;
    QPushButton* btnSetRoomName;
    QLineEdit* edtPwd;
    QPushButton* btnSetRoomPwd;
    QComboBox* cbbSpeed;
    QPushButton* btnSetSpeed;
    QCheckBox* chkBet;
    QCheckBox* chkCloseRoom;
    QCheckBox* chkFreeAddPubMic;
    QCheckBox* chkFreeAddPriMic;
    QCheckBox* chkSendColorWord;
    QCheckBox* chkDisableEnterInfo;
    QCheckBox* chkDisablePubChat;
    QCheckBox* chkDisablePriChat;
    QCheckBox* chkDisableRoomNotice;
    QComboBox* CmbWelcomeStyle;
    QComboBox* CmbWelcomeShape;
    QComboBox* CmbWelcomeSize;
    QComboBox* CmbWelcomeColor;
    QPlainTextEdit* memoRoomNotify;
    QPlainTextEdit* MemoNotify1;
    QPlainTextEdit* MemoNotify2;
    QPlainTextEdit* MemoNotify3;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    QWidget* BuildActionTab();
    QWidget* BuildWelcomeTab();
    QWidget* BuildNotifyTab();
    void LoadWelcomeStyle(const QString& text);
    QString StyleFromBoxes() const;
    void SelectColor(uint32_t windowsColor);
    void ApplyPermissions(int vipLevel, int role);
    void Report(bool settings, bool texts);
    // A number button: the box against its field.
    void SetNumber(QLineEdit* box, uint32_t TRoomRecord::*field);
    void btnSetRoomNameClick();
    void btnSetRoomPwdClick();
    void btnSetSpeedClick();

    TRoomRecord FEditRoom{};
    TRoomTexts FEditTexts{};
    QString FWelcomeStyle;
};
