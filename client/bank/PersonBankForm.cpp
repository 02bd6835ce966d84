/*
 * Keeps four flags: FConnected, FConnecting, FBusy and FLost. UpdateConfirm derives the confirm
 * button from them. Connect aborts any connection and opens a new one. Once connected, OnConnected
 * queries the balances. Each request starts a single-shot answer timer, and its expiry closes the
 * connection and is handled as a loss. OnAnswer stops the timer and shows either the balances or
 * the refusal text. While FLost is set, typing or a change of operation reconnects without
 * disabling the edits.
 */
#include "client/bank/PersonBankForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "client/bank/BankConnection.h"

namespace {

const QString ConnectingText = QStringLiteral("正在连接服务器...");
const QString TimedOutText = QStringLiteral("与服务器连接超时！请检查网络状况！");
const QString ConnectedText = QStringLiteral("恭喜你，与服务器连接成功");
const QString DoneText = QStringLiteral("您请求的操作已经成功完成！");
const QString BadAmountText = QStringLiteral("您输入的金币数量不正确，请重新输入！");
const QString LostText = QStringLiteral("与服务器的连接已断开！再次操作时将重新连接。");

// Twenty seconds for each answer unless SetAnswerTimeout changes it.
constexpr int DefaultAnswerTimeout = 20000;

}  // namespace

TfrmPersonBank::TfrmPersonBank(QWidget* owner, uint32_t userId, QString host, uint16_t port,
                               QString transportFolder)
    : QDialog(owner), FUserId(userId), FHost(std::move(host)), FPort(port)
{
    setObjectName(QStringLiteral("frmPersonBank"));
    setWindowTitle(QStringLiteral("个人银行"));
    // A child of the window, so it is destroyed with the window.
    FConnection = new TBankConnection(std::move(transportFolder), this);
    FAnswerTimer = new QTimer(this);
    FAnswerTimer->setSingleShot(true);
    FAnswerTimer->setInterval(DefaultAnswerTimeout);
    BuildWindow();
    connect(FConnection, &TBankConnection::Connected, this, &TfrmPersonBank::OnConnected);
    connect(FConnection, &TBankConnection::Answered, this, &TfrmPersonBank::OnAnswer);
    connect(FConnection, &TBankConnection::Lost, this, &TfrmPersonBank::ConnectionLost);
    // On timeout the window closes the connection itself and then takes the same path as a loss.
    connect(FAnswerTimer, &QTimer::timeout, this, [this] {
        FConnection->Close();
        ConnectionLost();
    });
}

TfrmPersonBank::~TfrmPersonBank() = default;

TfrmPersonBank* TfrmPersonBank::OpenBank(QWidget* owner, uint32_t userId, const QString& host, uint16_t port,
                                         const QString& transportFolder)
{
    auto* bank = new TfrmPersonBank(owner, userId, host, port, transportFolder);
    bank->setAttribute(Qt::WA_DeleteOnClose);
    bank->show();
    // Refresh runs after show, and it makes the first connection.
    bank->Refresh();
    return bank;
}

void TfrmPersonBank::BuildWindow()
{
    auto* grid = new QGridLayout;
    auto row = [grid](int r, const QString& caption, QWidget* field) {
        grid->addWidget(new QLabel(caption), r, 0);
        grid->addWidget(field, r, 1);
    };
    lbCarried = new QLabel(QStringLiteral("0"));
    lbCarried->setObjectName(QStringLiteral("lbCarried"));
    lbBank = new QLabel(QStringLiteral("0"));
    lbBank->setObjectName(QStringLiteral("lbBank"));
    cbOperation = new QComboBox;
    cbOperation->setObjectName(QStringLiteral("cbOperation"));
    cbOperation->addItems({QStringLiteral("存入金币"), QStringLiteral("取出金币")});
    cbOperation->setCurrentIndex(0);
    edtAmount = new QLineEdit;
    edtAmount->setObjectName(QStringLiteral("edtAmount"));
    edtPassword = new QLineEdit;
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    row(0, QStringLiteral("携带金币："), lbCarried);
    row(1, QStringLiteral("银行金币："), lbBank);
    row(2, QStringLiteral("操作："), cbOperation);
    row(3, QStringLiteral("金币数量："), edtAmount);
    row(4, QStringLiteral("登录密码："), edtPassword);
    grid->setColumnStretch(1, 1);

    lbStatus = new QLabel(ConnectingText);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    // As plain text, markup in the bank's message is shown literally rather than interpreted.
    lbStatus->setTextFormat(Qt::PlainText);  // the bank's texts are shown as they come
    lbStatus->setWordWrap(true);
    lbStatus->setMinimumHeight(36);

    btnRefresh = new QPushButton(QStringLiteral("刷新资料"));
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    btnConfirm = new QPushButton(QStringLiteral("确认存入"));
    btnConfirm->setObjectName(QStringLiteral("btnConfirm"));
    btnConfirm->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnRefresh);
    buttons->addStretch();
    buttons->addWidget(btnConfirm);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(lbStatus);
    layout->addLayout(buttons);
    setFixedWidth(320);

    // The edits stay off until a connection succeeds; confirm starts disabled because FConnected
    // is false.
    SetEditsEnabled(false);
    UpdateConfirm();

    connect(btnRefresh, &QPushButton::clicked, this, &TfrmPersonBank::Refresh);
    connect(btnConfirm, &QPushButton::clicked, this, &TfrmPersonBank::btnConfirmClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::close);
    connect(cbOperation, &QComboBox::currentIndexChanged, this, &TfrmPersonBank::cbOperationChange);
    // textEdited fires only on the member's own edits, so the clear() in btnConfirmClick does not
    // reconnect.
    connect(edtAmount, &QLineEdit::textEdited, this, &TfrmPersonBank::MemberActed);
    connect(edtPassword, &QLineEdit::textEdited, this, &TfrmPersonBank::MemberActed);
}

