/*
 * Builds the table of status texts and text formats once, passing each UTF-8 literal through
 * Utf8ToGbk, and hands out that one table by const reference. The table lives in a function-local
 * static, so the first call of MessageTexts builds it and every later call gets the same object.
 * The name helpers escape member names for the two places they land in the handlers' HTML lines:
 * element text and double-quoted attributes. EscapeNameField escapes a received name field in
 * place and hands back the raw name for builders that escape on their own.
 */
#include "engine/MessageTexts.h"

#include "shared/APIUtils.h"
#include "shared/FormatInfo.h"
#include "shared/FormatString.h"
#include "shared/GbkText.h"

namespace {

TMessageTexts Make()
{
    // Every entry goes through this conversion except NameAndId, which is plain ASCII and reads
    // the same in GBK.
    auto g = [](const char* utf8) { return Utf8ToGbk(utf8); };
    TMessageTexts t;

    t.RoomInfoChanged = g("房间信息改变了!");
    t.UserLeftSuffix = g("离开房间");
    t.RoleTargetPrefix = g("您被 ");
    t.RoleOthersJoin = g(" 被 ");
    // Rows match the command numbers HandleRoleChange receives (0 temporary admin added, 1
    // temporary admin removed, 2 admin added). Columns match its suffix[0..2] picks: own user as
    // target, own user as operator, anyone else.
    const char* roles[3][3] = {
        {" 加为本房间的临时管理员!", " 被您加为本房间的临时管理员!", " 加为本房间的临时管理员!"},
        {" 取消临时管理员身份!", " 被您取消临时管理员身份!", " 取消临时管理员身份!"},
        {" 加为本房间的管理员!", " 被您加为本房间的管理员!", " 加为本房间的管理员!"},
    };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) t.RoleSuffix[i][j] = g(roles[i][j]);

    t.You = g("您");
    t.System = g("系统");
    t.OwnMicSwitch = g("%s 由 %s 转为上 %s");
    t.MicInvited = g("%s 被 %s 邀请上%s");
    t.NameAndId = "%s(%d)";
    t.Relogin = g(" 因重新登陆房间");
    // Entry 0 is the fallback the mic-left handler uses for any reason outside 1..8. That handler
    // always passes the target first and the operator second.
    t.MicLeftReason[0] = g("%s 下麦成功");
    t.MicLeftReason[1] = g("%s 因上麦时间到下麦");
    t.MicLeftReason[2] = g("%s 因网络通讯差下麦");
    t.MicLeftReason[3] = g("%s 被 %s 取消麦序");
    t.MicLeftReason[4] = g("%s 因 %s 上麦而下麦");
    t.MicLeftReason[5] = g("%s 因为上私麦而下公麦");
    t.MicLeftReason[6] = g("%s 因为上公麦而下私麦");
    t.MicLeftReason[7] = g("%s 被 %s 取消私麦，邀请上公麦");
    t.MicLeftReason[8] = g("%s 被 %s 取消公麦，邀请上VIP麦");
    // Index 0 of MicRequestFailed, and indexes 0 and 2 of MicInviteFailed, stay empty. The
    // handlers show nothing for an empty entry.
    t.MicRequestFailed[1] = g("您的权限不够,无法上麦");
    t.MicRequestFailed[2] = g("您已在麦序");
    t.MicRequestFailed[3] = g("上麦间隔时间未到");
    t.MicRequestFailed[4] = g("无法申请到视频通道");
    t.MicRequestFailed[5] = g("您已经在私麦上了,并且当前状态和请求的状态一致");
    t.MicRequestFailed[6] = g("本房间不能上更多的私麦了");
    t.MicInviteFailed[1] = g("邀请用户上麦操作失败,只能操作比自己等级低的用户");
    t.MicInviteFailed[3] = g("视频通道已满，请先将麦上用户抱下或有空麦时再邀请用户上麦");
    t.MicInviteFailed[4] = g("被邀请用户不在本房间");
    t.MicInviteFailed[5] = g("被邀请用户已经在公麦");
    t.MicInviteFailed[6] = g("对方已经上了VIP麦");
    t.VideoAccepted = g("%s(%d) 同意了您连接视频的请求！");
    t.VideoRefused = g("%s(%d) 拒绝了您连接视频的请求！");

