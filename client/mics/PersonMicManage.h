// The viewers of the own private mic ("我的私麦"): the list the room window keeps from the
// engine's reports, and the window that shows it and disconnects ticked viewers.
#pragma once

#include <QDateTime>
#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QTreeWidget;
class QPushButton;

struct TViewerRecord {
    uint32_t UserId = 0;
    QString Name;  // up to 31 bytes as the engine gave it
    uint16_t VipLevel = 0;
    uint16_t Role = 0;
    QDateTime ConnectTime;
};

class TPersonMicManage {
public:
    // False when the user id is listed already.
    bool Add(TViewerRecord record);
    bool Remove(uint32_t userId);
    void Clear() { FRecords.clear(); }
    int Count() const { return int(FRecords.size()); }
    const TViewerRecord& Item(int index) const { return FRecords.at(size_t(index)); }
    bool Contains(uint32_t userId) const;

private:
    std::vector<TViewerRecord> FRecords;
};

class TfrmPersonMic : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPersonMic(const TPersonMicManage& list, QWidget* parent = nullptr);

    // Shows the list again in its order.
    void Refill();

    QTreeWidget* lvUsers;
    QPushButton* btnDisconnect;

    // Each ticked row from the last to the first, before it is taken out of the window.
    std::function<void(uint32_t userId)> OnDisconnect;

private:
    void DisconnectTicked();

    const TPersonMicManage& FList;
};
