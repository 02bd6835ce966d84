/*
 * Builds the GBK HTML fragments of the chat view: chat and colour-word lines, gift lines, thanks
 * and banners, notices, entrance greetings, dice, loudspeaker and private-mic messages. The
 * templates are UTF-8 literals, converted to GBK once in a function-local static TTemplates. Each
 * Format function computes its pieces and calls Fill with arguments in the template's slot order.
 * Names pass through EscapeHtml for shown text and EscapeHtmlAttribute for id: links, while
 * message texts get emotion codes expanded and are then wrapped by MarkForeignText. Image paths
 * start with the program folder in GBK, cached per thread, and rank pictures are checked on disk
 * once per path.
 */
#include "shared/FormatInfo.h"

#include "shared/APIUtils.h"
#include "shared/ConstUtils.h"
#include "shared/FormatString.h"
#include "shared/GbkText.h"
#include "shared/ProgramFolder.h"
#include "shared/Roles.h"
#include "shared/TickClock.h"

#include <QString>

#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// Download cabinet of the player named in the dice fragment's codebase.
constexpr const char* FlashCabinet =
    "http://download.macromedia.com/pub/shockwave/cabs/flash/swflash.cab";

// Selects which codes a row is matched against: Vip rows against VIP levels and week-star numbers,
// Role rows against role constants.
enum class TEntranceKey { Vip, Role };
constexpr TEntranceKey Vip = TEntranceKey::Vip;
constexpr TEntranceKey Role = TEntranceKey::Role;

// A row lists one or two codes that share one template. A 0 slot is skipped, so code 0 never gets
// a row.
struct TEntranceSource {
    TEntranceKey Key;
    int Codes[2];  // 0 ends the list
    const char* Utf8;
};

