// The hall's category list as the client fetches it: the word "response", an
// opening parenthesis, one JSON object and a closing parenthesis.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

struct THallListItem {
    uint32_t ItemId = 0;
    QString Name;
    int32_t KindId = 0;
    int32_t PictureNumber = 1;  // 1-based
    int32_t Count = -1;         // below 0: no count shown
    QString Url;                // page of the category
};

// Non-ASCII characters are written as \u escapes, so the body is plain ASCII
// and reads the same whatever code page the reader assumes.
QByteArray BuildHallListDocument(int64_t total, const std::vector<THallListItem>& items);
