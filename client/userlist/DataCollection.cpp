/*
 * Builds one search record per user and scans them. Of gathers the name with the id, the mic kind
 * with the title, and the pinyin of the name, and keeps lower-case copies of each. Search lowers
 * the query once and returns, in collection order, the ids whose record contains it.
 */
#include "client/userlist/DataCollection.h"

#include "client/userlist/Pinyin.h"
#include "client/userlist/UserItem.h"
#include "shared/APIUtils.h"
#include "shared/GbkText.h"

TSearchItem TSearchItem::Of(const TUserItem& user)
{
    TSearchItem item;
    item.UserId = user.UserId;
    item.Key = QString::number(user.UserId);
    // The name comes first, then the id, so typing digits of the id also hits: a user shown as 张三
    // with id 1234 gives 张三1234.
    item.Text = user.DisplayName + item.Key;
    item.Info = FromGbk(MicTypeName(user.MicType) + '\t' + UserTitle(user.Role, user.VipLevel, user.WeekStar));
    item.Initials = QString::fromLatin1(PinyinInitials(user.Name));
    item.Full = QString::fromLatin1(PinyinFull(user.Name));
    item.FLowerText = item.Text.toLower();
    item.FLowerInfo = item.Info.toLower();
    item.FLowerInitials = item.Initials.toLower();
    item.FLowerFull = item.Full.toLower();
    return item;
}

bool TSearchItem::Matches(const QString& lowerNeedle) const
{
    return FLowerText.contains(lowerNeedle) || FLowerInitials.contains(lowerNeedle) ||
           FLowerFull.contains(lowerNeedle) || FLowerInfo.contains(lowerNeedle);
}

std::vector<int32_t> TDataCollection::Search(const QString& text) const
{
    std::vector<int32_t> found;
    if (text.isEmpty()) return found;
    const QString needle = text.toLower();
    for (const TSearchItem& item : FItems)
        if (item.Matches(needle)) found.push_back(item.UserId);
    return found;
}
