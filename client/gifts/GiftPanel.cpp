/*
 * Builds the room's gift shop widget and turns mouse actions on its gift pictures into signals.
 * FillGifts puts each catalogue gift into the tab of its group and stores the gift's address in
 * the list item, which GiftOf reads back on a click or a hover. The receiver box and FReceiverIds
 * are kept in step by index, so ReceiverId maps the current combo index to a member id. An event
 * filter on every list's viewport sends plain left clicks to GiftClicked and mouse moves to a
 * tooltip-style hint window, which follows the cursor until the pointer leaves or the list hides.
 */
#include "client/gifts/GiftPanel.h"

#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "client/gifts/GiftFormParts.h"
#include "client/gifts/GiftInfoManager.h"
#include "client/gifts/GiftRules.h"
#include "shared/GbkText.h"

namespace {

// Item data role under which each list item stores the address of its TGiftInfo.
constexpr int GiftRole = Qt::UserRole + 1;

QLabel* Caption(const QString& text, QWidget* parent, bool red = false)
{
    auto* label = new QLabel(text, parent);
    if (red) label->setStyleSheet(QStringLiteral("color: red;"));
    return label;
}

QLabel* Link(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text), parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    return label;
}

}  // namespace

TGiftPanel::TGiftPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GiftPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    FTabs = new QTabWidget(this);
    FTabs->setObjectName(QStringLiteral("pcGift"));
    FTabs->setStyleSheet(QStringLiteral("QTabBar::tab { width: 38px; min-width: 38px; padding: 3px 0px; margin: 0px; }"));
    FTabs->setUsesScrollButtons(false);
    // The tab order fixes the group mapping: the tab at index i shows gifts whose GroupId is i+1,
    // which FillGifts and GiftList both rely on.
    const char* groups[] = {"浪漫", "祝福", "趣味", "货币", "豪华", "幸运"};
    for (const char* group : groups) {
        auto* list = new QListWidget(FTabs);
        list->setViewMode(QListView::IconMode);
        list->setMovement(QListView::Static);
        list->setResizeMode(QListView::Adjust);
        list->setIconSize(QSize(TGiftInfoManager::PictureSize, TGiftInfoManager::PictureSize));
        list->setGridSize(QSize(43, 54));
        list->setWordWrap(false);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        list->verticalScrollBar()->setSingleStep(10);
        list->verticalScrollBar()->setPageStep(50);
        list->setMouseTracking(true);
        // The filter goes on the viewport, not the list, because mouse events over the items are
        // delivered to the viewport. Mouse tracking, set just above, makes moves arrive without a
        // pressed button.
        list->viewport()->installEventFilter(this);
        FLists.push_back(list);
        FTabs->addTab(list, QString::fromUtf8(group));
    }
    layout->addWidget(FTabs, 1);

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("pnlGiftBottom"));
    bottom->setFixedHeight(60);
    auto* grid = new QGridLayout(bottom);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    FReceiver = new QComboBox(bottom);
    FReceiver->setObjectName(QStringLiteral("cbReceiver"));
    FReceiver->setFixedWidth(110);
    FCount = NewGiftCountBox(true, bottom);
    FCount->setFixedWidth(65);
    FCount->setMaxVisibleItems(12);
    FPoints = new QLabel(bottom);
    FPoints->setObjectName(QStringLiteral("lbPoints"));
    FCoins = new QLabel(bottom);
    FCoins->setObjectName(QStringLiteral("lbCoins"));
    FCoins->setStyleSheet(QStringLiteral("color: red;"));
    FExchange = Link(QStringLiteral("积分兑换"), "lbExchange", bottom);
    FMyGift = Link(QStringLiteral("消费明细"), "lbMyGift", bottom);
    grid->addWidget(Caption(QStringLiteral("赠与"), bottom, true), 0, 0);
    grid->addWidget(FReceiver, 0, 1);
    grid->addWidget(Caption(QStringLiteral("数量"), bottom, true), 0, 2);
    grid->addWidget(FCount, 0, 3);
    auto* balances = new QHBoxLayout;
    balances->setSpacing(2);
    balances->addWidget(Caption(QStringLiteral("积分："), bottom));
    balances->addWidget(FPoints, 1);
    balances->addWidget(Caption(QStringLiteral("金币："), bottom, true));
    balances->addWidget(FCoins, 1);
    balances->addWidget(FExchange);
    balances->addWidget(FMyGift);
    grid->addLayout(balances, 1, 0, 1, 4);
    layout->addWidget(bottom);

    connect(FExchange, &QLabel::linkActivated, this, [this] { emit OnExchange(); });
    connect(FMyGift, &QLabel::linkActivated, this, [this] { emit OnMyGift(); });

    // Qt::ToolTip makes the hint its own top-level window, so ShowHint can move it in global
    // screen coordinates and it may reach past the panel's edges.
    FHint = new QLabel(this, Qt::ToolTip);
    FHint->setObjectName(QStringLiteral("GiftHint"));
    QFont hintFont(QStringLiteral("宋体"));
    hintFont.setPointSize(9);
    FHint->setFont(hintFont);
    FHint->setStyleSheet(QStringLiteral("QLabel { background: #FFFFE1; border: 1px solid gray; padding: 2px; }"));
    FHint->hide();
}

