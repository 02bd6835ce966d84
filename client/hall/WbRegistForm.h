// The registration window: the service's registration page in a browser.
// Closing it reads the account and password the page shows ("Label1" or
// "Account", "Label2" or "LogonPassword") and hands them to the login window.
// In visitor mode it stays invisible and closes itself once the page loaded.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>

class QWebEngineView;
class TgQuenry;

class TfrmWbRegist : public QDialog {
    Q_OBJECT

public:
    using TOnDone = std::function<void(const QString& account, const QString& password)>;

    TfrmWbRegist(TgQuenry& quenry, QWidget* owner);

    void SetKind(uint8_t kind) { FKind = kind; }
    void SetPromotionId(int32_t id) { FPromotionId = id; }
    void SetOnDone(TOnDone onDone) { FOnDone = std::move(onDone); }
    // Visitor mode: loads the page without showing the window.
    void StartHidden();

    // The page's address for this kind and promotion number.
    QString RegistrationAddress() const;

    QWebEngineView* wbRgst;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void Navigate();
    // Reads the page, calls FOnDone and frees the window.
    void Finish();

    uint8_t FKind = 0;
    int32_t FPromotionId = 0;
    QString FAccount;
    QString FPassword;
    TOnDone FOnDone;
    bool FHidden = false;
    bool FFinishing = false;
};
