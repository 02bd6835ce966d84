// One present user of the room's user list, with what the list computes from
// the user's attributes (precedence, badge, the icons of the row).
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

#include "client/userlist/DataCollection.h"
#include "client/userlist/UserListRules.h"

struct TUserItem {
    int32_t UserId = 0;
    std::string Name;  // GBK, at most MaxNameBytes
    int Role = 0;
    int VipLevel = 0;
    int WeekStar = 0;
    int MicType = 0;
    int Precedence = 0;
    int Face = 0;
    bool Camera = false;
    bool Stealth = false;
    bool ChatBanned = false;
    int32_t Seal = -1;  // index into the seal pictures, -1 none
    int32_t SealNumber = -1;  // the seal itself, negative none (its picture may be missing)
    bool Badge = false;
    TRowIcons Icons;

    // Display texts, converted once per change.
    QString DisplayName;
    QString IdText;

    // The user's search texts, built on first search after a change.
    std::optional<TSearchItem> SearchCache;

    // Set by the list model while the user is shown: rows are ordered by
    // precedence, then by the order in which they were shown.
    bool Shown = false;
    uint64_t ShowOrder = 0;

    static constexpr std::size_t MaxNameBytes = 30;
    // Stores the name (cut to MaxNameBytes without splitting a character) and
    // its display text.
    void SetName(std::string_view gbk);
    // Recomputes precedence and badge from the role, VIP level and week star.
    void UpdateRank();
    void BuildIcons();
};
