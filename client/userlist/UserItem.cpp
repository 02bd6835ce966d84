/*
 * Stores a user's GBK name with its display text, and derives the rank and row icons through
 * UserListRules.
 */
#include "client/userlist/UserItem.h"

#include "shared/GbkText.h"

void TUserItem::SetName(std::string_view gbk)
{
    std::size_t end = 0;
    while (end < gbk.size()) {
        const auto c = static_cast<unsigned char>(gbk[end]);
        if (c == 0) break;
        // A lead byte takes its next byte too, so a pair is never split. After 29 bytes, a
        // two-byte character would reach 31, so the name stops at 29.
        const std::size_t width = c >= 0x81 && c <= 0xFE && end + 1 < gbk.size() ? 2 : 1;
        if (end + width > MaxNameBytes) break;
        end += width;
    }
    Name.assign(gbk.substr(0, end));
    DisplayName = FromGbk(Name);
}

void TUserItem::UpdateRank()
{
    Precedence = UserListRules::Precedence(Role, VipLevel, WeekStar);
    Badge = UserListRules::ManagerBadge(Role, VipLevel);
}

void TUserItem::BuildIcons()
{
    Icons = UserListRules::RowIcons(Role, VipLevel, WeekStar, MicType, Face, Camera, ChatBanned);
}
