// Sign-in, keep-alive, the frame checks before dispatch and the error boundary.
#include "tests/engine/handlers/HandlerFixture.h"

#include <stdexcept>

#include "protocol/FrameBuilder.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class SignInTest : public THandlerTest {};

// After an enter-room reply carrying token 77, the room and session records are copied in, with
// the header's token replacing 999. The four tick fields all take the clock's 123456. Exactly one
// acknowledgement goes out carrying that token and the entry key, and then the view gets a single
// OnRoomEntered.
TEST_F(SignInTest, AcceptedReplyFillsTheRecordsAcknowledgesAndReportsTheRoom)
{
    TRoomRecord room{};
    room.RoomId = RoomId;
    room.RoomName.Assign("Hall");
    room.GiftDisplayInterval = 1500;
    room.Reserved130[3] = 0xAB;  // passed through
    TSessionRecord session{};
    session.UserId = OwnId;
    session.EntryKey.Assign("entry-key");
    session.Coins = 1000;
    session.Points = 50;
    session.Role = 30;
    session.VipLevel = 1030;
    session.RouteId = 0x01020304;
    session.RouteSub = 0x0506;
    session.SessionToken = 999;  // overwritten by the header's token
    session.LastKeepAliveSent = 1;
    Clock.Set(123456);

    Feed(BuildEnterRoomReply(77, "", room, session));

    EXPECT_EQ(Room.GiftDisplayInterval, 1500u);
    EXPECT_EQ(Room.Reserved130[3], 0xAB);
    EXPECT_EQ(Session.UserId, OwnId);
    EXPECT_EQ(Session.SessionToken, 77u);
    EXPECT_EQ(Session.RouteId, 0x01020304u);
    for (uint32_t tick : {Session.LastKeepAliveSent, Session.LastKeepAliveAnswer, Session.SignInTick,
                          Session.LastGiftRequest})
        EXPECT_EQ(tick, 123456u);

    ASSERT_EQ(Transport->Sent.size(), 1u);
    EXPECT_EQ(Transport->Sent[0], BuildEnterRoomAck(Session));
    const auto* ack = reinterpret_cast<const TEnterRoomAckFrame*>(Transport->Sent[0].data());
    EXPECT_EQ(ack->Head.SessionToken, 77u);
    EXPECT_EQ(ack->EntryKey.View(), "entry-key");

    EXPECT_THAT(Sink.Lines(), ElementsAre(R"(OnRoomEntered("Hall", "", 500, 1000, 50, 30, 1030))"));
}

// A 50-byte room name is kept whole in Room.RoomName (Length 50), but the view receives only 49 of
// its bytes.
TEST_F(SignInTest, FullLengthRoomNameReachesTheViewWithoutItsLastByteButStaysWholeInTheRecord)
{
    TRoomRecord room{};
    room.RoomName.Assign(std::string(50, 'r'));
    TSessionRecord session{};
    session.UserId = OwnId;
    Feed(BuildEnterRoomReply(1, "", room, session));
    EXPECT_EQ(Room.RoomName.Length, 50);
    ASSERT_EQ(Sink.Named("OnRoomEntered").size(), 1u);
    EXPECT_EQ(Sink.Named("OnRoomEntered")[0].Texts[0], std::string(49, 'r'));
}

// A reply with refusal text gives only a ShowFatalError with 99 of its 100 bytes. The session's id
// and token stay 0, and nothing is sent back.
TEST_F(SignInTest, RefusalIsReportedAloneAndLeavesTheSessionSignedOut)
{
    TSessionRecord session{};
    session.UserId = OwnId;
    Feed(BuildEnterRoomReply(77, std::string(100, 'x'), TRoomRecord{}, session));
    EXPECT_THAT(Sink.Lines(), ElementsAre("ShowFatalError(\"" + std::string(99, 'x') + "\")"));
    EXPECT_EQ(Session.UserId, 0u);
    EXPECT_EQ(Session.SessionToken, 0u);
    EXPECT_THAT(Transport->Sent, IsEmpty());
}

