/*
 * Turns the chat edit's body HTML into the text the engine receives, and supplies the small
 * helpers around it: GBK length, user-link parsing and the font style text. ConvertChatHtml cuts
 * out the body's content, or only its first paragraph's. The text then goes through
 * emotion-picture replacement, trimming, line-break replacement, angle-bracket escaping and the
 * cut at the first CR LF, in that fixed order. FinishChatText runs afterwards and empties a result
 * made only of blanks. A picture whose name does not end in a number stops the conversion with
 * EChatConvertError.
 */
#include "client/chat/ChatText.h"

#include "shared/GbkText.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

constexpr auto CI = Qt::CaseInsensitive;

// Trims characters up to the blank at both ends, control characters included.
QString TrimControls(const QString& text)
{
    // Each end stops at the first character above U+0020, so a text made only of blanks and
    // control characters gives an empty result.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= u' ') ++begin;
    while (end > begin && text[end - 1].unicode() <= u' ') --end;
    return text.mid(begin, end - begin);
}

// A decimal number with an optional sign and nothing else.
std::optional<int> ReadNumber(const QString& text)
{
    // Base 10 only; when the conversion fails, ok stays false and the caller gets nothing, e.g.
    // "12a".
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

// Emotion pictures become codes; see ConvertChatHtml.
QString ReplaceEmotionPictures(QString text)
{
    static const QString endMarker = QStringLiteral(".gif\">");
    QString out;
    qsizetype start;
    // The tag is found in any letter case, but the end marker must match exactly: lower-case
    // ".gif", a double quote, then ">".
    while ((start = text.indexOf(QLatin1String("<IMG"), 0, CI)) >= 0) {
        out += text.left(start);
        // Drops everything through the four characters of "<IMG", so the next search starts after
        // this tag.
        text.remove(0, start + 4);
        const qsizetype end = text.indexOf(endMarker);
        if (end < 0) break;
        const QString before = text.left(end);
        // The number is read from at most the last four characters before the marker, cut after a
        // slash. For ` src="e/Emotions/12.gif">`, before ends in "s/12", the digits become "12",
        // and the code written is "\e112".
        QString digits = before.right(4);
        const qsizetype slash = digits.indexOf(QLatin1Char('/'));
        if (slash >= 0) digits.remove(0, slash + 1);
        const std::optional<int> number = ReadNumber(digits);
        if (!number)
            throw EChatConvertError("'" + digits.toStdString() + "' is not a valid integer value");
        out += before.contains(QLatin1String("VIPEmotions")) ? QLatin1String("\\E") : QLatin1String("\\e");
        out += QString::number(*number + 100);
        // Removes the picture through its end marker; the text after it is searched again.
        text.remove(0, end + endMarker.size());
    }
    return out + text;
}

}  // namespace

QString ConvertChatHtml(const QString& bodyOuterHtml)
{
    const qsizetype body = bodyOuterHtml.indexOf(QLatin1String("<BODY"), 0, CI);
    if (body < 0) return {};
    // The 5 skips "<BODY", so the attributes up to the first '>' are dropped next.
    QString text = bodyOuterHtml.mid(body + 5);
    const qsizetype open = text.indexOf(QLatin1Char('>'));
    if (open < 0) return {};
    const qsizetype close = text.indexOf(QLatin1String("</BODY>"), 0, CI);
    // Without a closing tag after the opening '>', the content runs to the end of the text.
    text = close > open ? text.mid(open + 1, close - open - 1) : text.mid(open + 1);

    // When a <P> exists, only its content up to the first </P> is kept; later paragraphs are
    // dropped.
    const qsizetype para = text.indexOf(QLatin1String("<P>"), 0, CI);
    if (para >= 0) {
        const qsizetype paraEnd = text.indexOf(QLatin1String("</P>"), para, CI);
        text = paraEnd >= 0 ? text.mid(para + 3, paraEnd - para - 3) : text.mid(para + 3);
    }

    // Removed before the trim, so a line of only non-breaking spaces trims to empty.
    text.remove(QLatin1String("&nbsp;"), CI);
    text = ReplaceEmotionPictures(std::move(text));
    text = TrimControls(text);
    text.replace(QLatin1String("<BR><!--  -->"), QLatin1String(" "), CI);
    // Escaping comes after the picture codes are written, so any remaining tag, e.g. "<b>",
    // reaches the engine as the text "&lt;b&gt;".
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    const qsizetype crlf = text.indexOf(QLatin1String("\r\n"));
    if (crlf >= 0) text.truncate(crlf);
    return text;
}

QString FinishChatText(const QString& converted)
{
    // The trimmed copy only decides emptiness; text with content is returned untrimmed.
    return TrimControls(converted).isEmpty() ? QString() : converted;
}

int GbkLength(const QString& text)
{
    return static_cast<int>(ToGbk(text).size());
}

std::optional<TUserLink> ParseUserLink(const QString& href)
{
    if (!href.startsWith(QLatin1String("id:"))) return std::nullopt;
    static const QRegularExpression separators(QStringLiteral("[: ]"));
    // Empty parts are skipped. "id:42:Tom" gives Id 42 and Name "Tom". "id::Tom" gives parts "id"
    // and "Tom", so Id becomes 0 and there is no name. A blank also separates, so "id:42:Tom Lee"
    // gives the name "Tom".
    const QStringList parts = href.split(separators, Qt::SkipEmptyParts);
    TUserLink link;
    if (parts.size() > 1) link.Id = ReadNumber(parts[1]).value_or(0);
    if (parts.size() > 2) link.Name = parts[2];
    return link;
}

QString WebColour(uint32_t colour)
{
    // 0x0000FF gives "#ff0000", because the low byte is written first as red.
    return QStringLiteral("#%1%2%3")
        .arg(colour & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((colour >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((colour >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

QString FontStyleText(int style, const QString& fontName, uint32_t colour, int size)
{
    QString text = QStringLiteral("font:");
    if (style & FontBold) text += QLatin1String("bold ");
    if (style & FontItalic) text += QLatin1String("italic ");
    text += QStringLiteral("%1pt ").arg(size) + fontName + QLatin1String("; color=") + WebColour(colour);
    if (style & FontUnderline) text += QLatin1String("; text-decoration:underline");
    return text;
}
