// Gifts are not shown when the server reports them but paced: one display
// entry per (sender, receiver, gift), drained one unit per step, round robin,
// at the room's gift display interval. The queue also keeps each receiver's
// running total per gift, which every shown line carries.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "protocol/ChatData.h"
#include "engine/ClientViewSinkInf.h"

// One queued display. Sender and receiver are live records of the user list;
// the entry must go (PurgeUser) before either record is removed from it.
struct TGiftEntry {
    TUserRecord* Sender = nullptr;
    TUserRecord* Receiver = nullptr;
    int32_t GiftId = -1;  // -1: no entry
    TShortString<20> GiftName{};
    int16_t GiftKind = 0;
    int32_t InitialCount = 0;  // count of the report that created the entry
    int32_t Remaining = 0;     // units still to show
};

// What one step of the queue shows.
struct TGiftDisplay {
    TUserRecord* Sender = nullptr;
    TUserRecord* Receiver = nullptr;
    int32_t GiftId = -1;  // -1: nothing to show
    TShortString<20> GiftName{};
    int16_t GiftKind = 0;
    int32_t Units = 0;         // units shown in this step
    int32_t Total = 0;         // receiver's running total after this step
    int32_t InitialCount = 0;
};

// The values of one gift line, in the order the line builder takes them.
// The names are raw: the builder escapes them.
struct TGiftLine {
    std::string_view SenderName;
    std::string_view ReceiverName;
    std::string_view GiftName;
    std::string_view UnitWord;
    uint32_t SenderId = 0;
    uint32_t ReceiverId = 0;
    int32_t GiftId = 0;
    int32_t Total = 0;     // running total after this step
    int32_t Count = 0;     // initial count of the entry
    int32_t Pictures = 0;  // units shown in this step
    int16_t GiftKind = 0;
    uint16_t SenderRole = 0;
    uint16_t SenderVip = 0;
    uint16_t ReceiverRole = 0;
    uint16_t ReceiverVip = 0;
    int32_t SenderSeal = -1;
    int32_t ReceiverSeal = -1;
};

// Turns the values into the HTML of the public gift line.
using TGiftLineBuilder = std::function<std::string(const TGiftLine&)>;

class TGiftManager {
public:
    // Largest number of units one step shows.
    static constexpr int32_t UnitsPerStep = 1;

    TGiftManager() = default;
    TGiftManager(const TGiftManager&) = delete;
    TGiftManager& operator=(const TGiftManager&) = delete;

    // Forgets every entry and running total; the next step starts at the front.
    void Clear();

    // Queues `count` units of a gift. The same sender, receiver and gift
    // lengthens the existing entry (its initial count stays). The receiver's
    // running total starts at `totalBefore` unless one is already kept.
    // Reports with no real gift (id <= 0) or no units (count <= 0) queue nothing.
    void Add(TUserRecord* sender, TUserRecord* receiver, std::string_view giftName, int16_t giftKind,
             int32_t totalBefore, int32_t count, int32_t giftId);

    // Takes the next unit, round robin over the entries. Gift id -1 when empty.
    TGiftDisplay Next();

    // Removes the first entry (in queue order) in which `user` is sender or
    // receiver and returns it; gift id -1 when there is none. The round robin
    // carries on with the entry that would have come next.
    TGiftEntry TakeFor(const TUserRecord* user);

    // Forgets a receiver's running totals.
    void DropTotals(uint32_t userId);

    // Everything a departing member leaves behind: every entry naming its
    // record, and its running totals. Call before removing it from the user list.
    void PurgeUser(const TUserRecord* user);

    // The engine's timer step. When `interval` ms have passed since
    // `lastDisplayTick` (unsigned 32-bit difference), takes one unit and, if
    // there was one, sets `lastDisplayTick` to `now`, asks the view for the
    // gift's unit word and shows the built line in the public pane. `view` is
    // the address of the room window's sink variable. Returns whether a unit
    // was taken.
    bool DisplayStep(uint32_t now, uint32_t interval, uint32_t& lastDisplayTick, IClientViewSink* const* view,
                     const TGiftLineBuilder& buildLine);

    int32_t EntryCount() const { return static_cast<int32_t>(FEntries.size()); }
    // The receiver's running total of a gift, if one is kept.
    std::optional<int32_t> RunningTotal(uint32_t receiverId, int32_t giftId) const;

private:
    struct TGiftTotal {
        int32_t GiftId;
        int32_t Total;
    };

    void EraseEntry(std::size_t index);
    int32_t& TotalFor(uint32_t receiverId, int32_t giftId, int32_t initial);

    std::size_t FCursor = 0;
    std::vector<TGiftEntry> FEntries;
    // Per receiver id, a short list of that receiver's gifts.
    std::unordered_map<uint32_t, std::vector<TGiftTotal>> FTotals;
};
