// Fixtures of the room window tests: an engine double that records what the
// window asks of it, a loader that hands out a new one for every instance, and
// a hall that records the hint.
#pragma once

#include <QElapsedTimer>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/chat/HtmlChatView.h"
#include "client/room/RoomEngineLoader.h"
#include "client/room/RoomWindowInf.h"
#include "protocol/ChatData.h"
#include "engine/ClientEngineInf.h"
#include "shared/GbkText.h"

// GBK bytes of a UTF-8 literal.
inline std::string G(std::string_view utf8)
{
    return Utf8ToGbk(utf8);
}

// ---------------------------------------------------------------- engine double

struct TEnterCall {
    uint32_t RoomId;
    uint32_t UserId;
    std::string RoomPassword;
    std::string Digest;
    uint16_t Port;
    uint8_t Hidden;
    std::vector<uint32_t> Servers;  // the addresses it had at the time
};

struct TChatCall {
    uint32_t TargetId;
    std::string TargetName;
    uint8_t Whisper;
    uint8_t AutoReply;
    std::string Html;
};

class TFakeEngine final : public IClientEngine {
public:
    TSessionRecord Session{};
    TRoomRecord RoomRecord{};
    TRoomTexts Texts{};
    IClientViewSink** Sink = nullptr;
    std::vector<uint32_t> Servers;
    std::vector<TEnterCall> Enters;
    std::vector<TChatCall> Chats;
    std::vector<std::pair<std::string, int16_t>> Loudspeakers;
    std::vector<std::pair<uint32_t, uint8_t>> VideoAnswers;
    int Leaves = 0;
    int Shutdowns = 0;
    bool Released = false;  // the window let go of it

    // The window's current sink, as the engine would call it.
    IClientViewSink* View() const { return Sink ? *Sink : nullptr; }

    int32_t QueryInterface(const GUID&, void** out) override
    {
        if (out) *out = nullptr;
        return E_NOINTERFACE;
    }
    // The test keeps every engine; the window's release is only noted.
    uint32_t AddRef() override { return ++FRefs; }
    uint32_t Release() override
    {
        if (--FRefs == 0) Released = true;
        return FRefs;
    }

    void SetViewSink(IClientViewSink** sink) override { Sink = sink; }
    void AddServerAddress(uint32_t ip4) override
    {
        if (ip4) Servers.push_back(ip4);
    }
    void ClearServerAddresses() override { Servers.clear(); }
    void EnterRoom(uint32_t roomId, uint32_t userId, const char* roomPassword, const char* passwordDigest,
                   uint16_t port, uint8_t hidden) override
    {
        Enters.push_back({roomId, userId, roomPassword, passwordDigest, port, hidden, Servers});
    }
    void LeaveRoom() override { ++Leaves; }
    void RequestMic(int16_t) override {}
    void InviteToMic(int16_t, uint32_t) override {}
    void LeaveMic() override {}
    void RemoveFromMic(uint32_t) override {}
    void SetCameraFlag(uint8_t) override {}
    void SendChat(uint32_t targetId, const char* targetName, uint8_t privateLine, uint8_t autoReply,
                  const char* message) override
    {
        Chats.push_back({targetId, targetName, privateLine, autoReply, message});
    }
    void SendGift(uint32_t, uint32_t, uint32_t, const char*, uint8_t) override {}
    void SendCheque(uint32_t, int16_t, int16_t, const char*) override {}
    const TSessionRecord* GetSelf() override { return &Session; }
    void ModifyProfile(const char*, const char*, const char*, uint16_t) override {}
    void ExchangePoints(uint32_t) override {}
    void ThrowDice(uint16_t) override {}
    void AddFavourite() override {}
    void QueryUserInfo(uint32_t) override {}
    void PutSeal(uint32_t, int32_t, const char*) override {}
    void ClearSeal(uint32_t, const char*) override {}
    void QueryUserIp(uint32_t) override {}
    void AddTempAdmin(uint32_t) override {}
    void RemoveTempAdmin(uint32_t) override {}
    void AddAdmin(uint32_t) override {}
    void ManageUser(uint8_t, uint32_t) override {}
    void SendRoomNotice(const char*) override {}
    void SendSystemMessage(const char*) override {}
    void SendLoudspeaker(const char* text, int16_t kind) override { Loudspeakers.emplace_back(text, kind); }
    const TRoomRecord* GetRoom() override { return &RoomRecord; }
    const TRoomTexts* GetRoomTexts() override { return &Texts; }
    void UpdateRoom(const TRoomRecord*, uint8_t, const TRoomTexts*, uint8_t) override {}
    void RequestVideo(uint32_t) override {}
    void LeavePrivateView(uint32_t) override {}
    void DropPrivateViewer(uint32_t) override {}
    void AnswerVideo(uint32_t userId, uint8_t accept) override { VideoAnswers.emplace_back(userId, accept); }
    void BanChat(uint32_t, uint32_t, uint32_t, uint8_t) override {}
    void Shutdown() override { ++Shutdowns; }
    void ShakeWindow(uint32_t) override {}

private:
    uint32_t FRefs = 0;
};

// A new engine double for every instance; all of them stay for the test to read.
class TFakeEngineLoader final : public IRoomEngineLoader {
public:
    explicit TFakeEngineLoader(std::vector<std::unique_ptr<TFakeEngine>>& made, TSessionRecord session,
                               TRoomRecord room)
        : FMade(made), FSession(session), FRoom(room)
    {
    }
    ~TFakeEngineLoader() override { CloseInstance(); }

    int CreateInstance() override
    {
        CloseInstance();
        FMade.push_back(std::make_unique<TFakeEngine>());
        TFakeEngine* engine = FMade.back().get();
        engine->Session = FSession;
        engine->RoomRecord = FRoom;
        engine->AddRef();
        FEngine = engine;
        return 1;
    }
    bool CloseInstance() override
    {
        if (IClientEngine* engine = std::exchange(FEngine, nullptr)) {
            engine->Shutdown();
            engine->Release();
        }
        return true;
    }
    IClientEngine** Engine() override { return &FEngine; }

private:
    std::vector<std::unique_ptr<TFakeEngine>>& FMade;
    TSessionRecord FSession;
    TRoomRecord FRoom;
    IClientEngine* FEngine = nullptr;
};

// ---------------------------------------------------------------- hall side

class TRecordingHost final : public IRoomHost {
public:
    std::vector<QString> Hints;
    int Hidden = 0;
    void SetHintText(const QString& text) override { Hints.push_back(text); }
    void HideHint() override { ++Hidden; }
};

// Waits while the event loop runs, without ever blocking it: the browser's
// pages answer through the event loop, and a blocking pause between checks
// slows every page load down to seconds.
inline bool WaitUntil(const std::function<bool()>& condition, int milliseconds = 15000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds) return false;
        QTest::qWait(10);
    }
    return true;
}

// The fragments a chat view was given, oldest first, without their "<BR>".
inline std::vector<std::string> Lines(const THtmlChatView& view)
{
    std::vector<std::string> lines;
    const TMsgArray& recent = view.RecentFragments();
    for (int i = 0; i < recent.Count(); ++i) {
        std::string line = recent[i];
        if (line.size() >= 4 && line.compare(line.size() - 4, 4, "<BR>") == 0) line.resize(line.size() - 4);
        lines.push_back(line);
    }
    return lines;
}
