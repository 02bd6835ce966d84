/*
 * Builds a client engine on a fake transport whose server side a test plays by hand, and moves a
 * fake clock in timer-sized steps. The loader keeps one reference to the fake for its whole life
 * and a second while loaded, and the harness takes another before handing the loader to the
 * engine, so the fake stays reachable until the harness's destructor drops it after the engine.
 * SignIn comes before tests that need a live session, and ForgetTraffic clears the transport's and
 * view's records so later checks see only what follows.
 */
#include "tests/engine/EngineHarness.h"

#include <QCoreApplication>

#include "protocol/FrameBuilder.h"
#include "protocol/ServerFrames.h"
#include "shared/GbkText.h"

void EnsureApplication()
{
    // An application that already exists, whether a test's own or one made by an earlier call, is
    // reused; Qt allows only one per process.
    if (QCoreApplication::instance())
        return;
    // QCoreApplication keeps references to argc and argv, so they are static to outlive this call;
    // the application is not deleted here and lasts as long as the process.
    static int argc = 1;
    static char name[] = "engine_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    (void)app;
}

std::string Gbk(std::string_view utf8) { return Utf8ToGbk(utf8); }

// The loader starts with its own reference to the fake, released only in the destructor, so Fake()
// stays valid while nothing is loaded.
TFakeTransportLoader::TFakeTransportLoader(bool loads) : FLoads(loads), FFake(new TFakeTransport())
{
    FFake->AddRef();
}

TFakeTransportLoader::~TFakeTransportLoader()
{
    // Unload drops the held reference first, so the two releases together undo both references the
    // loader took.
    Unload();
    FFake->Release();
}

bool TFakeTransportLoader::Load()
{
    // Loading again first drops any earlier held reference, so repeated Load calls leave at most
    // one held reference.
    Unload();
    if (!FLoads)
        return false;
    // This is the reference the engine reaches through Transport(), counted apart from the
    // loader's own.
    FFake->AddRef();
    FHeld = FFake;
    return true;
}

void TFakeTransportLoader::Unload()
{
    // FHeld is cleared before Release so anything re-entering Unload during the release finds
    // nothing held to release twice.
    if (ITamrisk* held = FHeld) {
        FHeld = nullptr;
        held->Release();
    }
}

TEngineHarness::TEngineHarness(uint32_t startTick) : Clock(startTick)
{
    EnsureApplication();
    auto loader = std::make_unique<TFakeTransportLoader>();
    // The pointer is taken before the loader moves into the engine, and the harness's AddRef keeps
    // the fake alive after the engine and loader are gone.
    Transport = loader->Fake();
    Transport->AddRef();
    Engine = TClientEngine::Create(std::move(loader));
    // The engine gets the address of SinkVariable rather than of Sink, so a test can swap or clear
    // the view by assigning SinkVariable.
    Engine->SetViewSink(&SinkVariable);
}

TEngineHarness::~TEngineHarness()
{
    if (Engine) {
        // Shutdown runs before the harness drops its engine reference, and the transport reference
        // goes last so the fake outlives the engine's use of it.
        Engine->Shutdown();
        Engine->Release();
    }
    Transport->Release();
}

TSessionRecord TEngineHarness::DefaultSession()
{
    TSessionRecord s{};
    s.UserId = 1234;
    s.Name.Assign("Me");
    s.EntryKey.Assign("entry-key");
    s.Face = 7;
    s.Points = 500;
    s.Coins = 9000;
    s.Role = 50;
    s.VipLevel = 120;
    s.RouteId = 0x01020304;
    s.RouteSub = 0x0506;
    s.MediaIp1 = 0x0A00000A;
    s.MediaIp2 = 0x0B00000B;
    s.MediaPort = 0x1F90;
    s.MicType = -1;
    s.MicIndex = -1;
    return s;
}

TRoomRecord TEngineHarness::DefaultRoom()
{
    TRoomRecord r{};
    r.RoomId = RoomId;
    r.RoomName.Assign("Lobby");
    r.GiftDisplayInterval = 1000;
    r.FreePublicMic = 1;
    r.FreePrivateMic = 1;
    return r;
}

void TEngineHarness::SignIn(const TSessionRecord& session, const TRoomRecord& room)
{
    Engine->AddServerAddress(0x0100000A);  // 10.0.0.1
    Engine->EnterRoom(room.RoomId, session.UserId, "", "digest", Port, 0);
    // Entering only starts a connect on the fake; nothing reaches the engine until this plays the
    // server's side.
    Transport->DeliverConnected(TAMRISK_OK);
    // The reply carries SessionToken with the given room and session, so the engine ends signed in
    // with those records.
    Deliver(BuildEnterRoomReply(SessionToken, "", room, session));
    ForgetTraffic();
}

void TEngineHarness::Run(uint32_t milliseconds)
{
    // Time moves in whole TimerInterval steps, so a request that is not a multiple rounds up: with
    // a 20 ms interval, Run(30) advances 40 ms.
    for (uint32_t passed = 0; passed < milliseconds; passed += TClientEngine::TimerInterval) {
        Clock.Advance(TClientEngine::TimerInterval);
        // The clock still moves while the timer is off; only the tick is skipped.
        if (Engine && Engine->TimerActive())
            Engine->OnTimer();
    }
}

void TEngineHarness::RunAlive(uint32_t milliseconds)
{
    while (milliseconds > 0) {
        // Each pass runs at most 30 s before the keep-alive acknowledgment: RunAlive(70000) runs
        // 30000, 30000 and 10000 ms and delivers three acks.
        const uint32_t chunk = milliseconds < 30000 ? milliseconds : 30000;
        Run(chunk);
        Deliver(BuildKeepAliveAck());
        milliseconds -= chunk;
    }
}

void TEngineHarness::Deliver(std::vector<uint8_t> frame) { Transport->DeliverFrame(std::move(frame)); }

TUserRecord* TEngineHarness::AddUser(uint32_t id, std::string_view name, int16_t micType, uint16_t role,
                                     uint16_t vip)
{
    TUserRecord u{};
    u.UserId = id;
    u.Name.Assign(name);
    u.MicType = micType;
    u.Role = role;
    u.VipLevel = vip;
    u.Seal = -1;
    // Add takes the record by address and returns the list's pointer, which callers then use for
    // the member.
    return Engine->Users()->Add(&u);
}

void TEngineHarness::ForgetTraffic()
{
    // Clearing the records leaves the fake's connected flag and sink as they are.
    Transport->Sent.clear();
    Transport->Connects.clear();
    Transport->Closes.clear();
    Sink.Clear();
}
