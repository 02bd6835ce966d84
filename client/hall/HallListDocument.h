// The hall list document: "response(" + a JSON object + ")" with the online
// total and the categories of the hall.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class QListWidgetItem;

struct TNavigateItem {
    int32_t ItemId = 0;
    QString Name;       // up to 50 bytes as the service's text
    int32_t KindId = 0;
    int32_t ImageId = 0;  // 1-based picture number
    int32_t Count = 0;    // below 0: not shown
    QString Url;          // up to 200 bytes
    QListWidgetItem* ListItem = nullptr;
};

struct THallList {
    QString Total;
    std::vector<TNavigateItem> Items;
};

// Parses the hall list document. False (and out untouched) when it is not a
// "response(...)" call around a JSON object, or an integer field is missing or
// not an integer.
bool ParseHallList(const QByteArray& body, THallList& out);
// The online total of a document that is a "response(...)" call around a JSON
// object, whatever its categories hold; nothing for any other body.
std::optional<QString> HallListTotal(const QByteArray& body);

// The description line of a category ("当前在线人数:N"), empty for a negative count.
QString NavigateDescription(int32_t count);
