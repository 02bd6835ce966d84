/*
 * TPersonMicManage keeps the records of members watching one's private mic, unique by user id.
 * TfrmPersonMic lists those records in a table with a check box on each row. Refill rebuilds every
 * row from the list, and the Disconnect button removes each ticked row, then reports its user id
 * through OnDisconnect.
 */
#include "client/mics/PersonMicManage.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "shared/APIUtils.h"
#include "shared/GbkText.h"

bool TPersonMicManage::Add(TViewerRecord record)
{
    // A duplicate id is rejected with false and leaves the list unchanged.
    if (Contains(record.UserId)) return false;
    FRecords.push_back(std::move(record));
    return true;
}

bool TPersonMicManage::Remove(uint32_t userId)
{
    // Only the first match is erased; because Add keeps ids unique, there is at most one.
    auto it = std::find_if(FRecords.begin(), FRecords.end(), [&](const auto& r) { return r.UserId == userId; });
    if (it == FRecords.end()) return false;
    FRecords.erase(it);
    return true;
}

bool TPersonMicManage::Contains(uint32_t userId) const
{
    return std::any_of(FRecords.begin(), FRecords.end(), [&](const auto& r) { return r.UserId == userId; });
}

TfrmPersonMic::TfrmPersonMic(const TPersonMicManage& list, QWidget* parent) : QDialog(parent), FList(list)
{
    setObjectName(QStringLiteral("frmPersonMic"));
    setWindowTitle(QStringLiteral("我的私麦"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("正在观看您私麦的用户："), this));
    lvUsers = new QTreeWidget(this);
    lvUsers->setObjectName(QStringLiteral("lvUsers"));
    lvUsers->setRootIsDecorated(false);
    lvUsers->setHeaderLabels({QStringLiteral("用户号"), QStringLiteral("昵称"), QStringLiteral("等级"),
                              QStringLiteral("连接时间")});
    layout->addWidget(lvUsers, 1);
    btnDisconnect = new QPushButton(QStringLiteral("断开"), this);
    btnDisconnect->setObjectName(QStringLiteral("btnDisconnect"));
    layout->addWidget(btnDisconnect, 0, Qt::AlignRight);
    connect(btnDisconnect, &QPushButton::clicked, this, &TfrmPersonMic::DisconnectTicked);
    resize(420, 300);
    Refill();
}

void TfrmPersonMic::Refill()
{
    lvUsers->clear();
    for (int i = 0; i < FList.Count(); ++i) {
        const TViewerRecord& r = FList.Item(i);
        auto* row = new QTreeWidgetItem(lvUsers);
        row->setText(0, QString::number(r.UserId));
        row->setText(1, r.Name);
        row->setText(2, FromGbk(VipLevelName(r.VipLevel)));
        row->setText(3, r.ConnectTime.toString(QStringLiteral("hh:mm:ss")));
        // The id is stored in the row, so DisconnectTicked reads it back without parsing the text.
        row->setData(0, Qt::UserRole, r.UserId);
        row->setCheckState(0, Qt::Unchecked);
    }
}

void TfrmPersonMic::DisconnectTicked()
{
    // The rows go first: a disconnection may refill the window.
    std::vector<uint32_t> ticked;
    // Walking backwards means taking out row i never shifts the rows still to be visited.
    for (int i = lvUsers->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* row = lvUsers->topLevelItem(i);
        const uint32_t id = row->data(0, Qt::UserRole).toUInt();
        // Unticked rows, and rows whose stored id reads as 0, stay in the table.
        if (row->checkState(0) != Qt::Checked || id == 0) continue;
        ticked.push_back(id);
        delete lvUsers->takeTopLevelItem(i);
    }
    // Without an OnDisconnect handler, the ticked rows still disappear but nothing is reported.
    for (uint32_t id : ticked)
        if (OnDisconnect) OnDisconnect(id);
}
