// Draws a row of the user list: three icon columns, the name with its seal
// picture and the id, on alternating backgrounds.
#pragma once

#include "client/gui/WindowsColor.h"

#include <QColor>
#include <QStyledItemDelegate>

class IPictureList;
class TUserListModel;
struct TUserItem;

namespace UserListColumns {

enum TColumn : int { ItemIcon = 0, MicIcon = 1, ThirdIcon = 2, Name = 3, Id = 4, Count = 5 };
constexpr int IconWidth = 20;
constexpr int NameWidth = 105;
constexpr int IdWidth = 70;
constexpr int RowWidth = 3 * IconWidth + NameWidth + IdWidth;
constexpr int RowHeight = 20;

int Left(int column);
int Width(int column);
// The column under x (relative to the row's left edge), -1 outside the row.
int At(int x);

} // namespace UserListColumns


class TUserListDelegate : public QStyledItemDelegate {
public:
    TUserListDelegate(const TUserListModel& model, QObject* parent = nullptr);

    void SetPictures(const IPictureList* icons, const IPictureList* seals, const IPictureList* badges);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static QColor RowBackground(int row, bool selected);
    static QColor NameColor(const TUserItem& user);

private:
    void DrawIcon(QPainter* painter, const QRect& cell, int index) const;

    const TUserListModel& FModel;
    const IPictureList* FIcons = nullptr;
    const IPictureList* FSeals = nullptr;
    const IPictureList* FBadges = nullptr;
};
