// A room while members are in it: its settings and texts, its members in entry
// order, the three public mic slots with the members waiting for them, and its
// chat bans. It only keeps state; the room hub sends the frames.
#pragma once

#include "protocol/ChatData.h"
#include "server/RoomSession.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <span>
#include <unordered_map>
#include <vector>

class TLiveRoom {
public:
    static constexpr int PublicSlots = 3;
    static constexpr int MaxPrivateMics = 8;
    static constexpr std::size_t MaxMembers = 5000;

    using TClock = std::chrono::steady_clock;

    TLiveRoom(const TRoomRecord& record, const TRoomTexts& texts, uint32_t categoryId);

    uint32_t Id() const { return Record.RoomId; }
    uint32_t CategoryId() const { return FCategoryId; }

    TRoomRecord Record;
    TRoomTexts Texts;

    // Members in entry order.
    const std::vector<TRoomSession*>& Members() const { return FMembers; }
    TRoomSession* Find(uint32_t userId) const;
    void Add(TRoomSession& member);
    void Remove(TRoomSession& member);
    // The room's owner or one of its vice owners.
    bool IsOwner(uint32_t userId) const;

    // Frames to every member, or to every member but one.
    void Broadcast(std::span<const uint8_t> frame, const TRoomSession* except = nullptr) const;

    // Public mic slots and the queue of members waiting for one.
    TRoomSession* SlotHolder(int slot) const { return FSlots[static_cast<std::size_t>(slot)]; }
    int FreeSlot() const;  // -1 when all are taken
    void TakeSlot(TRoomSession& member, int slot);
    // Frees the member's slot; returns it, -1 when the member had none.
    int ReleaseSlot(TRoomSession& member);
    bool IsWaiting(const TRoomSession& member) const;
    // Appends the member to the queue; returns its place (1 = next).
    int Enqueue(TRoomSession& member);
    bool Dequeue(TRoomSession& member);
    // The first waiting member, taken off the queue; nullptr when none waits.
    TRoomSession* NextWaiting();
    int PrivateMicCount() const;

    // Chat bans by member, with their end.
    void Ban(uint32_t userId, TClock::time_point until) { FBans[userId] = until; }
    void Lift(uint32_t userId) { FBans.erase(userId); }
    bool IsBanned(uint32_t userId, TClock::time_point now) const;
    // Removes and returns the bans that ended at or before now.
    std::vector<uint32_t> TakeEndedBans(TClock::time_point now);

private:
    uint32_t FCategoryId;
    std::vector<TRoomSession*> FMembers;
    std::unordered_map<uint32_t, TRoomSession*> FById;
    std::array<TRoomSession*, PublicSlots> FSlots{};
    std::deque<TRoomSession*> FQueue;
    std::unordered_map<uint32_t, TClock::time_point> FBans;
};
