/*
 * Builds the group gift window: the user picks a group, a gift, a count and a set of room members,
 * and the gift goes to each checked member through a TGroupGiftSender. Prepare fills the member
 * tree from the caller's users and resets every control. A group change refills the gift box, and
 * a change of gift, count or check recomputes the total. FFilling is raised around bulk edits of
 * the tree so itemChanged does not recount for each row. Sending checks the count and the cost
 * against the coins given to Prepare, then hands the receivers to the sender, whose progress and
 * finish signals update the bottom label.
 */
#include "client/gifts/GiveGroupGiftForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "client/gifts/GiftFormParts.h"
#include "client/gifts/GiftInfoManager.h"
#include "client/gifts/GroupGiftSender.h"
#include "client/gui/PictureList.h"
#include "shared/GbkText.h"

namespace {

// One role is used on all three columns of a row: column 0 holds the member id, column 1 the role
// and column 2 the VIP level.
constexpr int UserIdRole = Qt::UserRole + 1;

// Windows colour values (red in the low byte) as Qt colours.
QColor WinColor(uint32_t value)
{
    // Example: 0x00FF0000 has its value in the high byte and becomes QColor(0, 0, 255).
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

}  // namespace

TfrmGiveGroupGift::TfrmGiveGroupGift(const TGiftInfoManager& roomGifts, const IPictureList* icons, QWidget* parent)
    : QDialog(parent), FCatalogue(roomGifts), FIcons(icons)
{
    setObjectName(QStringLiteral("frmGiveGroupGift"));
    setWindowTitle(QStringLiteral("群刷道具"));
    resize(300, 480);
    FSender = new TGroupGiftSender(this);
    // The rank icons move as in the user list.
    FIconTimer = new QTimer(this);
    // Every 250 ms AnimateIcons moves each row's icon one step.
    FIconTimer->setInterval(250);
    connect(FIconTimer, &QTimer::timeout, this, &TfrmGiveGroupGift::AnimateIcons);
    auto* layout = new QVBoxLayout(this);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("类型："), this), 0, 0);
    FGroup = new QComboBox(this);
    FGroup->setObjectName(QStringLiteral("cbGroup"));
    FGroup->addItems({QStringLiteral("浪漫"), QStringLiteral("祝福"), QStringLiteral("趣味"), QStringLiteral("货币"),
                      QStringLiteral("豪华"), QStringLiteral("幸运")});
    grid->addWidget(FGroup, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("道具："), this), 1, 0);
    FGift = new QComboBox(this);
    FGift->setObjectName(QStringLiteral("cbGift"));
    grid->addWidget(FGift, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("数量："), this), 2, 0);
    FCount = NewGiftCountBox(true, this);
    grid->addWidget(FCount, 2, 1);
    FPicture = new QLabel(this);
    FPicture->setObjectName(QStringLiteral("imgGift"));
    FPicture->setFixedSize(40, 40);
    grid->addWidget(FPicture, 0, 2, 2, 1);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("名称："), this));
    FName = new QLabel(this);
    FName->setObjectName(QStringLiteral("lbName"));
    nameRow->addWidget(FName, 1);
    nameRow->addWidget(new QLabel(QStringLiteral("价格："), this));
    FPrice = new QLabel(this);
    FPrice->setObjectName(QStringLiteral("lbPrice"));
    nameRow->addWidget(FPrice, 1);
    grid->addLayout(nameRow, 3, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("总额："), this), 4, 0);
    FTotal = new QLabel(QStringLiteral("0"), this);
    FTotal->setObjectName(QStringLiteral("lbTotal"));
    grid->addWidget(FTotal, 4, 1);
    layout->addLayout(grid);

    layout->addWidget(new QLabel(QStringLiteral("选择赠送对象："), this));
    auto* boxes = new QHBoxLayout;
    FAll = new QCheckBox(QStringLiteral("全选"), this);
    FHosts = new QCheckBox(QStringLiteral("主持"), this);
    FManagers = new QCheckBox(QStringLiteral("管理"), this);
    FVips = new QCheckBox(QStringLiteral("VIP以上"), this);
    for (QCheckBox* box : {FAll, FHosts, FManagers, FVips}) {
        boxes->addWidget(box);
        connect(box, &QCheckBox::clicked, this, &TfrmGiveGroupGift::ApplySelection);
    }
    layout->addLayout(boxes);
    FSelected = new QLabel(QStringLiteral("您已经选中：0 人"), this);
    FSelected->setObjectName(QStringLiteral("lbSelected"));
    layout->addWidget(FSelected);

    FUsers = new QTreeWidget(this);
    FUsers->setObjectName(QStringLiteral("lvUsers"));
    FUsers->setRootIsDecorated(false);
    FUsers->setHeaderHidden(true);
    FUsers->setColumnCount(3);
    FUsers->setColumnWidth(0, 40);
    FUsers->setColumnWidth(1, 105);
    FUsers->setColumnWidth(2, 70);
    FUsers->setAlternatingRowColors(true);
    FUsers->setStyleSheet(QStringLiteral("QTreeWidget { background: white; alternate-background-color: #EAEAEA; }"
                                         "QTreeWidget::item:selected { background: #B1E0F8; color: black; }"));
    layout->addWidget(FUsers, 1);
    // setIcon and setCheckState both raise itemChanged. FFilling and the column test keep icon
    // steps and bulk changes from recounting here.
    connect(FUsers, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
        if (!FFilling && column == 0) {
            UpdateSelectedCount();
            UpdateTotal();
        }
    });

    FProgress = NewGiftHintLabel("lbProgress", this);
    layout->addWidget(FProgress);
    FSend = AddGiftButtons(layout, QStringLiteral("发送"), "btnSend", this);

    connect(FGroup, &QComboBox::currentIndexChanged, this, [this] { FillGifts(); });
    connect(FGift, &QComboBox::currentIndexChanged, this, [this] { GiftChanged(); });
    connect(FCount, &QComboBox::currentTextChanged, this, [this] { UpdateTotal(); });
    connect(FSend, &QPushButton::clicked, this, &TfrmGiveGroupGift::SendAction);
    connect(FSender, &TGroupGiftSender::Progress, this, [this](int sent, int total) {
        FProgress->setText(QStringLiteral("正在赠送：已送出 %1 人，共 %2 人").arg(sent).arg(total));
    });
    connect(FSender, &TGroupGiftSender::Finished, this, &TfrmGiveGroupGift::SendFinished);
}