TEST_F(SignInTest, KeepAliveAckIsTheOnlySignOfLife)
{
    SignIn();
    // Sign-in left the keep-alive ticks at 5000. Advancing by 40000 and feeding an unrelated frame
    // leaves the answer tick at 5000. Only the ack moves it to 5000 + 40000 = 45000, while the
    // sent tick stays put.
    Clock.Advance(40000);
    Feed(TFrameWriter<TPermissionDeniedFrame>());
    EXPECT_EQ(Session.LastKeepAliveAnswer, 5000u);
    Feed(BuildKeepAliveAck());
    EXPECT_EQ(Session.LastKeepAliveAnswer, 45000u);
    EXPECT_EQ(Session.LastKeepAliveSent, 5000u);
}

class FrameCheckTest : public THandlerTest {
protected:
    // Signing in first makes the later frames reach handlers that need a signed-in session.
    void SetUp() override { SignIn(); }

    // A frame that must still be handled after the bad ones.
    void ExpectStillHandling()
    {
        // The sink is cleared first so that exactly one new view call proves frames are still
        // being dispatched.
        Sink.Clear();
        Feed(TFrameWriter<TPermissionDeniedFrame>());
        EXPECT_EQ(Sink.Calls().size(), 1u);
    }
};

TFrameBytes Cut(TFrameBytes f, std::size_t len)
{
    f.resize(len);
    return f;
}

template <class T>
TFrameBytes WithField(TFrameBytes f, std::size_t offset, T value)
{
    // The value's raw bytes overwrite the frame at offset, so offset plus the value's size must
    // lie inside f.
    std::memcpy(f.data() + offset, &value, sizeof value);
    return f;
}

TEST_F(FrameCheckTest, MalformedFramesAreLoggedAndDroppedBeforeAnyHandlerReadsThem)
{
    const TUserRecord alice = MakeUser(5, "alice");
    const struct {
        const char* Case;
        TFrameBytes Frame;
    } cases[] = {
        {"header cut", Cut(BuildKeepAliveAck(), 5)},
        {"fixed part cut", Cut(BuildChatMessage(5, "a", 0, "", 0, 0, "hi"), 97)},
        {"counted text past the end", WithField<uint32_t>(BuildChatMessage(5, "a", 0, "", 0, 0, "hi"), 94, 3)},
        {"huge counted text", WithField<uint32_t>(BuildRoomText(1, "abc"), 30, 0xFFFFFFFF)},
        {"records past the end", WithField<int32_t>(BuildRoomUserList({&alice, 1}), 28, 2)},
        {"negative record count", WithField<int32_t>(BuildRoomUserList({&alice, 1}), 28, -1)},
        {"length byte past the end", WithField<uint8_t>(BuildServerText("abc"), 28, 4)},
        {"user ip location past the end", WithField<uint8_t>(BuildUserIp(0, OwnId, 5, 0, "x"), 36, 9)},
    };
    // Every malformed frame must leave the view untouched; the checks after the loop show that no
    // member was added and room text 1 is still empty.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        Sink.Clear();
        Feed(c.Frame);
        EXPECT_THAT(Sink.Calls(), IsEmpty());
    }
    EXPECT_EQ(Users->Count(), 0);
    EXPECT_EQ(Texts.Texts[1].View(), "");
    const std::string log = Log();
    // Cutting the chat frame to 97 bytes, one short of its 98-byte fixed part, must be logged with
    // both lengths.
    EXPECT_THAT(log, HasSubstr("Client dropped the Msg[0x1136]: ChatMessage (0x1136): 97 bytes, shorter than its fixed part of 98"));
    EXPECT_THAT(log, HasSubstr("Client dropped the Msg[0x1146]: RoomUserList (0x1146): negative record count -1"));
    std::size_t lines = 0;
    // The search restarts one past each hit, so every "Client dropped" line is counted once; there
    // must be one per case.
    for (std::size_t at = log.find("Client dropped"); at != std::string::npos; at = log.find("Client dropped", at + 1))
        ++lines;
    EXPECT_EQ(lines, std::size(cases));
    ExpectStillHandling();
}

TEST_F(FrameCheckTest, UnknownIgnoredAndClientOnlyCodesAreDroppedQuietly)
{
    for (uint32_t code : {0x112Cu, 0x1172u, 0x117Au, 0x9999u, 0x111Au /* KeepAlive: client only */}) {
        // Each frame is 600 zero bytes with only the code written at offset 4; these codes must
        // produce neither view calls nor log lines.
        TFrameBytes f(600, 0);
        std::memcpy(f.data() + 4, &code, 4);
        Feed(f);
    }
    // A null buffer and a zero-length buffer must be ignored as well.
    Handler.HandleFrame(nullptr, 10);
    uint8_t empty[1] = {0};
    Handler.HandleFrame(empty, 0);
    EXPECT_THAT(Sink.Calls(), IsEmpty());
    EXPECT_EQ(Log(), "<missing>");
    ExpectStillHandling();
}

