// One connection of the room port and the member signed in on it.
#pragma once

#include "protocol/ChatData.h"
#include "server/ClientConnection.h"

#include <chrono>
#include <cstdint>
#include <set>
#include <span>
#include <string>

class TLiveRoom;

struct TRoomSession {
    enum class TState {
        SigningIn,    // connected; only EnterRoom is accepted
        AwaitingAck,  // entry granted; waits for EnterRoomAck with the entry key
        InRoom,       // a member of its room
    };

    explicit TRoomSession(TClientConnection& connection) : Connection(&connection) {}

    TClientConnection* Connection;
    TState State = TState::SigningIn;

    uint32_t UserId = 0;
    std::string Name;  // GBK, up to 31 bytes
    int16_t Face = 0;
    int Role = 0;      // role code in this room
    int16_t VipLevel = 0;
    int16_t WeekStar = 0;
    bool Visitor = false;
    uint8_t Hidden = 0;
    uint8_t Camera = 0;
    int32_t Seal = -1;

    uint32_t SessionToken = 0;
    uint32_t RouteId = 0;
    uint16_t RouteSub = 0;
    std::string EntryKey;
    TLiveRoom* Room = nullptr;  // set while AwaitingAck or InRoom

    int16_t MicType = -1;   // -1 none, 1 public mic, 2 to 4 private mic kinds
    int16_t MicIndex = -1;  // public slot 0 to 2, -1 none
    std::set<uint32_t> Viewers;   // members watching this member's private mic
    std::set<uint32_t> Watching;  // private mics this member watches
    std::set<uint32_t> PendingViewers;  // asked to watch, not yet answered
    std::chrono::steady_clock::time_point LastGift{};

    bool InRoom() const { return State == TState::InRoom; }
    void Send(std::span<const uint8_t> frame) const { Connection->Send(frame); }
};
