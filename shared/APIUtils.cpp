/*
 * Maps numeric member attributes (roles, VIP levels, week stars and mic types) to display names,
 * and provides small text helpers for HTML escaping, GBK-aware truncation and IPv4 formatting.
 * Each name table is a function-local static that is built on its first call and converts its
 * UTF-8 literals to GBK once through Utf8ToGbk, so every lookup returns GBK bytes. UserTitle
 * combines three of these tables in a fixed order of precedence. The helpers below the tables
 * share no state.
 */
#include "shared/APIUtils.h"

#include "shared/GbkText.h"
#include "shared/Roles.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <unordered_map>
#include <utility>

namespace {

// A table of display names written in UTF-8 here and kept as GBK bytes after the first use.
class TNameTable {
public:
    // A code listed twice keeps its first name, because emplace does not replace an existing key.
    TNameTable(std::initializer_list<std::pair<int, const char*>> entries)
    {
        for (const auto& [code, utf8] : entries)
            FNames.emplace(code, Utf8ToGbk(utf8));
    }

    std::string Find(int code) const
    {
        const auto it = FNames.find(code);
        // Returns a copy, which is empty for an unknown code; the callers treat an empty text as
        // "no name".
        return it == FNames.end() ? std::string() : it->second;
    }

private:
    std::unordered_map<int, std::string> FNames;
};

const TNameTable& Roles()
{
    // A function-local static is initialised once, even when the first calls come from several
    // threads at the same time, and every later call returns the same table.
    static const TNameTable table{
        {RoleRegistered, "注册用户"},   {RoleAgent, "代理"},          {RoleTempManager, "临时管理员"},
        {RoleRoomManager, "房间管理员"}, {RoleViceOwner, "副室主"},    {RoleOwner, "室主"},
        {RoleDistrictHead, "区长"},      {RolePatrolManager, "巡管"},  {RoleOperations, "运营"},
        {RoleCastleLord, "城主"},        {RoleCastleQueen, "城后"},    {RoleCustomerService, "客服"},
        {RoleSiteManager, "站长"},
    };
    return table;
}

const TNameTable& VipLevels()
{
    static const TNameTable table{
        {100, "注册用户"},    {1010, "蓝色VIP"},   {1020, "黄色VIP"},  {1024, "未激活超管"},
        {1026, "未激活首富"}, {1030, "大亨"},      {1040, "超级大亨"}, {1050, "财主"},
        {1060, "超管"},       {1070, "首富"},      {1080, "至尊"},     {2010, "一星主持"},
        {2011, "二星主持"},   {2012, "三星主持"},  {2013, "四星主持"}, {2014, "五星主持"},
        {2015, "最佳MC"},     {2025, "超级主持"},  {2030, "一代神女"}, {2500, "代理"},
    };
    return table;
}

const TNameTable& WeekStars()
{
    static const TNameTable table{
        {2016, "鲜花之星"}, {2017, "香水之星"}, {2018, "香吻之星"}, {2019, "别墅之星"},
        {2020, "啤酒之星"}, {2021, "钻戒之星"}, {2022, "跑车之星"}, {2023, "飞机之星"},
    };
    return table;
}

const TNameTable& MicTypes()
{
    static const TNameTable table{
        {0, "不在麦"},
        {1, "公麦"},
        {2, "私麦(所有人可连接麦)"},
        {3, "私麦(仅VIP可连接麦)"},
        {4, "私麦(需确认可连接麦)"},
    };
    return table;
}

// Roles that name the title whatever the VIP level is.
const TNameTable& TitleRoles()
{
    static const TNameTable table{
        {RoleViceOwner, "副室主"}, {RoleOwner, "室主"}, {RoleCastleLord, "城主"}, {RoleCastleQueen, "城后"}};
    return table;
}

} // namespace

std::string RoleName(int role) { return Roles().Find(role); }

std::string VipLevelName(int vip) { return VipLevels().Find(vip); }

std::string WeekStarName(int weekStar) { return WeekStars().Find(weekStar); }

