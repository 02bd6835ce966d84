/*
 * Keeps the shown users as a vector of pointers sorted by Before: higher precedence first, then
 * lower ShowOrder. Each change is told to attached views through the begin/end calls of
 * QAbstractItemModel. Every path that shows a user gives it the next value of FShowCounter, which
 * keeps that sort holding: a newcomer always goes last in its precedence group.
 */
#include "client/userlist/UserListModel.h"

#include <algorithm>

#include "client/userlist/UserItem.h"

int TUserListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

QVariant TUserListModel::data(const QModelIndex& index, int role) const
{
    const TUserItem* user = Item(index.row());
    if (!user || index.column() != 0) return {};
    switch (role) {
    case Qt::DisplayRole: return user->DisplayName;
    case UserIdRole: return user->UserId;
    default: return {};
    }
}

TUserItem* TUserListModel::Item(int row) const
{
    return row >= 0 && row < static_cast<int>(FRows.size()) ? FRows[static_cast<std::size_t>(row)] : nullptr;
}

bool TUserListModel::Before(const TUserItem* a, const TUserItem* b)
{
    if (a->Precedence != b->Precedence) return a->Precedence > b->Precedence;
    return a->ShowOrder < b->ShowOrder;
}

int TUserListModel::RowOf(const TUserItem* user) const
{
    if (!user || !user->Shown) return -1;
    // This binary search is valid only while the user's precedence is the one it was shown with.
    // If the slot found holds another user, the result is -1.
    const auto it = std::lower_bound(FRows.begin(), FRows.end(), user, Before);
    return it != FRows.end() && *it == user ? static_cast<int>(it - FRows.begin()) : -1;
}

std::size_t TUserListModel::InsertPosition(const TUserItem* user) const
{
    // Past every shown user of the same or a higher precedence.
    const auto it = std::partition_point(FRows.begin(), FRows.end(),
                                         [&](const TUserItem* shown) { return shown->Precedence >= user->Precedence; });
    return static_cast<std::size_t>(it - FRows.begin());
}

void TUserListModel::Insert(TUserItem* user)
{
    if (user->Shown) return;
    const std::size_t at = InsertPosition(user);
    const int row = static_cast<int>(at);
    beginInsertRows({}, row, row);
    user->BuildIcons();
    user->ShowOrder = ++FShowCounter;
    user->Shown = true;
    FRows.insert(FRows.begin() + static_cast<std::ptrdiff_t>(at), user);
    endInsertRows();
}

void TUserListModel::RemoveRow(int row)
{
    TUserItem* user = Item(row);
    if (!user) return;
    beginRemoveRows({}, row, row);
    FRows.erase(FRows.begin() + row);
    user->Shown = false;
    endRemoveRows();
}

void TUserListModel::Rebuild(int row)
{
    TUserItem* user = Item(row);
    if (!user) return;
    // The user is taken out so the remaining rows are still sorted when the position is searched.
    // It is then put back at its old row, so FRows matches what the views know until the move is
    // announced.
    FRows.erase(FRows.begin() + row);
    const std::size_t at = InsertPosition(user);
    FRows.insert(FRows.begin() + row, user);
    const int target = static_cast<int>(at);
    // beginMoveRows counts the destination before the row leaves.
    const bool moves = target != row && beginMoveRows({}, row, row, {}, target > row ? target + 1 : target);
    if (moves) {
        FRows.erase(FRows.begin() + row);
        FRows.insert(FRows.begin() + static_cast<std::ptrdiff_t>(at), user);
    }
    user->BuildIcons();
    user->ShowOrder = ++FShowCounter;
    if (moves) endMoveRows();
    // This repaints the user at its final row, whether it moved or not.
    RowChanged(target);
}

void TUserListModel::Reset(const std::vector<TUserItem*>& users)
{
    beginResetModel();
    for (TUserItem* user : FRows) user->Shown = false;
    FRows.clear();
    FRows.reserve(users.size());
    for (TUserItem* user : users) {
        // The old rows were unflagged above, so this skips only users listed twice in users.
        if (user->Shown) continue;
        user->BuildIcons();
        user->ShowOrder = ++FShowCounter;
        user->Shown = true;
        FRows.push_back(user);
    }
    // ShowOrder was handed out in the given order, so a stable sort by precedence alone yields the
    // order of Before.
    std::stable_sort(FRows.begin(), FRows.end(),
                     [](const TUserItem* a, const TUserItem* b) { return a->Precedence > b->Precedence; });
    endResetModel();
}

void TUserListModel::Clear() { Reset({}); }

void TUserListModel::RowChanged(int row)
{
    if (!Item(row)) return;
    const QModelIndex at = index(row);
    emit dataChanged(at, at);
}

void TUserListModel::AdvanceAnimations()
{
    for (TUserItem* user : FRows) {
        user->Icons.Item.Advance();
        user->Icons.Mic.Advance();
        user->Icons.Third.Advance();
    }
}
