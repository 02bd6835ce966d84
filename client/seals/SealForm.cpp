/*
 * Builds a window of five icon lists, one per seal kind, and fills each list from the catalogue it
 * is given. An event filter on every list's viewport does three things: it shows a hand-placed
 * hint label under the cursor, it swallows mouse presses and double clicks, and it turns a plain
 * left press on a seal into ChooseSeal. ChooseSeal asks through the shared dialogs object and
 * reports an approved seal through OnPutSeal, with the target that SetTarget stored. The seal
 * number carried in each item is how a click is linked back to its record.
 */
#include "client/seals/SealForm.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QTabWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include "client/gui/PictureList.h"
#include "shared/GbkText.h"

namespace {

// Tab index k holds the seals whose Kind is k + 1.
const char* const TabCaptions[TfrmSeal::TabCount] = {"鉴定", "称赞", "整蛊", "贵族", "专家鉴定"};
// Each item carries its seal's Number under this role, and SealOfItem looks the record up from it.
constexpr int SealRole = Qt::UserRole + 1;
const QSize IconSpacing(71, 42);
const QSize Picture(65, 32);
const QPoint PictureOffset(2, 3);
constexpr int CursorMargin = 20;

}  // namespace

TfrmSeal::TfrmSeal(QWidget* owner, std::vector<TSealRecord> seals, const IPictureList& bitmaps, TDialogs& dialogs)
    : QWidget(owner, Qt::Window), FSeals(std::move(seals)), FDialogs(dialogs)
{
    setObjectName(QStringLiteral("frmSeal"));
    setWindowTitle(QStringLiteral("盖章"));
    pcSeal = new QTabWidget(this);
    pcSeal->setObjectName(QStringLiteral("pcSeal"));
    for (int tab = 0; tab < TabCount; ++tab) {
        auto* list = new QListWidget;
        list->setObjectName(QStringLiteral("lvSeal%1").arg(tab + 1));
        list->setViewMode(QListView::IconMode);
        list->setMovement(QListView::Static);
        list->setResizeMode(QListView::Adjust);
        list->setGridSize(IconSpacing);
        list->setIconSize(Picture);
        list->setSelectionMode(QAbstractItemView::NoSelection);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setMouseTracking(true);
        list->viewport()->installEventFilter(this);
        lvSeal[tab] = list;
        pcSeal->addTab(list, QString::fromUtf8(TabCaptions[tab]));
    }
    for (const TSealRecord& seal : FSeals) {
        if (seal.Kind < 1 || seal.Kind > TabCount) continue;  // other kinds are on no tab
        auto* item = new QListWidgetItem;
        // Each picture 2 pixels from the left and 3 from the top of its cell.
        QPixmap cell(Picture + QSize(PictureOffset.x(), PictureOffset.y()));
        // A transparent fill keeps the margin around the picture empty, and a seal with no bitmap
        // still gets a blank cell of the same size.
        cell.fill(Qt::transparent);
        const QPixmap picture = bitmaps.Pixmap(seal.BitmapIndex);
        if (!picture.isNull()) {
            QPainter painter(&cell);
            painter.drawPixmap(QRect(PictureOffset, Picture), picture);
        }
        item->setIcon(QIcon(cell));
        item->setSizeHint(IconSpacing);
        // With more than one record of the same Number, SealOfItem resolves the item to the first
        // of them in the catalogue.
        item->setData(SealRole, seal.Number);
        lvSeal[seal.Kind - 1]->addItem(item);
    }
    // The icon size is widened to the padded cell, 67 by 35, so that the 2 and 3 pixel offsets are
    // drawn rather than scaled away.
    for (QListWidget* list : lvSeal) list->setIconSize(Picture + QSize(PictureOffset.x(), PictureOffset.y()));

    // A ToolTip-flagged label styled like Qt's own tooltip is moved by hand, so it can follow the
    // cursor on every mouse move.
    FHint = new QLabel(this, Qt::ToolTip);
    FHint->setTextFormat(Qt::PlainText);
    FHint->setPalette(QToolTip::palette());
    FHint->setFont(QToolTip::font());
    FHint->setMargin(2);
    FHint->setFrameStyle(QFrame::Box | QFrame::Plain);
    FHint->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pcSeal);
    resize(400, 260);
}

