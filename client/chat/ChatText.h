// Text rules of the chat edit and view: the conversion of the edit's content into the
// message text that goes to the engine, user links, and the style of sent messages.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>

// A picture in the edit whose name does not reduce to an emotion number.
class EChatConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The message text of the editing body's outer HTML, without the final trim of a reading:
// the body's content (or the first paragraph's), "&nbsp;" removed, every emotion picture
// replaced by its code ("\e" or, for a picture under "VIPEmotions", "\E", followed by
// 100 plus the picture number), the ends trimmed, each line break typed with Ctrl+Enter
// made one blank, "<" and ">" escaped, and the text cut at its first CR LF.
// Tags are matched in any letter case, as the browser writes them in lower case.
// Throws EChatConvertError for a picture name that is not a number.
QString ConvertChatHtml(const QString& bodyOuterHtml);
// The reading's final rule: a text of nothing but blanks becomes empty.
QString FinishChatText(const QString& converted);
// Length in bytes of the text as the engine receives it (GBK).
int GbkLength(const QString& text);

struct TUserLink {
    int Id = 0;
    QString Name;
};
// A link target "id:<user id>:<name>": parts separated by ":" and blanks, the second read
// as a number (0 when it is not one), the third the name. Other targets give nothing.
std::optional<TUserLink> ParseUserLink(const QString& href);

// Style bits of ApplyFont.
inline constexpr int FontBold = 1;
inline constexpr int FontItalic = 2;
inline constexpr int FontUnderline = 4;

// "#rrggbb" of a colour value with red in the low byte.
QString WebColour(uint32_t colour);
// The style wrapped around every sent message once a font was applied, e.g.
// "font:bold 12pt 宋体; color=#ff0000" (the colour follows "=", as peers expect).
QString FontStyleText(int style, const QString& fontName, uint32_t colour, int size);
