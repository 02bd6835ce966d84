// The engine's session on a fake transport and a fake clock: connecting through
// the address list, signing in, keep-alive, the silence limit, the periodic
// room message, leaving, and the engine object's own life.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "protocol/ChatCommand.h"
#include "protocol/FrameWriter.h"
#include "protocol/ServerFrames.h"
#include "shared/APIUtils.h"
#include "shared/FormatInfo.h"
#include "shared/GbkText.h"
#include "tests/engine/EngineHarness.h"

namespace {

// Turns a command into the number the engine writes at offset 4 of every frame, so it can be
// compared with what U32At reads there.
constexpr uint32_t CodeOf(TChatCommand c) { return static_cast<uint32_t>(c); }

// Reads four bytes at `offset` in host byte order. It copies rather than casting so that odd
// offsets such as 85 in the sign-in frame are read without an unaligned access.
uint32_t U32At(const std::vector<uint8_t>& f, std::size_t offset)
{
    uint32_t v = 0;
    std::memcpy(&v, f.data() + offset, 4);
    return v;
}

// A str[N] field: its length byte and text.
std::string StrAt(const std::vector<uint8_t>& f, std::size_t offset)
{
    // The byte at `offset` gives the length, and the text starts one byte later. For example,
    // StrAt(f, 28) on the sign-in frame reads f[28] == 33 and then 33 bytes from offset 29, so the
    // next field starts at 62.
    return std::string(reinterpret_cast<const char*>(f.data() + offset + 1), f[offset]);
}

// ip4 whose bytes in memory are a.b.c.d.
uint32_t Ip4(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    // Copies the four bytes in order so the value has a.b.c.d in memory on any host byte order.
    // The engine turns that into "a.b.c.d", as the address test checks.
    const uint8_t bytes[4] = {a, b, c, d};
    uint32_t v;
    std::memcpy(&v, bytes, 4);
    return v;
}

// gtest builds a new fixture for each TEST_F, so each test starts with its own unsigned engine,
// fake transport, fake clock and recording view sink.
class EngineLifecycleTest : public ::testing::Test {
protected:
    TEngineHarness H;
};

// ---------------------------------------------------------------- a new engine

TEST_F(EngineLifecycleTest, ANewEngineIsSignedOutAndItsRunningTimerDoesNothing)
{
    // A user id of 0 is how these tests tell that the engine is signed out.
    EXPECT_EQ(H.Engine->GetSelf()->UserId, 0u);
    EXPECT_TRUE(H.Engine->TimerActive());
    // 400 s runs past the 30 s keep-alive, the 120 s silence limit and the 300 s room message.
    // Nothing fires, because all three depend on a sign-in.
    H.Run(400000);
    EXPECT_TRUE(H.Transport->Sent.empty());
    EXPECT_TRUE(H.Sink.Calls().empty());
    EXPECT_TRUE(H.Engine->TimerActive());
}

TEST_F(EngineLifecycleTest, ServerAddressesAreKeptAsDottedTextInOrderAndZeroIsIgnored)
{
    // Shows that the list keeps insertion order and skips a zero address without reporting
    // anything.
    H.Engine->AddServerAddress(Ip4(192, 168, 1, 20));
    H.Engine->AddServerAddress(0);
    H.Engine->AddServerAddress(Ip4(10, 0, 0, 255));
    EXPECT_EQ(H.Engine->ServerAddresses(), (std::deque<std::string>{"192.168.1.20", "10.0.0.255"}));
    H.Engine->ClearServerAddresses();
    EXPECT_TRUE(H.Engine->ServerAddresses().empty());
}

TEST_F(EngineLifecycleTest, RecordAddressesStayTheSameForTheEnginesLife)
{
    // These pointers are taken before sign-in. The engine must fill its records in place, because
    // a view that keeps these pointers would be left holding stale memory if a record were
    // replaced.
    const TSessionRecord* self = H.Engine->GetSelf();
    const TRoomRecord* room = H.Engine->GetRoom();
    const TRoomTexts* texts = H.Engine->GetRoomTexts();
    H.SignIn();
    H.Deliver(BuildRoomInfoChanged(TEngineHarness::DefaultRoom()));
    H.Deliver(BuildRoomText(0, "welcome"));
    EXPECT_EQ(H.Engine->GetSelf(), self);
    EXPECT_EQ(H.Engine->GetRoom(), room);
    EXPECT_EQ(H.Engine->GetRoomTexts(), texts);
    EXPECT_EQ(self->UserId, 1234u);
    EXPECT_EQ(room->RoomId, TEngineHarness::RoomId);
}

// ---------------------------------------------------------------- connecting

TEST_F(EngineLifecycleTest, EnteringWithoutAnAddressFailsAtOnce)
{
    // With an empty address list there is nothing to try. The failure goes to the view before any
    // connect.
    H.Engine->EnterRoom(77, 1234, "", "digest", 10086, 0);
    EXPECT_EQ(H.Sink.Lines(), std::vector<std::string>{"ShowFatalError(\"" + Gbk("与服务器连接失败") + "\")"});
    EXPECT_TRUE(H.Transport->Connects.empty());
}

TEST_F(EngineLifecycleTest, RefusingAddressesAreDroppedAndTheSignInGoesToTheFirstThatAnswers)
{
    H.Engine->AddServerAddress(Ip4(10, 0, 0, 1));
    H.Engine->AddServerAddress(Ip4(10, 0, 0, 2));
    H.Engine->AddServerAddress(Ip4(10, 0, 0, 3));
    // SetCameraFlag(1) ends up at byte 123 of the sign-in frame, and EnterRoom's last argument
    // ends up at byte 124.
    H.Engine->SetCameraFlag(1);
    // 40 bytes is longer than the 33-byte digest field, which shows the cut at offset 28.
    const std::string longDigest(40, 'd');
    H.Engine->EnterRoom(77, 1234, "room-password", longDigest.c_str(), 10086, 1);
    // EnterRoom closes the transport once before it starts connecting, even though nothing is open
    // yet.
    EXPECT_EQ(H.Transport->Closes, std::vector<int32_t>{0});
    // Only one address is tried at a time. The next connect starts from the failure callback of
    // the previous one.
    ASSERT_EQ(H.Transport->Connects.size(), 1u);

    // Two failures with different error codes each move on to the next address. No frame goes out
    // until a connect succeeds.
    H.Transport->DeliverConnected(TAMRISK_ERROR_REFUSED);
    H.Transport->DeliverConnected(TAMRISK_ERROR_TIMED_OUT);
    EXPECT_TRUE(H.Transport->Sent.empty());
    H.Transport->DeliverConnected(TAMRISK_OK);

    std::vector<std::string> hosts;
    for (const auto& c : H.Transport->Connects) {
        hosts.push_back(c.Host);
        EXPECT_EQ(c.Port, 10086);
    }
    EXPECT_EQ(hosts, (std::vector<std::string>{"10.0.0.1", "10.0.0.2", "10.0.0.3"}));
    // Each address that failed is removed from the list, so only the one that answered is left.
    EXPECT_EQ(H.Engine->ServerAddresses(), std::deque<std::string>{"10.0.0.3"});
    EXPECT_TRUE(H.Sink.Calls().empty());

    ASSERT_EQ(H.Transport->Sent.size(), 1u);
    const std::vector<uint8_t>& f = H.Transport->Sent[0];
    // 125 bytes: magic at 0, command at 4, zeros at 8–23 because there is no session yet, user id
    // at 24, then the str fields. The digest is 1+33 bytes at 28, the MAC address starts at 62,
    // the room id is at 85, the password is 1+33 bytes at 89, and the two flags are at 123 and
    // 124.
    ASSERT_EQ(f.size(), 125u);
    EXPECT_EQ(U32At(f, 0), 5049u);
    EXPECT_EQ(U32At(f, 4), CodeOf(TChatCommand::EnterRoom));
    EXPECT_EQ(std::vector<uint8_t>(f.begin() + 8, f.begin() + 24), std::vector<uint8_t>(16, 0));
    EXPECT_EQ(U32At(f, 24), 1234u);
    EXPECT_EQ(StrAt(f, 28), std::string(33, 'd'));  // cut to 33 bytes
    EXPECT_EQ(StrAt(f, 62), GetMacAddress());
    EXPECT_EQ(U32At(f, 85), 77u);
    EXPECT_EQ(StrAt(f, 89), "room-password");
    EXPECT_EQ(f[123], 1);  // camera
    EXPECT_EQ(f[124], 1);  // hidden
}

TEST_F(EngineLifecycleTest, WhenEveryAddressRefusesTheTimeOutIsReportedOnceAfterTheLast)
{
    // Each failed address is dropped. The time-out text is reported only when the list runs empty.
    // A refusal and a host-not-found are treated the same.
    H.Engine->AddServerAddress(Ip4(10, 0, 0, 1));
    H.Engine->AddServerAddress(Ip4(10, 0, 0, 2));
    H.Engine->EnterRoom(77, 1234, "", "digest", 10086, 0);
    H.Transport->DeliverConnected(TAMRISK_ERROR_REFUSED);
    EXPECT_TRUE(H.Sink.Calls().empty());
    H.Transport->DeliverConnected(TAMRISK_ERROR_HOST_NOT_FOUND);
    EXPECT_EQ(H.Sink.Lines(), std::vector<std::string>{"ShowFatalError(\"" + Gbk("与服务器连接超时") + "\")"});
    EXPECT_EQ(H.Transport->Connects.size(), 2u);
    EXPECT_TRUE(H.Transport->Sent.empty());
    EXPECT_TRUE(H.Engine->ServerAddresses().empty());
}

TEST_F(EngineLifecycleTest, ANewEnterRoomRestartsWithTheCurrentAddressList)
{
    H.Engine->AddServerAddress(Ip4(10, 0, 0, 1));
    H.Engine->EnterRoom(77, 1234, "", "digest", 10086, 0);
    H.Transport->DeliverConnected(TAMRISK_ERROR_REFUSED);
    H.ForgetTraffic();
    H.Engine->AddServerAddress(Ip4(10, 0, 0, 9));
    H.Engine->EnterRoom(78, 1234, "", "digest", 10087, 0);
    EXPECT_EQ(H.Transport->Closes, std::vector<int32_t>{0});
    ASSERT_EQ(H.Transport->Connects.size(), 1u);
    EXPECT_EQ(H.Transport->Connects[0].Host, "10.0.0.9");
    EXPECT_EQ(H.Transport->Connects[0].Port, 10087);
}

// ---------------------------------------------------------------- signing in

TEST_F(EngineLifecycleTest, ARefusalTextOfAHundredBytesReachesTheViewAsItsFirst99)
{
    H.Engine->AddServerAddress(Ip4(10, 0, 0, 1));
    H.Engine->EnterRoom(77, 1234, "", "digest", 10086, 0);
    H.Transport->DeliverConnected(TAMRISK_OK);
    H.ForgetTraffic();
    // A non-empty refusal text means the sign-in failed. The view gets its first 99 bytes.
    const std::string refusal(100, 'r');
    H.Deliver(BuildEnterRoomReply(TEngineHarness::SessionToken, refusal, TEngineHarness::DefaultRoom(),
                                  TEngineHarness::DefaultSession()));
    EXPECT_EQ(H.Sink.Lines(), std::vector<std::string>{"ShowFatalError(\"" + std::string(99, 'r') + "\")"});
    // The engine stays signed out: no acknowledgement is sent, and the 200 s run shows that no
    // keep-alive starts either.
    EXPECT_EQ(H.Engine->GetSelf()->UserId, 0u);
    EXPECT_TRUE(H.Transport->Sent.empty());
    H.Run(200000);
    EXPECT_TRUE(H.Transport->Sent.empty());
}

TEST_F(EngineLifecycleTest, AnAcceptedSignInIsAcknowledgedAndReported)
{
    H.Engine->AddServerAddress(Ip4(10, 0, 0, 1));
    H.Engine->EnterRoom(77, 1234, "", "digest", 10086, 0);
    H.Transport->DeliverConnected(TAMRISK_OK);
    H.ForgetTraffic();
    // An empty refusal text accepts the sign-in.
    H.Deliver(BuildEnterRoomReply(TEngineHarness::SessionToken, "", TEngineHarness::DefaultRoom(),
                                  TEngineHarness::DefaultSession()));
    const TSessionRecord* self = H.Engine->GetSelf();
    EXPECT_EQ(self->SessionToken, TEngineHarness::SessionToken);
    // Both times start at the sign-in. So the first keep-alive is due 30 s later, and a gift sent
    // within 200 ms is refused.
    EXPECT_EQ(self->LastKeepAliveSent, H.Clock.Now());
    EXPECT_EQ(self->LastGiftRequest, H.Clock.Now());

    ASSERT_EQ(H.Transport->Sent.size(), 1u);
    const std::vector<uint8_t>& ack = H.Transport->Sent[0];
    // The acknowledgement echoes the session token at 20 and the user id at 24, followed by an
    // entry key as a str field at 28.
    ASSERT_EQ(ack.size(), 62u);
    EXPECT_EQ(U32At(ack, 4), CodeOf(TChatCommand::EnterRoomAck));
    EXPECT_EQ(U32At(ack, 20), TEngineHarness::SessionToken);
    EXPECT_EQ(U32At(ack, 24), 1234u);
    EXPECT_EQ(StrAt(ack, 28), "entry-key");
    EXPECT_EQ(H.Sink.Lines("OnRoomEntered"),
              std::vector<std::string>{"OnRoomEntered(\"Lobby\", \"\", 77, 9000, 500, 50, 120)"});
}

// ---------------------------------------------------------------- keep-alive and silence

class EngineSilenceTest : public ::testing::TestWithParam<uint32_t> {};

// Ticks start at 1000 and just before the counter wraps.
INSTANTIATE_TEST_SUITE_P(StartTicks, EngineSilenceTest, ::testing::Values(1000u, 0xFFFF0000u));

TEST_P(EngineSilenceTest, KeepAlivesGoOutEvery30sAndSilenceIsReportedOnceAfter120s)
{
    // The second start value wraps the 32-bit tick counter about 65 s after sign-in. The same
    // expectations hold only if elapsed times are taken by unsigned subtraction.
    TEngineHarness h(GetParam());
    h.SignIn();
    const uint32_t signIn = h.Clock.Now();
    std::vector<uint32_t> keepAlives;
    uint32_t lossAt = 0;
    // AfterCall runs after each view call, so lossAt records the fake time of the report.
    h.Sink.AfterCall = [&](const TViewCall& c) {
        if (c.Name == "OnConnectionLost") lossAt = h.Clock.Now() - signIn;
    };
    // 20000 ticks of 20 ms cover 400 s. A keep-alive is recorded at each tick in which the sent
    // count grew.
    for (int step = 0; step < 20000; ++step) {
        const std::size_t before = h.Transport->Sent.size();
        h.Run(20);
        if (h.Transport->Sent.size() != before)
            keepAlives.push_back(h.Clock.Now() - signIn);
    }
    // 30000 ms is a tick but sends nothing. A keep-alive goes at the first tick past 30 s since
    // the last one: 30020, then 30020 later, and so on. A fourth would fall after the loss, when
    // the timer has stopped.
    EXPECT_EQ(keepAlives, (std::vector<uint32_t>{30020, 60040, 90060}));
    EXPECT_EQ(h.Sent(CodeOf(TChatCommand::KeepAlive)).size(), 3u);
    // No acknowledgement ever arrives, so the silence limit, 120 s past the sign-in, is reported
    // at the first tick after it.
    EXPECT_EQ(lossAt, 120020u);
    EXPECT_EQ(h.Sink.Lines("OnConnectionLost"),
              std::vector<std::string>{"OnConnectionLost(\"" + Gbk("与服务器连接已断开，稍后将自动重连...") + "\", 1)"});
    EXPECT_FALSE(h.Engine->TimerActive());
}

TEST_F(EngineLifecycleTest, KeepAliveFramesCarryTheSessionHeader)
{
    H.SignIn();
    // 30020 ms is exactly the first keep-alive tick.
    H.Run(30020);
    const auto frames = H.Sent(CodeOf(TChatCommand::KeepAlive));
    ASSERT_EQ(frames.size(), 1u);
    const std::vector<uint8_t>& f = frames[0];
    ASSERT_EQ(f.size(), 28u);
    // The route id at 8 and the 16-bit sub-route at 12 are stored little-endian, so 0x0506 appears
    // as 06 05.
    EXPECT_EQ(U32At(f, 8), 0x01020304u);
    EXPECT_EQ(f[12], 0x06);
    EXPECT_EQ(f[13], 0x05);
    EXPECT_EQ(U32At(f, 20), TEngineHarness::SessionToken);
    EXPECT_EQ(U32At(f, 24), 1234u);
}

TEST_F(EngineLifecycleTest, OnlyAKeepAliveAckPutsOffTheSilenceLimit)
{
    H.SignIn();
    // The acknowledgement at 100000 ms restarts the silence count. Loss is then due at 100000 +
    // 120020 = 220020.
    H.Run(100000);
    H.Deliver(BuildKeepAliveAck());
    H.Deliver(BuildChatMessage(5, "Ann", 0, "", 0, 0, "still here"));  // not a sign of life
    // 219980 ms: still inside the limit, although the chat line arrived later than the
    // acknowledgement.
    H.Run(119980);
    EXPECT_TRUE(H.Sink.Named("OnConnectionLost").empty());
    // Next tick at 220020 reports the loss.
    H.Run(40);
    EXPECT_EQ(H.Sink.Named("OnConnectionLost").size(), 1u);
}

TEST_F(EngineLifecycleTest, AConnectionTheServerClosesIsLostAtTheNextTick)
{
    H.SignIn();
    H.Run(29000);
    H.ForgetTraffic();
    // The close arrives at 29000 ms, just before the keep-alive due at 30020.
    H.Transport->DeliverClosed(TAMRISK_ERROR_PEER_CLOSED);
    // Reported from the timer, not from inside the transport's call.
    EXPECT_TRUE(H.Sink.Calls().empty());
    H.Run(20);
    const auto lost = H.Sink.Named("OnConnectionLost");
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].Texts[0], Utf8ToGbk("与服务器连接已断开，稍后将自动重连..."));
    EXPECT_EQ(lost[0].Ints[0], 1);
    EXPECT_FALSE(H.Engine->TimerActive());
    // Nothing more goes out or is reported, the due keep-alive included.
    H.Run(200000);
    EXPECT_TRUE(H.Transport->Sent.empty());
    EXPECT_EQ(H.Sink.Named("OnConnectionLost").size(), 1u);
}

