// A view sink for engine tests: records every call with its arguments, and
// answers the three questions the engine asks from settings the test makes.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/NullViewSink.h"

// One recorded call. Ints and Texts hold the integer and text arguments, each
// in argument order; Line is the whole call, e.g.
//   ShowMessage("<b>hi</b>", 1, 4)
// with texts quoted as given (GBK bytes untouched) and a nil text as null.
struct TViewCall {
    std::string Name;
    std::vector<int64_t> Ints;
    std::vector<std::string> Texts;
    std::string Line;
};

class TRecordingViewSink final : public TNullViewSink {
public:
    TRecordingViewSink() = default;
    ~TRecordingViewSink() = default;
    TRecordingViewSink(const TRecordingViewSink&) = delete;
    TRecordingViewSink& operator=(const TRecordingViewSink&) = delete;

    // Every call so far, in order.
    const std::vector<TViewCall>& Calls() const { return FCalls; }
    // The calls of one operation, in order.
    std::vector<TViewCall> Named(std::string_view name) const;
    // The Line of every call, or of the calls of one operation.
    std::vector<std::string> Lines() const;
    std::vector<std::string> Lines(std::string_view name) const;
    void Clear() { FCalls.clear(); }

    // Answers. GetGiftUnit gives GiftUnits[id], else DefaultGiftUnit.
    std::map<int32_t, std::string> GiftUnits;
    std::string DefaultGiftUnit;
    std::set<int32_t> ShakeGifts;
    std::set<int32_t> MaskedKinds;
    // Runs after each call is recorded, so a test can call the engine back
    // from inside a notification as the room window does.
    std::function<void(const TViewCall&)> AfterCall;

    // The object lives on the test's stack: counting only, never freed here.
    uint32_t RefCount() const { return FRefCount.Value(); }

    int32_t QueryInterface(const GUID& iid, void** out) override;
    uint32_t AddRef() override { return FRefCount.Increment(); }
    uint32_t Release() override { return FRefCount.Decrement(); }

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
    class TCall;
    void Record(TViewCall call);

    TRefCount FRefCount;
    std::vector<TViewCall> FCalls;
    std::string FLastUnit;  // keeps GetGiftUnit's answer alive after the call
};
