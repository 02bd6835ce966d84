// The room window's side of the engine: every room event the user sees is
// reported through this interface, synchronously, on the message-loop thread.
//
// The slot order is part of the library boundary and must not change. Texts are
// NUL-terminated GBK bytes valid only during the call; the view copies what it
// keeps. The engine holds the address of the window's variable, never a
// reference. Only IsShakeGift, GetGiftUnit and IsMasked return anything the
// engine uses.
#pragma once

#include <cstdint>

#include "shared/ComTypes.h"
#include "shared/Roles.h"  // TViewCategory

// {83C12571-31B7-4D51-AD31-7C4F1B5A28AE}
constexpr GUID IID_IClientViewSink = {0x83C12571, 0x31B7, 0x4D51, {0xAD, 0x31, 0x7C, 0x4F, 0x1B, 0x5A, 0x28, 0xAE}};

// Pane flags of ShowMessage.
constexpr int32_t ViewPanePrivate = 0;
constexpr int32_t ViewPanePublic = 1;

// Mask kinds the engine asks about with IsMasked (0 to 3 are the window's own).
enum TMaskKind : int32_t {
    MaskPublicChat = 0,
    MaskPrivateChat = 1,
    MaskUserEnterLeave = 2,
    MaskGift = 3,
    MaskGiftTipInLoudspeaker = 4,
    MaskGiftTipInPrivate = 5,
    MaskPropSound = 6,
    MaskPropShake = 7,
    MaskLuxuryGiftInPrivate = 8,
    MaskLuckWinning = 9,
};

class IClientViewSink : public IInterface {
public:
    // 1
    virtual void ShowMessage(const char* html, int32_t publicPane, int32_t category) = 0;
    // 2; `second` is always empty.
    virtual void OnRoomEntered(const char* roomName, const char* second, uint32_t roomId, int32_t coins,
                               int32_t points, int16_t role, int16_t vipLevel) = 0;
    // 3
    virtual void OnMoneyChanged(int32_t coins, int32_t points) = 0;
    // 4
    virtual void ShowFatalError(const char* text) = 0;
    // 5
    virtual void ShowRollingTip(const char* html) = 0;
    // 6
    virtual void ShowRoomNote(const char* html) = 0;
    // 7
    virtual void ShowHorn(const char* html) = 0;
    // 8
    virtual void OnUserEntered(uint32_t userId, const char* name, uint16_t face, uint16_t role, uint16_t vipLevel,
                               uint16_t weekStar, int16_t micType, uint8_t attribute, uint8_t hidden,
                               uint8_t chatBanned, int32_t seal) = 0;
    // 9
    virtual void OnUserLeft(uint32_t userId) = 0;
    // 10; role, VIP level and mic type are all -1 when the member left the mic.
    virtual void OnUserMicChanged(uint32_t userId, const char* name, int32_t role, int32_t vipLevel,
                                  int32_t micType) = 0;
    // 11
    virtual void OnUserRoleChanged(uint32_t userId, int32_t role) = 0;
    // 12
    virtual void OnUserProfileChanged(uint32_t userId, const char* name, uint16_t face) = 0;
    // 13
    virtual void ShowUserInfo(uint32_t userId, int32_t points, int32_t coins, uint32_t ip4) = 0;
    // 14
    virtual void OnRoomNameChanged(uint32_t roomId, const char* name) = 0;
    // 15; slot index -1 for a private mic; own is 1 only for the own user's MicChanged.
    virtual void OnMicOpened(uint8_t own, uint32_t userId, const char* name, uint16_t role, uint16_t vipLevel,
                             int16_t micType, int16_t slotIndex, uint32_t mediaIp1, uint32_t mediaIp2,
                             uint16_t mediaPort) = 0;
    // 16; user id -1 closes a public slot whoever holds it, slot -1 the member's private mic.
    virtual void OnMicClosed(int32_t userId, int32_t slotIndex) = 0;
    // 17
    virtual void OnPrivateMicDropped(uint32_t hostId, const char* hostName) = 0;
    // 18; reconnect 1: replace the engine and reconnect, 0: tell the user and close.
    virtual void OnConnectionLost(const char* text, int32_t reconnect) = 0;
    // 19
    virtual void OnPrivateChat(uint32_t senderId, const char* senderName, int32_t privateFlag) = 0;
    // 20
    virtual void ShowColorWord(const char* senderName, const char* targetName, const char* message,
                               uint32_t senderId, uint32_t targetId, int32_t senderRole, int32_t senderVip,
                               int32_t targetRole, int32_t targetVip, int32_t senderSeal, int32_t targetSeal) = 0;
    // 21
    virtual void OnUserChatBan(uint32_t userId, int32_t kind, uint8_t banned) = 0;
    // 22
    virtual void OnGiftStatistic(uint32_t senderId, uint32_t receiverId, const char* senderName,
                                 const char* receiverName, int32_t giftId, int16_t giftType, int32_t count,
                                 const char* giftName, int32_t coinsPaid, int32_t gain) = 0;
    // 23; add 1 adds the viewer, 0 removes it.
    virtual void OnPrivateViewer(uint32_t viewerId, const char* viewerName, uint16_t viewerVip,
                                 uint16_t viewerRole, int32_t add) = 0;
    // 24; seal -1 for none.
    virtual void OnUserSealChanged(uint32_t userId, int32_t seal) = 0;
    // 25
    virtual void StartShake() = 0;
    // 26
    virtual bool IsShakeGift(int32_t giftId) = 0;
    // 27; the text must stay valid until the engine has copied it (at once).
    virtual const char* GetGiftUnit(int32_t giftId) = 0;
    // 28
    virtual void RefreshUserList() = 0;
    // 29
    virtual bool IsMasked(int32_t maskKind) = 0;

protected:
    ~IClientViewSink() = default;
};
