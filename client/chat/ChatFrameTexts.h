// The chat frame's own texts as the room shows them and the engine sends them (GBK), and the
// echo of the member's own line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class TFrameText {
    Everyone,         // the first chat target
    ChooseTarget,     // no target selected
    ChatBanned,
    GuestWait,
    TooFast,
    NoPrivateChat,
    NoPublicChat,
    VipOnly,          // a link text: the feature needs a VIP level
    NoShakeRight,
    ChooseValidUser,
    ShakeTooOften,
    ColorWordsOff,
    NoNoticeRight,
    NoticesOff,
    NotConnected,     // the room is not signed in (lost, reconnecting): nothing is sent
};

const std::string& FrameText(TFrameText text);

// "您向%s(%d)发送了一个窗口抖动。" with the escaped name and the id.
std::string ShakeSentText(std::string_view targetName, int64_t targetId);
// The header of the member's own line: to everyone, to another member, or a whisper. The
// target's name is escaped for the link text and its attribute.
std::string OwnLineHeader(int64_t targetId, std::string_view targetName, bool whisper);
// "<FONT STYLE="style">text</FONT>": a sent line in the edit's font.
std::string WrapInFontStyle(std::string_view style, std::string_view text);
