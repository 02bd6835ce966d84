// The room window's view of its engine: turns each engine call into a call of
// the window's reaction, with the engine's texts as views (a nil text counts
// as empty). The window owns it; the engine holds only the address of the
// window's variable that points here. No error leaves a call: the engine
// calls from inside its own notifications and library boundary.
#pragma once

#include <cstdint>
#include <string>

#include "engine/NullViewSink.h"

class TfrmRoom;

class TRoomViewSink final : public TNullViewSink {
public:
    explicit TRoomViewSink(TfrmRoom& room) : FRoom(room) {}
    TRoomViewSink(const TRoomViewSink&) = delete;
    TRoomViewSink& operator=(const TRoomViewSink&) = delete;

    int32_t QueryInterface(const GUID& iid, void** out) override;
    // Not counted: the window owns the sink.
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }

    void ShowMessage(const char* html, int32_t publicPane, int32_t category) override;
    void OnRoomEntered(const char* roomName, const char* second, uint32_t roomId, int32_t coins, int32_t points,
                       int16_t role, int16_t vipLevel) override;
    void OnMoneyChanged(int32_t coins, int32_t points) override;
    void ShowFatalError(const char* text) override;
    void ShowRollingTip(const char* html) override;
    void ShowRoomNote(const char* html) override;
    void ShowHorn(const char* html) override;
    void OnUserEntered(uint32_t userId, const char* name, uint16_t face, uint16_t role, uint16_t vipLevel,
                       uint16_t weekStar, int16_t micType, uint8_t attribute, uint8_t hidden, uint8_t chatBanned,
                       int32_t seal) override;
    void OnUserLeft(uint32_t userId) override;
    void OnUserMicChanged(uint32_t userId, const char* name, int32_t role, int32_t vipLevel,
                          int32_t micType) override;
    void OnUserRoleChanged(uint32_t userId, int32_t role) override;
    void OnUserProfileChanged(uint32_t userId, const char* name, uint16_t face) override;
    void ShowUserInfo(uint32_t userId, int32_t points, int32_t coins, uint32_t ip4) override;
    void OnRoomNameChanged(uint32_t roomId, const char* name) override;
    void OnMicOpened(uint8_t own, uint32_t userId, const char* name, uint16_t role, uint16_t vipLevel,
                     int16_t micType, int16_t slotIndex, uint32_t mediaIp1, uint32_t mediaIp2,
                     uint16_t mediaPort) override;
    void OnMicClosed(int32_t userId, int32_t slotIndex) override;
    void OnPrivateMicDropped(uint32_t hostId, const char* hostName) override;
    void OnConnectionLost(const char* text, int32_t reconnect) override;
    void OnPrivateChat(uint32_t senderId, const char* senderName, int32_t privateFlag) override;
    void ShowColorWord(const char* senderName, const char* targetName, const char* message, uint32_t senderId,
                       uint32_t targetId, int32_t senderRole, int32_t senderVip, int32_t targetRole,
                       int32_t targetVip, int32_t senderSeal, int32_t targetSeal) override;
    void OnUserChatBan(uint32_t userId, int32_t kind, uint8_t banned) override;
    void OnGiftStatistic(uint32_t senderId, uint32_t receiverId, const char* senderName, const char* receiverName,
                         int32_t giftId, int16_t giftType, int32_t count, const char* giftName, int32_t coinsPaid,
                         int32_t gain) override;
    void OnPrivateViewer(uint32_t viewerId, const char* viewerName, uint16_t viewerVip, uint16_t viewerRole,
                         int32_t add) override;
    void OnUserSealChanged(uint32_t userId, int32_t seal) override;
    void StartShake() override;
    bool IsShakeGift(int32_t giftId) override;
    const char* GetGiftUnit(int32_t giftId) override;
    void RefreshUserList() override;
    bool IsMasked(int32_t maskKind) override;

private:
    TfrmRoom& FRoom;
    std::string FGiftUnit;  // the last unit handed out, valid until the next call
    std::string FLastLineToSelf;  // GBK, for the desktop reminder of a whisper
};