void TfrmSeal::SetTarget(uint32_t userId, const QString& userName)
{
    FTargetId = userId;
    FTargetName = userName;
    setWindowTitle(QStringLiteral("盖章 - %1(%2)").arg(userName).arg(userId));
}

QString TfrmSeal::SealHint(const TSealRecord& seal)
{
    return QStringLiteral("%1(全区),价格:%2金币,时效: %3分钟").arg(FromGbk(seal.Name)).arg(seal.Price).arg(seal.Duration);
}

QString TfrmSeal::ConfirmText(const TSealRecord& seal, const QString& userName)
{
    return QStringLiteral("确定给 %1 盖上印章“%2”吗？\n价格:%3金币,时效: %4分钟")
        .arg(userName, FromGbk(seal.Name))
        .arg(seal.Price)
        .arg(seal.Duration);
}

const TSealRecord* TfrmSeal::SealOfItem(const QListWidgetItem* item) const
{
    if (!item) return nullptr;
    const int32_t number = item->data(SealRole).toInt();
    for (const TSealRecord& seal : FSeals)
        if (seal.Number == number) return &seal;
    return nullptr;
}

void TfrmSeal::ChooseSeal(int32_t number)
{
    const TSealRecord* seal = nullptr;
    for (const TSealRecord& s : FSeals)
        if (s.Number == number) seal = &s;
    if (!seal) return;
    // The hint is hidden before the modal question so it does not stay floating above the box.
    FHint->hide();
    if (FDialogs.MessageBox(this, ConfirmText(*seal, FTargetName), QStringLiteral("盖章"), TBoxIcon::Question,
                            TBoxButtons::YesNo) != BoxYes)
        return;
    // Without a handler the confirmed choice is dropped.
    if (OnPutSeal) OnPutSeal(FTargetId, seal->Number, FTargetName);
}

void TfrmSeal::ShowHint(QListWidget* list, const QPoint& viewportPos, const QPoint& globalPos)
{
    const TSealRecord* seal = SealOfItem(list->itemAt(viewportPos));
    if (!seal) {
        FHint->hide();
        return;
    }
    const QString text = SealHint(*seal);
    // The label is re-measured only when its text changes; moving across the same seal only
    // repositions it.
    if (FHint->text() != text) {
        FHint->setText(text);
        FHint->adjustSize();
    }
    // The label is placed 20 pixels below the cursor so it does not sit under the pointer.
    FHint->move(globalPos + QPoint(0, CursorMargin));
    FHint->show();
}

bool TfrmSeal::eventFilter(QObject* watched, QEvent* event)
{
    for (QListWidget* list : lvSeal) {
        // Entries still null are skipped, and events for other objects fall through to the base
        // filter.
        if (!list || watched != list->viewport()) continue;
        switch (event->type()) {
        case QEvent::MouseMove: {
            auto* move = static_cast<QMouseEvent*>(event);
            ShowHint(list, move->position().toPoint(), move->globalPosition().toPoint());
            break;
        }
        case QEvent::Leave:
        case QEvent::Hide: FHint->hide(); break;
        case QEvent::MouseButtonPress: {
            // The left button alone, no other button or modifier.
            auto* press = static_cast<QMouseEvent*>(event);
            // A press while another button is held, or with Shift or Ctrl, chooses nothing but is
            // still consumed.
            if (press->button() == Qt::LeftButton && press->buttons() == Qt::LeftButton &&
                press->modifiers() == Qt::NoModifier) {
                if (const TSealRecord* seal = SealOfItem(list->itemAt(press->position().toPoint())))
                    ChooseSeal(seal->Number);
            }
            // Consuming every press means the list never selects, starts a drag or changes the
            // current item.
            return true;
        }
        // In a double click Qt delivers this event in place of the second press, so swallowing it
        // leaves only the first press to act.
        case QEvent::MouseButtonDblClick: return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
