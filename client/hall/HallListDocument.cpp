/*
 * Turns the hall list body into a THallList. ResponseObject strips the "response(...)" wrapper and
 * parses the JSON object inside it. ParseHallList then reads the total and each "area" element:
 * ReadInteger and ReadText accept numbers or text, and CutToBytes trims names and addresses to
 * their GBK byte limits. HallListTotal unwraps the body the same way but ignores the categories.
 */
#include "client/hall/HallListDocument.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

#include "shared/GbkText.h"

namespace {

// An integer written as a number or as text; false for anything else.
bool ReadInteger(const QJsonValue& v, int32_t& out)
{
    // A number must be whole and fit in int32. 42 gives 42, while 3.5 and 3000000000 both give
    // false.
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (d != std::floor(d) || d < std::numeric_limits<int32_t>::min() || d > std::numeric_limits<int32_t>::max())
            return false;
        out = static_cast<int32_t>(d);
        return true;
    }
    if (v.isString()) {
        bool ok = false;
        // The text is trimmed and read as a base-10 int, so " 42 " gives 42 and "4a" fails.
        const int value = v.toString().trimmed().toInt(&ok, 10);
        if (!ok) return false;
        out = value;
        return true;
    }
    return false;
}

QString ReadText(const QJsonValue& v)
{
    if (v.isString()) return v.toString();
    // Uses up to 15 significant digits, so 1234 becomes "1234" with no decimal part.
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 15);
    if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Null, missing, array and object values all read as empty text.
    return {};
}

// Cuts a text to the byte limit of its field (GBK bytes, whole characters).
QString CutToBytes(const QString& text, int limit)
{
    std::string bytes = ToGbk(text);
    if (static_cast<int>(bytes.size()) <= limit) return text;
    QString cut = text;
    while (!cut.isEmpty() && static_cast<int>(ToGbk(cut).size()) > limit) cut.chop(1);
    return cut;
}

}  // namespace

QString NavigateDescription(int32_t count)
{
    return count < 0 ? QString() : QStringLiteral("当前在线人数:") + QString::number(count);
}

namespace {

// The JSON object inside "response(...)", nothing when the body is no such call.
std::optional<QJsonObject> ResponseObject(const QByteArray& body)
{
    // For `response({...});` the trailing semicolon goes first, then the eight letters of
    // "response", then the outer parentheses, which leaves `{...}` for the JSON parser.
    QByteArray text = body.trimmed();
    if (text.endsWith(';')) text = text.chopped(1).trimmed();
    if (!text.startsWith("response")) return std::nullopt;
    text = text.mid(8).trimmed();
    if (!text.startsWith('(') || !text.endsWith(')')) return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.mid(1, text.size() - 2), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    return doc.object();
}

}  // namespace

std::optional<QString> HallListTotal(const QByteArray& body)
{
    const std::optional<QJsonObject> root = ResponseObject(body);
    if (!root) return std::nullopt;
    return ReadText(root->value(QStringLiteral("total")));
}

bool ParseHallList(const QByteArray& body, THallList& out)
{
    const std::optional<QJsonObject> object = ResponseObject(body);
    if (!object) return false;
    const QJsonObject& root = *object;

    THallList list;
    list.Total = ReadText(root.value(QStringLiteral("total")));
    const QJsonValue area = root.value(QStringLiteral("area"));
    // A missing or null "area" gives an empty category list. Any other non-array value rejects the
    // document.
    if (!area.isUndefined() && !area.isNull() && !area.isArray()) return false;
    for (const QJsonValue& element : area.toArray()) {
        if (!element.isObject()) return false;
        const QJsonObject o = element.toObject();
        TNavigateItem item;
        // One bad element rejects the whole document. out is assigned only after every element has
        // passed.
        if (!ReadInteger(o.value(QStringLiteral("itemid")), item.ItemId) ||
            !ReadInteger(o.value(QStringLiteral("kindid")), item.KindId) ||
            !ReadInteger(o.value(QStringLiteral("imgid")), item.ImageId) ||
            !ReadInteger(o.value(QStringLiteral("count")), item.Count))
            return false;
        item.Name = CutToBytes(ReadText(o.value(QStringLiteral("name"))), 50);
        item.Url = CutToBytes(ReadText(o.value(QStringLiteral("url"))), 200);
        list.Items.push_back(std::move(item));
    }
    out = std::move(list);
    return true;
}

