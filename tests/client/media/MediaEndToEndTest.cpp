// Members in a real devserver room, each with its own program media (generated sources), see
// and hear the mic holders through the server's media relay.
#include <gtest/gtest.h>

#include <memory>

#include "client/media/AVEngine.h"
#include "client/media/MediaHub.h"
#include "client/media/MediaSources.h"
#include "protocol/FrameBuilder.h"
#include "tests/client/media/MediaTestSupport.h"
#include "tests/client/GuiTestSupport.h"
#include "tests/server/ServerFixture.h"

// The server fixture waits through this; the widget application of these tests runs it.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    // PumpUntil keeps Qt events flowing while it waits, so sockets and engine signals are serviced
    // during the fixture's waits.
    return PumpUntil(done, timeoutMs);
}

namespace {

constexpr uint32_t RoomId = 1001;
// The message type TakeMic's witness waits for.
constexpr uint32_t MicChanged = 4478;
// Timeout in milliseconds used for each wait against the real server.
constexpr int Generous = 30000;

// A member in the room with the media of its own program.
struct TMember {
    // Dir is declared before Hub, so it already exists when the settings path is built. Each
    // member thus keeps its own AVSet.ini, and its sources play a silent speaker.
    TMember(quint16 roomPort, uint32_t id) : Hub(Dir.filePath(QStringLiteral("AVSet.ini")),
                                                 std::make_unique<TTestSources>(TTestSources::TSpeaker::Silent))
    {
        // Enter checks this and prints the server's refusal text when it is false.
        Entered = Room.Enter(roomPort, id, RoomId);
    }
    std::unique_ptr<TAVEngine> Engine(uint32_t shown)
    {
        auto e = std::make_unique<TAVEngine>(Hub);
        // The session token and entry key come from the server's login of this member. The last
        // field is the member whose stream the engine joins: its own id to send, another's id to
        // receive.
        e->SetIdentity({RoomId, Room.Id(), Room.Session.SessionToken, std::string(Room.Session.EntryKey.View()), shown});
        return e;
    }
    uint32_t Id() const { return Room.Id(); }

