/*
 * Stores a reply's GBK bytes on its list item next to the Unicode caption. The bytes are returned
 * only while they still decode to the caption.
 */
#include "client/pickers/ReplyItems.h"

#include "shared/GbkText.h"

#include <QTreeWidgetItem>

namespace {

// The role holding the raw GBK bytes of column 0.
constexpr int kBytesRole = Qt::UserRole;

} // namespace

QTreeWidgetItem* NewReplyItem(const std::string& text)
{
    auto* item = new QTreeWidgetItem;
    SetReplyItemText(*item, text);
    return item;
}

void SetReplyItemText(QTreeWidgetItem& item, const std::string& text)
{
    item.setText(0, FromGbk(text));
    item.setData(0, kBytesRole, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

std::string ReplyItemText(const QTreeWidgetItem& item)
{
    const QByteArray bytes = item.data(0, kBytesRole).toByteArray();
    // A caption changed without new bytes counts as its text.
    if (item.data(0, kBytesRole).isValid() && FromGbk(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))) == item.text(0))
        return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
    // When the bytes are missing or no longer match the caption, the caption is encoded to GBK
    // again.
    return ToGbk(item.text(0));
}
