// "支票": a cheque of 50 to 5000 units of ten thousand coins to a member, confirmed by typing
// the member's id again.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class QLabel;
class QLineEdit;
class QPushButton;

class TfrmGiveCheque : public QDialog {
    Q_OBJECT

public:
    explicit TfrmGiveCheque(QWidget* parent = nullptr);

    // receiver id, cheque gift id (the cheque's kind), receiver name (GBK), amount
    std::function<void(uint32_t, int32_t, const std::string&, int32_t)> OnSend;

    void Prepare(uint32_t receiverId, int32_t chequeGiftId, std::string_view receiverName);
    // "确认": checks the amount and the id, reports the cheque and closes.
    void ConfirmAction();

    QLabel* lbReceiver() const { return FReceiver; }
    QLineEdit* edtAmount() const { return FAmount; }
    QLineEdit* edtUserId() const { return FUserId; }
    QLabel* lbHint() const { return FHint; }

private:
    uint32_t FReceiverId = 0;
    int32_t FChequeGiftId = 0;
    std::string FReceiverName;
    QLabel* FReceiver;
    QLineEdit* FAmount;
    QLineEdit* FUserId;
    QLabel* FHint;
};
