// The two windows that send one gift with a message to a fixed receiver: "赠言" (room gifts
// that carry a message) and "世界道具" (world props). Each is made once per room, prepared
// for a receiver every time it opens, and reports what to send to the room.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "client/gifts/GiftInfo.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TGiftInfoManager;

// The longest attached message, in bytes.
inline constexpr int GiftMessageMaxBytes = 40;

class TfrmGiftMessage : public QDialog {
    Q_OBJECT

public:
    // receiver id, gift id, message (GBK, trimmed), count
    std::function<void(uint32_t, int32_t, const std::string&, int32_t)> OnSend;

    // Shows the receiver (GBK name), empties the message, resets the count and selects the
    // first gift.
    void Prepare(uint32_t receiverId, std::string_view receiverName);
    // "发送": reports the selected gift and closes; nothing without a gift.
    void SendAction();

    uint32_t ReceiverId() const { return FReceiverId; }
    QListWidget* lvGift() const { return FGifts; }
    QLabel* lbReceiver() const { return FReceiver; }
    QLineEdit* edtMessage() const { return FMessage; }
    QComboBox* cbCount() const { return FCount; }
    QLabel* lbHint() const { return FHint; }
    QPushButton* btnSend() const { return FSend; }
    // The gifts offered, in list order.
    const std::vector<PGiftInfo>& Offered() const { return FOffered; }

protected:
    // world: the world-prop window over the world gifts, else the message gifts of the room.
    TfrmGiftMessage(const TGiftInfoManager& catalogue, bool world, QWidget* parent);

private:
    bool FWorld;
    uint32_t FReceiverId = 0;
    std::vector<PGiftInfo> FOffered;
    QListWidget* FGifts;
    QLabel* FReceiver;
    QLineEdit* FMessage;
    QComboBox* FCount;
    QLabel* FHint;
    QPushButton* FSend;
};

class TfrmGiftAttachMessage : public TfrmGiftMessage {
    Q_OBJECT
public:
    explicit TfrmGiftAttachMessage(const TGiftInfoManager& roomGifts, QWidget* parent = nullptr)
        : TfrmGiftMessage(roomGifts, false, parent)
    {
    }
};

class TfrmWorldGiftProp : public TfrmGiftMessage {
    Q_OBJECT
public:
    explicit TfrmWorldGiftProp(const TGiftInfoManager& worldGifts, QWidget* parent = nullptr)
        : TfrmGiftMessage(worldGifts, true, parent)
    {
    }
};