void TGiftPanel::FillGifts(const TGiftInfoManager& catalogue)
{
    FTabs->setCurrentIndex(0);
    // Clearing every list first makes a refill replace the previous gifts instead of adding to
    // them.
    for (QListWidget* list : FLists) list->clear();
    const std::vector<TGiftInfo>& gifts = catalogue.Gifts();
    for (size_t i = 0; i < gifts.size(); ++i) {
        const TGiftInfo& gift = gifts[i];
        // Gifts outside groups 1..GiftGroupCount have no tab and are skipped. The index i still
        // advances, so it keeps matching Pictures().
        if (gift.GroupId < 1 || gift.GroupId > GiftGroupCount) continue;
        auto* item = new QListWidgetItem(GiftCaption(gift));
        // Pictures() is read at the same index as Gifts(), so the two vectors must be parallel. A
        // gift without a picture still gets its caption.
        const QImage& picture = catalogue.Pictures()[i];
        if (!picture.isNull()) item->setIcon(QIcon(QPixmap::fromImage(picture)));
        // The item keeps a raw pointer into the catalogue's vector, so the catalogue must outlive
        // the lists and must not reallocate its gifts until the next FillGifts.
        item->setData(GiftRole, QVariant::fromValue(reinterpret_cast<quintptr>(&gift)));
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        FLists[static_cast<size_t>(gift.GroupId - 1)]->addItem(item);
    }
}

PGiftInfo TGiftPanel::GiftOf(const QListWidgetItem* item)
{
    // A null item, as itemAt returns over empty space, yields nullptr, so callers can test the
    // result directly.
    return item ? reinterpret_cast<PGiftInfo>(item->data(GiftRole).value<quintptr>()) : nullptr;
}

void TGiftPanel::SetReceiver(int32_t userId, std::string_view name)
{
    // FReceiverIds[i] is the id of combo item i. A duplicate id only reselects its existing row
    // and does not update the shown name.
    auto it = std::find(FReceiverIds.begin(), FReceiverIds.end(), userId);
    if (it == FReceiverIds.end()) {
        FReceiverIds.push_back(userId);
        FReceiver->addItem(FromGbk(name));
        it = FReceiverIds.end() - 1;
    }
    FReceiver->setCurrentIndex(static_cast<int>(it - FReceiverIds.begin()));
}

void TGiftPanel::RenameReceiver(int32_t userId, std::string_view name)
{
    const auto it = std::find(FReceiverIds.begin(), FReceiverIds.end(), userId);
    // Unknown ids are ignored.
    if (it != FReceiverIds.end()) FReceiver->setItemText(static_cast<int>(it - FReceiverIds.begin()), FromGbk(name));
}

void TGiftPanel::RemoveReceiver(int32_t userId)
{
    const auto it = std::find(FReceiverIds.begin(), FReceiverIds.end(), userId);
    if (it == FReceiverIds.end()) return;
    const int index = static_cast<int>(it - FReceiverIds.begin());
    // This is taken before the removal because the indices shift once the item is gone.
    const bool selected = FReceiver->currentIndex() == index;
    FReceiverIds.erase(it);
    FReceiver->removeItem(index);
    // removeItem would make a neighbouring member current. Resetting to -1 leaves no receiver, so
    // ReceiverId returns 0 and a click on an ordinary gift sends nothing.
    if (selected) FReceiver->setCurrentIndex(-1);
}

