// Every request operation of a signed-in engine: the frame it sends, written
// out byte by byte from the field offsets, its local checks and its refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "protocol/ChatCommand.h"
#include "protocol/ChatFrames.h"
#include "protocol/FrameWriter.h"
#include "shared/FormatInfo.h"
#include "tests/engine/EngineHarness.h"

namespace {

using TBytes = std::vector<uint8_t>;

// These must match the values DefaultSession signs in with, because Expected writes them into
// every header.
constexpr uint32_t OwnId = 1234;
constexpr uint32_t RouteId = 0x01020304;
constexpr uint16_t RouteSub = 0x0506;
constexpr uint32_t Token = TEngineHarness::SessionToken;
constexpr uint32_t Room = TEngineHarness::RoomId;
constexpr uint32_t Bob = 555;

// Turns a command into the number the engine writes at offset 4 of each frame.
constexpr uint32_t CodeOf(TChatCommand c) { return static_cast<uint32_t>(c); }

// Reads the command number at offset 4 in host byte order. It is enough when a test only checks
// which request went out.
uint32_t CodeAt(const std::vector<uint8_t>& frame)
{
    uint32_t code = 0;
    std::memcpy(&code, frame.data() + 4, 4);
    return code;
}

// One field of an expected frame.
struct TField {
    // Where the field starts in the frame, and the exact bytes expected there.
    std::size_t Offset;
    TBytes Bytes;
};

// Copies the value's bytes in host order. For example, U16(64, 3) on a little-endian host gives 03
// 00 at offsets 64 and 65.
template <class T>
TField Int(std::size_t offset, T value)
{
    TBytes b(sizeof(T));
    std::memcpy(b.data(), &value, sizeof(T));
    return {offset, b};
}
TField U8(std::size_t o, uint8_t v) { return Int(o, v); }
TField U16(std::size_t o, uint16_t v) { return Int(o, v); }
TField U32(std::size_t o, uint32_t v) { return Int(o, v); }
// A str[N] field: length byte and text.
TField Str(std::size_t o, const std::string& text)
{
    // Writes a length byte and then the text with no terminator: Str(28, "Me") gives 02 'M' 'e' at
    // 28–30. The rest of the fixed-size field stays zero from Expected.
    TBytes b{static_cast<uint8_t>(text.size())};
    b.insert(b.end(), text.begin(), text.end());
    return {o, b};
}
// Text without a length byte. It is used for variable-length tails whose length goes in a separate
// U32, such as U32(66, 5) followed by Raw(70, "hello").
TField Raw(std::size_t o, const std::string& text) { return {o, TBytes(text.begin(), text.end())}; }

// Std writes the route at 8, the sub-route at 12, the token at 20 and the own id at 24. Short
// writes only the own id at 20. With None, each case lists its own header fields.
enum class THeader { Std, Short, None };

// The frame as the client must send it: zero except for magic, command, the header and the fields.
TBytes Expected(TChatCommand command, std::size_t size, THeader header, const std::vector<TField>& fields)
{
    // Every byte starts at zero, so each byte the case does not name must be zero in the sent
    // frame. A field that runs past `size` fails the test and is not written. A field listed later
    // overwrites an earlier one.
    TBytes f(size, 0);
    std::vector<TField> all{U32(0, 5049), U32(4, CodeOf(command))};
    if (header == THeader::Std)
        all.insert(all.end(), {U32(8, RouteId), U16(12, RouteSub), U32(20, Token), U32(24, OwnId)});
    else if (header == THeader::Short)
        all.push_back(U32(20, OwnId));
    all.insert(all.end(), fields.begin(), fields.end());
    for (const TField& field : all) {
        EXPECT_LE(field.Offset + field.Bytes.size(), size);
        if (!field.Bytes.empty() && field.Offset + field.Bytes.size() <= size)
            std::memcpy(f.data() + field.Offset, field.Bytes.data(), field.Bytes.size());
    }
    return f;
}

using TSetup = std::function<void(TSessionRecord&, TRoomRecord&)>;
using TCall = std::function<void(TEngineHarness&)>;

// A signed-in engine on the default session changed by `setup`, a second past the sign-in.
std::unique_ptr<TEngineHarness> SignedIn(const TSetup& setup = {})
{
    auto h = std::make_unique<TEngineHarness>();
    TSessionRecord session = TEngineHarness::DefaultSession();
    TRoomRecord room = TEngineHarness::DefaultRoom();
    if (setup) setup(session, room);
    h->SignIn(session, room);
    // The extra second matters because sign-in sets LastGiftRequest. Without it SendGift would hit
    // the 200 ms gift limit and send nothing.
    h->Clock.Advance(1000);
    return h;
}

// A viewing request of `requester` at the member's consent mic, shown with its two answer links.
void AskToView(TEngineHarness& h, uint32_t requester)
{
    TFrameWriter<TVideoRequestInFrame> w;
    w.Fields.RequesterId = requester;
    w.Fields.RequesterName.Assign("Bob");
    // This delivers an incoming viewing request. AnswerVideo sends only while such a request is
    // pending.
    h.Deliver(w.Bytes());
    // Clears what delivering the request caused, so checks see only the answer.
    h.ForgetTraffic();
}

// ---------------------------------------------------------------- frames

struct TFrameCase {
    const char* Name;
    TCall Call;
    TChatCommand Command;
    std::size_t Size;
    THeader Header;
    std::vector<TField> Fields;
    // Changes the default session or room before sign-in, for operations that are refused in the
    // default state.
    TSetup Setup = {};
};

TEST(EngineRequestTest, EachOperationSendsItsFrame)
{
    // 300 bytes, more than the 250 the long-text operations send. The frames below show the cut.
    const std::string longText(300, 'L');
    const std::vector<TFrameCase> cases = {
        {"InviteToMic", [](auto& h) { h.Engine->InviteToMic(3, Bob); }, TChatCommand::MicInvite, 66, THeader::Std,
         {Str(28, "Me"), U32(60, Bob), U16(64, 3)}},
        {"RemoveFromMic", [](auto& h) { h.Engine->RemoveFromMic(Bob); }, TChatCommand::MicRemove, 64, THeader::Std,
         {Str(28, "Me"), U32(60, Bob)}},
        {"RequestMic", [](auto& h) { h.Engine->RequestMic(2); }, TChatCommand::MicRequest, 30, THeader::Std,
         {U16(28, 2)}},
        {"LeaveMic", [](auto& h) { h.Engine->LeaveMic(); }, TChatCommand::MicLeave, 28, THeader::Std, {},
         [](TSessionRecord& s, TRoomRecord&) { s.MicType = 1, s.MicIndex = 0; }},
        {"SendChat", [](auto& h) { h.Engine->SendChat(Bob, "Bob", 1, 0, "hello"); }, TChatCommand::ChatSend, 75,
         THeader::Std, {U32(28, Bob), Str(32, "Bob"), U8(64, 1), U8(65, 0), U32(66, 5), Raw(70, "hello")}},
        {"SendChat auto-reply", [](auto& h) { h.Engine->SendChat(Bob, "Bob", 0, 1, ""); }, TChatCommand::ChatSend,
         70, THeader::Std, {U32(28, Bob), Str(32, "Bob"), U8(65, 1)}},
        {"SendGift", [](auto& h) { h.Engine->SendGift(Bob, 301, 3, "hi", 1); }, TChatCommand::GiftSend, 72,
         THeader::Std, {U32(28, Bob), U32(32, 301), U32(36, 3), U16(40, 1), U8(42, 1), U32(43, 2), Raw(47, "hi")}},
        {"SendGift without a message", [](auto& h) { h.Engine->SendGift(Bob, 301, 1, nullptr, 0); },
         TChatCommand::GiftSend, 70, THeader::Std, {U32(28, Bob), U32(32, 301), U32(36, 1), U16(40, 1)}},
        {"SendCheque", [](auto& h) { h.Engine->SendCheque(Bob, 2, 7, "Bob"); }, TChatCommand::ChequeSend, 104,
         THeader::Short,
         {U32(24, Token), U32(28, Room), U16(32, 2), U16(34, 7), Str(36, "Me"), U32(68, Bob), Str(72, "Bob")}},
        {"ModifyProfile", [](auto& h) { h.Engine->ModifyProfile("old", "New Name", "", 9); },
         TChatCommand::ModifyProfile, 130, THeader::Std, {Str(28, "old"), Str(62, "New Name"), U16(128, 9)}},
        {"ExchangePoints", [](auto& h) { h.Engine->ExchangePoints(1000); }, TChatCommand::ExchangePoints, 66,
         THeader::Std, {U32(62, 1000)}},
        {"ThrowDice", [](auto& h) { h.Engine->ThrowDice(1); }, TChatCommand::DiceThrow, 26, THeader::Short,
         {U16(24, 1)}},
        {"AddFavourite", [](auto& h) { h.Engine->AddFavourite(); }, TChatCommand::FavouriteAdd, 28, THeader::Short,
         {U32(24, Room)}},
        {"QueryUserInfo", [](auto& h) { h.Engine->QueryUserInfo(Bob); }, TChatCommand::UserInfoQuery, 36,
         THeader::None, {U32(20, Room), U32(24, OwnId), U32(28, Token), U32(32, Bob)}},
        {"PutSeal", [](auto& h) { h.Engine->PutSeal(Bob, 12, "Bob"); }, TChatCommand::SealPut, 106, THeader::Short,
         {Str(24, "Me"), U32(56, Room), U32(60, Token), U32(64, Bob), Str(68, "Bob"), U32(100, 12)}},
        {"ClearSeal", [](auto& h) { h.Engine->ClearSeal(Bob, "Bob"); }, TChatCommand::SealClear, 104,
         THeader::Short, {Str(24, "Me"), U32(56, Room), U32(60, Token), U32(64, Bob), Str(68, "Bob")}},
        {"QueryUserIp", [](auto& h) { h.Engine->QueryUserIp(Bob); }, TChatCommand::UserIpQuery, 32, THeader::None,
         {U32(20, Token), U32(24, OwnId), U32(28, Bob)}},
        {"AddTempAdmin", [](auto& h) { h.Engine->AddTempAdmin(Bob); }, TChatCommand::AddTempAdmin, 32,
         THeader::Std, {U32(28, Bob)}},
        {"RemoveTempAdmin", [](auto& h) { h.Engine->RemoveTempAdmin(Bob); }, TChatCommand::RemoveTempAdmin, 32,
         THeader::Std, {U32(28, Bob)}},
        {"AddAdmin carries no session token", [](auto& h) { h.Engine->AddAdmin(Bob); }, TChatCommand::AddAdmin, 34,
         THeader::None, {U32(8, RouteId), U16(12, RouteSub), U32(24, OwnId), U16(28, 1), U32(30, Bob)}},
        {"ManageUser", [](auto& h) { h.Engine->ManageUser(2, Bob); }, TChatCommand::ManageUser, 33, THeader::Std,
         {U8(28, 2), U32(29, Bob)}},
        {"SendRoomNotice", [](auto& h) { h.Engine->SendRoomNotice("note"); }, TChatCommand::RoomNoticeSend, 72,
         THeader::Std, {Str(32, "Me"), U32(64, 4), Raw(68, "note")}},
        {"SendSystemMessage", [&](auto& h) { h.Engine->SendSystemMessage(longText.c_str()); },
         TChatCommand::SystemMessageSend, 283, THeader::None,
         {U32(8, RouteId), U16(12, RouteSub), U32(20, OwnId), U32(24, Room), U32(28, Token),
          Str(32, std::string(250, 'L'))},
         [](TSessionRecord& s, TRoomRecord&) { s.Role = 255; }},
        {"SendLoudspeaker", [&](auto& h) { h.Engine->SendLoudspeaker(longText.c_str(), 1); },
         TChatCommand::LoudspeakerSend, 327, THeader::None,
         {U32(8, RouteId), U16(12, RouteSub), U32(20, OwnId), U32(24, Room), U32(28, Token), U16(38, 1),
          U16(40, 1), Str(42, "Me"), Str(74, std::string(250, 'L'))}},
        {"RequestVideo",
         [](auto& h) {
             h.AddUser(Bob, "Bob", 2);
             h.Engine->RequestVideo(Bob);
         },
         TChatCommand::VideoRequest, 68, THeader::Std, {Str(32, "Me"), U32(64, Bob)}},
        {"LeavePrivateView", [](auto& h) { h.Engine->LeavePrivateView(Bob); }, TChatCommand::PrivateViewerLeave, 28,
         THeader::Short, {U32(24, Bob)}},
        {"DropPrivateViewer", [](auto& h) { h.Engine->DropPrivateViewer(Bob); }, TChatCommand::PrivateViewerDrop,
         60, THeader::Short, {Str(24, "Me"), U32(56, Bob)}},
        {"AnswerVideo",
         [](auto& h) {
             AskToView(h, Bob);
             h.Engine->AnswerVideo(Bob, 1);
         },
         TChatCommand::VideoAnswer, 73, THeader::Short,
         {Str(24, "Me"), U32(56, Bob), U16(60, 4), U32(62, 0x0A00000A), U32(66, 0x0B00000B), U16(70, 0x1F90),
          U8(72, 1)},
         [](TSessionRecord& s, TRoomRecord&) { s.MicType = 4; }},
        {"BanChat", [](auto& h) { h.Engine->BanChat(Bob, 2, 86400000, 1); }, TChatCommand::ChatBan, 41,
         THeader::Short, {U32(24, Token), U32(28, Bob), U32(32, 2), U32(36, 86400000), U8(40, 1)}},
        {"ShakeWindow", [](auto& h) { h.Engine->ShakeWindow(Bob); }, TChatCommand::WindowShake, 92, THeader::Short,
         {Str(24, "Me"), U32(56, Bob)}},
    };
    // Each case gets a fresh harness, so one sent frame means exactly this operation's frame. An
    // empty message list means no refusal line.
    for (const TFrameCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto h = SignedIn(c.Setup);
        c.Call(*h);
        ASSERT_EQ(h->Transport->Sent.size(), 1u);
        EXPECT_EQ(h->Transport->Sent[0], Expected(c.Command, c.Size, c.Header, c.Fields));
        EXPECT_TRUE(h->Messages().empty());
    }
}

TEST(EngineRequestTest, UpdateRoomSendsTheRecordWholeAndEachTextTrimmed)
{
    auto h = SignedIn();
    TRoomRecord edited = TEngineHarness::DefaultRoom();
    // The reserved areas are filled with non-zero bytes to show that the record goes out byte for
    // byte, including fields the engine does not use.
    edited.RoomName.Assign("Renamed");
    edited.AllowDice = 1;
    const uint8_t passThrough[6] = {1, 2, 3, 4, 5, 6};
    std::memcpy(edited.Reserved110, passThrough, 6);
    edited.Reserved120 = 9;
    std::memcpy(edited.Reserved130, passThrough, 6);
    TRoomTexts texts{};
    texts.Texts[0].Assign("  welcome  ");
    texts.Texts[2].Assign("\tnotice\r\n");
    // Text 3 fills its whole area with no NUL. It still goes out as exactly RoomTextSize bytes.
    std::memset(texts.Texts[3].Text, 'x', RoomTextSize);  // no NUL in the whole area

    // Both flags are 1, so one settings frame and four text frames are expected.
    h->Engine->UpdateRoom(&edited, 1, &texts, 1);
    const auto& sent = h->Transport->Sent;
    ASSERT_EQ(sent.size(), 5u);
    TBytes record(sizeof edited);
    std::memcpy(record.data(), &edited, sizeof edited);
    // 164 bytes: the 28-byte standard header followed by the whole record.
    EXPECT_EQ(sent[0], Expected(TChatCommand::RoomSettingsUpdate, 164, THeader::Std, {{28, record}}));
    // Leading and trailing spaces, tabs, CR and LF are trimmed. An empty text is still sent, with
    // length 0.
    const std::vector<std::string> expectedTexts = {"welcome", "", "notice", std::string(RoomTextSize, 'x')};
    for (int16_t i = 0; i < 4; ++i) {
        const std::string& t = expectedTexts[static_cast<std::size_t>(i)];
        // Each text frame holds the index at 32, the byte count at 34 and the text from 38, so its
        // size is 38 plus the text length.
        EXPECT_EQ(sent[1 + static_cast<std::size_t>(i)],
                  Expected(TChatCommand::RoomTextUpdate, 38 + t.size(), THeader::Std,
                           {U16(32, static_cast<uint16_t>(i)), U32(34, static_cast<uint32_t>(t.size())), Raw(38, t)}))
            << "text " << i;
    }
    // The engine's own copies wait for the server.
    EXPECT_EQ(h->Engine->GetRoom()->RoomName.View(), "Lobby");
    // GetRoomTexts is still empty: the edit changes nothing locally.
    EXPECT_EQ(h->Engine->GetRoomTexts()->Texts[0].View(), "");
}

TEST(EngineRequestTest, UpdateRoomSendsOnlyWhatItsFlagsAskFor)
{
    const TRoomRecord room = TEngineHarness::DefaultRoom();
    const TRoomTexts texts{};
    struct Case {
        uint8_t Settings, Texts;
        std::vector<uint32_t> Codes;
    };
    const uint32_t settings = CodeOf(TChatCommand::RoomSettingsUpdate);
    const uint32_t text = CodeOf(TChatCommand::RoomTextUpdate);
    // Each flag works on its own. A texts flag always gives all four text frames, and both flags
    // at 0 give nothing.
    for (const Case& c : std::vector<Case>{{0, 0, {}}, {1, 0, {settings}}, {0, 1, {text, text, text, text}}}) {
        SCOPED_TRACE(testing::Message() << int(c.Settings) << int(c.Texts));
        auto h = SignedIn();
        h->Engine->UpdateRoom(&room, c.Settings, &texts, c.Texts);
        std::vector<uint32_t> codes;
        for (const TBytes& f : h->Transport->Sent) codes.push_back(CodeAt(f));
        EXPECT_EQ(codes, c.Codes);
    }
}

// ---------------------------------------------------------------- local checks

struct TCheckCase {
    const char* Name;
    TSetup Setup;
    TCall Call;
    std::string Refusal;                          // UTF-8; empty: no refusal
    // KeepAlive is only a placeholder. This field is read only when SendsFrame is true.
    TChatCommand Sent = TChatCommand::KeepAlive;  // checked when SendsFrame
    bool SendsFrame = false;
};

TEST(EngineRequestTest, LocalChecksRefuseWithASystemLineOrSendNothingOrLetTheRequestThrough)
{
    // With both free-mic flags at 0, VIP level 100 is refused, and the next cases show that 101
    // gets through.
    const auto noFreeMics = [](TSessionRecord& s, TRoomRecord& r) {
        r.FreePublicMic = 0;
        r.FreePrivateMic = 0;
        s.VipLevel = 100;
    };
    const auto role = [](int16_t value) { return [value](TSessionRecord& s, TRoomRecord&) { s.Role = value; }; };
    // Refusal empty and SendsFrame false means the request is dropped with no frame and no view
    // call.
    const std::vector<TCheckCase> cases = {
        {"public mic, not free, VIP 100", noFreeMics, [](auto& h) { h.Engine->RequestMic(1); },
         "本房间不允许注册用户自由上公麦"},
        {"private mic, not free, VIP 100", noFreeMics, [](auto& h) { h.Engine->RequestMic(4); },
         "本房间不允许注册用户自由上私麦"},
        {"mic type 0 is never checked", noFreeMics, [](auto& h) { h.Engine->RequestMic(0); }, "",
         TChatCommand::MicRequest, true},
        {"a negative mic type sends nothing", {}, [](auto& h) { h.Engine->RequestMic(-1); }, ""},
        {"public mic, not free, VIP 101",
         [&](TSessionRecord& s, TRoomRecord& r) { noFreeMics(s, r), s.VipLevel = 101; },
         [](auto& h) { h.Engine->RequestMic(1); }, "", TChatCommand::MicRequest, true},
        {"public mic free, VIP 0",
         [](TSessionRecord& s, TRoomRecord& r) { r.FreePrivateMic = 0, s.VipLevel = 0; },
         [](auto& h) { h.Engine->RequestMic(1); }, "", TChatCommand::MicRequest, true},
        {"invite to mic type 0", {}, [](auto& h) { h.Engine->InviteToMic(0, Bob); }, ""},
        {"leave mic when on none", {}, [](auto& h) { h.Engine->LeaveMic(); }, "您没有上麦!"},
        {"leave a private mic", [](TSessionRecord& s, TRoomRecord&) { s.MicType = 2, s.MicIndex = -1; },
         [](auto& h) { h.Engine->LeaveMic(); }, "", TChatCommand::MicLeave, true},
        {"whisper by role 1", role(1), [](auto& h) { h.Engine->SendChat(Bob, "Bob", 1, 0, "psst"); },
         "注册用户和游客不能使用私聊功能！请购买会员！"},
        {"public line by role 1", role(1), [](auto& h) { h.Engine->SendChat(0, "", 0, 0, "hi all"); }, "",
         TChatCommand::ChatSend, true},
        {"whisper by role 2", role(2), [](auto& h) { h.Engine->SendChat(Bob, "Bob", 1, 0, "psst"); }, "",
         TChatCommand::ChatSend, true},
        {"room notice by role 28", role(28), [](auto& h) { h.Engine->SendRoomNotice("n"); }, ""},
        {"room notice by role 29", role(29), [](auto& h) { h.Engine->SendRoomNotice("n"); }, "",
         TChatCommand::RoomNoticeSend, true},
        {"system message by role 254", role(254), [](auto& h) { h.Engine->SendSystemMessage("s"); }, ""},
        {"video of a member on no mic", {},
         [](auto& h) {
             h.AddUser(Bob, "B<o>b");
             h.Engine->RequestVideo(Bob);
         },
         "B&lt;o&gt;b(555) 没有上私麦, 视频无法连接!"},
        {"video of a member not present", {}, [](auto& h) { h.Engine->RequestVideo(Bob); }, ""},
    };
    for (const TCheckCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto h = SignedIn(c.Setup);
        c.Call(*h);
        if (c.SendsFrame) {
            ASSERT_EQ(h->Transport->Sent.size(), 1u);
            EXPECT_EQ(CodeAt(h->Transport->Sent[0]), CodeOf(c.Sent));
        } else {
            EXPECT_TRUE(h->Transport->Sent.empty());
        }
        // A refusal is exactly one ShowMessage call carrying a system line, and nothing else.
        if (c.Refusal.empty()) {
            EXPECT_TRUE(h->Sink.Calls().empty());
        } else {
            ASSERT_EQ(h->Sink.Calls().size(), 1u);
            const TViewCall& call = h->Sink.Calls()[0];
            EXPECT_EQ(call.Name, "ShowMessage");
            EXPECT_EQ(call.Texts[0], FormatSystemMessage(Gbk(c.Refusal)));
            // 0 and 0 mean the private pane and an ordinary line.
            EXPECT_EQ(call.Ints, (std::vector<int64_t>{0, 0}));  // private pane, ordinary
        }
    }
}

TEST(EngineRequestTest, LeavingTheMicCountsTheOwnUserOffAtOnce)
{
    // Set on public mic 0 so the first LeaveMic is allowed.
    auto h = SignedIn([](TSessionRecord& s, TRoomRecord&) { s.MicType = 1, s.MicIndex = 0; });
    h->Engine->LeaveMic();
    // Both values go to -1 without waiting for the server. So the second LeaveMic below takes the
    // not-on-a-mic refusal: one frame and one message in total.
    EXPECT_EQ(h->Engine->GetSelf()->MicType, -1);
    EXPECT_EQ(h->Engine->GetSelf()->MicIndex, -1);
    h->Engine->LeaveMic();
    EXPECT_EQ(h->Transport->Sent.size(), 1u);
    EXPECT_EQ(h->Messages().size(), 1u);
}

TEST(EngineRequestTest, GiftsAreAtMostOneEvery200ms)
{
    TEngineHarness h;
    h.SignIn();
    const uint32_t signIn = h.Clock.Now();
    // Milliseconds after the sign-in, and whether the gift goes out.
    const std::vector<std::pair<uint32_t, bool>> steps = {
        {150, false}, {200, false}, {201, true}, {351, false}, {451, true}, {652, true}};
    // Counts steps with no frame. Each one must have added exactly one refusal message.
    int refusals = 0;
    uint32_t lastSent = signIn;
    for (const auto& [at, sent] : steps) {
        SCOPED_TRACE(at);
        // Clock.Set moves only the fake time. No timer tick runs in between.
        h.Clock.Set(signIn + at);
        const std::size_t before = h.Transport->Sent.size();
        h.Engine->SendGift(Bob, 301, 1, "", 0);
        EXPECT_EQ(h.Transport->Sent.size(), before + (sent ? 1 : 0));
        if (sent)
            lastSent = signIn + at;
        else
            ++refusals;
        // Only a gift that was sent moves LastGiftRequest. So 351 is measured from 201 (150 ms,
        // refused), and 652 from 451 (201 ms, sent). 200 is refused, which shows that more than
        // 200 ms must pass.
        EXPECT_EQ(h.Engine->GetSelf()->LastGiftRequest, lastSent);
    }
    const auto messages = h.Messages();
    ASSERT_EQ(messages.size(), static_cast<std::size_t>(refusals));
    EXPECT_EQ(messages[0].Texts[0], FormatSystemMessage(Gbk("您送礼的速度太快了,请休息一会")));
}

TEST(EngineRequestTest, AcceptingAViewerTellsTheViewWithTheMembersData)
{
    struct Case {
        const char* Name;
        uint8_t Accept;
        bool Present;
        std::vector<std::string> ViewLines;
    };
    // 31 bytes, one more than the view call carries.
    const std::string name31(31, 'n');
    // The view gets the name's first 30 bytes, followed by the member's other data.
    const std::vector<Case> cases = {
        {"accepted", 1, true, {"OnPrivateViewer(555, \"" + std::string(30, 'n') + "\", 130, 60, 1)"}},
        {"refused", 0, true, {}},
        {"accepted, requester gone", 1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // MicType 4 matches the consent mic that AskToView's request is about.
        auto h = SignedIn([](TSessionRecord& s, TRoomRecord&) { s.MicType = 4; });
        if (c.Present) h->AddUser(Bob, name31, 2, 60, 130);
        AskToView(*h, Bob);
        h->Engine->AnswerVideo(Bob, c.Accept);
        ASSERT_EQ(h->Transport->Sent.size(), 1u);
        // Byte 72 carries the answer. It is sent even when the requester is absent, but then the
        // view is told nothing.
        EXPECT_EQ(h->Transport->Sent[0][72], c.Accept);
        EXPECT_EQ(h->Sink.Lines(), c.ViewLines);
    }
}

TEST(EngineRequestTest, OnlyAPendingViewingRequestIsAnsweredAndOnlyOnce)
{
    // Bob is already in the room, so the only missing piece in the first call is a pending
    // request.
    auto h = SignedIn([](TSessionRecord& s, TRoomRecord&) { s.MicType = 4; });
    h->AddUser(Bob, "Bob", 2, 60, 130);
    // No request: a link in someone's chat text asks for an answer; nothing goes out
    // and nobody becomes a viewer.
    h->Engine->AnswerVideo(Bob, 1);
    EXPECT_TRUE(h->Transport->Sent.empty());
    EXPECT_TRUE(h->Sink.Calls().empty());

    AskToView(*h, Bob);
    h->Engine->AnswerVideo(Bob, 1);
    EXPECT_EQ(h->Transport->Sent.size(), 1u);
    EXPECT_EQ(h->Sink.Named("OnPrivateViewer").size(), 1u);
    // Answered already.
    h->Engine->AnswerVideo(Bob, 1);
    h->Engine->AnswerVideo(Bob, 0);
    EXPECT_EQ(h->Transport->Sent.size(), 1u);
    EXPECT_EQ(h->Sink.Named("OnPrivateViewer").size(), 1u);

    // A requester who left the room has nothing to be answered.
    AskToView(*h, Bob);
    // Bob leaves while his new request is still pending. That cancels it.
    TFrameWriter<TUserLeftFrame> left;
    left.Fields.UserId = Bob;
    h->Deliver(left.Bytes());
    h->ForgetTraffic();
    h->Engine->AnswerVideo(Bob, 1);
    EXPECT_TRUE(h->Transport->Sent.empty());
}

TEST(EngineRequestTest, NilTextsCountAsEmpty)
{
    auto h = SignedIn();
    // Null texts give the same frame as empty ones. The checks below compare the chat frame with
    // one holding only Bob's id.
    h->Engine->SendChat(Bob, nullptr, 0, 0, nullptr);
    h->Engine->ModifyProfile(nullptr, nullptr, nullptr, 1);
    // A null loudspeaker text still sends a frame, so three frames are expected in all.
    h->Engine->SendLoudspeaker(nullptr, 0);
    ASSERT_EQ(h->Transport->Sent.size(), 3u);
    EXPECT_EQ(h->Transport->Sent[0], Expected(TChatCommand::ChatSend, 70, THeader::Std, {U32(28, Bob)}));
}

}  // namespace
