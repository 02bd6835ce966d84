/*
 * Holds a live room's state in memory: members in entry order and by user id, three public mic
 * slots with a FIFO queue for them, and timed chat bans. Remove clears a member's slot and queue
 * place before dropping it from both member lists. Broadcast is the only method that sends
 * anything.
 */
#include "server/LiveRoom.h"

#include <algorithm>

TLiveRoom::TLiveRoom(const TRoomRecord& record, const TRoomTexts& texts, uint32_t categoryId)
    : Record(record), Texts(texts), FCategoryId(categoryId)
{
}

TRoomSession* TLiveRoom::Find(uint32_t userId) const
{
    auto it = FById.find(userId);
    return it == FById.end() ? nullptr : it->second;
}

void TLiveRoom::Add(TRoomSession& member)
{
    FMembers.push_back(&member);
    // A second session with the same user id replaces the first in the lookup, while both stay in
    // the member list.
    FById[member.UserId] = &member;
}

void TLiveRoom::Remove(TRoomSession& member)
{
    ReleaseSlot(member);
    Dequeue(member);
    FMembers.erase(std::remove(FMembers.begin(), FMembers.end(), &member), FMembers.end());
    auto it = FById.find(member.UserId);
    // The id entry is dropped only if it still points at this session, so removing an older
    // duplicate leaves the newer session findable.
    if (it != FById.end() && it->second == &member)
        FById.erase(it);
}

bool TLiveRoom::IsOwner(uint32_t userId) const
{
    // Id 0 never counts as an owner, so owner fields left at 0 match no one.
    if (userId == 0)
        return false;
    return userId == Record.OwnerId || userId == Record.OwnerId2 || userId == Record.OwnerId3 ||
           userId == Record.OwnerId4 || userId == Record.OwnerId5;
}

void TLiveRoom::Broadcast(std::span<const uint8_t> frame, const TRoomSession* except) const
{
    for (TRoomSession* member : FMembers)
        if (member != except)
            member->Send(frame);
}

int TLiveRoom::FreeSlot() const
{
    // The lowest free index wins: with slot 0 taken and slot 1 free, this returns 1.
    for (int i = 0; i < PublicSlots; ++i)
        if (!FSlots[static_cast<std::size_t>(i)])
            return i;
    return -1;
}

void TLiveRoom::TakeSlot(TRoomSession& member, int slot)
{
    FSlots[static_cast<std::size_t>(slot)] = &member;
}

int TLiveRoom::ReleaseSlot(TRoomSession& member)
{
    for (int i = 0; i < PublicSlots; ++i)
        if (FSlots[static_cast<std::size_t>(i)] == &member) {
            FSlots[static_cast<std::size_t>(i)] = nullptr;
            return i;
        }
    return -1;
}

bool TLiveRoom::IsWaiting(const TRoomSession& member) const
{
    return std::find(FQueue.begin(), FQueue.end(), &member) != FQueue.end();
}

int TLiveRoom::Enqueue(TRoomSession& member)
{
    FQueue.push_back(&member);
    return static_cast<int>(FQueue.size());
}

bool TLiveRoom::Dequeue(TRoomSession& member)
{
    auto it = std::find(FQueue.begin(), FQueue.end(), &member);
    if (it == FQueue.end())
        return false;
    FQueue.erase(it);
    return true;
}

TRoomSession* TLiveRoom::NextWaiting()
{
    if (FQueue.empty())
        return nullptr;
    TRoomSession* next = FQueue.front();
    FQueue.pop_front();
    return next;
}

int TLiveRoom::PrivateMicCount() const
{
    // Members whose mic type is above 1 are counted.
    return static_cast<int>(std::count_if(FMembers.begin(), FMembers.end(),
                                          [](const TRoomSession* m) { return m->MicType > 1; }));
}

bool TLiveRoom::IsBanned(uint32_t userId, TClock::time_point now) const
{
    auto it = FBans.find(userId);
    return it != FBans.end() && it->second > now;
}

std::vector<uint32_t> TLiveRoom::TakeEndedBans(TClock::time_point now)
{
    std::vector<uint32_t> ended;
    for (auto it = FBans.begin(); it != FBans.end();) {
        if (it->second <= now) {
            ended.push_back(it->first);
            it = FBans.erase(it);
        } else {
            ++it;
        }
    }
    // The ids are sorted because the unordered map yields them in no fixed order. A ban ending
    // exactly at now no longer counts in IsBanned and is taken here.
    std::sort(ended.begin(), ended.end());
    return ended;
}
