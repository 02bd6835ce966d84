// The room's gift shop: six tabs of gift pictures from the room-gift catalogue, the receiver
// and count boxes, the member's balances and two links. A click on a gift reports what to
// send (or which window to open); the room turns the reports into engine calls.
#pragma once

#include <QWidget>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/gifts/GiftInfo.h"

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QTabWidget;
class TGiftInfoManager;

class TGiftPanel : public QWidget {
    Q_OBJECT

public:
    explicit TGiftPanel(QWidget* parent = nullptr);

    // Puts every gift of groups 1 to 6 into its tab, in file order, and selects the first tab.
    void FillGifts(const TGiftInfoManager& catalogue);
    // Lists the member (GBK name) if new and selects it.
    void SetReceiver(int32_t userId, std::string_view name);
    void RenameReceiver(int32_t userId, std::string_view name);
    void RemoveReceiver(int32_t userId);
    void SetBalance(int32_t coins, int32_t points);

    // What a left click on the gift does (the same as the mouse).
    void GiftClicked(const TGiftInfo& gift);
    // The selected receiver's id, 0 when none.
    int32_t ReceiverId() const;
    QString ReceiverName() const;
    // The hint the panel shows over a gift, empty when none.
    QString HintText() const;

    QTabWidget* Tabs() const { return FTabs; }
    QListWidget* GiftList(int group) const { return FLists[static_cast<size_t>(group - 1)]; }
    QComboBox* cbReceiver() const { return FReceiver; }
    QComboBox* cbCount() const { return FCount; }
    QLabel* lbPoints() const { return FPoints; }
    QLabel* lbCoins() const { return FCoins; }
    QLabel* lbExchange() const { return FExchange; }
    QLabel* lbMyGift() const { return FMyGift; }
    QLabel* HintWindow() const { return FHint; }
    // The gift an item of a list stands for.
    static PGiftInfo GiftOf(const QListWidgetItem* item);

signals:
    void OnGiveGift(int userIdTo, int giftId, int giftCount);
    void OnGiveEventSpecial(int userIdTo, const QString& nickName, PGiftInfo gift);
    void OnGiveGroupGift();
    void OnMyGift();
    void OnExchange();
    // A count the panel does not send, with the reason.
    void OnCountRefused(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowHint(const QListWidgetItem* item, const QPoint& globalPos);
    void HideHint();

    QTabWidget* FTabs;
    std::vector<QListWidget*> FLists;
    QComboBox* FReceiver;
    std::vector<int32_t> FReceiverIds;
    QComboBox* FCount;
    QLabel* FPoints;
    QLabel* FCoins;
    QLabel* FExchange;
    QLabel* FMyGift;
    QLabel* FHint;
    const QListWidgetItem* FHintItem = nullptr;
};
