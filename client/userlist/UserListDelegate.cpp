/*
 * Lays out and paints the rows of the user list. UserListColumns fixes the columns from left to
 * right at fixed widths. paint fetches each row's user from the model and fills the background. It
 * then draws the three icons (with a badge over the third), the seal and the elided name, and
 * finally the id. A missing picture list or a null picture only skips that drawing.
 */
#include "client/userlist/UserListDelegate.h"

#include <QPainter>

#include "client/gui/PictureList.h"
#include "client/userlist/UserItem.h"
#include "client/userlist/UserListModel.h"

namespace UserListColumns {

int Left(int column)
{
    switch (column) {
    case ItemIcon: return 0;
    case MicIcon: return IconWidth;
    case ThirdIcon: return 2 * IconWidth;
    case Name: return 3 * IconWidth;
    // With these widths, the icons start at 0, 20 and 40, the name at 60 and the id at 165. Any
    // other column starts at RowWidth, which is 235.
    case Id: return 3 * IconWidth + NameWidth;
    default: return RowWidth;
    }
}

int Width(int column)
{
    switch (column) {
    case ItemIcon:
    case MicIcon:
    case ThirdIcon: return IconWidth;
    case Name: return NameWidth;
    case Id: return IdWidth;
    default: return 0;
    }
}

int At(int x)
{
    // This scans the five columns in turn. For example, x 70 falls in Name (60 to 164), and x 240
    // falls in none, giving -1.
    for (int column = 0; column < Count; ++column)
        if (x >= Left(column) && x < Left(column) + Width(column)) return column;
    return -1;
}

} // namespace UserListColumns


namespace {

constexpr unsigned OddRowColor = 15395562;
constexpr unsigned SelectedRowColor = 16310705;
constexpr unsigned ManagerNameColor = 255;
constexpr unsigned StealthNameColor = 3643906;
constexpr int BadgeSize = 12;
constexpr int BadgeTop = 8;
constexpr int TextPadding = 2;

QRect Column(const QRect& row, int column)
{
    return {row.left() + UserListColumns::Left(column), row.top(), UserListColumns::Width(column), row.height()};
}

} // namespace

TUserListDelegate::TUserListDelegate(const TUserListModel& model, QObject* parent)
    : QStyledItemDelegate(parent), FModel(model)
{
}

void TUserListDelegate::SetPictures(const IPictureList* icons, const IPictureList* seals, const IPictureList* badges)
{
    FIcons = icons;
    FSeals = seals;
    FBadges = badges;
}

QColor TUserListDelegate::RowBackground(int row, bool selected)
{
    // The selection wins over the stripe; even rows are white and odd rows are tinted.
    if (selected) return WindowsColor(SelectedRowColor);
    return row % 2 ? WindowsColor(OddRowColor) : QColor(Qt::white);
}

QColor TUserListDelegate::NameColor(const TUserItem& user)
{
    if (user.Stealth) return WindowsColor(StealthNameColor);
    // Stealth is checked first, so a stealth manager gets the stealth colour. Otherwise, role 30
    // and above gets the manager colour.
    return user.Role >= 30 ? WindowsColor(ManagerNameColor) : QColor(Qt::black);
}

void TUserListDelegate::DrawIcon(QPainter* painter, const QRect& cell, int index) const
{
    // A negative index means the slot has no icon.
    if (index < 0 || !FIcons) return;
    const QPixmap icon = FIcons->Pixmap(index);
    if (icon.isNull()) return;
    // The icon is capped at the cell size and centred: a 16 by 16 icon in a 20 by 20 cell lands 2
    // pixels in on each side. A larger icon is drawn scaled down to the cell.
    const QSize size = icon.deviceIndependentSize().toSize().boundedTo(cell.size());
    const QRect target(cell.left() + (cell.width() - size.width()) / 2, cell.top() + (cell.height() - size.height()) / 2,
                       size.width(), size.height());
    painter->drawPixmap(target, icon);
}

void TUserListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const TUserItem* user = FModel.Item(index.row());
    if (!user) return;
    using namespace UserListColumns;
    // The row is at least RowWidth wide, so the columns keep their places even in a narrower rect.
    // The background still fills only option.rect.
    const QRect row(option.rect.left(), option.rect.top(), std::max(option.rect.width(), RowWidth), option.rect.height());
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(option.rect, RowBackground(index.row(), selected));

    DrawIcon(painter, Column(row, ItemIcon), user->Icons.Item.Current);
    DrawIcon(painter, Column(row, MicIcon), user->Icons.Mic.Current);
    const QRect third = Column(row, ThirdIcon);
    DrawIcon(painter, third, user->Icons.Third.Current);
    if (user->Badge && FBadges) {
        const QPixmap badge = FBadges->Pixmap(0);
        // The badge is 12 pixels square and sits 8 pixels below the row top, over the lower part
        // of the third icon cell.
        if (!badge.isNull()) painter->drawPixmap(QRect(third.left(), third.top() + BadgeTop, BadgeSize, BadgeSize), badge);
    }

    QRect nameRect = Column(row, Name).adjusted(TextPadding, 0, -TextPadding, 0);
    if (user->Seal >= 0 && FSeals) {
        QPixmap seal = FSeals->Pixmap(user->Seal);
        if (!seal.isNull()) {
            QSize size = seal.deviceIndependentSize().toSize();
            // The seal shrinks, keeping its aspect, only when it overflows the name cell. It is
            // right-aligned there, and the name rect then ends just left of it.
            if (size.height() > nameRect.height() || size.width() > nameRect.width())
                size.scale(nameRect.size(), Qt::KeepAspectRatio);
            const QRect target(nameRect.right() + 1 - size.width(), nameRect.top() + (nameRect.height() - size.height()) / 2,
                               size.width(), size.height());
            painter->drawPixmap(target, seal);
            nameRect.setRight(target.left() - 1);
        }
    }
    painter->setFont(option.font);
    painter->setPen(NameColor(*user));
    const QFontMetrics metrics(option.font);
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      metrics.elidedText(user->DisplayName, Qt::ElideRight, nameRect.width()));
    const QRect idRect = Column(row, Id).adjusted(TextPadding, 0, -TextPadding, 0);
    painter->drawText(idRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      metrics.elidedText(user->IdText, Qt::ElideRight, idRect.width()));
    painter->restore();
}

// Every row has the same fixed size, 235 by 20.
QSize TUserListDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return {UserListColumns::RowWidth, UserListColumns::RowHeight};
}
