/*
 * Supplies the chat frame's fixed messages and the HTML of the member's own echoed lines, all in
 * GBK. The messages and templates are UTF-8 literals, converted once on first use into
 * function-local statics. The header and shake texts escape the target's name before they fill
 * their templates.
 */
#include "client/chat/ChatFrameTexts.h"

#include "shared/APIUtils.h"
#include "shared/FormatInfo.h"
#include "shared/FormatString.h"
#include "shared/GbkText.h"

#include <array>

namespace {

// FrameText indexes this array by the TFrameText value. The order must therefore match the enum
// exactly, and the count must equal its 15 enumerators.
constexpr std::array<const char*, 15> Texts = {
    "大家",
    "请选择聊天对象！",
    "您在本房间被禁止发言，请联系房主或巡管申请解禁。",
    "游客进房间十秒后才能发言!",
    "对不起，您说话太快了，请坐下来休息会！",
    "本房间不允许私聊！",
    "本房间不允许公聊！",
    R"(<a href="" target="_blank">注册用户暂时无法使用此功能，请升级成VIP用户！</a>)",
    "您没有发送窗口抖动的权限。",
    "请选择一个有效用户。",
    "您发送窗口抖动过于频繁，请稍候再发。",
    "本房间屏蔽了彩字功能。",
    "您没有发送临时公告的权限。",
    "本房间目前不允许发送临时公告。",
    "与服务器的连接已断开，消息未发送。正在重新连接，连接恢复后请再次发送。",
};

struct TTemplates {
    TFormatTemplate Shake{Utf8ToGbk("您向%s(%d)发送了一个窗口抖动。")};
    // The placeholders are filled in order: the target id, the name escaped for the attribute, and
    // the "name(id)" link text.
    TFormatTemplate Whisper{Utf8ToGbk(R"(<FONT class="red">您 对 </FONT><a href="id:%d:%s" class="red">%s</a>)"
                                      R"(<FONT class="red"> 悄悄说: </FONT>)")};
    std::string Everyone = Utf8ToGbk(R"(<FONT class="nickrgb">您 对 大家 说:</FONT> )");
    TFormatTemplate Other{Utf8ToGbk(R"(<FONT class="nickrgb">您 对 </FONT><a href="id:%d:%s" class="nickrgb">%s</a>)"
                                    R"(<FONT class="nickrgb"> 说:</FONT> )")};
};

const TTemplates& Templates()
{
    static const TTemplates templates;
    return templates;
}

}  // namespace

const std::string& FrameText(TFrameText text)
{
    static const auto gbk = [] {
        std::array<std::string, Texts.size()> converted;
        for (std::size_t i = 0; i < Texts.size(); ++i) converted[i] = Utf8ToGbk(Texts[i]);
        return converted;
    }();
    return gbk[static_cast<std::size_t>(text)];
}

std::string ShakeSentText(std::string_view targetName, int64_t targetId)
{
    return Templates().Shake.Fill({EscapeHtml(targetName), targetId});
}

std::string OwnLineHeader(int64_t targetId, std::string_view targetName, bool whisper)
{
    const TTemplates& t = Templates();
    // Only a non-whisper line to id 0 gets the fixed "everyone" header. A whisper to id 0 still
    // uses the whisper template.
    if (!whisper && targetId == 0) return t.Everyone;
    // Example: the name "Tom" with id 42 gives the link text "Tom(42)".
    const std::string linkText = EscapeHtml(targetName) + "(" + std::to_string(targetId) + ")";
    const TFormatTemplate& header = whisper ? t.Whisper : t.Other;
    return header.Fill({targetId, EscapeHtmlAttribute(targetName), linkText});
}

std::string WrapInFontStyle(std::string_view style, std::string_view text)
{
    std::string out;
    // The fixed markup is 22 bytes, so 24 extra avoids a reallocation. The style and the text are
    // inserted as given, without escaping.
    out.reserve(style.size() + text.size() + 24);
    out += "<FONT STYLE=\"";
    out += style;
    out += "\">";
    out += text;
    out += "</FONT>";
    return out;
}
