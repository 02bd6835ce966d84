// The live state of the room port: the rooms with members in them, and the
// changes of membership and of mics together with the frames that tell the
// members about them. The request desks check a request and then call in here.
#pragma once

#include "protocol/ChatData.h"
#include "server/LiveRoom.h"
#include "server/RoomSession.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

class IMediaEvents;
class TDevStore;
class TMemberVerifier;
class TRoomRegistry;

// Why a member leaves its room.
enum class TLeaveCause {
    Left,      // asked to leave
    Dropped,   // the connection ended
    Replaced,  // signed in to the same room again elsewhere
    Kicked,    // put out by a manager (the desk sends UserKicked)
};

// Reasons of MicLeft.
enum : int16_t {
    MicLeftDone = 0,
    MicLeftNetwork = 2,
    MicLeftCancelled = 3,
    MicLeftForPrivate = 5,
    MicLeftForPublic = 6,
    MicLeftInvitedToPublic = 7,
    MicLeftInvitedToVip = 8,
};

// Alert codes of RoomAlert.
constexpr uint8_t AlertRoomClosed = 4;
constexpr uint8_t AlertSignedInElsewhere = 10;
// Result codes of RoomAlert.
constexpr int32_t AlertKickRefused = 3;
constexpr int32_t AlertBlackListRefused = 4;

// Operators of mic changes that are not members.
constexpr int32_t SystemOperatorRelogin = -2;
constexpr int32_t SystemOperator = -3;

class TRoomHub {
public:
    using TClock = std::chrono::steady_clock;

    TRoomHub(TDevStore& store, TMemberVerifier& verifier, TRoomRegistry& registry);
    ~TRoomHub();

    TDevStore& Store() { return FStore; }
    TMemberVerifier& Verifier() { return FVerifier; }

    // Where mics send and fetch their streams.
    void SetMediaAddress(uint32_t ip4, uint16_t port);
    void SetMediaPort(uint16_t port) { FMediaPort = port; }
    // Told of every change that ends media bindings; nullptr for none.
    void SetMediaEvents(IMediaEvents* events) { FMediaEvents = events; }
    // Random numbers (dice, lucky gifts, tokens); tests make them predictable.
    void SetRandom(std::function<uint32_t()> random) { FRandom = std::move(random); }
    uint32_t Random() { return FRandom(); }

    // The live room, loaded from the store when it is first needed; nullptr
    // for a room the store does not know.
    TLiveRoom* Room(uint32_t roomId);
    // The live room when members are in it or were since the start.
    TLiveRoom* LoadedRoom(uint32_t roomId) const;
    void ForEachRoom(const std::function<void(TLiveRoom&)>& fn) const;
    // A frame to every member of every room.
    void BroadcastAll(std::span<const uint8_t> frame) const;
    // Every present session of a member, in any room.
    std::vector<TRoomSession*> SessionsOf(uint32_t userId) const;

    // Adds a member whose entry was acknowledged: tells it the room's members,
    // mics, texts and state, and the others of its arrival. A session of the
    // same member already in the room is told it was replaced and let go.
    void Join(TRoomSession& member);
    // Takes a member out of its room (its mic and its viewing with it).
    void Leave(TRoomSession& member, TLeaveCause cause);

    // A member's role code in a room: the higher of its site role and its room
    // role, and at least the owner's or a vice owner's for those the room names.
    int RoleIn(const TLiveRoom& room, uint32_t userId);

    // The records of a member as the frames carry them.
    TUserRecord UserRecordOf(const TRoomSession& member) const;
    TMicEntry MicEntryOf(const TRoomSession& member) const;
    bool IsChatBanned(const TRoomSession& member) const;

    // Mic changes, each announced to the room. The operator is the member who
    // caused it (the target itself when it asked).
    void PutOnPublicMic(TRoomSession& target, const TRoomSession& op, int slot);
    void PutOnPrivateMic(TRoomSession& target, const TRoomSession& op, int16_t micType);
    // Takes the target off its mic (or out of the queue) with a MicLeft of the
    // reason; a freed public slot goes to the first member waiting.
    void DropMic(TRoomSession& target, int32_t operatorId, std::string_view operatorName, int16_t reason);
    // The viewer stops watching the host's private mic; the host is told
    // unless the host itself ended it.
    void StopWatching(TRoomSession& viewer, TRoomSession& host, bool tellHost);

    // The banner and the cheque a member entering any room is shown.
    void SetLastBanner(const TGiftBannerBlock& banner) { FLastBanner = banner; }
    void SetLastCheque(const TChequeBlock& cheque) { FLastCheque = cheque; }

    // Lifts ended chat bans and clears expired seals (now in seconds since the epoch).
    void Sweep(TClock::time_point now, int64_t nowSeconds);

private:
    void SendRoomState(TRoomSession& member) const;
    void AdvanceQueue(TLiveRoom& room);
    void EndViewing(TRoomSession& member);
    // Puts the member on the mic type and slot (-1 for none) and tells the room.
    void SetMic(TRoomSession& target, const TRoomSession& op, int16_t micType, int16_t micIndex);

    TDevStore& FStore;
    TMemberVerifier& FVerifier;
    TRoomRegistry& FRegistry;
    std::unordered_map<uint32_t, std::unique_ptr<TLiveRoom>> FRooms;
    uint32_t FMediaIp = 0;
    uint16_t FMediaPort = 0;
    IMediaEvents* FMediaEvents = nullptr;
    std::function<uint32_t()> FRandom;
    std::optional<TGiftBannerBlock> FLastBanner;
    std::optional<TChequeBlock> FLastCheque;
};