// The entrance templates; "VIP or week star" rows are found by either.
const TEntranceSource EntranceSources[] = {
    {Vip, {1010}, R"~(<FONT STYLE="FONT:bold; color: black">【提示】:<IMG SRC="%sDat/Vi1.gif"><a href="id:%d:%s" STYLE="FONT:bold; color: black"> %s(%d) </a>蓝色VIP进入房间</FONT>)~"},
    {Vip, {1020}, R"~(<FONT STYLE="FONT:bold; color: black">【提示】:<IMG SRC="%sDat/Vi2.gif"><a href="id:%d:%s" STYLE="FONT:bold; color: black"> %s(%d) </a>黄色VIP进入房间</FONT>)~"},
    {Vip, {1030}, R"~(<FONT STYLE="FONT:bold; color: 2B446D">【提示】:<IMG SRC="%sDat/Vip3.gif"><a href="id:%d:%s" STYLE="FONT:bold; color: 2B446D"> %s(%d) </a>大亨进入房间</FONT>)~"},
    {Vip, {1040}, R"~(<FONT STYLE="FONT:bold; color: red">【提示】:<IMG SRC="%sDat/VIP4.gif"><a href="id:%d:%s" class="red"> %s(%d) </a>超级大亨进入房间</FONT>)~"},
    {Vip, {1050}, R"~(<FONT STYLE="FONT:bold; color: red">【提示】:<IMG SRC="%sDat/VIP5.gif"><a href="id:%d:%s" class="red"> %s(%d) </a>财主进入房间</FONT>)~"},
    {Vip, {1024, 1060}, R"~(<FONT STYLE="FONT:bold; color: red">【提示】:<IMG SRC="%sDat/VIP6.gif"><a href="id:%d:%s" class="red"> %s(%d) </a>超管进入房间</FONT>)~"},
    {Vip, {1026, 1070}, R"~(<FONT STYLE="FONT:bold; color: red">【提示】:<IMG SRC="%sDat/VIP7.gif">本站消费之神，天尊<a href="id:%d:%s">%s(%d)</a>驾临房间</FONT>)~"},
    {Vip, {1080}, R"~(<FONT STYLE="FONT:bold; color: red">【提示】:<IMG SRC="%sDat/VIP8.gif">天空一声巨响，至尊<a href="id:%d:%s">%s(%d)</a>闪亮登场</FONT>)~"},
    {Vip, {2011}, R"~(<FONT STYLE="FONT:bold; color: C000E0">【提示】:<IMG SRC="%sDat/star2.gif"><a href="id:%d:%s" STYLE="FONT:bold; color: C000E0"> %s(%d) </a>二星主持进入房间</FONT>)~"},
    {Vip, {2012}, R"~(<FONT STYLE="FONT:bold; color: C000E0">【提示】:<IMG SRC="%sDat/star3.gif"><a href="id:%d:%s" STYLE="FONT:bold; color: C000E0"> %s(%d) </a>三星主持进入房间</FONT>)~"},
    {Vip, {2013}, R"~(<FONT STYLE="FONT:bold; color: C000E0">【提示】:<IMG SRC="%sDat/star4.gif"><a href="id:%d:%s" STYLE="FONT:bold; color: C000E0"> %s(%d) </a>四星主持进入房间</FONT>)~"},
    {Vip, {2014}, R"~(<FONT STYLE="FONT:bold; color: C000E0">【提示】:<IMG SRC="%sDat/star5.gif"><a href="id:%d:%s" STYLE="FONT:bold; color: C000E0"> %s(%d) </a>五星主持进入房间</FONT>)~"},
    {Vip, {2015}, R"~(<FONT STYLE="FONT:bold; color: 800080">【提示】:<IMG SRC="%sDat/BestMC.gif"><a href="id:%d:%s" STYLE="FONT:bold; color: 800080"> %s(%d) </a>最佳MC进入房间</FONT>)~"},
    {Vip, {2016}, R"~(<FONT STYLE="FONT:bold; color: 800080">【提示】:<IMG SRC="%sDat/WeekStar1.gif"><a href="id:%d:%s" STYLE="FONT:bold; color: 800080"> %s(%d) </a>鲜花之星进入房间</FONT>)~"},
    {Vip, {2017}, R"~(<FONT STYLE="FONT:bold; color: 800080">【提示】:<IMG SRC="%sDat/WeekStar2.gif"><a href="id:%d:%s" STYLE="FONT:bold; color: 800080"> %s(%d) </a>香水之星进入房间</FONT>)~"},
    {Vip, {2018}, R"~(<FONT STYLE="FONT:bold; color: 800080">【提示】:<IMG SRC="%sDat/WeekStar3.gif"><a href="id:%d:%s" STYLE="FONT:bold; color: 800080"> %s(%d) </a>香吻之星进入房间</FONT>)~"},
    {Vip, {2019}, R"~(<FONT STYLE="FONT:bold; color: 800080">【提示】:<IMG SRC="%sDat/WeekStar4.gif"><a href="id:%d:%s" STYLE="FONT:bold; color: 800080"> %s(%d) </a>别墅之星进入房间</FONT>)~"},
    {Vip, {2020}, R"~(<FONT STYLE="FONT:bold; color: 800080">【提示】:<IMG SRC="%sDat/WeekStar5.gif"><a href="id:%d:%s" STYLE="FONT:bold; color: 800080"> %s(%d) </a>啤酒之星进入房间</FONT>)~"},
    {Vip, {2021}, R"~(<FONT STYLE="FONT:bold; color: 800080">【提示】:<IMG SRC="%sDat/WeekStar6.gif"><a href="id:%d:%s" STYLE="FONT:bold; color: 800080"> %s(%d) </a>钻戒之星进入房间</FONT>)~"},
    {Vip, {2022}, R"~(<FONT STYLE="FONT:bold; color: 800080">【提示】:<IMG SRC="%sDat/WeekStar7.gif"><a href="id:%d:%s" STYLE="FONT:bold; color: 800080"> %s(%d) </a>跑车之星进入房间</FONT>)~"},
    {Vip, {2023}, R"~(<FONT STYLE="FONT:bold; color: 800080">【提示】:<IMG SRC="%sDat/WeekStar8.gif"><a href="id:%d:%s" STYLE="FONT:bold; color: 800080"> %s(%d) </a>飞机之星进入房间</FONT>)~"},
    {Vip, {2025}, R"~(<FONT STYLE="FONT:bold; color: C000E0">【提示】:<IMG SRC="%sDat/SupperAnchor.gif"><a href="id:%d:%s" STYLE="FONT:bold; color: C000E0"> %s(%d) </a>超级主持进入房间</FONT>)~"},
    {Vip, {2030}, R"~(<FONT STYLE="FONT:bold; color: C000E0">【提示】:<IMG SRC="%sDat/Queen.gif"><a href="id:%d:%s" STYLE="FONT:bold; color: C000E0"> %s(%d) </a>一代神女进入房间</FONT>)~"},
    {Role, {RoleViceOwner}, R"~(<FONT STYLE="FONT:bold; color: 800080">【提示】:<IMG SRC="%sDat/ViceRoomOwner.gif"><a href="id:%d:%s" STYLE="FONT:bold; color: 800080"> %s(%d) </a>副室主进入房间</FONT>)~"},
    {Role, {RoleOwner}, R"~(<FONT STYLE="FONT:bold; color: 800080">【提示】:<IMG SRC="%sDat/Agent.gif"><a href="id:%d:%s" STYLE="FONT:bold; color: 800080"> %s(%d) </a>室主进入房间</FONT>)~"},
    {Role, {RoleDistrictHead}, R"~(<FONT STYLE="FONT:bold; color: 800080">【提示】:<IMG SRC="%sDat/Warden.gif"><a href="id:%d:%s" STYLE="FONT:bold; color: 800080"> %s(%d) </a>区长进入房间</FONT>)~"},
    {Role, {RoleCustomerService}, R"~(<FONT STYLE="FONT:bold; color: 800080">【提示】:<IMG SRC="%sDat/CustomerServer.gif"><a href="id:%d:%s" STYLE="FONT:bold; color: 800080"> %s(%d) </a>客服进入房间</FONT>)~"},
    {Role, {RoleSiteManager}, R"~(<FONT STYLE="FONT:bold; color: 800080">【提示】:<IMG SRC="%sDat/SupperManager.gif"><a href="id:%d:%s" STYLE="FONT:bold; color: 800080"> %s(%d) </a>站长进入房间</FONT>)~"},
    {Role, {RoleCastleLord}, R"~(<FONT STYLE="FONT:bold; color: FF5500">【提示】:<br><IMG SRC="%sDat/CastleKi.gif"><br>热烈欢迎Solvane城主<a href="id:%d:%s" STYLE="FONT:bold; color: #00A909"> %s(%d) </a> 凯旋归来！ ！</FONT>)~"},
    {Role, {RoleCastleQueen}, R"~(<FONT STYLE="FONT:bold; color: FF5500">【提示】:<br><IMG SRC="%sDat/CastleQue.gif"><br>热烈欢迎Solvane城后<a href="id:%d:%s" STYLE="FONT:bold; color: #00A909"> %s(%d) </a> 凯旋归来！ ！</FONT>)~"},
};

// Every template of the fragments, converted to GBK once.
struct TTemplates {
    // Converts a UTF-8 literal to GBK before wrapping it, so every template below is GBK text at
    // run time.
    static TFormatTemplate G(std::string_view utf8) { return TFormatTemplate(Utf8ToGbk(utf8)); }

    // Used when a text has no {style} marker; the whole text fills the only slot.
    TFormatTemplate PlainText = G(R"~(<FONT STYLE="font: 10pt 宋体; color=#000000">%s</FONT>)~");
    TFormatTemplate StyledText = G(R"~(<FONT STYLE="%s">%s</FONT>)~");
    TFormatTemplate SealImage = G(R"~(<img src="%sSeal/%d.png">)~");
    // A path, not a tag: FormatRankIcon checks it on disk before wrapping it with Image.
    TFormatTemplate RankPath = G(R"~(%sDat/%d.gif)~");
    TFormatTemplate Image = G(R"~(<img src="%s">)~");
    TFormatTemplate EmotionImage = G(R"~(<img src="%sEmotions/%d.gif">)~");
    TFormatTemplate VipEmotionImage = G(R"~(<img src="%sVIPEmotions/%d.gif">)~");

    TFormatTemplate Tip = G(R"~(<FONT STYLE="FONT:bold; color: black">【提示】</FONT><FONT STYLE="color: black">%s</FONT>)~");
    TFormatTemplate SystemMessage = G(R"~(<FONT STYLE="FONT:bold; color: black">【系统消息】</FONT><FONT STYLE="color: black">%s</FONT>)~");
    TFormatTemplate SystemNoticeImage = G(R"~(<img src="%sDat/SystemNotice.gif">)~");
    // Image tag, line break, then the notice text; FormatSystemNotice fills both slots.
    TFormatTemplate SystemNotice = G(R"~(%s<BR>%s)~");
    // Slots: notice text, publisher name, publisher id.
    TFormatTemplate TempNotice = G(R"~(<FONT STYLE="font:bold; color: black">〖临时公告〗</FONT>%s<FONT STYLE="font:11pt 宋体; color: red"> －－〖%s〗(%d)发布</FONT>)~");
    TFormatTemplate RoomNotice = G(R"~(<FONT STYLE="font:bold; color: black">【房间公告】</FONT>%s)~");

    // Slots: sender seal, rank icon, link id, attribute name, shown name, shown id, own seal,
    // message and time; the target is shown as the reader.
    TFormatTemplate WhisperToMe = G(R"~(%s%s<a href="id:%d:%s" class="red">%s(%d)</a><FONT class="red"> 对 </FONT><FONT class="red">%s你</FONT><FONT class="red"> 悄悄说: </FONT>%s (%s))~");
    // Whisper between two other users; unlike the public forms it has no time slot.
    TFormatTemplate WhisperOther = G(R"~(%s%s<a href="id:%d:%s" class="red">%s(%d)</a><FONT class="red"> 对 </FONT>%s%s<a href="id:%d:%s" class="red">%s</a><FONT class="red"> 悄悄说: </FONT>%s)~");
    TFormatTemplate PublicToMe = G(R"~(%s%s<a href="id:%d:%s" class="nickrgb">%s(%d)</a><FONT class="nickrgb"> 对 </FONT><FONT class="nickrgb">%s你</FONT><FONT class="nickrgb"> 说: </FONT>%s (%s))~");
    TFormatTemplate PublicToOther = G(R"~(%s%s<a href="id:%d:%s" class="nickrgb">%s(%d)</a><FONT class="nickrgb"> 对 </FONT>%s%s<a href="id:%d:%s" class="nickrgb">%s</a><FONT class="nickrgb"> 说: </FONT>%s (%s))~");
    TFormatTemplate PublicToAll = G(R"~(%s%s<a href="id:%d:%s" class="nickrgb">%s(%d)</a><FONT class="nickrgb"> 对 </FONT><FONT class="nickrgb">大家</FONT><FONT class="nickrgb"> 说: </FONT>%s (%s))~");
    TFormatTemplate ColorWordToOther = G(R"~(%s%s<a href="id:%d:%s" class="nickrgb">%s(%d)</a><FONT class="nickrgb"> 对 </FONT>%s%s<a href="id:%d:%s" class="nickrgb">%s</a><FONT class="nickrgb"> 说: </FONT>%s)~");
    TFormatTemplate ColorWordToAll = G(R"~(%s%s<a href="id:%d:%s" class="nickrgb">%s(%d)</a><FONT class="nickrgb"> 对 大家 </FONT><FONT class="nickrgb"> 说: </FONT>%s)~");

    // A path. GiftImage wraps it into a tag with a leading space, so repeated pictures stay
    // spaced.
    TFormatTemplate GiftPath = G(R"~(%sGiftItem/%d.gif)~");
    TFormatTemplate GiftImage = G(R"~( <img src="%s">)~");
    // Differs from GiftLine only in the colour of the running total. Both repeat the unit word
    // after the count and after the total.
    TFormatTemplate GiftLineKind4 = G(R"~(%s%s<a href="id:%d:%s" class="nickrgb">%s(%d)</a>赠送给%s%s<a href="id:%d:%s" class="nickrgb">%s</a><FONT STYLE="color:#FF0000"> %d </FONT>%s%s %s， <FONT STYLE="color:F787B9">共%d%s</FONT>)~");
    TFormatTemplate GiftLine = G(R"~(%s%s<a href="id:%d:%s" class="nickrgb">%s(%d)</a>赠送给%s%s<a href="id:%d:%s" class="nickrgb">%s</a><FONT STYLE="color:#FF0000"> %d </FONT>%s%s %s， <FONT STYLE="color:00350E">共%d%s</FONT>)~");
    // Slots: sender id, sender name, room id, receiver id, receiver name, count, unit, gift, and
    // the sender id again.
    TFormatTemplate GiftThanks = G(R"~(<FONT STYLE="FONT:bold; color: red">【系统消息】<FONT><BR><FONT STYLE="font: 9pt; color: black">%d(%s)在%d房间给%d(%s)赠送%d%s%s,感谢%d的支持!</FONT>)~");
    TFormatTemplate GiftSystemPartner = G(R"~(<FONT STYLE="FONT:bold; color: red">【系统消息】%s  %s(%d) 送给 %s %s(%d) %d %s %s(%s)</FONT>)~");
    TFormatTemplate GiftSystem = G(R"~(<FONT STYLE="FONT:bold; color: red">【系统消息】%s(%d) 送给 %s(%d) %d %s %s(%s)</FONT>)~");
    TFormatTemplate Cheque = G(R"~(<FONT STYLE="FONT:bold; color: red">【系统消息】%s(%d) 送给 %s(%d) 一张%s%d万支票(%s)</FONT>)~");
    TFormatTemplate LuckyGiftOwn = G(R"~(<FONT STYLE="FONT:bold; color: red">【系统消息】您送出%s带来了好运，获赠%d倍奖金，共%d币</FONT>)~");
    TFormatTemplate LuckyGift = G(R"~(<FONT STYLE="FONT:bold; color: red">【系统消息】</FONT><a href="id:%d:%s" class="nickrgb">%s(%d)</a><FONT STYLE="FONT:bold; color: red">送出%s，幸运的获赠：%d倍奖金，共%d币</FONT>)~");
    TFormatTemplate LuckyGiftBroadcast = G(R"~(<FONT STYLE="FONT:bold; color: red">【系统消息】<FONT><BR><FONT STYLE="font: 9pt; color: red">恭喜用户：%s(%d)在%d房间送出%s, 幸运的获赠%d倍奖金，共%d币。您也快来参加吧!</FONT>)~");

    // Slots: picture, partner, sender, sender id, partner, receiver, receiver id, count, unit,
    // gift, message and time.
    TFormatTemplate GiftBannerPartner = G(R"~(<TABLE cellpadding="0" cellspacing="0" style="background-repeat:no-repeat; background-position:left center;" width="100%%" height="100%%"><TR><TD><MARQUEE  align=middle scrollamount=2 scrolldelay=90 width=100%% height=100%%><TABLE height=100%% cellpadding="0" cellspacing="0"> <TR valign=Center><TD id="rollingtip" nowrap><TABLE height=100%% width=100%% cellpadding="0" cellspacing="0"><TR><TD height=100%% valign=Center><IMG src="%s"></TD><TD height=100%% valign=Center nowrap><FONT style="font: 18pt 黑体; color: EE207c"> %s</FONT><FONT style="font: 16pt 黑体; color: EE207c"> %s</FONT><FONT style="font:bold 13pt 宋体; color: EE207c"> (%d) 送给</FONT><FONT style="font: 18pt 黑体; color: EE207c"> %s</FONT><FONT style="font: 16pt 黑体; color: EE207c"> %s</FONT><FONT style="font:bold 13pt 宋体; color: EE207c"> (%d) %d%s %s%s</FONT><FONT style="font:bold 13pt 宋体; color: 000000"> (%s)</FONT></TD></TR></TABLE></TD></TR></TABLE></MARQUEE></TD></TR></TABLE>)~");
    TFormatTemplate GiftBanner = G(R"~(<DIV style="PADDING-BOTTOM: 2px; WIDTH: 100%%; HEIGHT: 55px; PADDING-TOP: 2px">)~" "\t"
        R"~(<MARQUEE id=scrollbar scrollAmount=4 scrollDelay=2 name="scrollbar"><IMG align=absMiddle src="%s" height=57>)~" "\t"
        R"~(<SPAN style="FONT-FAMILY: 黑体,宋体; COLOR: #e8076c; FONT-SIZE: 40px; FONT-WEIGHT: bold; valign: center">%s</SPAN>)~" "\t"
        R"~(<SPAN style="FONT-FAMILY: 黑体,宋体; COLOR: #500024; FONT-SIZE: 24px; FONT-WEIGHT: bold; valign: center">(%d)</SPAN>&nbsp;&nbsp;  <SPAN style="FONT-FAMILY: 黑体,宋体; COLOR: #500024; FONT-SIZE: 40px; FONT-WEIGHT: bold; valign: center">送给</SPAN>  <SPAN style="COLOR: #e8076c; FONT-SIZE: 40px; FONT-WEIGHT: bold">%s</SPAN>  <SPAN style="COLOR: #500024; FONT-SIZE: 24px; FONT-WEIGHT: bold; valign: center">(%d)</SPAN>&nbsp;&nbsp;)~" "\t"
        R"~(<SPAN style="COLOR: #500024; FONT-SIZE: 40px; FONT-WEIGHT: bold">%d%s</SPAN>)~" "\t"
        R"~(<SPAN style="FONT-FAMILY: 黑体,宋体; COLOR: #ff0000; FONT-SIZE: 40px; FONT-WEIGHT: bold"> %s%s</SPAN>)~" "\t"
        R"~(<SPAN style="FONT-FAMILY: 黑体,宋体; COLOR: #500024; FONT-SIZE: 24px; FONT-WEIGHT: bold">【%s】</SPAN>)~" "\t"
        R"~(</MARQUEE></DIV>)~");

    TFormatTemplate NoteBackground = G(R"~(%sDat/NoteBK.bmp)~");
    // The castle page when nobody holds it; its only slot is the background.
    TFormatTemplate CastleEmpty = G(R"~(<HEAD><STYLE>body{margin:0; font:11pt; color:000000; border: 0; overflow-X: hidden; overflow-Y: hidden; background: url("%s") repeat fixed center center};</STYLE></HEAD><BODY><MARQUEE onmouseover=this.stop() onmouseout=this.start() scrollAmount=2 scrollDelay=2 height=100%%><table height=100%%><tr valign=Center><td nowrap><FONT style="FONT-SIZE: 11pt; COLOR: #0182db">目前Solvane没有城主城后，大家赶紧来攻城吧！</FONT></td></tr></table></MARQUEE></BODY>)~");
    // The page script parses the start time after turning '-' into '/', and refreshes the elapsed
    // days, hours, minutes and seconds every second.
    TFormatTemplate Castle = G(R"~(<HEAD><STYLE>body{margin:0; font:11pt; color:000000; border: 0; overflow-X: hidden; overflow-Y: hidden; background: url("%s") repeat fixed center center};</STYLE></HEAD><BODY><MARQUEE onmouseover=this.stop() onmouseout=this.start() scrollAmount=2 scrollDelay=2 height=100%%><table height=100%%><tr valign=Center><td nowrap><FONT style="FONT-SIZE: 11pt; COLOR: #0182db">%s(%d) 用<FONT color=#e95d00><B>%d个骑兵</B></FONT>攻下了主城送给 %s(%d) ,他们成为Solvane城主城后。<FONT style="COLOR: #808080; FONT-SIZE: 12px">(成功守城:<SPAN style="COLOR: #f90881; FONT-WEIGHT: bold" id="time">0天0小时0分0秒</SPAN>)</FONT></FONT></td></tr></table></MARQUEE></BODY><script language="javascript">var startDateString = '%s';var startDate = new Date(Date.parse(startDateString.replace(/-/g,   "/")));function showtime() {var Today = new Date(); var diff = 0;diff = (Today.getTime() - startDate.getTime()) / 1000;var dd=Math.floor(diff / (24*60*60));var left=diff %% (24*60*60);var hh=Math.floor(left/(60*60));left = left%%(60*60);var mm=Math.floor(left/60);var ss=Math.floor(left%%60);var show = dd+'天'+hh+'小时'+mm+'分'+ss+'秒';var tt = document.getElementById('time');tt.innerHTML = show;}var timerID = window.setInterval("showtime()",1000); </script>)~");

    TFormatTemplate LoudspeakerSystem = G(R"~(<FONT STYLE="FONT:bold 10pt 宋体; color: red">【系统消息】</FONT><BR>%s<FONT STYLE="font: 10pt 宋体; color: 000000"> %s</FONT>)~");
    // Slots: folder, seal, rank icon, name, id, message, room id and time.
    TFormatTemplate LoudspeakerMember = G(R"~(<IMG SRC="%sDat/laba.gif">%s%s<FONT STYLE="font:bold 9pt 宋体; color: #fd332f">%s(%d)：</FONT><BR>%s<FONT STYLE="font: 10pt 宋体; color: 000000">(%d房间 %s)</FONT>)~");
    // Slots: folder, platform code for the icon, id, attribute name, platform name and room for
    // the title, shown name, id, message and time.
    TFormatTemplate LoudspeakerPartner = G(R"~(<IMG SRC="%sDat/%s.gif"><a href="id:%d:%s" class="nickrgb" title="%s世界喇叭 房间ID： %d" >%s(%d)</a><BR>%s<FONT STYLE="font: 10pt 宋体; color: 000000">(%s)</FONT>)~");

    // Indexed slots reuse arguments. As FormatVideoRequest fills it, the plain %s takes the
    // folder, %1:s the name and %2:d the requester id, which also names the span and both links.
    TFormatTemplate VideoRequest = G(R"~(<IMG SRC="%sDat/chat_info.gif" align="texttop"> <SPAN ID="action_%2:d" STYLE="color:#545454"><FONT STYLE="font: 10pt 宋体; color=red">%1:s(%2:d) 请求连接你的视频, <a href="rm:agree_%2:d" title="同意观看视频">同意</a>还是<a href="rm:refuse_%2:d" title="拒绝观看视频">拒绝</a>该请求?</FONT></SPAN><BR>)~");

    TFormatTemplate EntranceNone = G(R"~(<FONT STYLE="FONT:bold; color: black">【系统消息】</FONT><a href="id:%d:%s" class="nickrgb">%s(%d)</a><FONT STYLE="color: black">进入房间</FONT>)~");

    // The cabinet address is joined by plain concatenation, so it adds no slots. The remaining
    // slots are id, attribute name, shown name, id, folder for the movie, and the points passed as
    // the movie's variable.
    TFormatTemplate Dice = G(std::string(R"~(<a href="id:%d:%s" class="nickrgb">%s(%d)</a><FONT class="nickrgb">掷出了: </FONT><object classid="clsid:d27cdb6e-ae6d-11cf-96b8-444553540000"codebase)~")
        + "=\"" + FlashCabinet + "#version=8,0,0,0\""
        + R"~(width="240" height="120" id="flashvars" align="middle"><param name="allowScriptAccess" value="sameDomain" /><param name="movie" value="%sDat/dice.swf" /><param name="wmode" value="transparent" /><param name="FlashVars" value="a=%d&tt=5" /><param name="LOOP" value="false" /><param name="PLAY" value="true" /><param name="menu" value ="false" /><param name="quality" value="high" /><param name="bgcolor" value="#ffffff" /></object>)~");

    // The tick fills both the span id and the link; see FormatPrivateMicNotice.
    TFormatTemplate MicAll = G(R"~(<FONT style="font: bold; color=black">【系统消息】</FONT><SPAN ID="all_arrow_%d"><FONT style="font: 11pt; color=#FF0097">%s(%d)正在私麦上主持节目，该私麦对所有用户免费开放，请</FONT><a href="mic:%d_%d">点击查看</a></SPAN>)~");
    TFormatTemplate MicVip = G(R"~(<FONT style="font: bold; color=black">【系统消息】</FONT><SPAN ID="vip_arrow_%d"><FONT style="font: 11pt; color=#FF0097">%s(%d)正在私麦上主持节目，该私麦仅对VIP及以上等级用户免费开放，请</FONT><a href="mic:%d_%d">点击查看</a></SPAN>)~");
    TFormatTemplate MicVipUpgrade = G(R"~(<FONT style="font: bold; color=black">【系统消息】</FONT><SPAN ID="vip2_arrow_%d"><FONT style="font: 11pt; color=#FF0097">%s(%d)正在私麦上主持节目，该私麦仅对VIP及以上等级用户免费开放，请</FONT><a href="%s" target="_blank">点击升级</a></SPAN>)~");
    TFormatTemplate MicConfirm = G(R"~(<FONT style="font: bold; color=black">【系统消息】</FONT><FONT style="font: 11pt; color=#FF0097">%s(%d)正在私麦上主持节目，该私麦需要确定后才可以查看！</FONT><SPAN ID="need_arrow_%d"><a href="mic1:%d_%d">点击发送确认请求</a></SPAN>)~");

    // One flattened row per code, built from EntranceSources.
    struct TEntrance {
        TEntranceKey Key;
        int Code;
        TFormatTemplate Template;
    };
    std::vector<TEntrance> Entrances;

    // Expands every source row into one entry per nonzero code. {1024, 1060} yields two entries,
    // and each of them converts the text separately.
    TTemplates()
    {
        for (const TEntranceSource& source : EntranceSources) {
            for (int code : source.Codes) {
                if (code != 0)
                    Entrances.push_back({source.Key, code, G(source.Utf8)});
            }
        }
    }

    // Linear search that returns the first match, or nullptr when no row has that code, e.g. VIP
    // level 1000.
    const TFormatTemplate* Entrance(TEntranceKey key, int code) const
    {
        for (const TEntrance& entrance : Entrances) {
            if (entrance.Key == key && entrance.Code == code)
                return &entrance.Template;
        }
        return nullptr;
    }
};

// Built on first use with thread-safe static initialisation and kept until exit; every Format
// function reads it without changing it.
const TTemplates& Templates()
{
    static const TTemplates templates;
    return templates;
}

// First occurrence of an ASCII marker that starts a character (never one that
// begins on the trail byte of a double-byte character).
std::size_t FindMarker(std::string_view text, std::string_view marker, std::size_t from = 0)
{
    // Advances by whole characters, so a backslash byte that is the second half of a double-byte
    // character is never taken as a marker.
    for (std::size_t i = from; i + marker.size() <= text.size(); i += GbkCharLength(text, i)) {
        if (text.compare(i, marker.size(), marker) == 0)
            return i;
    }
    return std::string_view::npos;
}

// Reads up to maxChars characters from i as a decimal number; consumed is
// the number of bytes those characters take. -1 unless every one of them
// (at least one) is a digit.
int ReadDigits(std::string_view text, std::size_t i, int maxChars, std::size_t& consumed)
{
    int value = 0;
    bool number = true;
    int chars = 0;
    consumed = 0;
    // Keeps reading up to maxChars characters even after a non-digit, so consumed always covers
    // them. For "12x" with maxChars 3 it returns -1 with consumed 3, while "12" at the end of the
    // text gives 12 with consumed 2.
    while (chars < maxChars && i + consumed < text.size()) {
        std::size_t length = GbkCharLength(text, i + consumed);
        char c = text[i + consumed];
        if (length != 1 || c < '0' || c > '9')
            number = false;
        else
            value = value * 10 + (c - '0');
        // A double-byte character counts as one character but adds two bytes.
        consumed += length;
        ++chars;
    }
    return number && chars > 0 ? value : -1;
}

// The program folder in GBK, converted again only when it changes.
const std::string& FolderGbk()
{
    struct TCache {
        QString Folder;
        std::string Gbk;
        bool Valid = false;
    };
    // thread_local, so each thread converts on its own and needs no lock. The GBK text is redone
    // only when ProgramFolder returns a different folder.
    thread_local TCache cache;
    QString folder = ProgramFolder();
    if (!cache.Valid || folder != cache.Folder) {
        cache.Gbk = ToGbk(folder);
        cache.Folder = std::move(folder);
        cache.Valid = true;
    }
    return cache.Gbk;
}

// Whether the rank picture exists, looked up on disk once per path.
bool RankPictureExists(const std::string& path, int code)
{
    static std::mutex mutex;
    // Shared across threads under the mutex. Answers are never refreshed, so a picture added later
    // still counts as missing until the process ends.
    static std::unordered_map<std::string, bool> known;
    std::lock_guard<std::mutex> lock(mutex);
    auto found = known.find(path);
    if (found != known.end())
        return found->second;
    // Keyed by the full GBK path, so a folder change triggers a new lookup. A non-empty
    // ResolveProgramPath result counts as existing.
    bool exists = !ResolveProgramPath(QStringLiteral("Dat/%1.gif").arg(code)).isEmpty();
    known.emplace(path, exists);
    return exists;
}

// Replaces each backslash-letter marker followed by three digits with the image numbered code
// minus 100. "\e105" becomes image 5, while "\e100", "\e099" or "\eab" are copied unchanged
// because n is below 1.
std::string ExpandPass(std::string_view text, char letter, const TFormatTemplate& image)
{
    const char marker[2] = {'\\', letter};
    std::size_t p = FindMarker(text, {marker, 2});
    // Without any marker the text is copied once and the folder is never fetched.
    if (p == std::string_view::npos)
        return std::string(text);

    const std::string& folder = FolderGbk();
    std::string out;
    out.reserve(text.size() + 64);
    std::size_t copied = 0;
    while (p != std::string_view::npos) {
        out.append(text.substr(copied, p - copied));
        std::size_t consumed = 0;
        int code = ReadDigits(text, p + 2, 3, consumed);
        // A failed read counts as 0, so n is negative and the marker stays as text.
        int n = (code < 0 ? 0 : code) - 100;
        std::size_t end = p + 2 + consumed;
        if (n >= 1)
            image.AppendTo(out, {folder, n});
        else
            out.append(text.substr(p, end - p));
        copied = end;
        // Searching resumes after the consumed characters, so image text inserted in this pass is
        // never rescanned by it.
        p = FindMarker(text, {marker, 2}, end);
    }
    out.append(text.substr(copied));
    return out;
}

// Reads NowDateTime, so a replaced date-time source also fixes the times shown in lines.
std::string CurrentTime()
{
    return TimeOfDayText(NowDateTime());
}

// Gift picture path: the folder followed by GiftItem/12.gif for gift 12.
std::string GiftPicture(int64_t giftId)
{
    return Templates().GiftPath.Fill({FolderGbk(), giftId});
}

}  // namespace

// Keeps only the text before the first CR LF and copies valid double-byte characters whole. A lead
// byte without a valid pair becomes '?', & " < > are escaped, and the two foreign-text marker
// bytes are dropped.
std::string EscapeHtmlAttribute(std::string_view name)
{
    std::size_t lineBreak = name.find("\r\n");
    if (lineBreak != std::string_view::npos)
        name = name.substr(0, lineBreak);
    std::string out;
    out.reserve(name.size() + 8);
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (IsGbkLead(c)) {
            if (IsGbkPairAt(name, i)) {
                out.append(name.substr(i, 2));
                ++i;
            } else {
                // Only the lead byte is replaced; the byte after it is handled by itself on the
                // next iteration.
                out.push_back('?');
            }
            continue;
        }
        switch (c) {
        case '&': out.append("&amp;"); break;
        case '"': out.append("&quot;"); break;
        case '<': out.append("&lt;"); break;
        case '>': out.append("&gt;"); break;
        case ForeignTextBegin: case ForeignTextEnd: break;
        default: out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

// Splits at the first {style} marker: the text before it is the body, and up to 100 bytes after it
// are the style. "hi{style} color:red" gives style "color:red" around "hi". Neither part is
// escaped.
std::string FormatStyledText(std::string_view text)
{
    const TTemplates& t = Templates();
    std::size_t p = FindMarker(text, "{style}");
    if (p == std::string_view::npos)
        return t.PlainText.Fill({text});

    // At most 100 bytes of style, never ending inside a double-byte character.
    std::string_view rest = text.substr(p + 7);
    std::string_view style = rest.substr(0, GbkCutLength(rest, 100));
    // Trims bytes up to space on both ends. Because the cast is unsigned, bytes of double-byte
    // characters, which are all above space, are kept.
    while (!style.empty() && static_cast<unsigned char>(style.front()) <= ' ')
        style.remove_prefix(1);
    while (!style.empty() && static_cast<unsigned char>(style.back()) <= ' ')
        style.remove_suffix(1);
    return t.StyledText.Fill({style, text.substr(0, p)});
}

// Wraps html between the begin and end marker bytes after stripping any marker bytes inside it, so
// the markers added here are the only ones in the block. Empty input gives empty output, not an
// empty pair.
std::string MarkForeignText(std::string_view html)
{
    if (html.empty())
        return {};
    std::string out;
    out.reserve(html.size() + 2);
    out += ForeignTextBegin;
    for (const char c : html) {
        if (c != ForeignTextBegin && c != ForeignTextEnd)
            out += c;
    }
    out += ForeignTextEnd;
    return out;
}

std::string FormatSealImage(int seal)
{
    if (seal < 0)
        return {};
    // Only the last three digits pick the picture: seal 12345 shows Seal/345.png. A negative seal
    // shows none.
    return Templates().SealImage.Fill({FolderGbk(), seal % 1000});
}

// A listed role replaces the VIP code. VIP 1050 with an unlisted role uses Dat/1050.gif, while VIP
// 1010 with an unlisted role gets no icon.
std::string FormatRankIcon(int role, int vipLevel)
{
    int code = -1;
    if ((vipLevel >= 1030 && vipLevel <= 1080) || vipLevel == 2025 || vipLevel == 2030)
        code = vipLevel;
    switch (role) {
    case RoleAgent: case RoleViceOwner: case RoleOwner: case RolePatrolManager: case RoleOperations:
    case RoleCastleLord: case RoleCastleQueen: case RoleCustomerService: case RoleSiteManager:
        code = role;
        break;
    default:
        break;
    }
    if (code < 0)
        return {};
    const TTemplates& t = Templates();
    std::string path = t.RankPath.Fill({FolderGbk(), code});
    // A code without a picture on disk also yields empty text instead of an image tag.
    if (!RankPictureExists(path, code))
        return {};
    return t.Image.Fill({path});
}

// Returns the number in up to two characters after \ColorWord, or -1 when there is no marker:
// "\ColorWord7x" gives -1, "\ColorWord12" gives 12, and "\ColorWord7" at the end of the text gives
// 7.
int ColorWordIndex(std::string_view message)
{
    constexpr std::string_view marker = "\\ColorWord";
    std::size_t p = FindMarker(message, marker);
    if (p == std::string_view::npos)
        return -1;
    std::size_t consumed = 0;
    return ReadDigits(message, p + marker.size(), 2, consumed);
}

std::string ExpandEmotions(std::string_view message)
{
    const TTemplates& t = Templates();
    // Two passes with case-sensitive markers: lower-case e for the ordinary emotions, then
    // upper-case E on the result for the VIP ones.
    std::string first = ExpandPass(message, 'e', t.EmotionImage);
    return ExpandPass(first, 'E', t.VipEmotionImage);
}

std::string FormatTip(std::string_view text)
{
    return Templates().Tip.Fill({text});
}

std::string FormatSystemMessage(std::string_view text)
{
    return Templates().SystemMessage.Fill({text});
}

std::string FormatSystemNotice(std::string_view text)
{
    const TTemplates& t = Templates();
    // The notice text is marked foreign but not emotion-expanded.
    return t.SystemNotice.Fill({t.SystemNoticeImage.Fill({FolderGbk()}), MarkForeignText(text)});
}

std::string FormatRoomNotice(std::string_view notice, std::string_view publisherName,
                             int64_t publisherId)
{
    const TTemplates& t = Templates();
    std::string name = EscapeHtml(publisherName);
    // A publisher name or a nonzero id selects the temporary notice, which also expands emotions;
    // otherwise the plain room notice is used. The name is tested after escaping.
    if (!name.empty() || publisherId != 0)
        return t.TempNotice.Fill({MarkForeignText(ExpandEmotions(notice)), name, publisherId});
    return t.RoomNotice.Fill({MarkForeignText(notice)});
}

std::string FormatChatLine(std::string_view senderName, std::string_view targetName,
                           std::string_view message, int64_t senderId, int64_t targetId,
                           int64_t ownId, int senderRole, int senderVip, int targetRole,
                           int targetVip, int senderSeal, int targetSeal, bool whisper)
{
    const TTemplates& t = Templates();
    const std::string s1 = FormatSealImage(senderSeal);
    const std::string r1 = FormatRankIcon(senderRole, senderVip);
    const std::string sender = EscapeHtml(senderName);
    const std::string senderAttr = EscapeHtmlAttribute(senderName);
    const std::string m = MarkForeignText(ExpandEmotions(message));

    // Checked first, so a line whose targetId equals ownId takes the to-me form even as a whisper;
    // with both ids 0, a public line also lands here.
    if (targetId == ownId) {
        const TFormatTemplate& line = whisper ? t.WhisperToMe : t.PublicToMe;
        return line.Fill({s1, r1, senderId, senderAttr, sender, senderId, FormatSealImage(targetSeal),
                          m, CurrentTime()});
    }
    // A whisper always names its target, even with targetId 0; a public line names one only for a
    // nonzero targetId.
    if (whisper || targetId != 0) {
        const std::string s2 = FormatSealImage(targetSeal);
        const std::string r2 = FormatRankIcon(targetRole, targetVip);
        const std::string target = EscapeHtml(targetName);
        const std::string targetAttr = EscapeHtmlAttribute(targetName);
        if (whisper) {
            return t.WhisperOther.Fill({s1, r1, senderId, senderAttr, sender, senderId, s2, r2,
                                        targetId, targetAttr, target, m});
        }
        return t.PublicToOther.Fill({s1, r1, senderId, senderAttr, sender, senderId, s2, r2,
                                     targetId, targetAttr, target, m, CurrentTime()});
    }
    return t.PublicToAll.Fill({s1, r1, senderId, senderAttr, sender, senderId, m, CurrentTime()});
}

// The html goes in as given: no escaping, emotion expansion or foreign marking, and no time stamp.
std::string FormatColorWordLine(std::string_view senderName, std::string_view targetName,
                                std::string_view html, int64_t senderId, int64_t targetId,
                                int senderRole, int senderVip, int targetRole, int targetVip,
                                int senderSeal, int targetSeal)
{
    const TTemplates& t = Templates();
    const std::string s1 = FormatSealImage(senderSeal);
    const std::string r1 = FormatRankIcon(senderRole, senderVip);
    const std::string sender = EscapeHtml(senderName);
    const std::string senderAttr = EscapeHtmlAttribute(senderName);
    if (targetId != 0) {
        return t.ColorWordToOther.Fill({s1, r1, senderId, senderAttr, sender, senderId,
                                        FormatSealImage(targetSeal), FormatRankIcon(targetRole, targetVip),
                                        targetId, EscapeHtmlAttribute(targetName),
                                        EscapeHtml(targetName), html});
    }
    return t.ColorWordToAll.Fill({s1, r1, senderId, senderAttr, sender, senderId, html});
}

std::string FormatGiftLine(std::string_view senderName, std::string_view receiverName,
                           std::string_view giftName, std::string_view unitWord,
                           int64_t senderId, int64_t receiverId, int64_t giftId,
                           int64_t runningTotal, int64_t count, int pictureCount, int giftKind,
                           int senderRole, int senderVip, int receiverRole, int receiverVip,
                           int senderSeal, int receiverSeal)
{
    const TTemplates& t = Templates();
    std::string pictures;
    // pictureCount copies of the same tag; zero or a negative count gives none.
    if (pictureCount > 0) {
        const std::string one = t.GiftImage.Fill({GiftPicture(giftId)});
        pictures.reserve(one.size() * static_cast<std::size_t>(pictureCount));
        for (int i = 0; i < pictureCount; ++i)
            pictures.append(one);
    }
    // Kind 4 differs only in the colour of the running total.
    const TFormatTemplate& line = giftKind == 4 ? t.GiftLineKind4 : t.GiftLine;
    const std::string sender = EscapeHtml(senderName);
    const std::string receiver = EscapeHtml(receiverName);
    // unitWord fills two slots, one after count and one after runningTotal.
    return line.Fill({FormatSealImage(senderSeal), FormatRankIcon(senderRole, senderVip), senderId,
                      EscapeHtmlAttribute(senderName), sender, senderId,
                      FormatSealImage(receiverSeal), FormatRankIcon(receiverRole, receiverVip),
                      receiverId, EscapeHtmlAttribute(receiverName), receiver, count, unitWord,
                      MarkForeignText(giftName), pictures, runningTotal, unitWord});
}

std::string FormatGiftThanks(std::string_view senderName, std::string_view receiverName,
                             std::string_view giftName, std::string_view unitWord,
                             int64_t senderId, int64_t receiverId, int64_t roomId, int64_t count)
{
    // senderId fills both the first slot and the closing thanks.
    return Templates().GiftThanks.Fill({senderId, EscapeHtml(senderName), roomId, receiverId,
                                        EscapeHtml(receiverName), count, unitWord,
                                        MarkForeignText(giftName), senderId});
}

std::string FormatGiftSystemMessage(std::string_view senderName, std::string_view receiverName,
                                    std::string_view unitWord, int64_t senderId,
                                    int64_t receiverId, int64_t giftId, int64_t count,
                                    TDateTime eventTime, int partnerCode, bool partnerFlag)
{
    const TTemplates& t = Templates();
    const std::string image = t.GiftImage.Fill({GiftPicture(giftId)});
    const std::string when = MonthDayTimeText(eventTime);
    const std::string sender = EscapeHtml(senderName);
    const std::string receiver = EscapeHtml(receiverName);
    // With partnerFlag, the partner platform name precedes both sender and receiver.
    if (partnerFlag) {
        const std::string partner = PartnerPlatformName(partnerCode);
        return t.GiftSystemPartner.Fill({partner, sender, senderId, partner, receiver, receiverId,
                                         count, unitWord, image, when});
    }
    return t.GiftSystem.Fill({sender, senderId, receiver, receiverId, count, unitWord, image, when});
}

std::string FormatCheque(int64_t senderId, int64_t receiverId, int64_t chequeGiftId,
                         int64_t amount, std::string_view senderName,
                         std::string_view receiverName, TDateTime eventTime)
{
    const TTemplates& t = Templates();
    // The cheque picture comes from chequeGiftId, like any other gift picture.
    return t.Cheque.Fill({EscapeHtml(senderName), senderId, EscapeHtml(receiverName), receiverId,
                          t.GiftImage.Fill({GiftPicture(chequeGiftId)}), amount,
                          MonthDayTimeText(eventTime)});
}

std::string FormatLuckyGift(int64_t userId, std::string_view userName, std::string_view giftName,
                            int multiple, int64_t coins, bool isOwn)
{
    const TTemplates& t = Templates();
    // The own form names no user, only the gift, the multiple and the coins.
    if (isOwn)
        return t.LuckyGiftOwn.Fill({MarkForeignText(giftName), multiple, coins});
    return t.LuckyGift.Fill({userId, EscapeHtmlAttribute(userName), EscapeHtml(userName), userId,
                             MarkForeignText(giftName), multiple, coins});
}

std::string FormatLuckyGiftBroadcast(int64_t userId, int64_t roomId, std::string_view userName,
                                     std::string_view giftName, int multiple, int64_t coins)
{
    // The broadcast form shows the name without an id: link.
    return Templates().LuckyGiftBroadcast.Fill({EscapeHtml(userName), userId, roomId,
                                                MarkForeignText(giftName), multiple, coins});
}

std::string FormatGiftBanner(std::string_view senderName, std::string_view receiverName,
                             std::string_view giftName, std::string_view unitWord,
                             std::string_view message, int64_t senderId, int64_t receiverId,
                             int64_t giftId, int64_t count, TDateTime eventTime, int partnerCode,
                             bool partnerFlag)
{
    const TTemplates& t = Templates();
    const std::string picture = GiftPicture(giftId);
    std::string attached;
    // A non-empty message is padded with a space on each side before marking; an empty one leaves
    // its slot empty.
    if (!message.empty())
        attached = MarkForeignText(" " + std::string(message) + " ");
    const std::string gift = MarkForeignText(giftName);
    const std::string when = MonthDayTimeText(eventTime);
    const std::string sender = EscapeHtml(senderName);
    const std::string receiver = EscapeHtml(receiverName);
    if (partnerFlag) {
        const std::string partner = PartnerPlatformName(partnerCode);
        return t.GiftBannerPartner.Fill({picture, partner, sender, senderId, partner, receiver,
                                         receiverId, count, unitWord, gift, attached, when});
    }
    return t.GiftBanner.Fill({picture, sender, senderId, receiver, receiverId, count, unitWord,
                              gift, attached, when});
}

std::string FormatCastleBanner(std::string_view lordName, std::string_view queenName,
                               int64_t lordId, int64_t queenId, int64_t cavalryCount,
                               TDateTime startTime)
{
    const TTemplates& t = Templates();
    const std::string background = t.NoteBackground.Fill({FolderGbk()});
    // A zero or negative lordId gives the empty-castle page; the names, queen id, count and start
    // time are then ignored.
    if (lordId <= 0)
        return t.CastleEmpty.Fill({background});
    // startTime goes in as yyyy-mm-dd hh:mm:ss, the form the page script parses.
    return t.Castle.Fill({background, EscapeHtml(lordName), lordId, cavalryCount,
                          EscapeHtml(queenName), queenId, DateTimeText(startTime)});
}

std::string FormatLoudspeaker(std::string_view senderName, std::string_view message,
                              int64_t senderId, int64_t roomId, int senderSeal, int senderRole,
                              int senderVip, int partnerCode, int kind)
{
    const TTemplates& t = Templates();
    // A zero or negative senderId gives the system form: name, room, seal and rank are ignored,
    // and the message is not emotion-expanded.
    if (senderId <= 0)
        return t.LoudspeakerSystem.Fill({MarkForeignText(message), CurrentTime()});
    // Kind 0 shows the loudspeaker icon with seal and rank. Kind 1 shows an icon named by
    // PartnerPlatformCode, and any other kind gives empty text.
    if (kind == 0) {
        return t.LoudspeakerMember.Fill({FolderGbk(), FormatSealImage(senderSeal),
                                         FormatRankIcon(senderRole, senderVip),
                                         EscapeHtml(senderName), senderId,
                                         MarkForeignText(ExpandEmotions(message)), roomId, CurrentTime()});
    }
    if (kind == 1) {
        const std::string name = EscapeHtml(senderName);
        return t.LoudspeakerPartner.Fill({FolderGbk(), PartnerPlatformCode(partnerCode), senderId,
                                          EscapeHtmlAttribute(senderName),
                                          PartnerPlatformName(partnerCode), roomId, name, senderId,
                                          MarkForeignText(ExpandEmotions(message)), CurrentTime()});
    }
    return {};
}

std::string FormatVideoRequest(std::string_view requesterName, int64_t requesterId)
{
    return Templates().VideoRequest.Fill({FolderGbk(), EscapeHtml(requesterName), requesterId});
}

std::string FormatEntrance(std::string_view name, int64_t userId, int role, int vipLevel,
                           int weekStar)
{
    const TTemplates& t = Templates();
    // Later steps win: VIP level, then role, then week star, then the castle roles.
    const TFormatTemplate* chosen = t.Entrance(Vip, vipLevel);
    if (role == RoleViceOwner || role == RoleOwner || role == RoleDistrictHead || role == RoleCustomerService ||
        role == RoleSiteManager)
        chosen = t.Entrance(Role, role);
    // Only week stars 2016 to 2023 override; other values keep the earlier choice.
    if (weekStar >= 2016 && weekStar <= 2023)
        chosen = t.Entrance(Vip, weekStar);
    if (IsCastleRole(role))
        chosen = t.Entrance(Role, role);

    const std::string visible = EscapeHtml(name);
    const std::string attribute = EscapeHtmlAttribute(name);
    // Without a template the plain system-message form is used, which has no folder slot.
    if (chosen)
        return chosen->Fill({FolderGbk(), userId, attribute, visible, userId});
    return t.EntranceNone.Fill({userId, attribute, visible, userId});
}

std::string FormatDice(int points, int64_t userId, std::string_view userName)
{
    return Templates().Dice.Fill({userId, EscapeHtmlAttribute(userName), EscapeHtml(userName),
                                  userId, FolderGbk(), points});
}

std::string FormatPrivateMicNotice(int64_t hostId, std::string_view hostName, int ownVipLevel,
                                   int micType)
{
    const TTemplates& t = Templates();
    // The tick fills element ids and link suffixes, so notices made at different ticks get
    // different ids.
    const int64_t tick = TickCount();
    const std::string name = EscapeHtml(hostName);
    switch (micType) {
    case 2:
        return t.MicAll.Fill({tick, name, hostId, hostId, tick});
    case 3:
        // Integer division: levels of 200 and up get the open link, e.g. 1010/100 = 10. Below 200,
        // e.g. 150/100 = 1, the upgrade link from ProtectedString(4) is shown.
        if (ownVipLevel / 100 >= 2)
            return t.MicVip.Fill({tick, name, hostId, hostId, tick});
        return t.MicVipUpgrade.Fill({tick, name, hostId, ProtectedString(4)});
    case 4:
        // In the confirm form the name comes first, and the tick appears twice, as the span id and
        // as the link suffix.
        return t.MicConfirm.Fill({name, hostId, tick, hostId, tick});
    // Mic types other than 2, 3 and 4 give empty text.
    default:
        return {};
    }
}