TEST_F(FrameCheckTest, LongerFramesThanTheRecordAreRead)
{
    TFrameBytes f = TFrameWriter<TFavouriteAddedFrame>().Bytes();
    // The frame is padded with 40 extra bytes of 0xEE, and the own id goes at offset 20; the
    // longer frame is still handled and yields one ShowMessage.
    f.resize(f.size() + 40, 0xEE);
    std::memcpy(f.data() + 20, &OwnId, 4);
    Feed(f);
    EXPECT_EQ(Sink.Named("ShowMessage").size(), 1u);
}

class ErrorBoundaryTest : public THandlerTest {
protected:
    void SetUp() override { SignIn(); }
};

TEST_F(ErrorBoundaryTest, AnErrorInsideAHandlerIsLoggedAndTheNextFrameIsHandled)
{
    AddUser(5, "alice");
    // The throw happens after OnUserLeft is recorded. Its message reaches the log, and the member
    // is not removed.
    Sink.AfterCall = [](const TViewCall& c) {
        if (c.Name == "OnUserLeft") throw std::runtime_error("view failed");
    };
    TFrameWriter<TUserLeftFrame> left;
    left.Fields.UserId = 5;
    left.Fields.Name.Assign("alice");
    Feed(left);
    // The rest of that frame's work is lost: the member stays listed.
    EXPECT_NE(Users->Find(5), nullptr);
    EXPECT_THAT(Log(), HasSubstr("Client Handle the Msg[0x114A] Error.view failed\r\n"));

    Sink.AfterCall = [](const TViewCall& c) {
        // A thrown value that is not an exception object is still caught, and the log line has no
        // text after "Error.".
        if (c.Name == "OnUserLeft") throw 42;  // not an error object at all
    };
    Feed(left);
    EXPECT_THAT(Log(), HasSubstr("Client Handle the Msg[0x114A] Error.\r\n"));

    Sink.AfterCall = nullptr;
    Sink.Clear();
    // With the throwing callback removed, the same frame removes the member and reaches the view
    // once.
    Feed(left);
    EXPECT_EQ(Users->Find(5), nullptr);
    EXPECT_EQ(Sink.Named("OnUserLeft").size(), 1u);
}

TEST_F(ErrorBoundaryTest, MissingUserListIsAnErrorOfTheFrameNotOfTheEngine)
{
    IUserManager* saved = Users;
    // With the user list pointer null, the user-entered frame fails and is logged as an error of
    // code 0x1144. Once the pointer is restored, the same frame adds the member.
    Users = nullptr;
    Feed(BuildUserEntered(MakeUser(5, "alice")));
    EXPECT_THAT(Log(), HasSubstr("Client Handle the Msg[0x1144] Error."));
    Users = saved;
    Feed(BuildUserEntered(MakeUser(5, "alice")));
    EXPECT_NE(Users->Find(5), nullptr);
}

TEST_F(ErrorBoundaryTest, WithoutAViewSinkFramesStillChangeTheRecords)
{
    // With no view sink, frames still update the records: the member is added and the coins become
    // 321. Once the sink is set again, the next frame reaches it.
    SinkVar = nullptr;
    Feed(BuildUserEntered(MakeUser(5, "alice")));
    TFrameWriter<TGiftSentFrame> gift;
    gift.Fields.SenderId = OwnId;
    gift.Fields.ReceiverId = 5;
    gift.Fields.SenderCoins = 321;
    Feed(gift);
    EXPECT_NE(Users->Find(5), nullptr);
    EXPECT_EQ(Session.Coins, 321);
    EXPECT_THAT(Sink.Calls(), IsEmpty());
    // The room window may hand over a new sink at any time.
    SinkVar = &Sink;
    Feed(TFrameWriter<TPermissionDeniedFrame>());
    EXPECT_EQ(Sink.Calls().size(), 1u);
}

}  // namespace
