// One room session: the connection to a room server, the sign-in, keep-alive
// and silence check, every request the room window makes, and the records,
// user list and gift queue the received frames keep up to date.
//
// Everything runs on the thread of the host's event loop: the room window's
// calls, the transport's notifications and the 20 ms timer. The transport
// holds a counted reference to the engine through its sink, so the engine
// lives until Shutdown has detached it and the last outside reference is gone.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "protocol/ChatData.h"
#include "engine/ClientEngineInf.h"
#include "engine/ClientViewSinkInf.h"
#include "protocol/FrameWriter.h"
#include "engine/SoundPlayer.h"
#include "protocol/TamriskInf.h"
#include "engine/TransportLoader.h"
#include "engine/UserManager.h"

class QTimer;
class TGiftManager;
class TMessageHandler;


class TClientEngine final : public IClientEngine, public ITamriskSink {
public:
    // Period of the engine's timer and the limits it checks, in milliseconds.
    static constexpr int TimerInterval = 20;
    static constexpr uint32_t KeepAlivePeriod = 30000;
    static constexpr uint32_t SilenceLimit = 120000;
    static constexpr uint32_t RoomMessagePeriod = 300000;
    static constexpr uint32_t GiftRequestPause = 200;

    // A new engine with its own transport from `transport`, or nil when the
    // transport cannot be loaded. The engine starts with one reference, the
    // transport's; the caller takes its own with AddRef. `sound` plays gift
    // sounds (nil: none). Call on the event-loop thread.
    static TClientEngine* Create(std::unique_ptr<ITransportLoader> transport,
                                 std::unique_ptr<ISoundPlayer> sound = nullptr);

    TClientEngine(const TClientEngine&) = delete;
    TClientEngine& operator=(const TClientEngine&) = delete;

    // IInterface (one count for both interfaces)
    int32_t QueryInterface(const GUID& iid, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    // IClientEngine
    void SetViewSink(IClientViewSink** sink) override;
    void AddServerAddress(uint32_t ip4) override;
    void ClearServerAddresses() override;
    void EnterRoom(uint32_t roomId, uint32_t userId, const char* roomPassword, const char* passwordDigest,
                   uint16_t port, uint8_t hidden) override;
    void LeaveRoom() override;
    void RequestMic(int16_t micType) override;
    void InviteToMic(int16_t micType, uint32_t userId) override;
    void LeaveMic() override;
    void RemoveFromMic(uint32_t userId) override;
    void SetCameraFlag(uint8_t value) override;
    void SendChat(uint32_t targetId, const char* targetName, uint8_t privateLine, uint8_t autoReply,
                  const char* message) override;
    void SendGift(uint32_t receiverId, uint32_t giftId, uint32_t count, const char* message,
                  uint8_t worldProp) override;
    void SendCheque(uint32_t receiverId, int16_t kind, int16_t amount, const char* receiverName) override;
    const TSessionRecord* GetSelf() override { return &FSession; }
    void ModifyProfile(const char* passwordDigest, const char* newName, const char* newPasswordDigest,
                       uint16_t face) override;
    void ExchangePoints(uint32_t amount) override;
    void ThrowDice(uint16_t kind) override;
    void AddFavourite() override;
    void QueryUserInfo(uint32_t userId) override;
    void PutSeal(uint32_t userId, int32_t seal, const char* userName) override;
    void ClearSeal(uint32_t userId, const char* userName) override;
    void QueryUserIp(uint32_t userId) override;
    void AddTempAdmin(uint32_t userId) override;
    void RemoveTempAdmin(uint32_t userId) override;
    void AddAdmin(uint32_t userId) override;
    void ManageUser(uint8_t kind, uint32_t userId) override;
    void SendRoomNotice(const char* text) override;
    void SendSystemMessage(const char* text) override;
    void SendLoudspeaker(const char* text, int16_t kind) override;
    const TRoomRecord* GetRoom() override { return &FRoom; }
    const TRoomTexts* GetRoomTexts() override { return &FRoomTexts; }
    void UpdateRoom(const TRoomRecord* room, uint8_t sendSettings, const TRoomTexts* texts,
                    uint8_t sendTexts) override;
    void RequestVideo(uint32_t userId) override;
    void LeavePrivateView(uint32_t userId) override;
    void DropPrivateViewer(uint32_t userId) override;
    void AnswerVideo(uint32_t userId, uint8_t accept) override;
    void BanChat(uint32_t userId, uint32_t kind, uint32_t durationMs, uint8_t ban) override;
    void Shutdown() override;
    void ShakeWindow(uint32_t userId) override;

    // ITamriskSink
    int32_t OnConnected(int32_t error, int32_t unused, ITamrisk* sender) override;
    int32_t OnReceive(uint8_t* data, int32_t len, ITamrisk* sender) override;
    int32_t OnClosed(ITamrisk* sender, int32_t reason) override;

    // The timer's work, every TimerInterval ms while the timer runs. Public so
    // that tests with a fake clock can run ticks without waiting for them.
    void OnTimer();
    bool TimerActive() const;
    // The addresses still to try, the one being tried first.
    const std::deque<std::string>& ServerAddresses() const { return FServerAddresses; }
    IUserManager* Users() const { return FUserManager; }
    TGiftManager* Gifts() const { return FGiftManager.get(); }

private:
    TClientEngine(std::unique_ptr<ITransportLoader> transport, std::unique_ptr<ISoundPlayer> sound);
    ~TClientEngine();

    IClientViewSink* View() const { return FViewSink ? *FViewSink : nullptr; }
    ITamrisk* Transport() const { return FTransport ? *FTransport : nullptr; }
    void Send(const TFrameBytes& frame) const;
    // A refusal: a system line in the private pane; nothing is sent.
    void Refuse(std::string_view text) const;
    void ConnectFirstAddress();

    // Login block: what EnterRoom was given, used for every attempt of the session.
    uint32_t FLoginUserId = 0;
    TShortString<33> FLoginPasswordDigest{};
    uint8_t FLoginHidden = 0;
    uint32_t FLoginRoomId = 0;
    TShortString<33> FLoginRoomPassword{};
    uint16_t FLoginPort = 0;

    QTimer* FTimer = nullptr;
    // Own user (id 0 until signed in), the room and its four texts: read by the
    // room window in place, so they never move.
    TSessionRecord FSession{};
    TRoomRecord FRoom{};
    TRoomTexts FRoomTexts{};
    std::deque<std::string> FServerAddresses;  // dotted texts, tried from the front
    ITamrisk** FTransport = nullptr;            // the loader's reference
    std::unique_ptr<ITransportLoader> FTransportHelper;
    IClientViewSink** FViewSink = nullptr;      // the window's variable; not counted
    IUserManager* FUserManager = nullptr;       // counted
    std::unique_ptr<TMessageHandler> FMessageHandler;
    std::unique_ptr<TGiftManager> FGiftManager;
    uint32_t FLastRoomMessageTick = 0;
    uint32_t FLastGiftDisplayTick = 0;
    uint8_t FCameraFlag = 0;
    bool FConnectionClosed = false;  // the transport reported the end of a signed-in session

    std::unique_ptr<ISoundPlayer> FSoundPlayer;
    TRefCount FRefCount;
    int FTickDepth = 0;  // a tick is running: the timer must not be freed under it
};
