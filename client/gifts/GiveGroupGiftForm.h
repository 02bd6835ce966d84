// "群刷道具": one gift to many members of the room at once. The member picks a group and a
// gift, a count and the receivers (by hand or with the four selection boxes); the window checks
// the whole cost against the member's coins and sends paced, one receiver after the other,
// showing how far it got.
#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/gifts/GiftInfo.h"
#include "client/gifts/GiftRules.h"
#include "client/userlist/UserListRules.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;
class IPictureList;
class TGiftInfoManager;
class TGroupGiftSender;

// A member of the room as the window lists it.
struct TGroupGiftUser {
    uint32_t UserId = 0;
    std::string Name;  // GBK
    int Role = 0;
    int VipLevel = 0;
    int Precedence = 0;  // higher first, as in the user list
    bool Stealth = false;
    TIconAnimation Icon;  // the rank icon of the user list's row
};

class TfrmGiveGroupGift : public QDialog {
    Q_OBJECT

public:
    // icons: the user list's icon strip (may be nil: rows without icons).
    TfrmGiveGroupGift(const TGiftInfoManager& roomGifts, const IPictureList* icons, QWidget* parent = nullptr);

    // One gift to one receiver; the room sends it to the engine.
    std::function<void(uint32_t receiverId, int32_t giftId, int32_t count)> OnGiveGroupGift;

    // Lists the members (in the order of the user list, by precedence), the member's coins;
    // selects the first group and gift; nothing checked.
    void Prepare(const std::vector<TGroupGiftUser>& users, uint32_t selfId, int64_t coins);
    void SetUserMoney(int64_t coins) { FUserMoney = coins; }
    int64_t UserMoney() const { return FUserMoney; }

    // "发送": checks, then sends to every checked row in list order, paced.
    void SendAction();
    // Answers of the room while a run goes on.
    void GiftDelivered(uint32_t receiverId);
    void NoticeShown();
    bool Sending() const;

    // Recomputes every row from the four selection boxes.
    void ApplySelection();
    void SetRowChecked(int row, bool checked);
    bool RowChecked(int row) const;
    int CheckedCount() const;
    std::vector<uint32_t> CheckedUsers() const;
    PGiftInfo SelectedGift() const;

    QComboBox* cbGroup() const { return FGroup; }
    QComboBox* cbGift() const { return FGift; }
    QComboBox* cbCount() const { return FCount; }
    QLabel* lbTotal() const { return FTotal; }
    QLabel* lbPrice() const { return FPrice; }
    QLabel* lbName() const { return FName; }
    QLabel* lbPicture() const { return FPicture; }
    QLabel* lbSelected() const { return FSelected; }
    QLabel* lbProgress() const { return FProgress; }
    QCheckBox* ckAll() const { return FAll; }
    QCheckBox* ckHosts() const { return FHosts; }
    QCheckBox* ckManagers() const { return FManagers; }
    QCheckBox* ckVips() const { return FVips; }
    QTreeWidget* lvUsers() const { return FUsers; }
    QPushButton* btnSend() const { return FSend; }

private:
    void FillGifts();
    void GiftChanged();
    void UpdateTotal();
    void UpdateSelectedCount();
    void SendFinished(int sent, int total, bool completed);
    void AnimateIcons();

    const TGiftInfoManager& FCatalogue;
    const IPictureList* FIcons;
    std::vector<TIconAnimation> FRowIcons;  // per row
    QTimer* FIconTimer;
    std::vector<PGiftInfo> FShownGifts;
    uint32_t FSelfId = 0;
    int64_t FUserMoney = 0;
    bool FFilling = false;
    TGroupGiftSender* FSender;
    QComboBox* FGroup;
    QComboBox* FGift;
    QComboBox* FCount;
    QLabel* FPicture;
    QLabel* FName;
    QLabel* FPrice;
    QLabel* FTotal;
    QCheckBox* FAll;
    QCheckBox* FHosts;
    QCheckBox* FManagers;
    QCheckBox* FVips;
    QLabel* FSelected;
    QTreeWidget* FUsers;
    QLabel* FProgress;
    QPushButton* FSend;
};
