#include "shared/GbkText.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// True when the text ends in a lead byte without its second byte (a cut-off name).
bool EndsInLoneLeadByte(std::string_view gbk)
{
    size_t i = 0;
    while (i < gbk.size()) {
        const auto c = static_cast<unsigned char>(gbk[i]);
        i += (c >= 0x81 && c <= 0xFE) ? 2 : 1;
    }
    return i > gbk.size();
}

} // namespace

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
    const QByteArray bytes = encoder.encode(text);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

std::string Utf8ToGbk(std::string_view utf8)
{
    return ToGbk(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}