void TfrmGiveGroupGift::Prepare(const std::vector<TGroupGiftUser>& users, uint32_t selfId, int64_t coins)
{
    // Any send still running is stopped before the rows it reads from are rebuilt.
    FSender->Stop();
    FSelfId = selfId;
    FUserMoney = coins;
    // From here until FFilling is cleared, the tree changes without itemChanged recounting.
    FFilling = true;
    FUsers->clear();
    FRowIcons.clear();
    // By precedence, the user list's order kept among equals.
    std::vector<const TGroupGiftUser*> ordered;
    // The pointers into users are used only within this call.
    for (const TGroupGiftUser& u : users) ordered.push_back(&u);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const TGroupGiftUser* a, const TGroupGiftUser* b) { return a->Precedence > b->Precedence; });
    for (const TGroupGiftUser* u : ordered) {
        auto* row = new QTreeWidgetItem(FUsers, {QString(), FromGbk(u->Name), QString::number(u->UserId)});
        row->setData(0, UserIdRole, u->UserId);
        row->setData(1, UserIdRole, u->Role);
        row->setData(2, UserIdRole, u->VipLevel);
        row->setCheckState(0, Qt::Unchecked);
        // The member cannot give to itself.
        if (u->UserId == selfId) row->setFlags(row->flags() & ~Qt::ItemIsUserCheckable & ~Qt::ItemIsEnabled);
        // Stealth members get one fixed colour. Otherwise a role below 30, or exactly 70, shows
        // black and every other role shows red.
        const QColor colour = u->Stealth ? WinColor(3643906)
                              : (u->Role < 30 || u->Role == 70) ? QColor(Qt::black)
                                                                 : QColor(Qt::red);
        row->setForeground(1, colour);
        row->setForeground(2, colour);
        // FRowIcons gets an entry for every row, with or without an icon, so its index matches the
        // row index that AnimateIcons uses.
        FRowIcons.push_back(u->Icon);
        if (FIcons && !u->Icon.Empty()) row->setIcon(0, FIcons->Pixmap(u->Icon.Current));
    }
    FFilling = false;
    // Without an icon source no icons are drawn, so the timer stays off.
    if (FIcons) FIconTimer->start();
    for (QCheckBox* box : {FAll, FHosts, FManagers, FVips}) box->setChecked(false);
    FSelected->setText(QStringLiteral("您已经选中：0 人"));
    FProgress->clear();
    FCount->setCurrentIndex(0);
    FCount->setEditText(GiftCountItems(true).first());
    // Setting the index fires currentIndexChanged, which refills the gifts. When the index is
    // already 0 no signal comes, so FillGifts is called directly; either way the gifts are filled
    // once.
    if (FGroup->currentIndex() != 0)
        FGroup->setCurrentIndex(0);
    else
        FillGifts();
    // No row is checked after the refill, so the total starts at 0.
    FTotal->setText(QStringLiteral("0"));
}