// Precedence: a role in TitleRoles, then the VIP name, then the general role name, and finally the
// week-star name. The star is added in parentheses only to a title from the first two. For
// example, the owner role with VIP 1010 and star 2016 gives the owner name followed by the star
// name in parentheses. An agent role with an unknown VIP gets the role name and no star.
std::string UserTitle(int role, int vip, int weekStar)
{
    std::string title = VipLevelName(vip);
    if (std::string byRole = TitleRoles().Find(role); !byRole.empty())
        title = std::move(byRole);
    const std::string star = WeekStarName(weekStar);
    if (title.empty()) {
        title = RoleName(role);
        if (title.empty())
            title = star;
    } else if (!star.empty()) {
        title += '(' + star + ')';
    }
    return title;
}

std::string MicTypeName(int micType)
{
    std::string name = MicTypes().Find(micType);
    // An unknown mic code falls back to the name of code 0.
    return name.empty() ? MicTypes().Find(0) : name;
}

std::string PartnerPlatformName(int code)
{
    // Only codes 1 and 2 have a name; PartnerPlatformCode answers for the same two codes.
    return code == 1 || code == 2 ? std::string("Merrowind") : std::string();
}

std::string PartnerPlatformCode(int code)
{
    if (code == 1)
        return "Platform1";
    if (code == 2)
        return "Platform2";
    return {};
}

bool IsTopRank(int role, int vip)
{
    // These VIP codes count as top rank whatever the role is; otherwise only the patrol, castle
    // and site roles do.
    switch (vip) {
    case 1024: case 1026: case 1050: case 1060: case 1070: case 1080:
        return true;
    default:
        break;
    }
    return role == RolePatrolManager || IsCastleRole(role) || role == RoleSiteManager;
}

std::string EscapeHtml(std::string_view text)
{
    // The marks of foreign text in fragments (FormatInfo.h) go first, so removing
    // them cannot join a CR and an LF into a line break after the cut.
    std::string unmarked;
    unmarked.reserve(text.size());
    for (const char c : text)
        if (c != '\x01' && c != '\x02') unmarked += c;
    std::string_view kept = unmarked;
    // Only the CR LF pair cuts the text, and everything from it on is dropped; a lone CR or LF
    // stays. For example, "x<y\r\nz" becomes "x&lt;y". Only "<" and ">" are replaced.
    if (const auto crlf = kept.find("\r\n"); crlf != std::string_view::npos)
        kept = kept.substr(0, crlf);
    std::string out;
    out.reserve(kept.size());
    for (const char c : kept) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

std::string TruncateText(std::string_view text, int limit)
{
    // The comparisons use long long so that a negative limit is not turned into a huge size_t.
    // Text shorter than limit comes back unchanged; text exactly limit bytes long is shortened.
    if (static_cast<long long>(text.size()) < limit)
        return std::string(text);
    size_t taken = 0;
    // Worked example with limit 10: single-byte characters stop at 7 bytes, giving 10 with "...".
    // If a double-byte character starts at byte 6, the loop reaches 8, giving 11. With a limit of
    // 3 or less, the result is only "...".
    while (static_cast<long long>(taken) < static_cast<long long>(limit) - 3 && taken < text.size()) {
        taken += GbkCharLength(text, taken);
    }
    return std::string(text.substr(0, taken)) + "...";
}

std::string IpToText(uint32_t ip4)
{
    unsigned char octets[4];
    static_assert(sizeof(octets) == sizeof(ip4));
    // memcpy copies the bytes in memory order without any byte swap, so an address held in network
    // order prints its octets in the written order on both little- and big-endian hosts.
    std::memcpy(octets, &ip4, sizeof(ip4));
    return std::to_string(octets[0]) + '.' + std::to_string(octets[1]) + '.' + std::to_string(octets[2]) + '.' +
           std::to_string(octets[3]);
}

std::string MaskIp(std::string_view text)
{
    const auto dot = text.rfind('.');
    if (dot == std::string_view::npos)
        return "***";
    return std::string(text.substr(0, dot + 1)) + "***";
}
