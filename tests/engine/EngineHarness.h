// An engine on a fake transport, a recording view and a fake clock, for tests
// and benchmarks that play the server. Time moves only when the harness moves
// it; timer ticks run directly, as the event loop would run them, only while
// the engine's timer is on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/ChatData.h"
#include "engine/ClientEngine.h"
#include "engine/TransportLoader.h"
#include "shared/TickClock.h"
#include "tests/engine/FakeTransport.h"
#include "tests/engine/RecordingViewSink.h"

// Creates the process's QCoreApplication once (the engine's timer needs one).
void EnsureApplication();

// Hands out one fake transport; Load fails when told to.
class TFakeTransportLoader final : public ITransportLoader {
public:
    explicit TFakeTransportLoader(bool loads = true);
    ~TFakeTransportLoader() override;

    bool Load() override;
    void Unload() override;
    ITamrisk** Transport() override { return &FHeld; }

    // The fake, whether or not it is held (the loader keeps its own reference).
    TFakeTransport* Fake() const { return FFake; }

private:
    bool FLoads;
    TFakeTransport* FFake;
    ITamrisk* FHeld = nullptr;
};

class TEngineHarness {
public:
    static constexpr uint16_t Port = 10086;
    static constexpr uint32_t RoomId = 77;
    static constexpr uint32_t SessionToken = 0xA1B2C3D4;

    explicit TEngineHarness(uint32_t startTick = 1000);
    ~TEngineHarness();
    TEngineHarness(const TEngineHarness&) = delete;
    TEngineHarness& operator=(const TEngineHarness&) = delete;

    // A session and room as a server would grant them.
    static TSessionRecord DefaultSession();
    static TRoomRecord DefaultRoom();

    // Adds 10.0.0.1, enters, connects and plays a successful entry reply; then
    // forgets the frames and view calls so far.
    void SignIn(const TSessionRecord& session = DefaultSession(), const TRoomRecord& room = DefaultRoom());
    // Moves the clock in 20 ms steps, running a timer tick after each step while the timer is on.
    void Run(uint32_t milliseconds);
    // As Run, with the server answering the keep-alive every 30 s so the session lasts.
    void RunAlive(uint32_t milliseconds);
    // Plays one server frame.
    void Deliver(std::vector<uint8_t> frame);
    // Puts a member into the engine's user list.
    TUserRecord* AddUser(uint32_t id, std::string_view name, int16_t micType = -1, uint16_t role = 2,
                         uint16_t vip = 0);
    void ForgetTraffic();

    // The ShowMessage calls' texts, or frames of one command.
    std::vector<TViewCall> Messages() const { return Sink.Named("ShowMessage"); }
    std::vector<std::vector<uint8_t>> Sent(uint32_t code) const { return Transport->SentWithCode(code); }

    TFakeClock Clock;
    TRecordingViewSink Sink;
    IClientViewSink* SinkVariable = &Sink;
    TFakeTransport* Transport = nullptr;  // the harness holds a reference of its own
    TClientEngine* Engine = nullptr;      // the harness's reference; nil once released
};

// GBK bytes of a UTF-8 literal.
std::string Gbk(std::string_view utf8);
