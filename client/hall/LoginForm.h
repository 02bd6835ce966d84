// The login window: accounts used on this computer, remembered passwords,
// registration and visitor login, and the start of the sign-in, which the
// hall carries out. It stays alive, hidden, after a successful sign-in: the
// hall and the rooms read the account and the password from it.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWebEngineView;
class ILoginHost;
class TLoginSettings;
class TgQuenry;
class TfrmDownload;
class TfrmWbRegist;

class TfrmLogin : public QDialog {
    Q_OBJECT

public:
    TfrmLogin(TgQuenry& quenry, ILoginHost& host, QWidget* parent = nullptr);
    ~TfrmLogin() override;

    void LoadAccounts();
    void LoadAccountSettings(const QString& account);
    void SetBusy(bool busy);
    void SetInputsEnabled(bool enabled);
    // 0: the server accepted the sign-in; 1: cancelled for an update. True when
    // the window took the sign-in (the account lock was obtained).
    bool LoginResult(int result);
    void LoginFailed(const QString& text);
    void SaveLoginSettings();
    void OpenRegistration(uint8_t kind);
    void RegistrationDone(const QString& account, const QString& password);
    // Shows the update window modally; true when it closed with the updater running.
    bool ShowUpdateWindow();

    // The account and password boxes, read by the hall and the rooms.
    QString AccountText() const;
    QString PasswordText() const;
    // MD5 of the password's bytes as 32 lower-case hexadecimal digits.
    std::string PasswordDigest() const;
    uint8_t LoginKind() const { return FLoginKind; }

    // Controls, named as the window's parts (tests and the hall reach them).
    QLabel* imgLoginbar;
    QWebEngineView* wbLoginBar = nullptr;
    QLabel* Label1;
    QComboBox* cbbServers;
    QLabel* lbLogin;
    QComboBox* cbbUserID;
    QLabel* lbPwd;
    QLineEdit* edtPassword;
    QLabel* lbFindPwd;
    QCheckBox* ckAutoLogin;
    QCheckBox* ckNotepwd;
    QPushButton* btnVisitorLogin;
    QPushButton* btnRegist;
    QPushButton* btnLogin;

public slots:
    void btnLoginClick();
    void btnRegistClick();
    void btnVisitorLoginClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool AccountKeyPress(QKeyEvent* key);
    bool PasswordKeyPress(QKeyEvent* key);
    void ClearRememberedPassword();
    void ShowLoginError(const QString& text);
    void wbLoginBarLoadFinished(bool ok);
    void StartBanner();

    TgQuenry& FQuenry;
    ILoginHost& FHost;
    TLoginSettings* FSettings;
    uint8_t FLoginKind = 0;
    TfrmDownload* FDownload = nullptr;
};
