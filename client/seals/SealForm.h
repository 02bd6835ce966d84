// `TfrmSeal` ("盖章"): the seals on sale in five tabs by kind, for one target
// member. A press on a seal asks first, naming the seal and its price, and
// only then reports it: a double click never puts (and pays) a seal twice.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

#include "client/gui/Dialogs.h"
#include "client/seals/SealList.h"

class IPictureList;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QTabWidget;

class TfrmSeal : public QWidget {
    Q_OBJECT

public:
    static constexpr int TabCount = 5;

    // seals: the catalogue in its order; bitmaps: the seal window's pictures
    // (a record's BitmapIndex); both outlive the window.
    TfrmSeal(QWidget* owner, std::vector<TSealRecord> seals, const IPictureList& bitmaps, TDialogs& dialogs);

    void SetTarget(uint32_t userId, const QString& userName);
    uint32_t TargetId() const { return FTargetId; }
    const QString& TargetName() const { return FTargetName; }

    // The chosen seal for the target: (target id, seal number, target name).
    std::function<void(uint32_t userId, int32_t seal, const QString& userName)> OnPutSeal;

    // The hint over a seal of a tab's list ("" for none).
    static QString SealHint(const TSealRecord& seal);
    // The question asked before a seal is put.
    static QString ConfirmText(const TSealRecord& seal, const QString& userName);

    // Chooses the seal as a left press on it does.
    void ChooseSeal(int32_t number);

    QTabWidget* pcSeal;
    QListWidget* lvSeal[TabCount] = {};
    QLabel* HintWindow() const { return FHint; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const TSealRecord* SealOfItem(const QListWidgetItem* item) const;
    void ShowHint(QListWidget* list, const QPoint& viewportPos, const QPoint& globalPos);

    std::vector<TSealRecord> FSeals;
    TDialogs& FDialogs;
    uint32_t FTargetId = 0;
    QString FTargetName;
    QLabel* FHint = nullptr;
};
