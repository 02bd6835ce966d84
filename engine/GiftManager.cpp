/*
 * Queues gift displays and pays them out one unit per timer step, round robin, while keeping each
 * receiver's running total per gift. Add merges a report into an existing entry or appends one,
 * and seeds the total. Next takes units from the entry at the cursor, moves on or erases it, and
 * adds the units to the total. DisplayStep paces Next by tick interval and builds the public line.
 * TakeFor, PurgeUser and EraseEntry remove entries but keep the cursor on the entry due next.
 * Entries hold raw user record pointers, so PurgeUser must run before a record leaves the user
 * list.
 */
#include "engine/GiftManager.h"

#include <algorithm>
#include <limits>

namespace {

// Totals and counts come from the server; wrap instead of overflowing.
int32_t WrappingAdd(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Only a positive b can overflow here, and it clamps at the maximum: for example, max - 1 plus 5
// gives max. Add only passes counts above zero.
int32_t SaturatingAdd(int32_t a, int32_t b)
{
    if (b > 0 && a > std::numeric_limits<int32_t>::max() - b)
        return std::numeric_limits<int32_t>::max();
    return a + b;
}

}  // namespace

void TGiftManager::Clear()
{
    FEntries.clear();
    FTotals.clear();
    FCursor = 0;
}

void TGiftManager::Add(TUserRecord* sender, TUserRecord* receiver, std::string_view giftName, int16_t giftKind,
                       int32_t totalBefore, int32_t count, int32_t giftId)
{
    // Such an entry could never be shown, and a gift id <= 0 would end a
    // member's purge early while it still names the member's record.
    if (!sender || !receiver || giftId <= 0 || count <= 0)
        return;

    // Because equal reports are merged, at most one entry exists for each sender, receiver and
    // gift, so the first match is the only one.
    auto same = std::find_if(FEntries.begin(), FEntries.end(), [&](const TGiftEntry& e) {
        return e.Sender == sender && e.Receiver == receiver && e.GiftId == giftId;
    });
    if (same != FEntries.end()) {
        // A repeat report only lengthens Remaining; InitialCount keeps the count of the first
        // report.
        same->Remaining = SaturatingAdd(same->Remaining, count);
    } else {
        TGiftEntry entry;
        entry.Sender = sender;
        entry.Receiver = receiver;
        entry.GiftId = giftId;
        entry.GiftName.Assign(giftName);
        entry.GiftKind = giftKind;
        entry.InitialCount = count;
        entry.Remaining = count;
        FEntries.push_back(entry);
    }
    // TotalFor adds a total only when none is kept, so totalBefore matters only for the first
    // report of that receiver and gift. A first report with 10 seeds 10; a later report with 15 is
    // ignored, and the total grows only as Next shows units.
    TotalFor(receiver->UserId, giftId, totalBefore);
}

TGiftDisplay TGiftManager::Next()
{
    TGiftDisplay result;
    if (FEntries.empty())
        return result;
    // After an erase at the end of the vector, the cursor can sit past the last entry, so it wraps
    // to the front.
    if (FCursor >= FEntries.size())
        FCursor = 0;

    TGiftEntry& entry = FEntries[FCursor];
    // Passing 0 means a total dropped by DropTotals while entries remain starts again from zero.
    int32_t& total = TotalFor(entry.Receiver->UserId, entry.GiftId, 0);
    int32_t units = std::min(UnitsPerStep, entry.Remaining);

    result.Sender = entry.Sender;
    result.Receiver = entry.Receiver;
    result.GiftId = entry.GiftId;
    result.GiftName = entry.GiftName;
    result.GiftKind = entry.GiftKind;
    result.Units = units;
    result.InitialCount = entry.InitialCount;

    entry.Remaining -= units;
    // Entries A (2 left) and B (1 left), cursor 0: A shows one unit and the cursor moves to 1. B
    // shows its last unit and is erased, so the cursor stays at 1, past the end. The next call
    // wraps to 0 and shows A.
    if (entry.Remaining > 0)
        ++FCursor;
    else
        FEntries.erase(FEntries.begin() + static_cast<std::ptrdiff_t>(FCursor));  // cursor now names the next

    // The reference is into FTotals, not FEntries, so the erase above does not invalidate it.
    total = WrappingAdd(total, units);
    result.Total = total;
    return result;
}

TGiftEntry TGiftManager::TakeFor(const TUserRecord* user)
{
    for (std::size_t i = 0; i < FEntries.size(); ++i) {
        if (FEntries[i].Sender == user || FEntries[i].Receiver == user) {
            // The entry is copied before the erase, which would destroy it.
            TGiftEntry taken = FEntries[i];
            EraseEntry(i);
            return taken;
        }
    }
    return TGiftEntry{};
}

void TGiftManager::DropTotals(uint32_t userId)
{
    FTotals.erase(userId);
}

void TGiftManager::PurgeUser(const TUserRecord* user)
{
    if (!user)
        return;
    // Walking backwards keeps the indexes still to visit valid after an erase. EraseEntry moves
    // the cursor back for each entry removed before it.
    for (std::size_t i = FEntries.size(); i-- > 0;) {
        if (FEntries[i].Sender == user || FEntries[i].Receiver == user)
            EraseEntry(i);
    }
    DropTotals(user->UserId);
}

bool TGiftManager::DisplayStep(uint32_t now, uint32_t interval, uint32_t& lastDisplayTick,
                               IClientViewSink* const* view, const TGiftLineBuilder& buildLine)
{
    // The unsigned difference stays right across tick wraparound: with last 4294967291 and now 5,
    // the difference is 10.
    if (static_cast<uint32_t>(now - lastDisplayTick) < interval)
        return false;
    TGiftDisplay step = Next();
    // An empty queue leaves lastDisplayTick as it was, so a newly queued gift can show at the next
    // step.
    if (step.GiftId <= 0)
        return false;
    lastDisplayTick = now;

    // Without a view or builder the unit is still used up and counted, and true is returned.
    if (!view || !*view || !buildLine)
        return true;
    // The view's text is only valid until its next call: copy it at once.
    const char* unitText = (*view)->GetGiftUnit(step.GiftId);
    std::string unitWord = unitText ? unitText : "";

    // Add refuses null records, so both pointers are set for any step with a gift id above zero.
    const TUserRecord& sender = *step.Sender;
    const TUserRecord& receiver = *step.Receiver;
    TGiftLine line;
    line.SenderName = sender.Name.View();
    line.ReceiverName = receiver.Name.View();
    line.GiftName = step.GiftName.View();
    line.UnitWord = unitWord;
    line.SenderId = sender.UserId;
    line.ReceiverId = receiver.UserId;
    line.GiftId = step.GiftId;
    line.Total = step.Total;
    line.Count = step.InitialCount;
    line.Pictures = step.Units;
    line.GiftKind = step.GiftKind;
    line.SenderRole = sender.Role;
    line.SenderVip = sender.VipLevel;
    line.ReceiverRole = receiver.Role;
    line.ReceiverVip = receiver.VipLevel;
    line.SenderSeal = sender.Seal;
    line.ReceiverSeal = receiver.Seal;

    std::string html = buildLine(line);
    // The sink variable is read again after the line was built, so the line goes to whatever sink
    // it holds now, or is dropped if it is null.
    if (*view)
        (*view)->ShowMessage(html.c_str(), ViewPanePublic, ViewCategoryGiftDisplay);
    return true;
}

std::optional<int32_t> TGiftManager::RunningTotal(uint32_t receiverId, int32_t giftId) const
{
    auto receiver = FTotals.find(receiverId);
    if (receiver == FTotals.end())
        return std::nullopt;
    for (const TGiftTotal& t : receiver->second) {
        if (t.GiftId == giftId)
            return t.Total;
    }
    return std::nullopt;
}

void TGiftManager::EraseEntry(std::size_t index)
{
    FEntries.erase(FEntries.begin() + static_cast<std::ptrdiff_t>(index));
    // Keep the round robin on the entry that was due next.
    if (index < FCursor)
        --FCursor;
}

int32_t& TGiftManager::TotalFor(uint32_t receiverId, int32_t giftId, int32_t initial)
{
    // operator[] creates an empty list for a receiver seen for the first time.
    std::vector<TGiftTotal>& chain = FTotals[receiverId];
    for (TGiftTotal& t : chain) {
        if (t.GiftId == giftId)
            return t.Total;
    }
    // The returned reference stays valid only until this receiver's list grows or its totals are
    // dropped.
    chain.push_back({giftId, initial});
    return chain.back().Total;
}