    // KickedOwn is a whole line. The kick handler concatenates the other three in order: KickedBy
    // with the target, then KickedByOwn or the operator's name(id), then KickedKind[kind].
    // KickedKind[0] stays empty.
    t.KickedOwn = g("系统提示: 您被 %s(%d) 请出房间");
    t.KickedBy = g("%s(%d) 被 ");
    t.KickedByOwn = g("您 ");
    t.KickedKind[1] = g("请出房间");
    t.KickedKind[2] = g("请出房间并加入房间黑名单列表");
    t.KickedKind[3] = g("请出房间并加入房间黑IP列表");
    t.SignedInElsewhere = g("★系统提示★: 您已在其它地方登录此房间");
    t.RoomClosed = g("★系统提示★: 房间关闭，请退出房间");
    t.KickRefused = g("踢人操作失败,不能踢和自己权限相等或比自己权限高的用户");
    t.BlackListRefused = g("黑用户失败,游客不能被黑用户");
    t.PermissionDenied = g("对不起，您的权限不够，无法进行此操作！");
    t.BanByOwn = g("您已经暂时禁止了用户%s(%d)的发言权！");
    t.LiftByOwn = g("您恢复了用户%s(%d)的发言权！");
    t.BanOfOwn = g("您被%s(%d)设置了禁止发言！");
    t.LiftOfOwn = g("您的发言权已被%s(%d)恢复！");
    t.BanOthers = g("%s(%d)已经暂时禁止了用户%s(%d)的发言权！");
    t.LiftOthers = g("%s(%d)的发言权已经恢复！");
    t.UserInfoNotPermitted = g("查询用户信息失败，可能是您没有权限进行此操作！");
    t.UserInfoGone = g("查询用户信息失败，该用户已经不在此房间内！");
    t.UserIpFound = g("用户%d的IP：%s(%s)");
    t.UserIpGone = g("用户%d已经离开了房间。");
    t.UserIpNoLocation = g("用户%d的IP：%s(未知)");

    t.GiftGiven = g("您赠送给 %s(%d) %d %s %s, 价值 %d 金币");
    t.GiftReceived = g("%s(%d) 赠送给您 %d %s %s");
    t.TopUpLink = g(R"~(<a href="%s" target="_blank">点击充值</a>)~");
    // Slots 0 and 10 to 14 stay empty, and the header treats an empty slot as an unrecognised
    // code.
    t.GiftError[1] = g("房间禁止送礼");
    t.GiftError[2] = g("不能给自己送礼");
    t.GiftError[3] = g("收礼用户不存在");
    t.GiftError[4] = g("送礼速度太快了");
    t.GiftError[5] = g("您的帐户的余额为0, ");
    t.GiftError[6] = g("您的帐户的余额不足送指定数量的礼品，实际送出的礼品数为");
    t.GiftError[7] = g("您的帐户余额不足送1份礼品, ");
    t.GiftError[8] = g("您送的礼品还没有显示完");
    t.GiftError[9] = g("您刷的太多了,是不是点错了?");
    t.GiftError[15] = g("对方今天被刷臭蛋扣除礼品值已满20万, 今天将不再扣除礼品值");
    t.GiftErrorUnknown = g("无法识别的错误号:");
    t.BalanceTooLow = g("您的实际余额不足！");
    t.ExchangeDone = g("积分兑换成功!您现在拥有金币: %d, 积分: %d");
    t.ProfileChanged = g("您的个人资料修改成功!");
    // These formats embed raw HTML links. Each %s inside an href attribute takes a differently
    // escaped name from one in link text, matching the two forms AttributeName and VisibleName
    // return.
    t.SealAppliedOwn = g(R"~(您被 <a href="id:%d:%s" class="nickrgb">%s(%d)</a> 顽皮的鉴定为 %s,选择印章道具,也给他盖上一个吧(%s))~");
    t.SealAppliedOther = g(R"~(<a href="id:%d:%s" class="nickrgb">%s(%d)</a> 鉴定 <a href="id:%d:%s" class="nickrgb">%s</a> 为: %s(%s))~");
    t.SealExpiredOwn = g("印章有效时间到，系统为您清除了印章%s(%s)");
    t.SealClearedOwn = g(R"~(<a href="id:%d:%s" class="nickrgb">%s(%d)</a> 为您清除了印章%s(%s))~");
    t.SealExpiredOther = g(R"~(印章有效时间到，系统为<a href="id:%d:%s" class="nickrgb">%s(%d)</a>清除了印章%s(%s))~");
    t.SealClearedOther = g(R"~(<a href="id:%d:%s" class="nickrgb">%s(%d)</a>为<a href="id:%d:%s" class="nickrgb">%s</a>清除了印章 %s(%s))~");
    t.DiceRefused[1] = g("每次游戏需要10金币！您的余额不足，请及时充值！");
    t.DiceRefused[2] = g("无法找到您的用户信息！请与客服联系！");
    t.DiceRefused[3] = g("房主禁止在房间掷骰子！");
    t.FavouriteAdded = g("您成功收藏了本房间！");
    t.WindowShake = g("%s(%d)向您发送了一个窗口抖动。");
    return t;
}

}  // namespace

const TMessageTexts& MessageTexts()
{
    // The language initialises a function-local static exactly once, even if first calls race. It
    // lives to program end, so callers may keep the returned reference.
    static const TMessageTexts texts = Make();
    return texts;
}

// The field is copied first because Assign overwrites it. Afterwards the field holds the escaped
// name, cut back to its capacity, and the caller gets the bytes as they arrived.
std::string EscapeNameField(TShortString<31>& field)
{
    std::string raw(field.View());
    field.Assign(EscapeHtml(raw));
    return raw;
}

std::string NameAndId(std::string_view rawName, int64_t id)
{
    // The name is escaped for element text, so a name containing markup shows as characters. The
    // id fills the %d.
    return FormatString("%s(%d)", {EscapeHtml(rawName), id});
}

std::string AttributeName(std::string_view rawName) { return EscapeHtmlAttribute(rawName); }

std::string VisibleName(std::string_view rawName) { return EscapeHtml(rawName); }
