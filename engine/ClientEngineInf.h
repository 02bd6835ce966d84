// What the room window asks of its engine: one room session, driven through
// these operations and reported back through the view sink.
//
// The slot order is part of the library boundary and must not change. Texts
// are NUL-terminated GBK bytes, valid only during the call; a nil text counts
// as empty. No operation waits for the server: answers arrive as view calls.
// No operation throws.
#pragma once

#include <cstdint>

#include "protocol/ChatData.h"
#include "engine/ClientViewSinkInf.h"
#include "shared/ComTypes.h"

// {CAD39E0B-CF59-4349-A5EC-2BB004F049E1}
constexpr GUID IID_IClientEngine = {0xCAD39E0B, 0xCF59, 0x4349, {0xA5, 0xEC, 0x2B, 0xB0, 0x04, 0xF0, 0x49, 0xE1}};

class IClientEngine : public IInterface {
public:
    // 1. The address of the window's sink variable; the engine calls whatever it
    //    holds at the time and takes no reference.
    virtual void SetViewSink(IClientViewSink** sink) = 0;
    // 2. ip4: its four bytes in memory are the octets in order. 0 is ignored.
    virtual void AddServerAddress(uint32_t ip4) = 0;
    // 3
    virtual void ClearServerAddresses() = 0;
    // 4. Connects to the first address that answers and signs in.
    virtual void EnterRoom(uint32_t roomId, uint32_t userId, const char* roomPassword, const char* passwordDigest,
                           uint16_t port, uint8_t hidden) = 0;
    // 5. Only when signed in: says goodbye, closes the connection, stops the timer.
    virtual void LeaveRoom() = 0;
    // 6
    virtual void RequestMic(int16_t micType) = 0;
    // 7. Nothing is sent for a mic type of 0 or less.
    virtual void InviteToMic(int16_t micType, uint32_t userId) = 0;
    // 8
    virtual void LeaveMic() = 0;
    // 9
    virtual void RemoveFromMic(uint32_t userId) = 0;
    // 10. 1 when the machine has a camera; sent with the sign-in.
    virtual void SetCameraFlag(uint8_t value) = 0;
    // 11
    virtual void SendChat(uint32_t targetId, const char* targetName, uint8_t privateLine, uint8_t autoReply,
                          const char* message) = 0;
    // 12. At most one gift every 200 ms.
    virtual void SendGift(uint32_t receiverId, uint32_t giftId, uint32_t count, const char* message,
                          uint8_t worldProp) = 0;
    // 13. amount in units of ten thousand.
    virtual void SendCheque(uint32_t receiverId, int16_t kind, int16_t amount, const char* receiverName) = 0;
    // 14. The engine's own record; the same address for the engine's life.
    virtual const TSessionRecord* GetSelf() = 0;
    // 15. newPasswordDigest is empty when the password stays.
    virtual void ModifyProfile(const char* passwordDigest, const char* newName, const char* newPasswordDigest,
                               uint16_t face) = 0;
    // 16
    virtual void ExchangePoints(uint32_t amount) = 0;
    // 17
    virtual void ThrowDice(uint16_t kind) = 0;
    // 18. The current room.
    virtual void AddFavourite() = 0;
    // 19
    virtual void QueryUserInfo(uint32_t userId) = 0;
    // 20
    virtual void PutSeal(uint32_t userId, int32_t seal, const char* userName) = 0;
    // 21
    virtual void ClearSeal(uint32_t userId, const char* userName) = 0;
    // 22
    virtual void QueryUserIp(uint32_t userId) = 0;
    // 23
    virtual void AddTempAdmin(uint32_t userId) = 0;
    // 24
    virtual void RemoveTempAdmin(uint32_t userId) = 0;
    // 25
    virtual void AddAdmin(uint32_t userId) = 0;
    // 26. kind: 1 kick, 2 kick and black-list the user, 3 kick and black-list the IP address, 4 black-list.
    virtual void ManageUser(uint8_t kind, uint32_t userId) = 0;
    // 27. Only for roles above 28; others are ignored silently.
    virtual void SendRoomNotice(const char* text) = 0;
    // 28. Only for role 255; others are ignored silently.
    virtual void SendSystemMessage(const char* text) = 0;
    // 29
    virtual void SendLoudspeaker(const char* text, int16_t kind) = 0;
    // 30. The current room's record; the same address for the engine's life.
    virtual const TRoomRecord* GetRoom() = 0;
    // 31. The room's four texts; the same address for the engine's life.
    virtual const TRoomTexts* GetRoomTexts() = 0;
    // 32. Edited copies of the room's record and texts; each goes out only when
    //    its flag is set. The engine's own copies change when the server answers.
    virtual void UpdateRoom(const TRoomRecord* room, uint8_t sendSettings, const TRoomTexts* texts,
                            uint8_t sendTexts) = 0;
    // 33. Asks to watch a member's private mic.
    virtual void RequestVideo(uint32_t userId) = 0;
    // 34. userId: the host of the private mic being watched.
    virtual void LeavePrivateView(uint32_t userId) = 0;
    // 35. userId: a viewer of the own private mic.
    virtual void DropPrivateViewer(uint32_t userId) = 0;
    // 36. userId: the requester.
    virtual void AnswerVideo(uint32_t userId, uint8_t accept) = 0;
    // 37. ban: 1 ban, 0 lift.
    virtual void BanChat(uint32_t userId, uint32_t kind, uint32_t durationMs, uint8_t ban) = 0;
    // 38. Detaches the engine from its transport, which holds a reference to
    //    it; call before releasing the engine, or it stays alive.
    virtual void Shutdown() = 0;
    // 39
    virtual void ShakeWindow(uint32_t userId) = 0;

protected:
    ~IClientEngine() = default;
};

// Exports of libPellwort.
// The host's application object (a QCoreApplication*), or nil at shut-down.
using TSetApplication = void (*)(void* application);
// Stores a new engine (one reference for the caller) or nil when none could be made.
using TCreateClientEngine = void (*)(IClientEngine** engine);
