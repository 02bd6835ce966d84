#include "shared/GbkText.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <stdexcept>

namespace {

// True when the text ends in a lead byte without its second byte (a cut-off name).
bool EndsInLoneLeadByte(std::string_view gbk)
{
    std::size_t i = 0;
    while (i + 1 < gbk.size())
        i += GbkCharLength(gbk, i);
    return i + 1 == gbk.size() && IsGbkLead(static_cast<unsigned char>(gbk[i]));
}

std::string ToStdString(const QByteArray& bytes)
{
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

std::size_t GbkCutLength(std::string_view gbk, std::size_t maxBytes)
{
    std::size_t end = 0;
    while (end < gbk.size()) {
        const std::size_t next = end + GbkCharLength(gbk, end);
        if (next > maxBytes)
            break;
        end = next;
    }
    return end;
}

std::string CutGbk(std::string_view gbk, std::size_t maxBytes)
{
    return std::string(gbk.substr(0, GbkCutLength(gbk, maxBytes)));
}

QString FromGbk(std::string_view gbk)
{
    // Converters are not thread-safe, so each call gets its own.
    QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    // The converter drops a lone lead byte at the end without a trace; show it.
    const bool cut = EndsInLoneLeadByte(gbk);
    if (cut)
        gbk.remove_suffix(1);
    QString text = decoder.decode(QByteArrayView(gbk.data(), static_cast<qsizetype>(gbk.size())));
    if (cut)
        text += QChar(QChar::ReplacementCharacter);
    return text;
}

std::string ToGbk(const QString& text)
{
    QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    return ToStdString(encoder.encode(text));
}

std::optional<std::string> EncodeGbkStrict(const QString& text)
{
    QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    if (!encoder.isValid())
        throw std::runtime_error("no GBK codec");
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return ToStdString(bytes);
}

std::string Utf8ToGbk(std::string_view utf8)
{
    return ToGbk(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}
