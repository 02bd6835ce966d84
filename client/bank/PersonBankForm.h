// `TfrmPersonBank` ("个人银行"): moves coins between what the member carries
// and the bank, over the window's own connection to the login server.
//
// A paid request keeps the confirm button disabled until the bank answers,
// so a second press cannot move coins twice. A connection that ends shows so
// and disables the confirm button; the member's next action (typing, another
// operation, "刷新资料") connects again.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>

#include "client/bank/BankFrames.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TBankConnection;

class TfrmPersonBank : public QDialog {
    Q_OBJECT

public:
    // transportFolder: where libTamrisk is looked for first (empty: the program folder).
    TfrmPersonBank(QWidget* owner, uint32_t userId, QString host, uint16_t port, QString transportFolder = {});
    ~TfrmPersonBank() override;

    // The hall's "银行": a new window owned by the hall, shown and refreshed;
    // it frees itself when closed.
    static TfrmPersonBank* OpenBank(QWidget* owner, uint32_t userId, const QString& host, uint16_t port,
                                    const QString& transportFolder = {});

    // "刷新资料": the edits wait while the connection is made again.
    void Refresh();
    // How long a request may wait for its answer before the connection counts as lost.
    void SetAnswerTimeout(int milliseconds);
    bool Busy() const { return FBusy; }
    bool Lost() const { return FLost; }

    QLabel* lbCarried;
    QLabel* lbBank;
    QComboBox* cbOperation;
    QLineEdit* edtAmount;
    QLineEdit* edtPassword;
    QLabel* lbStatus;
    QPushButton* btnRefresh;
    QPushButton* btnConfirm;
    QPushButton* btnCancel;

signals:
    // The bank reported the balances (after any request).
    void BalancesChanged(int32_t carriedCoins, int32_t bankCoins);

private:
    void BuildWindow();
    void Connect(bool disableEdits);
    void SetEditsEnabled(bool enabled);
    void UpdateConfirm();
    bool SendRequest(TBankOperation operation, int32_t amount);
    void MemberActed();
    void ConnectionLost();

    void OnConnected(bool ok);
    void OnAnswer(const TBankAnswer& answer);
    void cbOperationChange();
    void btnConfirmClick();

    uint32_t FUserId;
    QString FHost;
    uint16_t FPort;
    TBankConnection* FConnection;
    QTimer* FAnswerTimer;
    bool FConnected = false;
    bool FConnecting = false;
    bool FBusy = false;   // a request waits for its answer
    bool FLost = false;   // the connection ended; the next action reconnects
};
