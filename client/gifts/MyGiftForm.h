// "我的礼物": the gifts the member received and sent in a room, one row per gift and other
// member with the totals below. The room keeps its own and refreshes it with every report;
// the hall shows one when a room closes.
#pragma once

#include <QDialog>

class QTabWidget;
class QTreeWidget;
class TGiftStatistic;

class TfrmMyGift : public QDialog {
    Q_OBJECT

public:
    explicit TfrmMyGift(QWidget* parent = nullptr);

    // Fills both lists from the statistics and chooses the tab it opens on.
    void ShowStatistic(const TGiftStatistic& statistic);
    // Fills the lists again, keeping the tab.
    void Refresh(const TGiftStatistic& statistic);

    QTabWidget* Tabs() const { return FTabs; }
    QTreeWidget* lvReceived() const { return FReceived; }
    QTreeWidget* lvSent() const { return FSent; }

private:
    QTabWidget* FTabs;
    QTreeWidget* FReceived;
    QTreeWidget* FSent;
};
