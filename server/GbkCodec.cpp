/*
 * Converts text to GBK bytes. It throws when no GBK converter exists and returns nullopt when any
 * character cannot be encoded.
 */
#include "server/GbkCodec.h"

#include <QStringEncoder>

#include <stdexcept>

std::optional<std::string> EncodeGbkStrict(const QString& text)
{
    QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    if (!encoder.isValid())
        throw std::runtime_error("no GBK codec");
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return std::nullopt;
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
