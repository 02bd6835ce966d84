/*
 * Fills the two lists of the gift statistics dialog. Received gifts show their coin or point gain,
 * sent gifts show the coins paid, and each list ends with a total row. ShowStatistic refreshes and
 * then picks the starting tab, while Refresh only rebuilds the rows, so repeated reports keep the
 * member on their current tab. Names arrive as GBK and are converted with FromGbk.
 */
#include "client/gifts/MyGiftForm.h"

#include <QHeaderView>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdlib>

#include "client/gifts/GiftInfo.h"
#include "client/gifts/GiftStatistic.h"
#include "shared/GbkText.h"

namespace {

// Builds a flat, single-selection list whose columns size to their contents.
QTreeWidget* NewList(const QStringList& columns, QWidget* parent)
{
    auto* list = new QTreeWidget(parent);
    list->setRootIsDecorated(false);
    list->setHeaderLabels(columns);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return list;
}

// Shows a member as the name followed by the id in brackets, e.g. "name(123)".
QString Person(const TGiftStatisticEntry& e)
{
    return QStringLiteral("%1(%2)").arg(FromGbk(e.UserName)).arg(e.UserId);
}

}  // namespace

TfrmMyGift::TfrmMyGift(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMyGift"));
    setWindowTitle(QStringLiteral("我的礼物"));
    resize(460, 320);
    auto* layout = new QVBoxLayout(this);
    FTabs = new QTabWidget(this);
    FReceived = NewList({QStringLiteral("名称"), QStringLiteral("赠送用户"), QStringLiteral("数量"),
                         QStringLiteral("得到金币"), QStringLiteral("得到积分")},
                        FTabs);
    FSent = NewList({QStringLiteral("名称"), QStringLiteral("接收用户"), QStringLiteral("数量"),
                     QStringLiteral("扣除金币")},
                    FTabs);
    FTabs->addTab(FReceived, QStringLiteral("接收的礼物"));
    FTabs->addTab(FSent, QStringLiteral("送出的礼物"));
    layout->addWidget(FTabs);
}

void TfrmMyGift::ShowStatistic(const TGiftStatistic& statistic)
{
    Refresh(statistic);
    // The dialog opens on the sent tab only when nothing was received and something was sent. With
    // both lists empty it stays on the received tab.
    const bool onlySent = statistic.ResultCount(true) == 0 && statistic.ResultCount(false) > 0;
    FTabs->setCurrentIndex(onlySent ? 1 : 0);
}

void TfrmMyGift::Refresh(const TGiftStatistic& statistic)
{
    // Each list is cleared first, so a refresh replaces the rows instead of appending to them.
    FReceived->clear();
    int64_t coins = 0, points = 0;
    for (int i = 0; i < statistic.ResultCount(true); ++i) {
        const TGiftStatisticEntry& e = statistic.ResultAt(i, true);
        // IsCoinGift decides whether a gain goes to the coin column and total or to the point
        // column and total. The other column shows 0.
        const bool asCoins = IsCoinGift(e.GiftType);
        (asCoins ? coins : points) += e.Gain;
        new QTreeWidgetItem(FReceived, {FromGbk(e.GiftName), Person(e), QString::number(e.Count),
                                        QString::number(asCoins ? e.Gain : 0), QString::number(asCoins ? 0 : e.Gain)});
    }
    // The total row appears only when some total is positive, so an empty list stays empty.
    if (coins > 0 || points > 0)
        new QTreeWidgetItem(FReceived, {QStringLiteral("总计"), QString(), QString(), QString::number(coins),
                                        QString::number(points)});

    FSent->clear();
    int64_t paid = 0;
    for (int i = 0; i < statistic.ResultCount(false); ++i) {
        const TGiftStatisticEntry& e = statistic.ResultAt(i, false);
        // CoinsPaid is taken as an absolute value, so a stored -500 is shown and summed as 500.
        const int64_t coinsPaid = std::llabs(e.CoinsPaid);
        paid += coinsPaid;
        new QTreeWidgetItem(FSent, {FromGbk(e.GiftName), Person(e), QString::number(e.Count), QString::number(coinsPaid)});
    }
    // The same rule applies here: there is no total row when nothing was paid.
    if (paid > 0) new QTreeWidgetItem(FSent, {QStringLiteral("总计"), QString(), QString(), QString::number(paid)});
}