TEST_F(EngineLifecycleTest, AClosedConnectionBeforeTheSignInReportsNoLoss)
{
    H.Engine->AddServerAddress(Ip4(10, 0, 0, 1));
    H.Engine->EnterRoom(77, 1234, "", "digest", 10086, 0);
    H.Transport->DeliverConnected(TAMRISK_OK);
    // Before sign-in a close is not treated as a loss, and the timer keeps running.
    H.Transport->DeliverClosed(TAMRISK_ERROR_PEER_CLOSED);
    H.Run(1000);
    EXPECT_TRUE(H.Sink.Named("OnConnectionLost").empty());
    EXPECT_TRUE(H.Engine->TimerActive());
}

// ---------------------------------------------------------------- leaving

TEST_F(EngineLifecycleTest, LeavingSaysGoodbyeClosesAndStopsTheTimer)
{
    H.SignIn();
    H.Engine->LeaveRoom();
    ASSERT_EQ(H.Transport->Sent.size(), 1u);
    const std::vector<uint8_t>& f = H.Transport->Sent[0];
    // 32 bytes: the standard header, then the user id at 24 and the room id at 28.
    ASSERT_EQ(f.size(), 32u);
    EXPECT_EQ(U32At(f, 4), CodeOf(TChatCommand::LeaveRoom));
    EXPECT_EQ(U32At(f, 24), 1234u);
    EXPECT_EQ(U32At(f, 28), TEngineHarness::RoomId);
    // LeaveRoom closes the transport itself, after the goodbye frame.
    EXPECT_EQ(H.Transport->Closes, std::vector<int32_t>{0});
    EXPECT_FALSE(H.Engine->TimerActive());

    H.Run(400000);
    EXPECT_EQ(H.Transport->Sent.size(), 1u);
    EXPECT_TRUE(H.Sink.Calls().empty());
}