    QTemporaryDir Dir;
    TTestMember Room;
    TMediaHub Hub;
    bool Entered = false;
};

class MediaEndToEndTest : public TServerFixture {
protected:
    void SetUp() override
    {
        // The application is made before the fixture starts the server.
        TestApp();
        TServerFixture::SetUp();
    }
    std::unique_ptr<TMember> Enter(uint32_t id)
    {
        auto m = std::make_unique<TMember>(RoomPort(), id);
        // EXPECT rather than ASSERT, so the test still gets the member and fails later with the id
        // and refusal shown.
        EXPECT_TRUE(m->Entered) << id << " " << m->Room.Refusal;
        return m;
    }
    // Takes a mic and waits until a witness saw it change hands.
    static bool TakeMic(TMember& holder, int16_t micType, TMember& witness)
    {
        holder.Room.Client.Send(BuildMicRequest(holder.Room.Session, micType));
        // True only if the witness's WaitFor sees the mic change message; the holder itself is not
        // asked.
        return witness.Room.Client.WaitFor(MicChanged).has_value();
    }
    TAVStatus Open(TAVEngine& e, bool local)
    {
        // The last argument is 1 to send the local media and 0 to receive; kind 100 is the value
        // the engine accepts (99 is rejected in the engine tests).
        return e.OpenChannel(QStringLiteral("127.0.0.1"), Server->MediaPort(), 100, local ? 1 : 0);
    }
};

TEST_F(MediaEndToEndTest, TwoMembersHearAndSeeTheMicHolderUntilItLeaves)
{
    auto a = Enter(10003);
    auto b = Enter(10006);
    auto c = Enter(10007);
    ASSERT_TRUE(TakeMic(*a, 1, *b));

    auto send = a->Engine(a->Id());
    // Both slots name a's id, so b and c join as receivers of a's stream.
    auto slotB = b->Engine(a->Id());
    auto slotC = c->Engine(a->Id());
    TEngineEvents heardB(*slotB), heardC(*slotC);
    ASSERT_EQ(Open(*send, true), TAVStatus::Ok);
    ASSERT_EQ(Open(*slotB, false), TAVStatus::Ok);
    ASSERT_EQ(Open(*slotC, false), TAVStatus::Ok);

    ASSERT_TRUE(PumpUntil([&] {
        return heardB.Frames >= 3 && heardC.Frames >= 3 && heardB.Spectra >= 10 && heardC.Spectra >= 10;
    }, Generous)) << "frames " << heardB.Frames << "/" << heardC.Frames << " spectra " << heardB.Spectra << "/"
                  << heardC.Spectra;
    // Each member's generated tone depends on its id, so the dominant bar tells whose audio
    // arrived; a 1000 Hz tone, for example, gives BarOf 1000/500 = bar 2.
    const int bar = BarOf(TTestSources::ToneOf(a->Id()));
    EXPECT_EQ(heardB.Dominant(), bar);
    EXPECT_EQ(heardC.Dominant(), bar);
    EXPECT_EQ(slotB->LinkState(), TMediaSession::TState::Joined);

    // The holder leaves the mic: the relay ends the receivers' bindings and stops forwarding.
    a->Room.Client.Send(BuildMicLeave(a->Room.Session));
    // The relay's NAK after the mic leave arrives on its own, with no call from the test.
    ASSERT_TRUE(PumpUntil([&] { return slotB->LinkState() == TMediaSession::TState::Refused; }, Generous));
    EXPECT_EQ(slotB->Refusal(), TMediaNakReason::Ended);
    // The first 500 ms let packets already in flight and queued events drain before Reset, so the
    // counts after it only show what the relay still forwards.
    Pump(500);
    heardB.Reset();
    Pump(1500);
    EXPECT_EQ(heardB.Frames, 0);
    EXPECT_EQ(heardB.Spectra, 0);
}

TEST_F(MediaEndToEndTest, TwoSlotsCarryTheirOwnHolders)
{
    auto a = Enter(10003);
    auto d = Enter(10009);
    auto b = Enter(10006);
    ASSERT_TRUE(TakeMic(*a, 1, *b));
    // Both a and d hold a mic of type 1 at once, seen by b.
    ASSERT_TRUE(TakeMic(*d, 1, *b));

    auto sendA = a->Engine(a->Id());
    auto sendD = d->Engine(d->Id());
    auto slotA = b->Engine(a->Id());
    auto slotD = b->Engine(d->Id());
    TEngineEvents heardA(*slotA), heardD(*slotD);
    // The senders open first, so their bindings exist when the receivers start.
    for (TAVEngine* e : {sendA.get(), sendD.get()}) ASSERT_EQ(Open(*e, true), TAVStatus::Ok);
    for (TAVEngine* e : {slotA.get(), slotD.get()}) ASSERT_EQ(Open(*e, false), TAVStatus::Ok);
    ASSERT_TRUE(PumpUntil([&] { return heardA.Spectra >= 15 && heardD.Spectra >= 15; }, Generous))
        << heardA.Spectra << " " << heardD.Spectra << " " << int(slotD->LinkState().value_or(TMediaSession::TState::Joining));
    EXPECT_EQ(heardA.Dominant(), BarOf(TTestSources::ToneOf(a->Id())));
    EXPECT_EQ(heardD.Dominant(), BarOf(TTestSources::ToneOf(d->Id())));
}

TEST_F(MediaEndToEndTest, AConsentMicIsRefusedToAViewerTheHostDidNotAccept)
{
    auto host = Enter(10009);
    auto stranger = Enter(10005);
    // Mic type 4 is the consent mic. The stranger was never accepted, so its receive JOIN is
    // expected to be NAKed with NotAccepted.
    ASSERT_TRUE(TakeMic(*host, 4, *stranger));
    auto send = host->Engine(host->Id());
    auto watch = stranger->Engine(host->Id());
    TEngineEvents heard(*watch);
    ASSERT_EQ(Open(*send, true), TAVStatus::Ok);
    ASSERT_EQ(Open(*watch, false), TAVStatus::Ok);
    ASSERT_TRUE(PumpUntil([&] { return watch->LinkState() == TMediaSession::TState::Refused; }, Generous));
    EXPECT_EQ(watch->Refusal(), TMediaNakReason::NotAccepted);
    // Two seconds with the link refused must bring no frame or spectrum at all.
    Pump(2000);
    EXPECT_EQ(heard.Frames, 0);
    EXPECT_EQ(heard.Spectra, 0);
}

}  // namespace
