#include "server/GbkCodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <stdexcept>

QString DecodeGbk(std::string_view gbk)
{
    QStringDecoder decoder("GB18030");
    return decoder(QByteArrayView(gbk.data(), static_cast<qsizetype>(gbk.size())));
}

std::optional<std::string> EncodeGbk(const QString& text)
{
    // GB18030 covers all of Unicode; restricting to GBK means rejecting
    // anything that needs its four-byte forms.
    QStringEncoder encoder("GBK");
    if (!encoder.isValid())
        throw std::runtime_error("no GBK codec");
    QByteArray bytes = encoder(text);
    if (encoder.hasError())
        return std::nullopt;
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string GbkLiteral(const char* utf8)
{
    std::optional<std::string> gbk = EncodeGbk(QString::fromUtf8(utf8));
    if (!gbk)
        throw std::logic_error("text literal outside GBK");
    return *gbk;
}