TEST_F(EngineLifecycleTest, LeavingBeforeSigningInDoesNothing)
{
    H.Engine->AddServerAddress(Ip4(10, 0, 0, 1));
    H.Engine->EnterRoom(77, 1234, "", "digest", 10086, 0);
    // ForgetTraffic clears the close that EnterRoom made, so the next checks see only what
    // LeaveRoom does.
    H.ForgetTraffic();
    H.Engine->LeaveRoom();
    EXPECT_TRUE(H.Transport->Sent.empty());
    EXPECT_TRUE(H.Transport->Closes.empty());
    EXPECT_TRUE(H.Engine->TimerActive());
}

// ---------------------------------------------------------------- periodic room message

TEST_F(EngineLifecycleTest, ThePeriodicRoomMessageWaitsForATextAndThenComesEvery300s)
{
    const uint32_t created = H.Clock.Now();
    H.SignIn();
    // Text 1 is only spaces. The engine counts it as blank and never shows it, although the 300 s
    // period runs out during the 400 s.
    H.Deliver(BuildRoomText(1, "   "));
    H.Sink.Clear();
    H.RunAlive(400000);
    EXPECT_TRUE(H.Messages().empty()) << "a blank text is never shown";

    // The blank text left the last showing at creation: a new text shows at the next tick.
    H.Deliver(BuildRoomText(1, " Be kind "));
    H.Sink.Clear();
    std::vector<uint32_t> shownAt;
    H.Sink.AfterCall = [&](const TViewCall& c) {
        if (c.Name == "ShowMessage") shownAt.push_back(H.Clock.Now() - created);
    };
    H.RunAlive(700000);
    ASSERT_EQ(shownAt.size(), 3u);
    EXPECT_EQ(shownAt[1] - shownAt[0], 300020u);
    EXPECT_EQ(shownAt[2] - shownAt[1], 300020u);
    const TViewCall first = H.Messages()[0];
    // The shown text keeps its surrounding spaces. Only the blank check looks past them.
    EXPECT_EQ(first.Texts[0], FormatRoomNotice(" Be kind ", "", 0));
    // First int 1 is the public pane, second 0 an ordinary line.
    EXPECT_EQ(first.Ints, (std::vector<int64_t>{1, 0}));
}