void TfrmPersonBank::SetAnswerTimeout(int milliseconds)
{
    FAnswerTimer->setInterval(milliseconds);
}

void TfrmPersonBank::Refresh()
{
    Connect(true);
}

void TfrmPersonBank::Connect(bool disableEdits)
{
    if (disableEdits) SetEditsEnabled(false);
    // Stopping the timer keeps an old request's timeout from closing the new connection.
    FAnswerTimer->stop();
    FConnection->Close();
    FConnected = false;
    FConnecting = true;
    // Any pending answer belonged to the old connection, so the busy state is cleared.
    FBusy = false;
    FLost = false;
    lbStatus->setText(ConnectingText);
    UpdateConfirm();
    FConnection->Open(FHost, FPort);
}

void TfrmPersonBank::SetEditsEnabled(bool enabled)
{
    edtAmount->setEnabled(enabled);
    edtPassword->setEnabled(enabled);
}

void TfrmPersonBank::UpdateConfirm()
{
    btnConfirm->setEnabled(FConnected && !FBusy);
}

void TfrmPersonBank::MemberActed()
{
    // Only after a loss does an action reconnect; typing while connected changes nothing.
    if (FLost) Connect(false);
}

void TfrmPersonBank::OnConnected(bool ok)
{
    // A Connected that arrives when no connect is pending, for example after a timeout set the
    // lost state, is ignored.
    if (!FConnecting) return;
    FConnecting = false;
    if (!ok) {
        FConnected = false;
        // A reconnect that the member's typing started is tried again at the
        // next keystroke; after "刷新资料" the edits wait for the next refresh.
        FLost = edtAmount->isEnabled();
        lbStatus->setText(TimedOutText);
        UpdateConfirm();
        return;
    }
    FConnected = true;
    lbStatus->setText(ConnectedText);
    // The query sends whatever password is typed at this moment; its answer fills both balances.
    // The edits are enabled after the query is sent.
    SendRequest(TBankOperation::Query, 0);
    SetEditsEnabled(true);
}

void TfrmPersonBank::OnAnswer(const TBankAnswer& answer)
{
    FAnswerTimer->stop();
    FBusy = false;
    if (answer.Kind == TBankAnswer::TKind::Refused) {
        lbStatus->setText(answer.Text);
    } else {
        lbCarried->setText(QString::number(answer.CarriedCoins));
        lbBank->setText(QString::number(answer.BankCoins));
        lbStatus->setText(DoneText);
        // Emitted for every Balances answer, including the first query after each connect.
        emit BalancesChanged(answer.CarriedCoins, answer.BankCoins);
    }
    UpdateConfirm();
}

void TfrmPersonBank::ConnectionLost()
{
    FAnswerTimer->stop();
    FConnected = false;
    FConnecting = false;
    FBusy = false;
    // Setting FLost makes the member's next action reconnect.
    FLost = true;
    lbStatus->setText(LostText);
    UpdateConfirm();
}

void TfrmPersonBank::cbOperationChange()
{
    // Index 1 is "取出金币"; every other index reads as deposit.
    btnConfirm->setText(cbOperation->currentIndex() == 1 ? QStringLiteral("确定取出") : QStringLiteral("确定存入"));
    MemberActed();
}

bool TfrmPersonBank::SendRequest(TBankOperation operation, int32_t amount)
{
    // The password is read at send time. A send that fails is treated as a lost connection.
    if (!FConnection->Send(BuildBankFrame(FUserId, edtPassword->text(), operation, amount))) {
        ConnectionLost();
        return false;
    }
    // FBusy lasts until an answer, a loss or a new Connect, and it keeps confirm disabled.
    FBusy = true;
    FAnswerTimer->start();
    UpdateConfirm();
    return true;
}

void TfrmPersonBank::btnConfirmClick()
{
    // Checked again here in addition to the disabled button.
    if (!FConnected || FBusy) return;
    bool ok = false;
    // Empty text, non-numbers, "0", negatives and values out of int range are all rejected; the
    // field is cleared and nothing is sent.
    const int amount = edtAmount->text().toInt(&ok, 10);
    if (!ok || amount <= 0) {
        lbStatus->setText(BadAmountText);
        edtAmount->clear();
        return;
    }
    SendRequest(cbOperation->currentIndex() == 1 ? TBankOperation::Withdraw : TBankOperation::Deposit, amount);
}