void TGiftPanel::SetBalance(int32_t coins, int32_t points)
{
    FCoins->setText(QString::number(coins));
    FPoints->setText(QString::number(points));
}

int32_t TGiftPanel::ReceiverId() const
{
    const int index = FReceiver->currentIndex();
    // Index -1 (nothing selected), or any index without an id, yields 0.
    return index < 0 || index >= static_cast<int>(FReceiverIds.size()) ? 0 : FReceiverIds[static_cast<size_t>(index)];
}

QString TGiftPanel::ReceiverName() const
{
    return FReceiver->currentIndex() < 0 ? QString() : FReceiver->currentText();
}

QString TGiftPanel::HintText() const
{
    return FHint->isVisible() ? FHint->text() : QString();
}

void TGiftPanel::GiftClicked(const TGiftInfo& gift)
{
    // Group gifts open the group window whether or not a receiver is chosen. Every other gift
    // needs a receiver id other than 0.
    switch (GiftClickAction(gift, ReceiverId() != 0)) {
    case TGiftClick::OpenGroupWindow:
        emit OnGiveGroupGift();
        // This case and Nothing return before the count reset at the end, so the typed count
        // survives.
        return;
    case TGiftClick::Nothing:
        return;
    case TGiftClick::OpenCheque:
        emit OnGiveEventSpecial(ReceiverId(), ReceiverName(), &gift);
        break;
    case TGiftClick::Send: {
        // Examples: "20" sends 20; "0" does nothing; "100000" emits the refusal text; an
        // unreadable text counts as 1.
        const TGiftCount count = ReadGiftCount(FCount->currentText());
        if (count.Kind == TGiftCount::TKind::Refused)
            emit OnCountRefused(GiftCountRefusal());
        else if (count.Kind == TGiftCount::TKind::Send)
            emit OnGiveGift(ReceiverId(), gift.GiftId, count.Count);
        break;
    }
    }
    // After a cheque or send attempt, refused or not, the count goes back to 1.
    FCount->setEditText(QStringLiteral("1"));
}

void TGiftPanel::ShowHint(const QListWidgetItem* item, const QPoint& globalPos)
{
    const PGiftInfo gift = GiftOf(item);
    if (!gift) {
        HideHint();
        return;
    }
    // The text and size are rebuilt only when the pointer moves onto another item, not on every
    // move within the same one.
    if (item != FHintItem) {
        FHintItem = item;
        FHint->setText(GiftHint(*gift));
        FHint->adjustSize();
    }
    const QCursor cursor = QCursor();
    // A standard-shape cursor has no pixmap, so 20 pixels is used. The hint is placed that far
    // below the pointer so the cursor does not cover it.
    const int cursorHeight = cursor.pixmap().isNull() ? 20 : cursor.pixmap().height();
    FHint->move(globalPos + QPoint(0, cursorHeight));
    FHint->show();
}

void TGiftPanel::HideHint()
{
    FHintItem = nullptr;
    FHint->hide();
}

bool TGiftPanel::eventFilter(QObject* watched, QEvent* event)
{
    for (QListWidget* list : FLists) {
        if (watched != list->viewport()) continue;
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Only a plain left press counts: no other button held and no modifier key.
            if (mouse->button() == Qt::LeftButton && mouse->buttons() == Qt::LeftButton &&
                mouse->modifiers() == Qt::NoModifier)
                if (const PGiftInfo gift = GiftOf(list->itemAt(mouse->position().toPoint()))) GiftClicked(*gift);
            break;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A move over empty space passes a null item, which hides the hint.
            ShowHint(list->itemAt(mouse->position().toPoint()), mouse->globalPosition().toPoint());
            break;
        }
        case QEvent::Leave:
        case QEvent::Hide:
            HideHint();
            break;
        default:
            break;
        }
    }
    // Returning the base result lets the event still reach the list, so a click also selects the
    // item.
    return QWidget::eventFilter(watched, event);
}