TEST_F(EngineLifecycleTest, TheFirstRoomMessageComesAtTheFirstTickAfter300sFromCreation)
{
    const uint32_t created = H.Clock.Now();
    H.SignIn();
    H.Deliver(BuildRoomText(1, "notice"));
    H.Sink.Clear();
    uint32_t firstAt = 0;
    H.Sink.AfterCall = [&](const TViewCall& c) {
        if (c.Name == "ShowMessage" && firstAt == 0) firstAt = H.Clock.Now() - created;
    };
    // The text is set just after sign-in, but the 300 s are counted from the engine's creation.
    H.RunAlive(310000);
    // The 20 ms ticks put the first showing in (300000, 300020]. 300000 itself is a tick that does
    // not show.
    EXPECT_GT(firstAt, 300000u);
    EXPECT_LE(firstAt, 300020u);
}

// ---------------------------------------------------------------- gift pacing

TEST_F(EngineLifecycleTest, TheTimerPacesGiftDisplaysAtTheRoomsInterval)
{
    struct Case {
        uint32_t Interval;
        std::vector<uint32_t> ShownAt;  // ms after the gift arrived; "at least the interval"
    };
    // With 1000 ms the three displays are 1000 ms apart: 1020 − 20 = 1000, so an interval that has
    // exactly passed is enough. With 0 one display goes at each 20 ms tick.
    for (const Case& c : std::vector<Case>{{1000, {20, 1020, 2020}}, {0, {20, 40, 60}}}) {
        SCOPED_TRACE(c.Interval);
        TEngineHarness h;
        TRoomRecord room = TEngineHarness::DefaultRoom();
        room.GiftDisplayInterval = c.Interval;
        h.SignIn(TEngineHarness::DefaultSession(), room);
        h.AddUser(501, "Ann", -1, 3, 100);
        h.AddUser(502, "Ben", -1, 2, 0);
        // The view sink supplies the unit text for gift id 301, and the engine puts it into each
        // gift line.
        h.Sink.GiftUnits[301] = Gbk("朵");

        TFrameWriter<TGiftSentFrame> gift;
        gift.Fields.SenderId = 501;
        gift.Fields.ReceiverId = 502;
        gift.Fields.GiftId = 301;
        gift.Fields.GiftName.Assign(Gbk("玫瑰"));
        // A count of 3 gives three separate display lines, paced one per interval.
        gift.Fields.Count = 3;
        gift.Fields.ReceiverTotal = 10;
        gift.Fields.GiftKind = 1;
        h.Run(5000);  // the interval has long passed when the gift comes
        h.Deliver(gift.Bytes());
        h.Sink.Clear();
        const uint32_t arrived = h.Clock.Now();
        std::vector<uint32_t> shownAt;
        h.Sink.AfterCall = [&](const TViewCall& call) {
            if (call.Name == "ShowMessage") shownAt.push_back(h.Clock.Now() - arrived);
        };
        h.Run(5000);
        EXPECT_EQ(shownAt, c.ShownAt);
        const auto lines = h.Messages();
        ASSERT_EQ(lines.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(lines[i].Ints, (std::vector<int64_t>{1, 4}));  // public pane, gift display
            // Each line shows the receiver's running total, counted up from 10: 11, 12, 13.
            EXPECT_EQ(lines[i].Texts[0], FormatGiftLine("Ann", "Ben", Gbk("玫瑰"), Gbk("朵"), 501, 502, 301,
                                                        11 + static_cast<int64_t>(i), 3, 1, 1, 3, 100, 2, 0, -1, -1));
        }
    }
}

