// The users the list view shows (the active tab or a search result), ordered
// by precedence, highest first; users of equal precedence stay in the order
// in which they were shown. The model owns no user: it points at the panel's.
#pragma once

#include <QAbstractListModel>

#include <vector>

struct TUserItem;

class TUserListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum TRole { UserIdRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    TUserItem* Item(int row) const;
    // The row of a shown user, -1 when not shown. The user's precedence must
    // be the one it was shown with.
    int RowOf(const TUserItem* user) const;
    const std::vector<TUserItem*>& Rows() const { return FRows; }

    // Shows the user before the first shown user of lower precedence (at the
    // end when there is none), with freshly built icons.
    void Insert(TUserItem* user);
    void RemoveRow(int row);
    // The user at row changed (its precedence too, maybe): it moves to the end
    // of its precedence group with freshly built icons, keeping its selection.
    void Rebuild(int row);
    // Shows exactly these users, given in the order in which they are shown.
    void Reset(const std::vector<TUserItem*>& users);
    void Clear();
    // Repaint of one row whose look changed.
    void RowChanged(int row);
    // One tick of every shown user's icon animations.
    void AdvanceAnimations();

private:
    static bool Before(const TUserItem* a, const TUserItem* b);
    // Where a user with the next show order goes.
    std::size_t InsertPosition(const TUserItem* user) const;

    std::vector<TUserItem*> FRows;
    uint64_t FShowCounter = 0;
};
