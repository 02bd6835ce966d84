#include "server/HallListWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QByteArray AsciiJson(const QJsonObject& object)
{
    // Outside strings JSON is ASCII, so escaping every non-ASCII UTF-16 unit
    // (surrogates included, as JSON allows) keeps the document valid.
    const QString text = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            out.append(static_cast<char>(u));
        } else {
            out.append("\\u");
            out.append(QByteArray::number(u, 16).rightJustified(4, '0'));
        }
    }
    return out;
}

}  // namespace

QByteArray BuildHallListDocument(int64_t total, const std::vector<THallListItem>& items)
{
    QJsonArray area;
    for (const THallListItem& item : items) {
        area.append(QJsonObject{
            {QStringLiteral("itemid"), static_cast<qint64>(item.ItemId)},
            {QStringLiteral("name"), item.Name},
            {QStringLiteral("kindid"), item.KindId},
            {QStringLiteral("imgid"), item.PictureNumber},
            {QStringLiteral("count"), item.Count},
            {QStringLiteral("url"), item.Url},
        });
    }
    QJsonObject document{
        {QStringLiteral("total"), static_cast<qint64>(total)},
        {QStringLiteral("area"), area},
    };
    return QByteArrayLiteral("response(") + AsciiJson(document) + QByteArrayLiteral(")");
}