// ---------------------------------------------------------------- the engine object

TEST_F(EngineLifecycleTest, AnswersForItsThreeInterfacesWithOneCount)
{
    void* asInterface = nullptr;
    void* asEngine = nullptr;
    void* asSink = nullptr;
    // The value is non-null at the start, to check that a failed query writes nullptr back.
    void* other = reinterpret_cast<void*>(1);
    IClientEngine* engine = H.Engine;
    ASSERT_EQ(engine->QueryInterface(IID_IInterface, &asInterface), S_OK);
    ASSERT_EQ(engine->QueryInterface(IID_IClientEngine, &asEngine), S_OK);
    ASSERT_EQ(engine->QueryInterface(IID_ITamriskSink, &asSink), S_OK);
    // The engine does not answer for the view-sink interface it calls into.
    EXPECT_EQ(engine->QueryInterface(IID_IClientViewSink, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(asInterface, static_cast<void*>(engine));
    EXPECT_EQ(asEngine, static_cast<void*>(engine));
    // The sink answer is taken by cast, so it may differ from the engine pointer. The transport
    // holds exactly that pointer.
    EXPECT_EQ(asSink, static_cast<void*>(static_cast<ITamriskSink*>(H.Engine)));
    EXPECT_EQ(H.Transport->Sink(), asSink);
    // Harness, transport and the three answers.
    EXPECT_EQ(engine->Release(), 4u);
    static_cast<IClientEngine*>(asEngine)->Release();
    static_cast<ITamriskSink*>(asSink)->Release();
}

TEST_F(EngineLifecycleTest, WithoutShutdownTheTransportKeepsTheEngineAliveAfterShutdownTheReleaseFreesIt)
{
    H.SignIn();
    // The harness pointer is cleared so that its teardown does not release the engine again.
    TClientEngine* engine = std::exchange(H.Engine, nullptr);
    EXPECT_EQ(engine->Release(), 1u);  // the transport's reference remains
    EXPECT_NE(H.Transport->Sink(), nullptr);
    H.Deliver(BuildKeepAliveAck());  // still served
    // The transport keeps the engine, and the engine keeps the transport loaded.
    ASSERT_EQ(H.Transport->RefCount(), 3u);  // the harness's, the loader's own and the one it holds

    // Set up again the way a room window holds its engine: one outside reference.
    engine->AddRef();
    // Shutdown detaches the engine from the transport and gives up the transport's reference
    // without closing. So the single Release below is the last one and destroys the engine.
    engine->Shutdown();
    EXPECT_EQ(H.Transport->Sink(), nullptr);
    EXPECT_TRUE(H.Transport->Closes.empty());
    engine->Release();
    // Destruction closed the transport and unloaded it.
    EXPECT_EQ(H.Transport->Closes, std::vector<int32_t>{0});
    EXPECT_EQ(H.Transport->RefCount(), 1u);  // the harness's alone
}

TEST_F(EngineLifecycleTest, TheRoomWindowMayReplaceTheEngineFromInsideTheLossReport)
{
    H.SignIn();
    // This reproduces a view that drops its engine during the engine's own timer callback. The
    // rest of that callback must then report nothing more.
    H.Sink.AfterCall = [&](const TViewCall& c) {
        if (c.Name == "OnConnectionLost" && H.Engine) {
            TClientEngine* engine = std::exchange(H.Engine, nullptr);
            engine->Shutdown();
            engine->Release();
        }
    };
    // 130 s is past the loss at 120020 ms.
    H.Run(130000);
    EXPECT_EQ(H.Engine, nullptr);
    EXPECT_EQ(H.Sink.Named("OnConnectionLost").size(), 1u);
    EXPECT_EQ(H.Transport->Closes, std::vector<int32_t>{0});
    EXPECT_EQ(H.Transport->Sink(), nullptr);
}

TEST(EngineCreationTest, FailsWhenTheTransportCannotBeLoaded)
{
    EnsureApplication();
    // false makes the loader fail. The extra AddRef keeps the fake alive after Create destroys the
    // loader, so it can still be checked.
    auto loader = std::make_unique<TFakeTransportLoader>(false);
    TFakeTransport* fake = loader->Fake();
    fake->AddRef();
    EXPECT_EQ(TClientEngine::Create(std::move(loader)), nullptr);
    EXPECT_EQ(fake->Sink(), nullptr);
    // 0 shows that the failed Create left no reference to the fake behind.
    EXPECT_EQ(fake->Release(), 0u);
}

TEST_F(EngineLifecycleTest, TheEventLoopDrivesTheTimer)
{
    H.SignIn();
    // The fake clock is moved past the keep-alive time. A real Qt event loop must then fire the
    // timer, which reads that clock.
    H.Clock.Advance(30001);
    QElapsedTimer waited;
    waited.start();
    // Waits for at most 5 s of real time, in 50 ms rounds of event processing, until the
    // keep-alive shows up.
    while (H.Sent(CodeOf(TChatCommand::KeepAlive)).empty() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(H.Sent(CodeOf(TChatCommand::KeepAlive)).size(), 1u);
}

}  // namespace
