// The user search: one item per user with the texts a search may hit (name and
// id, mic kind and title, the pinyin of the name), matched case-insensitively
// as substrings.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

struct TUserItem;

struct TSearchItem {
    int32_t UserId = 0;
    QString Key;       // the id in decimal
    QString Text;      // the name followed by the id
    QString Info;      // mic kind, a tab, the title
    QString Initials;  // "ZS" for 张三
    QString Full;      // "ZHANGSAN"

    static TSearchItem Of(const TUserItem& user);
    // Case-insensitive substring match; needle must be lower case already.
    bool Matches(const QString& lowerNeedle) const;

private:
    // The same texts in lower case, compared against the needle.
    QString FLowerText, FLowerInfo, FLowerInitials, FLowerFull;
};

class TDataCollection {
public:
    void Clear() { FItems.clear(); }
    void Add(TSearchItem item) { FItems.push_back(std::move(item)); }
    int Count() const { return static_cast<int>(FItems.size()); }
    const TSearchItem& Item(int index) const { return FItems[static_cast<std::size_t>(index)]; }

    // The ids of the items whose text, initials, full pinyin or info contains
    // the search text, in collection order. An empty text matches nothing.
    std::vector<int32_t> Search(const QString& text) const;

private:
    std::vector<TSearchItem> FItems;
};