void TfrmGiveGroupGift::AnimateIcons()
{
    // A hidden window skips the step, but the timer keeps running.
    if (!isVisible()) return;
    FFilling = true;
    for (int i = 0; i < FUsers->topLevelItemCount() && i < static_cast<int>(FRowIcons.size()); ++i) {
        TIconAnimation& icon = FRowIcons[static_cast<size_t>(i)];
        // Rows without an icon, or whose animation has a single frame, are left alone.
        if (icon.Empty() || icon.First == icon.Last) continue;
        icon.Advance();
        FUsers->topLevelItem(i)->setIcon(0, FIcons->Pixmap(icon.Current));
    }
    FFilling = false;
}

void TfrmGiveGroupGift::FillGifts()
{
    const int group = FGroup->currentIndex() + 1;
    FShownGifts.clear();
    // Blocking signals stops clear and addItem from calling GiftChanged once per item. It runs
    // once at the end instead.
    const QSignalBlocker block(FGift);
    FGift->clear();
    for (const TGiftInfo& gift : FCatalogue.Gifts()) {
        // Only gifts of the chosen group with a positive price are offered.
        if (gift.GroupId != group || gift.Value <= 0) continue;
        FShownGifts.push_back(&gift);
        FGift->addItem(FromGbk(gift.Name));
    }
    // FShownGifts[i] is the gift of combo item i, which SelectedGift relies on.
    FGift->setCurrentIndex(FShownGifts.empty() ? -1 : 0);
    GiftChanged();
}

PGiftInfo TfrmGiveGroupGift::SelectedGift() const
{
    const int index = FGift->currentIndex();
    return index < 0 || index >= static_cast<int>(FShownGifts.size()) ? nullptr
                                                                       : FShownGifts[static_cast<size_t>(index)];
}

void TfrmGiveGroupGift::GiftChanged()
{
    const PGiftInfo gift = SelectedGift();
    FName->setText(gift ? FromGbk(gift->Name) : QString());
    FPrice->setText(gift ? QString::number(gift->Value) : QString());
    QPixmap picture;
    // The picture is read from the gift's file. With no gift, or a file that does not load, the
    // null pixmap clears the label.
    if (gift) picture.load(GiftPicturePath(gift->GiftId));
    FPicture->setPixmap(picture);
    UpdateTotal();
}

void TfrmGiveGroupGift::UpdateTotal()
{
    const PGiftInfo gift = SelectedGift();
    // The total reads the count loosely: an unreadable count gives 0, negatives clamp to 0, and
    // MaxGiftCount is not applied. Example: count 3, price 10 and four checked rows give 120.
    const int64_t count = std::max<int64_t>(ReadDecimal(FCount->currentText(), 0), 0);
    FTotal->setText(QString::number(gift ? GroupGiftTotal(count, gift->Value, CheckedCount()) : 0));
}

void TfrmGiveGroupGift::ApplySelection()
{
    const TGroupSelection selection{FAll->isChecked(), FHosts->isChecked(), FManagers->isChecked(),
                                    FVips->isChecked()};
    FFilling = true;
    for (int i = 0; i < FUsers->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = FUsers->topLevelItem(i);
        const bool checked = GroupRowChecked(selection, row->data(1, UserIdRole).toInt(),
                                             row->data(2, UserIdRole).toInt(),
                                             row->data(0, UserIdRole).toUInt() == FSelfId);
        row->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    }
    FFilling = false;
    UpdateSelectedCount();
    UpdateTotal();
}

