#include "client/userlist/UserItem.h"

#include "shared/GbkText.h"

void TUserItem::SetName(std::string_view gbk)
{
    // The name ends at its NUL, so no character can take the NUL as its second byte.
    Name = CutGbk(gbk.substr(0, gbk.find('\0')), MaxNameBytes);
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