void TfrmGiveGroupGift::SetRowChecked(int row, bool checked)
{
    QTreeWidgetItem* item = FUsers->topLevelItem(row);
    // Rows without the checkable flag, such as the member's own, are not changed. A row index out
    // of range does nothing.
    if (item && (item->flags() & Qt::ItemIsUserCheckable)) item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

bool TfrmGiveGroupGift::RowChecked(int row) const
{
    const QTreeWidgetItem* item = FUsers->topLevelItem(row);
    return item && item->checkState(0) == Qt::Checked;
}

int TfrmGiveGroupGift::CheckedCount() const
{
    int count = 0;
    for (int i = 0; i < FUsers->topLevelItemCount(); ++i) count += RowChecked(i) ? 1 : 0;
    return count;
}

std::vector<uint32_t> TfrmGiveGroupGift::CheckedUsers() const
{
    std::vector<uint32_t> users;
    for (int i = 0; i < FUsers->topLevelItemCount(); ++i)
        if (RowChecked(i)) users.push_back(FUsers->topLevelItem(i)->data(0, UserIdRole).toUInt());
    return users;
}

void TfrmGiveGroupGift::UpdateSelectedCount()
{
    FSelected->setText(QStringLiteral("您已经选中：%1 人").arg(CheckedCount()));
}

bool TfrmGiveGroupGift::Sending() const
{
    return FSender->Running();
}

void TfrmGiveGroupGift::SendAction()
{
    const PGiftInfo gift = SelectedGift();
    const std::vector<uint32_t> receivers = CheckedUsers();
    // A missing handler, no checked member, no gift or a send already running makes the click do
    // nothing.
    if (!OnGiveGroupGift || receivers.empty() || !gift || FSender->Running()) return;
    // Here an empty or unreadable count reads as 0 and is reported, not sent as 1.
    const TGiftCount count = ReadGiftCount(FCount->currentText(), 0);
    if (count.Kind != TGiftCount::TKind::Send) {
        FProgress->setText(count.Kind == TGiftCount::TKind::Refused ? GiftCountRefusal()
                                                                      : QStringLiteral("赠送数量不能为0"));
        return;
    }
    const int64_t total = GroupGiftTotal(count.Count, gift->Value, static_cast<int64_t>(receivers.size()));
    // FUserMoney is the balance given to Prepare. Example: 5 gifts priced 100 to 3 members need
    // 1500 coins.
    if (total > FUserMoney) {
        FProgress->setText(QStringLiteral("您的金币不足：送出需要 %1 金币，您现在有 %2 金币").arg(total).arg(FUserMoney));
        return;
    }
    FProgress->setText(QStringLiteral("正在赠送：已送出 0 人，共 %1 人").arg(receivers.size()));
    // The button stays disabled until SendFinished, so a second send cannot start in the meantime.
    FSend->setEnabled(false);
    // The lambda forwards each call from the sender to OnGiveGroupGift with the receiver, the gift
    // id and the same count.
    FSender->Start(receivers, gift->GiftId, count.Count,
                   [this](uint32_t receiver, int32_t giftId, int32_t n) { OnGiveGroupGift(receiver, giftId, n); });
}

void TfrmGiveGroupGift::GiftDelivered(uint32_t receiverId)
{
    // Passes the room's delivery notice for a receiver on to the sender.
    FSender->GiftDelivered(receiverId);
}

void TfrmGiveGroupGift::NoticeShown()
{
    FSender->NoticeShown();
}

void TfrmGiveGroupGift::SendFinished(int sent, int total, bool completed)
{
    FSend->setEnabled(true);
    // The message depends on completed: the finished text shows only the number sent, while the
    // stopped text also shows the total.
    FProgress->setText(completed ? QStringLiteral("赠送完成：已送出 %1 人").arg(sent)
                                 : QStringLiteral("赠送中止：已送出 %1 人，共 %2 人").arg(sent).arg(total));
}
