// The room port seen from test clients: the frames it sends are read at their
// byte offsets, written out here, not through the shared frame structs.
#include "protocol/ChatFrames.h"
#include "protocol/FrameBuilder.h"
#include "protocol/FrameWriter.h"
#include "server/DevStore.h"
#include "server/PasswordHash.h"
#include "server/RoomRegistry.h"
#include "server/RoomService.h"
#include "server/ServerTexts.h"
#include "tests/server/QtTestApp.h"
#include "tests/server/ServerFixture.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

// Requests and replies carry this value at offset 0; the garbage test zeroes it to make a bad
// frame.
constexpr uint32_t Magic = 5049;

// Command codes, written out.
constexpr uint32_t RoomState = 4395;
constexpr uint32_t RoomAlert = 4400;
constexpr uint32_t UserKicked = 4401;
constexpr uint32_t ChatMessage = 4406;
constexpr uint32_t TempAdminAdded = 4411;
constexpr uint32_t EnterRoomReply = 4419;
constexpr uint32_t UserEntered = 4420;
constexpr uint32_t RoomUserList = 4422;
constexpr uint32_t MicList = 4424;
constexpr uint32_t UserLeft = 4426;
constexpr uint32_t GiftError = 4428;
constexpr uint32_t ExchangeResult = 4431;
constexpr uint32_t RoomInfoChanged = 4450;
constexpr uint32_t GiftBanner = 4456;
constexpr uint32_t LoudspeakerResult = 4458;
constexpr uint32_t Loudspeaker = 4460;
constexpr uint32_t ServerText_ = 4462;
constexpr uint32_t GiftSent = 4465;
constexpr uint32_t MicRequestFailed = 4468;
constexpr uint32_t MicLeft = 4472;
constexpr uint32_t MicChanged = 4478;
constexpr uint32_t RoomNotice = 4480;
constexpr uint32_t PermissionDenied = 4486;
constexpr uint32_t ChatBanChanged = 4487;
constexpr uint32_t DiceRefused = 4489;
constexpr uint32_t DiceResult = 4490;
constexpr uint32_t GiftResult = 4496;
constexpr uint32_t UserInfo = 4498;
constexpr uint32_t RoomText = 4503;
constexpr uint32_t SealPutResult = 4506;
constexpr uint32_t SealApplied = 4507;
constexpr uint32_t SealCleared = 4510;
constexpr uint32_t LuckyGift = 4518;
constexpr uint32_t Cheque = 4521;
constexpr uint32_t WindowShake = 4528;
constexpr uint32_t ModifyProfileResult = 4381;
constexpr uint32_t VideoRequest = 4435;
constexpr uint32_t VideoAnswer = 4436;
constexpr uint32_t AdminAdded = 4452;
constexpr uint32_t MicInviteFailed = 4477;
constexpr uint32_t FavouriteAdded = 4492;
constexpr uint32_t PrivateViewerLeave = 4499;
constexpr uint32_t PrivateViewerDrop = 4500;
constexpr uint32_t UserIp = 4514;
constexpr uint32_t UserProfileChanged = 4515;
constexpr uint32_t SystemNotice = 4525;

// Only ServerText_ frames carry their text at 28. ExchangeResult and ModifyProfileResult replies
// carry theirs at 24.
std::string ServerTextOf(const TBytes& frame) { return ShortText(frame, 28); }

class RoomServiceTest : public TServerFixture {
protected:
    // Signs in with the member's usual credentials. A failure is recorded with the id and refusal
    // text, and the member object is returned either way.
    std::unique_ptr<TTestMember> Enter(uint32_t id, uint32_t room = 1001, std::string_view roomPassword = {})
    {
        auto m = std::make_unique<TTestMember>();
        EXPECT_TRUE(m->Enter(RoomPort(), id, room, roomPassword)) << id << " " << m->Refusal;
        return m;
    }
    // The refusal text of a sign-in, after which the server must close the connection.
    std::string Refusal(uint32_t id, uint32_t room, std::string_view roomPassword = {}, std::string_view digest = {})
    {
        // The cases pass an empty digest wherever the member's own sign-in must succeed and only
        // the room should refuse.
        TTestMember m;
        EXPECT_FALSE(m.Enter(RoomPort(), id, room, roomPassword, digest));
        EXPECT_TRUE(m.Client.WaitClosed()) << "a refused client stays connected";
        return m.Refusal;
    }
    // value() throws when the member has no balances, so these helpers are for existing members
    // only.
    int32_t Coins(uint32_t id) { return Store().GetBalances(id).value().Coins; }
    int32_t Points(uint32_t id) { return Store().GetBalances(id).value().Points; }
};

TEST_F(RoomServiceTest, EntrySendsReplyMembersMicsTextsAndStateAtTheirOffsets)
{
    auto member = Enter(10006);
    // The expected list fixes both the count and the order: four RoomText frames, one for each
    // text index 0 to 3, then RoomState last.
    const std::vector<uint32_t> order = member->Client.Codes();
    EXPECT_EQ(order, (std::vector<uint32_t>{EnterRoomReply, RoomUserList, MicList, RoomText, RoomText, RoomText,
                                             RoomText, RoomState}));
    const std::vector<TBytes>& frames = member->Client.Received();

    const TBytes& reply = frames[0];
    ASSERT_EQ(reply.size(), 435u);
    EXPECT_EQ(At<uint32_t>(reply, 0), Magic);
    EXPECT_EQ(At<uint32_t>(reply, 4), EnterRoomReply);
    // The token issued here must show up again at the end of the session record (267 + 148).
    const uint32_t token = At<uint32_t>(reply, 20);
    EXPECT_NE(token, 0u);
    EXPECT_EQ(reply[28], 0) << "no refusal text";
    // The room record at 131.
    EXPECT_EQ(At<uint32_t>(reply, 131), 1001u);
    EXPECT_EQ(ShortText(reply, 135), Gbk("欢乐聊天室"));
    EXPECT_EQ(At<uint32_t>(reply, 131 + 55), 10001u);
    EXPECT_EQ(At<uint32_t>(reply, 131 + 116), 1000u) << "gift display interval";
    EXPECT_EQ(reply[131 + 129], 1) << "entrances shown";
    // The session record at 267.
    EXPECT_EQ(At<uint32_t>(reply, 267), 10006u);
    EXPECT_EQ(ShortText(reply, 271), Gbk("小蓝"));
    EXPECT_EQ(ShortText(reply, 267 + 36).size(), 32u) << "entry key";
    EXPECT_EQ(At<int16_t>(reply, 267 + 104), 6);
    EXPECT_EQ(At<int32_t>(reply, 267 + 106), 5000);
    EXPECT_EQ(At<int32_t>(reply, 267 + 110), 50000);
    EXPECT_EQ(At<int16_t>(reply, 267 + 114), 1);
    EXPECT_EQ(At<int16_t>(reply, 267 + 116), 1010);
    // The route fields are not fixed values. They are kept so the test can check that RoomState
    // repeats them at offsets 8 and 12.
    const uint32_t routeId = At<uint32_t>(reply, 267 + 120);
    const uint16_t routeSub = At<uint16_t>(reply, 267 + 124);
    EXPECT_EQ(At<int16_t>(reply, 267 + 142), -1) << "no mic";
    EXPECT_EQ(At<int16_t>(reply, 267 + 144), -1) << "no slot";
    EXPECT_EQ(reply[267 + 147], 0) << "may chat";
    EXPECT_EQ(At<uint32_t>(reply, 267 + 148), token);

    const TBytes& users = frames[1];
    // The list is a 32-byte header with the count at 28, then one 55-byte record per member; one
    // member gives 87 bytes.
    ASSERT_EQ(users.size(), 32u + 55u);
    EXPECT_EQ(At<int32_t>(users, 28), 1);
    EXPECT_EQ(At<uint32_t>(users, 32), 10006u);
    EXPECT_EQ(ShortText(users, 36), Gbk("小蓝"));
    EXPECT_EQ(At<uint16_t>(users, 32 + 36), 6u);
    EXPECT_EQ(At<int16_t>(users, 32 + 40), -1);
    EXPECT_EQ(At<uint16_t>(users, 32 + 42), 1u);
    EXPECT_EQ(At<uint16_t>(users, 32 + 44), 1010u);
    EXPECT_EQ(users[32 + 48], 1) << "camera";
    EXPECT_EQ(users[32 + 49], 0) << "not hidden";
    EXPECT_EQ(At<int32_t>(users, 32 + 51), -1) << "no seal";

    const TBytes& mics = frames[2];
    // An empty mic list is only its 32-byte header with a zero count.
    ASSERT_EQ(mics.size(), 32u);
    EXPECT_EQ(At<int32_t>(mics, 28), 0);

    // The welcome is text index 0. A RoomText frame holds the index at 28, a 32-bit length at 30
    // and the raw bytes from 34, so its size is 34 plus the text length.
    const std::string welcome = Gbk("欢迎来到欢乐聊天室，祝您玩得开心！{style}font:bold 10pt 宋体;color:#ff0000");
    const TBytes& text0 = frames[3];
    EXPECT_EQ(At<int16_t>(text0, 28), 0);
    ASSERT_EQ(At<uint32_t>(text0, 30), welcome.size());
    ASSERT_EQ(text0.size(), 34 + welcome.size());
    EXPECT_EQ(std::string(text0.begin() + 34, text0.end()), welcome);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(At<int16_t>(frames[3 + i], 28), i);

    const TBytes& state = frames[7];
    ASSERT_EQ(state.size(), 363u);
    EXPECT_EQ(At<uint32_t>(state, 8), routeId);
    EXPECT_EQ(At<uint16_t>(state, 12), routeSub);
    EXPECT_EQ(At<int16_t>(state, 32), 1) << "own role";
    EXPECT_EQ(At<int32_t>(state, 34), 0) << "no banner yet";

    // The member counts in the registry as soon as its entry is answered.
    EXPECT_EQ(Server->Registry().Count(1001), 1);
}

TEST_F(RoomServiceTest, OthersLearnOfArrivalsAndDepartures)
{
    auto first = Enter(10006);
    auto second = Enter(10007);
    // UserEntered carries one 55-byte member record from offset 28, so it is 28 + 55 = 83 bytes.
    std::optional<TBytes> entered = first->Client.WaitFor(UserEntered);
    ASSERT_TRUE(entered);
    ASSERT_EQ(entered->size(), 83u);
    EXPECT_EQ(At<uint32_t>(*entered, 28), 10007u);
    EXPECT_EQ(ShortText(*entered, 32), Gbk("超级大亨"));
    EXPECT_EQ(At<uint16_t>(*entered, 28 + 46), 2019u) << "week star";
    // The newcomer's list holds both, in entry order.
    std::optional<TBytes> list = second->Client.WaitFor(RoomUserList);
    ASSERT_TRUE(list);
    EXPECT_EQ(At<int32_t>(*list, 28), 2);
    EXPECT_EQ(At<uint32_t>(*list, 32), 10006u);
    EXPECT_EQ(At<uint32_t>(*list, 32 + 55), 10007u);
    EXPECT_EQ(Server->Registry().Count(1001), 2);

    // Leaving on request closes the leaver's connection as well as telling the others.
    second->Client.Send(BuildLeaveRoom(second->Session, second->Room));
    EXPECT_TRUE(second->Client.WaitClosed());
    std::optional<TBytes> left = first->Client.WaitFor(UserLeft);
    ASSERT_TRUE(left);
    // UserLeft puts the id at 20 and the nickname at 30, a layout different from the arrival
    // record.
    ASSERT_EQ(left->size(), 62u);
    EXPECT_EQ(At<uint32_t>(*left, 20), 10007u);
    EXPECT_EQ(ShortText(*left, 30), Gbk("超级大亨"));
    EXPECT_EQ(Server->Registry().Count(1001), 1);

    // A dropped connection leaves the room too.
    first->Client.Disconnect();
    // A drop is noticed only after the server handles the closed socket, so the count is polled
    // through the event loop.
    EXPECT_TRUE(WaitUntil([&] { return Server->Registry().Count(1001) == 0; }));
}

TEST_F(RoomServiceTest, RoomPasswordReachesOnlyThoseWhoMayChangeTheRoom)
{
    auto owner = Enter(10001, 1003, "1234");
    // Room record byte 75 flags a password and the text follows at 76. The owner gets the password
    // back; a guest gets only the flag.
    EXPECT_EQ(owner->Reply[131 + 75], 1);
    EXPECT_EQ(ShortText(owner->Reply, 131 + 76), "1234");
    auto guest = Enter(10002, 1003, "1234");
    EXPECT_EQ(guest->Reply[131 + 75], 1) << "the flag stays";
    EXPECT_EQ(ShortText(guest->Reply, 131 + 76), "");
    // The owner enters its locked room without the password.
    auto ownerAgain = std::make_unique<TTestMember>();
    // A second object for the owner, entering with an empty room password.
    EXPECT_TRUE(ownerAgain->Enter(RoomPort(), 10001, 1003, ""));
}

TEST_F(RoomServiceTest, SignInRefusalsCarryTextsAMemberUnderstands)
{
    // 10006 is black-listed in room 1001, and the loopback address these clients connect from is
    // black-listed in room 1002.
    ASSERT_TRUE(Store().AddToBlackList(1001, 10006, 10001));
    ASSERT_TRUE(Store().AddAddressToBlackList(1002, "127.0.0.1", 10001));
    struct TCase {
        uint32_t Id;
        uint32_t Room;
        const char* RoomPassword;
        std::string Digest;
        TServerText Expected;
    };
    const TCase cases[] = {
        {10006, 1001, "", PasswordDigest("wrong"), TServerText::RoomSignInRefused},
        {424242, 1001, "", DemoDigest(424242), TServerText::RoomSignInRefused},
        {10006, 4242, "", {}, TServerText::RoomUnknown},
        {10002, 1003, "0000", {}, TServerText::RoomPasswordWrong},
        {10002, 1003, "", {}, TServerText::RoomPasswordWrong},
        {10006, 1001, "", {}, TServerText::RoomBlackListed},
        {10007, 1002, "", {}, TServerText::RoomAddressBlackListed},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Id) + " in " + std::to_string(c.Room));
        // Refusal checks the text here and also that the connection was closed.
        EXPECT_EQ(Refusal(c.Id, c.Room, c.RoomPassword, c.Digest), ServerText(c.Expected));
    }
    // No refused attempt may remain counted in any room.
    EXPECT_EQ(Server->Registry().Total(), 0);
    // The site manager is never locked out.
    auto manager = Enter(10010, 1002);
}

TEST_F(RoomServiceTest, SigningInAgainTellsTheOldConnectionItWasReplaced)
{
    auto watcher = Enter(10007);
    auto first = Enter(10006);
    auto second = Enter(10006);
    std::optional<TBytes> alert = first->Client.WaitFor(RoomAlert);
    ASSERT_TRUE(alert);
    // RoomAlert is a 29-byte frame with a single reason byte at 28.
    ASSERT_EQ(alert->size(), 29u);
    EXPECT_EQ((*alert)[28], 10) << "signed in elsewhere";
    EXPECT_TRUE(first->Client.WaitClosed());
    EXPECT_TRUE(second->Client.Connected());
    // The others see the old one leave and the new one arrive.
    std::optional<TBytes> left = watcher->Client.WaitFor(UserLeft);
    ASSERT_TRUE(left);
    EXPECT_EQ(At<uint32_t>(*left, 20), 10006u);
    // Two remain: the watcher and the new session of 10006. The replaced session is not counted.
    EXPECT_EQ(Server->Registry().Count(1001), 2);
    // Only the new session is in the room's list.
    auto late = Enter(10008);
    std::optional<TBytes> list = late->Client.WaitFor(RoomUserList);
    ASSERT_TRUE(list);
    // Three entries: the watcher, 10006 once, and the newcomer.
    EXPECT_EQ(At<int32_t>(*list, 28), 3);
}

TEST_F(RoomServiceTest, ChatIsRelayedAndWhispersReachOnlyTargetAndStaff)
{
    auto owner = Enter(10001);    // role 50
    auto target = Enter(10006);
    auto third = Enter(10007);
    auto staff = Enter(10010);    // role 255
    auto plain = Enter(10005);    // registered member, VIP 100

    const std::string hello = Gbk("大家好<b>!</b>");
    owner->Client.Send(BuildChatSend(owner->Session, 0, "", 0, 0, hello));
    // Every other member gets the line. The frame is a 98-byte head plus the text: sender id at 20
    // and name at 24, target id at 56 and name at 60, private flag at 92, text length at 94.
    for (TTestMember* m : {target.get(), third.get(), staff.get(), plain.get()}) {
        std::optional<TBytes> line = m->Client.WaitFor(ChatMessage);
        ASSERT_TRUE(line) << m->Id();
        ASSERT_EQ(line->size(), 98 + hello.size());
        EXPECT_EQ(At<uint32_t>(*line, 20), 10001u);
        EXPECT_EQ(ShortText(*line, 24), Gbk("欢乐室主"));
        EXPECT_EQ(At<uint32_t>(*line, 56), 0u);
        EXPECT_EQ((*line)[92], 0) << "public";
        EXPECT_EQ(At<uint32_t>(*line, 94), hello.size());
        EXPECT_EQ(std::string(line->begin() + 98, line->end()), hello);
    }
    // This is checked after four receivers already have their copy, so an echo would have had as
    // long to arrive.
    EXPECT_TRUE(owner->Client.Collect(ChatMessage).empty()) << "no echo of the sender's own line";

    const std::string secret = Gbk("悄悄话");
    // The target name in the request is not trusted.
    owner->Client.Send(BuildChatSend(owner->Session, 10006, "fake", 1, 0, secret));
    std::optional<TBytes> got = target->Client.WaitFor(ChatMessage);
    ASSERT_TRUE(got);
    EXPECT_EQ(At<uint32_t>(*got, 56), 10006u);
    EXPECT_EQ(ShortText(*got, 60), Gbk("小蓝"));
    EXPECT_EQ((*got)[92], 1) << "private";
    // Staff (role 255) get a copy even though they are neither the sender nor the target.
    EXPECT_TRUE(staff->Client.WaitFor(ChatMessage)) << "staff see whispers";
    EXPECT_TRUE(third->Client.Collect(ChatMessage).empty()) << "a third member must not see the whisper";
    EXPECT_TRUE(plain->Client.Collect(ChatMessage).empty());
    EXPECT_TRUE(owner->Client.Collect(ChatMessage).empty());

    // A plain registered member may not whisper; nothing is relayed.
    plain->Client.Send(BuildChatSend(plain->Session, 10006, "", 1, 0, secret));
    std::optional<TBytes> refusal = plain->Client.WaitFor(ServerText_);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(ServerTextOf(*refusal), ServerText(TServerText::PrivateChatForVip));
    // The refused whisper leaves nothing for the target.
    EXPECT_TRUE(target->Client.Collect(ChatMessage).empty());
}

TEST_F(RoomServiceTest, PublicMicQueueAdvancesWhenASlotFrees)
{
    std::vector<std::unique_ptr<TTestMember>> members;
    for (uint32_t id : {10002u, 10003u, 10006u, 10007u})
        members.push_back(Enter(id, 1002));
    for (auto& m : members)
        m->Client.Send(BuildMicRequest(m->Session, 1));

    // Three slots in the order asked; every member hears of each.
    for (int slot = 0; slot < 3; ++slot) {
        // The last member watches all three changes. Each 110-byte frame has the operator at 20,
        // holder at 56, previous and new mic type at 94 and 96, slot at 98 and the holder's
        // address at 100.
        std::optional<TBytes> changed = members[3]->Client.WaitFor(MicChanged);
        ASSERT_TRUE(changed) << slot;
        ASSERT_EQ(changed->size(), 110u);
        EXPECT_EQ(At<uint32_t>(*changed, 20), members[slot]->Id()) << "operator: the member itself";
        EXPECT_EQ(At<uint32_t>(*changed, 56), members[slot]->Id());
        EXPECT_EQ(At<int16_t>(*changed, 94), -1) << "previous type";
        EXPECT_EQ(At<int16_t>(*changed, 96), 1) << "public mic";
        EXPECT_EQ(At<int16_t>(*changed, 98), slot);
        EXPECT_EQ(At<uint32_t>(*changed, 100), MakeIp4(127, 0, 0, 1));
    }
    // With the three slots taken, the fourth member is told it is queued.
    std::optional<TBytes> queued = members[3]->Client.WaitFor(ServerText_);
    ASSERT_TRUE(queued);
    EXPECT_EQ(ServerTextOf(*queued), ServerText(TServerText::MicQueued));
    members[3]->Client.Send(BuildMicRequest(members[3]->Session, 1));
    std::optional<TBytes> failed = members[3]->Client.WaitFor(MicRequestFailed);
    ASSERT_TRUE(failed);
    EXPECT_EQ(At<int32_t>(*failed, 24), 2) << "already waiting";

    // A newcomer sees the three holders.
    auto newcomer = Enter(10008, 1002);
    std::optional<TBytes> list = newcomer->Client.WaitFor(MicList);
    ASSERT_TRUE(list);
    // Each mic-list record is 62 bytes from offset 32, with the mic type at +38 and the slot at
    // +42.
    ASSERT_EQ(At<int32_t>(*list, 28), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(At<uint32_t>(*list, 32 + 62 * i), members[i]->Id());
        EXPECT_EQ(At<int16_t>(*list, 32 + 62 * i + 38), 1);
        EXPECT_EQ(At<int16_t>(*list, 32 + 62 * i + 42), i);
    }

    // Slot 0 frees; the waiting member takes it.
    members[0]->Client.Send(BuildMicLeave(members[0]->Session));
    std::optional<TBytes> left = newcomer->Client.WaitFor(MicLeft);
    ASSERT_TRUE(left);
    ASSERT_EQ(left->size(), 96u);
    // A voluntary leave names the leaver as operator; the dropped case below puts -3 there
    // instead.
    EXPECT_EQ(At<int32_t>(*left, 20), static_cast<int32_t>(members[0]->Id()));
    EXPECT_EQ(At<uint32_t>(*left, 56), members[0]->Id());
    EXPECT_EQ(At<uint16_t>(*left, 92), 0u);
    EXPECT_EQ(At<int16_t>(*left, 94), 0) << "left by choice";
    std::optional<TBytes> advanced = newcomer->Client.WaitFor(MicChanged);
    ASSERT_TRUE(advanced);
    // The queued member moves into slot 0, the one just freed.
    EXPECT_EQ(At<uint32_t>(*advanced, 56), members[3]->Id());
    EXPECT_EQ(At<int16_t>(*advanced, 98), 0);

    // A holder whose connection drops frees its slot with the system as operator.
    members[1]->Client.Disconnect();
    std::optional<TBytes> dropped = newcomer->Client.WaitFor(MicLeft);
    ASSERT_TRUE(dropped);
    EXPECT_EQ(At<int32_t>(*dropped, 20), -3);
    EXPECT_EQ(At<int16_t>(*dropped, 94), 2) << "bad network";
}

TEST_F(RoomServiceTest, GiftMovesCoinsAndTellsEachMemberOnlyItsOwnBalance)
{
    auto sender = Enter(10002);     // 2,000,000 coins
    auto receiver = Enter(10006);   // 5,000 points
    auto third = Enter(10007);
    auto elsewhere = Enter(10008, 1002);

    const std::string wish = Gbk("生日快乐");
    // Gift 21, count 2, costs 40,000 coins from the sender's 2,000,000, leaving 1,960,000.
    sender->Client.Send(BuildGiftSend(sender->Session, 10006, 21, 2, wish, 0));  // 2 sports cars at 20,000
    std::optional<TBytes> own = sender->Client.WaitFor(GiftSent);
    std::optional<TBytes> theirs = receiver->Client.WaitFor(GiftSent);
    std::optional<TBytes> others = third->Client.WaitFor(GiftSent);
    ASSERT_TRUE(own && theirs && others);
    // Everyone in the room gets the same 143-byte frame: sender at 20, receiver at 24, gift id at
    // 92, name at 96, count at 121, and at 125 the receiver's count of this gift before the send.
    for (const TBytes* f : {&*own, &*theirs, &*others}) {
        ASSERT_EQ(f->size(), 143u);
        EXPECT_EQ(At<uint32_t>(*f, 20), 10002u);
        EXPECT_EQ(At<uint32_t>(*f, 24), 10006u);
        EXPECT_EQ(At<int32_t>(*f, 92), 21);
        EXPECT_EQ(ShortText(*f, 96), Gbk("跑车"));
        EXPECT_EQ(At<int32_t>(*f, 121), 2);
        EXPECT_EQ(At<int32_t>(*f, 125), 0) << "running total before";
    }
    // The figures from 131 on differ by recipient: the sender sees its coins, the receiver its own
    // figures, and a third member zeros.
    EXPECT_EQ(At<int32_t>(*own, 131), 1960000);
    EXPECT_EQ(At<int32_t>(*own, 139), 0);
    EXPECT_EQ(At<int32_t>(*theirs, 131), 0);
    EXPECT_EQ(At<int32_t>(*theirs, 135), 50000);
    EXPECT_EQ(At<int32_t>(*theirs, 139), 25000);
    EXPECT_EQ(At<int32_t>(*others, 131), 0);
    EXPECT_EQ(At<int32_t>(*others, 139), 0);
    EXPECT_EQ(Coins(10002), 1960000);
    // 5,000 + 40,000 / 2 = 25,000.
    EXPECT_EQ(Points(10006), 25000) << "half the value as points";

    // For the sender, the receipt holds the new balance at 96, the price at 108, the count at 112
    // and the receiver's gain at 143; half of 40,000 is 20,000.
    std::optional<TBytes> receipt = sender->Client.WaitFor(GiftResult);
    ASSERT_TRUE(receipt);
    ASSERT_EQ(receipt->size(), 147u);
    EXPECT_EQ(At<uint32_t>(*receipt, 20), 0u);
    EXPECT_EQ(ShortText(*receipt, 64), Gbk("小蓝"));
    EXPECT_EQ(At<int32_t>(*receipt, 96), 1960000);
    EXPECT_EQ(At<int32_t>(*receipt, 108), 40000) << "coins paid";
    EXPECT_EQ(At<int32_t>(*receipt, 112), 2);
    EXPECT_EQ(At<int32_t>(*receipt, 143), 20000) << "gain";
    ASSERT_TRUE(receiver->Client.WaitFor(GiftResult));

    // Worth a banner in every room.
    std::optional<TBytes> banner = elsewhere->Client.WaitFor(GiftBanner);
    ASSERT_TRUE(banner);
    ASSERT_EQ(banner->size(), 183u);
    EXPECT_EQ(At<uint32_t>(*banner, 30), 10002u);
    EXPECT_EQ(At<uint32_t>(*banner, 30 + 36), 10006u);
    EXPECT_EQ(At<uint32_t>(*banner, 30 + 72), 21u);
    EXPECT_EQ(At<uint32_t>(*banner, 30 + 76), 2u);
    EXPECT_EQ(ShortText(*banner, 30 + 109), wish);

    // Too soon after the last one.
    sender->Client.Send(BuildGiftSend(sender->Session, 10006, 21, 1, "", 0));
    // A second gift straight away is refused with code 4.
    std::optional<TBytes> tooFast = sender->Client.WaitFor(GiftError);
    ASSERT_TRUE(tooFast);
    EXPECT_EQ(At<int32_t>(*tooFast, 24), 4);
    // The condition never holds, so this only runs the event loop for the full 250 ms before the
    // retry.
    WaitUntil([] { return false; }, 250);
    sender->Client.Send(BuildGiftSend(sender->Session, 10006, 21, 1, "", 0));
    std::optional<TBytes> again = third->Client.WaitFor(GiftSent);
    ASSERT_TRUE(again);
    EXPECT_EQ(At<int32_t>(*again, 125), 2) << "the receiver's running total";
    // One more car at 20,000 takes 1,960,000 down to 1,940,000.
    EXPECT_EQ(Coins(10002), 1940000);

    // A newcomer is shown the last banner.
    auto late = Enter(10009, 1002);
    // RoomState is the last frame of an entry. It now reports a banner at 34 and names its sender
    // at 38.
    const TBytes& state = late->Client.Received().back();
    EXPECT_EQ(At<uint32_t>(state, 4), RoomState);
    EXPECT_EQ(At<int32_t>(state, 34), 1);
    EXPECT_EQ(At<uint32_t>(state, 38), 10002u);
}

TEST_F(RoomServiceTest, GiftRefusalsAndPartialSendsKeepBalancesRight)
{
    auto poor = Enter(10005);       // 10,000 coins
    auto receiver = Enter(10006);
    struct TCase {
        uint32_t Receiver;
        uint32_t Gift;
        uint32_t Count;
        int32_t Error;
        int16_t Sent;
    };
    // Each row gives the expected error code at 24 and the number actually sent at 68 of the
    // 70-byte GiftError frame.
    const TCase cases[] = {
        {10005, 1, 1, 2, 0},        // to oneself
        {10009, 1, 1, 3, 0},        // receiver not in the room
        {10006, 22, 1, 7, 0},       // a plane costs 100,000
        {10006, 1, 100000, 9, 0},   // too many at once
        {10006, 12, 3, 6, 2},       // three rings at 5,000: two are sent
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Gift);
        // Spacing the sends keeps the limit seen in the previous test from turning them into code
        // 4.
        WaitUntil([] { return false; }, 220);
        poor->Client.Send(BuildGiftSend(poor->Session, c.Receiver, c.Gift, c.Count, "", 0));
        std::optional<TBytes> error = poor->Client.WaitFor(GiftError);
        ASSERT_TRUE(error);
        ASSERT_EQ(error->size(), 70u);
        EXPECT_EQ(At<int32_t>(*error, 24), c.Error);
        EXPECT_EQ(At<int16_t>(*error, 68), c.Sent);
    }
    // The partial send is still delivered. Two rings cost 10,000 coins, leaving the sender at 0,
    // and half of that, 5,000, goes to the receiver's points.
    std::optional<TBytes> sent = receiver->Client.WaitFor(GiftSent);
    ASSERT_TRUE(sent);
    EXPECT_EQ(At<int32_t>(*sent, 121), 2);
    EXPECT_EQ(Coins(10005), 0);
    EXPECT_EQ(Points(10006), 5000 + 5000);

    // Now empty-handed: code 5. A world prop sent as a room gift is unknown.
    WaitUntil([] { return false; }, 220);
    // With no coins left even gift 1 fails, with code 5.
    poor->Client.Send(BuildGiftSend(poor->Session, 10006, 1, 1, "", 0));
    std::optional<TBytes> empty = poor->Client.WaitFor(GiftError);
    ASSERT_TRUE(empty);
    EXPECT_EQ(At<int32_t>(*empty, 24), 5);
    // Gift 50 is not handled through GiftError; it gets a server text instead.
    poor->Client.Send(BuildGiftSend(poor->Session, 10006, 50, 1, "", 0));
    std::optional<TBytes> unknown = poor->Client.WaitFor(ServerText_);
    ASSERT_TRUE(unknown);
    EXPECT_EQ(ServerTextOf(*unknown), ServerText(TServerText::GiftUnknown));
    // The group-gift launcher costs nothing but is no gift: it is unknown too.
    poor->Client.Send(BuildGiftSend(poor->Session, 10006, 38, 1, "", 0));
    std::optional<TBytes> launcher = poor->Client.WaitFor(ServerText_);
    ASSERT_TRUE(launcher);
    EXPECT_EQ(ServerTextOf(*launcher), ServerText(TServerText::GiftUnknown));
    // None of the refused sends reached the receiver.
    EXPECT_TRUE(receiver->Client.Collect(GiftSent).empty());
}

TEST_F(RoomServiceTest, ManagersPutMembersOutWithinTheirRank)
{
    auto owner = Enter(10001);     // 50
    auto manager = Enter(10004);   // temporary manager, 29
    auto member = Enter(10006);    // 1
    auto watcher = Enter(10007);   // 1

    // A member has no right to it.
    member->Client.Send(BuildManageUser(member->Session, 1, 10007));
    EXPECT_TRUE(member->Client.WaitFor(PermissionDenied));
    // Not the owner: equal or higher rank.
    manager->Client.Send(BuildManageUser(manager->Session, 1, 10001));
    std::optional<TBytes> refused = manager->Client.WaitFor(RoomAlert);
    ASSERT_TRUE(refused);
    // A target of equal or higher rank is refused with a RoomAlert: code 3 at 24 and reason byte
    // 0.
    EXPECT_EQ(At<int32_t>(*refused, 24), 3);
    EXPECT_EQ((*refused)[28], 0);
    // A temporary manager may not black-list.
    manager->Client.Send(BuildManageUser(manager->Session, 2, 10006));
    EXPECT_TRUE(manager->Client.WaitFor(PermissionDenied));

    // Action 1 only puts the member out; action 2, used below, also black-lists.
    manager->Client.Send(BuildManageUser(manager->Session, 1, 10006));
    std::optional<TBytes> kicked = watcher->Client.WaitFor(UserKicked);
    ASSERT_TRUE(kicked);
    // The notice holds the operator at 20 with its name at 24, the action at 56, and the target at
    // 57 with its name at 63.
    ASSERT_EQ(kicked->size(), 95u);
    EXPECT_EQ(At<uint32_t>(*kicked, 20), 10004u);
    EXPECT_EQ(ShortText(*kicked, 24), Gbk("临时管理"));
    EXPECT_EQ((*kicked)[56], 1);
    EXPECT_EQ(At<uint32_t>(*kicked, 57), 10006u);
    EXPECT_EQ(ShortText(*kicked, 63), Gbk("小蓝"));
    EXPECT_TRUE(member->Client.WaitFor(UserKicked)) << "the target is told too";
    EXPECT_TRUE(member->Client.WaitClosed());
    EXPECT_TRUE(watcher->Client.Collect(UserLeft).empty()) << "the kick notice replaces the departure";
    // The owner, the manager and the watcher remain.
    EXPECT_EQ(Server->Registry().Count(1001), 3);

    // Put out and black-listed: the next entry is refused.
    owner->Client.Send(BuildManageUser(owner->Session, 2, 10007));
    // The watcher is put out as well as black-listed, so its connection closes.
    EXPECT_TRUE(watcher->Client.WaitClosed());
    EXPECT_EQ(Refusal(10007, 1001), ServerText(TServerText::RoomBlackListed));
    // A kicked member may come back.
    Enter(10006);
}

TEST_F(RoomServiceTest, RolesBansAndRoomChangesFollowTheOperatorsRole)
{
    auto owner = Enter(10001);
    auto member = Enter(10006);
    auto watcher = Enter(10007);

    // Settings and texts only from the owners.
    TRoomRecord edited = member->Room;
    edited.AllowDice = 0;
    member->Client.Send(BuildRoomSettingsUpdate(member->Session, edited));
    EXPECT_TRUE(member->Client.WaitFor(PermissionDenied));
    edited = owner->Room;
    edited.AllowDice = 0;
    // This interval is far above the cap; both the broadcast and the stored record show it cut to
    // 60,000.
    edited.GiftDisplayInterval = 999999;
    owner->Client.Send(BuildRoomSettingsUpdate(owner->Session, edited));
    // RoomInfoChanged carries the whole room record from offset 20, so room record offsets apply
    // with 20 added.
    std::optional<TBytes> changed = watcher->Client.WaitFor(RoomInfoChanged);
    ASSERT_TRUE(changed);
    ASSERT_EQ(changed->size(), 156u);
    EXPECT_EQ(At<uint32_t>(*changed, 20), 1001u);
    EXPECT_EQ((*changed)[20 + 121], 0) << "dice off";
    EXPECT_EQ(At<uint32_t>(*changed, 20 + 116), 60000u) << "interval capped";
    // The change is written to the store, not only broadcast.
    EXPECT_EQ(Store().GetRoom(1001)->Record.AllowDice, 0);

    TZString<RoomTextSize> area{};
    // The spaces around the text are not kept: the broadcast text is trimmed.
    area.Assign(Gbk("  新的公告  "));
    // The watcher already holds RoomText frames from its entry, and the wait below must match the
    // new one, index 2.
    watcher->Client.Forget();
    owner->Client.Send(BuildRoomTextUpdate(owner->Session, 2, area));
    std::optional<TBytes> text = watcher->Client.WaitFor(RoomText);
    ASSERT_TRUE(text);
    EXPECT_EQ(At<int16_t>(*text, 28), 2);
    EXPECT_EQ(std::string(text->begin() + 34, text->end()), Gbk("新的公告"));

    // The owner makes the member a temporary manager; it may then ban chat.
    owner->Client.Send(BuildAddTempAdmin(owner->Session, 10006));
    std::optional<TBytes> promoted = watcher->Client.WaitFor(TempAdminAdded);
    ASSERT_TRUE(promoted);
    ASSERT_EQ(promoted->size(), 94u);
    EXPECT_EQ(At<uint32_t>(*promoted, 20), 10001u);
    EXPECT_EQ(At<uint32_t>(*promoted, 56), 10006u);
    // The temporary manager's rank of 29 is also stored in the room's roles.
    EXPECT_EQ(At<uint16_t>(*promoted, 92), 29u);
    EXPECT_EQ(Store().RoomRole(1001, 10006), 29);

    // The values 2 and 1 in the request come back at 92 and 100 of the 101-byte notice.
    member->Client.Send(BuildChatBan(member->Session, 10007, 2, 86400000, 1));
    std::optional<TBytes> banned = watcher->Client.WaitFor(ChatBanChanged);
    ASSERT_TRUE(banned);
    ASSERT_EQ(banned->size(), 101u);
    EXPECT_EQ(At<uint32_t>(*banned, 20), 10006u);
    EXPECT_EQ(At<uint32_t>(*banned, 56), 10007u);
    EXPECT_EQ(At<uint32_t>(*banned, 92), 2u);
    EXPECT_EQ((*banned)[100], 1);
    // The banned member's line is refused with a text and is not relayed.
    watcher->Client.Send(BuildChatSend(watcher->Session, 0, "", 0, 0, "hi"));
    std::optional<TBytes> silenced = watcher->Client.WaitFor(ServerText_);
    ASSERT_TRUE(silenced);
    EXPECT_EQ(ServerTextOf(*silenced), ServerText(TServerText::ChatBanned));
    EXPECT_TRUE(owner->Client.Collect(ChatMessage).empty());
    // The ban shows in the lists of later arrivals.
    auto late = Enter(10008);
    std::optional<TBytes> list = late->Client.WaitFor(RoomUserList);
    ASSERT_TRUE(list);
    // Record index 2 in the newcomer's list is 10007, the third to enter; byte 50 of that record
    // is set.
    EXPECT_EQ((*list)[32 + 55 * 2 + 50], 1);
}

TEST_F(RoomServiceTest, PaidPropsChargeTheirPriceAndReachTheirAudience)
{
    auto sender = Enter(10002);
    auto target = Enter(10006);
    auto elsewhere = Enter(10007, 1002);

    // A loudspeaker reaches every room.
    TRoomRecord room = sender->Room;
    // Channel 0 costs 2,000 coins, so the reply at 32 reads 1,998,000.
    sender->Client.Send(BuildLoudspeakerSend(sender->Session, room, 0, Gbk("大家好")));
    std::optional<TBytes> paid = sender->Client.WaitFor(LoudspeakerResult);
    ASSERT_TRUE(paid);
    ASSERT_EQ(paid->size(), 36u);
    EXPECT_EQ(At<uint32_t>(*paid, 20), 10002u);
    EXPECT_EQ(At<uint32_t>(*paid, 28), 0u);
    EXPECT_EQ(At<int32_t>(*paid, 32), 2000000 - 2000);
    std::optional<TBytes> horn = elsewhere->Client.WaitFor(Loudspeaker);
    ASSERT_TRUE(horn);
    ASSERT_EQ(horn->size(), 323u);
    EXPECT_EQ(At<uint32_t>(*horn, 20), 10002u);
    EXPECT_EQ(At<uint32_t>(*horn, 24), 1001u);
    EXPECT_EQ(At<int16_t>(*horn, 62), 1030);
    EXPECT_EQ(ShortText(*horn, 72), Gbk("大家好"));

    // A seal, then its removal.
    sender->Client.Send(BuildSealPut(sender->Session, room, 10006, "", 3105));
    std::optional<TBytes> sealPaid = sender->Client.WaitFor(SealPutResult);
    ASSERT_TRUE(sealPaid);
    EXPECT_EQ(At<uint32_t>(*sealPaid, 20), 0u);
    EXPECT_EQ(At<uint32_t>(*sealPaid, 24), 10002u);
    EXPECT_EQ(At<int32_t>(*sealPaid, 32), 2000000 - 2000 - 1000);
    std::optional<TBytes> applied = target->Client.WaitFor(SealApplied);
    ASSERT_TRUE(applied);
    ASSERT_EQ(applied->size(), 102u);
    EXPECT_EQ(At<int32_t>(*applied, 20), 10002);
    EXPECT_EQ(At<uint32_t>(*applied, 60), 10006u);
    EXPECT_EQ(At<int32_t>(*applied, 98), 3105);
    sender->Client.Send(BuildSealClear(sender->Session, room, 10006, ""));
    std::optional<TBytes> cleared = target->Client.WaitFor(SealCleared);
    ASSERT_TRUE(cleared);
    EXPECT_EQ(At<int32_t>(*cleared, 98), 3105);
    EXPECT_EQ(Coins(10002), 2000000 - 2000 - 1000 - 10000);

    // A cheque of 50 ten-thousands moves 500,000 coins.
    sender->Client.Send(BuildChequeSend(sender->Session, room, 10006, "", 30, 50));
    std::optional<TBytes> cheque = target->Client.WaitFor(Cheque);
    ASSERT_TRUE(cheque);
    ASSERT_EQ(cheque->size(), 108u);
    EXPECT_EQ(At<int16_t>(*cheque, 24), 30);
    EXPECT_EQ(At<int16_t>(*cheque, 26), 50);
    EXPECT_EQ(At<int32_t>(*cheque, 28), 10002);
    EXPECT_EQ(At<int32_t>(*cheque, 64), 10006);
    // 50,000 the receiver already had plus 500,000.
    EXPECT_EQ(Coins(10006), 550000);

    // Dice: ten coins, a throw of one to six for the room.
    sender->Client.Send(BuildDiceThrow(sender->Session, 1));
    std::optional<TBytes> dice = target->Client.WaitFor(DiceResult);
    ASSERT_TRUE(dice);
    EXPECT_EQ(At<uint32_t>(*dice, 20), 10002u);
    EXPECT_GE(At<int16_t>(*dice, 58), 1);
    EXPECT_LE(At<int16_t>(*dice, 58), 6);
    // The sender's new balance arrives in a DiceRefused frame whose code at 66 is zero.
    std::optional<TBytes> balance = sender->Client.WaitFor(DiceRefused);
    ASSERT_TRUE(balance);
    EXPECT_EQ(At<int16_t>(*balance, 66), 0) << "no refusal: new balances";
    EXPECT_EQ(At<int32_t>(*balance, 62), Coins(10002));

    // Points to coins at 80 %.
    const int32_t points = Points(10002);
    // 999 points are too few; 1,000 is accepted and yields 800 coins.
    sender->Client.Send(BuildExchangePoints(sender->Session, 999));
    std::optional<TBytes> tooFew = sender->Client.WaitFor(ExchangeResult);
    ASSERT_TRUE(tooFew);
    EXPECT_EQ(ShortText(*tooFew, 24), ServerText(TServerText::ExchangeTooFew));
    const int32_t coins = Coins(10002);
    sender->Client.Send(BuildExchangePoints(sender->Session, 1000));
    std::optional<TBytes> exchanged = sender->Client.WaitFor(ExchangeResult);
    ASSERT_TRUE(exchanged);
    EXPECT_EQ((*exchanged)[24], 0);
    EXPECT_EQ(At<int32_t>(*exchanged, 125), coins + 800);
    EXPECT_EQ(At<int32_t>(*exchanged, 129), points - 1000);

    // Too poor for a world loudspeaker.
    auto poor = Enter(10005);
    // Takes all of 10005's 10,000 coins directly in the store, so paid channel 1 is refused with
    // code 7 at 28.
    ASSERT_TRUE(Store().AdjustBalances(10005, {-10000, 0, 0}).Ok());
    poor->Client.Send(BuildLoudspeakerSend(poor->Session, room, 1, "x"));
    std::optional<TBytes> tooPoor = poor->Client.WaitFor(LoudspeakerResult);
    ASSERT_TRUE(tooPoor);
    EXPECT_EQ(At<uint32_t>(*tooPoor, 28), 7u);
    // A refused loudspeaker reaches no other room.
    EXPECT_TRUE(elsewhere->Client.Collect(Loudspeaker).empty());
}

TEST_F(RoomServiceTest, LuckyGiftsPayTheirSenderWhenTheDrawSaysSo)
{
    auto sender = Enter(10002);
    auto receiver = Enter(10006);
    // Draws: 0 wins (below 10 %), then picks the multiple 10.
    std::vector<uint32_t> draws = {0, 2};
    // Replaces the hub's random source. Each call takes the next queued draw, and returns 99 once
    // the queue is empty.
    Server->Rooms().Hub().SetRandom([&draws] {
        const uint32_t v = draws.empty() ? 99 : draws.front();
        if (!draws.empty())
            draws.erase(draws.begin());
        return v;
    });
    const int32_t before = Coins(10002);
    // The lucky star costs 100. A multiple of 10 pays 1,000 back to the sender, so coins end 900
    // above the start.
    sender->Client.Send(BuildGiftSend(sender->Session, 10006, 40, 1, "", 0));  // lucky star, 100
    std::optional<TBytes> win = receiver->Client.WaitFor(LuckyGift);
    ASSERT_TRUE(win);
    ASSERT_EQ(win->size(), 89u);
    EXPECT_EQ(At<uint32_t>(*win, 20), 10002u);
    EXPECT_EQ(At<uint32_t>(*win, 56), 1001u);
    EXPECT_EQ(ShortText(*win, 62), Gbk("幸运星"));
    EXPECT_EQ(At<int16_t>(*win, 83), 10);
    EXPECT_EQ(At<int32_t>(*win, 85), 1000);
    EXPECT_EQ(Coins(10002), before - 100 + 1000);
    // Both draws were used: one for the win and one for the multiple.
    EXPECT_TRUE(draws.empty());

    // No win on a draw of 10 or more.
    draws = {10};
    WaitUntil([] { return false; }, 220);
    sender->Client.Send(BuildGiftSend(sender->Session, 10006, 40, 1, "", 0));
    ASSERT_TRUE(receiver->Client.WaitFor(GiftSent));
    EXPECT_TRUE(receiver->Client.Collect(LuckyGift).empty());
    // The second star costs another 100 with no payout: start minus 200 plus the earlier 1,000.
    EXPECT_EQ(Coins(10002), before - 200 + 1000);
}

TEST_F(RoomServiceTest, LookupsNoticesAndShakesAreCheckedAndAddressed)
{
    auto staff = Enter(10010);
    auto member = Enter(10006);
    auto other = Enter(10007);

    member->Client.Send(BuildUserInfoQuery(member->Session, member->Room, 10007));
    std::optional<TBytes> denied = member->Client.WaitFor(UserInfo);
    ASSERT_TRUE(denied);
    // A member without the right gets a UserInfo frame with status 1, not PermissionDenied.
    EXPECT_EQ(At<int32_t>(*denied, 20), 1);
    staff->Client.Send(BuildUserInfoQuery(staff->Session, staff->Room, 10007));
    std::optional<TBytes> info = staff->Client.WaitFor(UserInfo);
    ASSERT_TRUE(info);
    // Staff get the 40-byte record: status 0, the id, two figures and the address at 36.
    ASSERT_EQ(info->size(), 40u);
    EXPECT_EQ(At<int32_t>(*info, 20), 0);
    EXPECT_EQ(At<uint32_t>(*info, 24), 10007u);
    EXPECT_EQ(At<int32_t>(*info, 28), 12000);
    EXPECT_EQ(At<int32_t>(*info, 32), 300000);
    EXPECT_EQ(At<uint32_t>(*info, 36), MakeIp4(127, 0, 0, 1));
    // 10009 is not in the room, so the status is 2.
    staff->Client.Send(BuildUserInfoQuery(staff->Session, staff->Room, 10009));
    std::optional<TBytes> gone = staff->Client.WaitFor(UserInfo);
    ASSERT_TRUE(gone);
    EXPECT_EQ(At<int32_t>(*gone, 20), 2);

    member->Client.Send(BuildRoomNoticeSend(member->Session, "notice"));
    EXPECT_TRUE(member->Client.WaitFor(PermissionDenied));
    staff->Client.Send(BuildRoomNoticeSend(staff->Session, "notice"));
    std::optional<TBytes> notice = member->Client.WaitFor(RoomNotice);
    ASSERT_TRUE(notice);
    EXPECT_EQ(At<uint32_t>(*notice, 20), 10010u);
    EXPECT_EQ(At<uint32_t>(*notice, 60), 6u);
    EXPECT_TRUE(staff->Client.WaitFor(RoomNotice)) << "the publisher sees its notice from the server";

    // The shake goes to 10007 alone; staff in the same room get nothing.
    member->Client.Send(BuildWindowShake(member->Session, 10007));
    std::optional<TBytes> shake = other->Client.WaitFor(WindowShake);
    ASSERT_TRUE(shake);
    ASSERT_EQ(shake->size(), 56u);
    EXPECT_EQ(At<uint32_t>(*shake, 20), 10006u);
    EXPECT_EQ(ShortText(*shake, 24), Gbk("小蓝"));
    EXPECT_TRUE(staff->Client.Collect(WindowShake).empty());
}

TEST_F(RoomServiceTest, ExpiredSealsAreClearedByTheSystem)
{
    auto target = Enter(10006);
    const int64_t now = QDateTime::currentSecsSinceEpoch();
    // The seal is written directly to the store, expiring in 60 seconds, while 10006 is already
    // inside.
    ASSERT_TRUE(Store().PutSeal({10006, 1101, 10002, now + 60}));
    // Seals are read at entry: a new session shows it.
    auto other = Enter(10007);
    std::optional<TBytes> list = other->Client.WaitFor(RoomUserList);
    ASSERT_TRUE(list);
    // Record 0 of the list is 10006, and its seal field at +51 still reads -1.
    EXPECT_EQ(At<int32_t>(*list, 32 + 51), -1) << "the older session did not know of it";
    target->Client.Disconnect();
    auto again = Enter(10006);
    std::optional<TBytes> arrival = other->Client.WaitFor(UserEntered);
    ASSERT_TRUE(arrival);
    // The re-entered session read the seal: id 1101 in its arrival record.
    EXPECT_EQ(At<int32_t>(*arrival, 28 + 51), 1101);

    // A sweep one second past the expiry clears the seal, and the store no longer holds it.
    Server->Rooms().Hub().Sweep(TRoomHub::TClock::now(), now + 61);
    std::optional<TBytes> cleared = other->Client.WaitFor(SealCleared);
    ASSERT_TRUE(cleared);
    EXPECT_EQ(At<int32_t>(*cleared, 20), -1) << "the system";
    EXPECT_EQ(At<uint32_t>(*cleared, 60), 10006u);
    EXPECT_EQ(At<int32_t>(*cleared, 98), 1101);
    EXPECT_FALSE(Store().SealOf(10006, now));
}

TEST_F(RoomServiceTest, RestartKeepsBalancesAndRoomTexts)
{
    {
        // The block closes both connections before the server restarts.
        auto owner = Enter(10001);
        auto receiver = Enter(10006);
        TZString<RoomTextSize> area{};
        area.Assign(Gbk("重启之后还在"));
        owner->Client.Send(BuildRoomTextUpdate(owner->Session, 1, area));
        ASSERT_TRUE(receiver->Client.WaitFor(RoomText));
        // Gift 5, three at 500, takes 1,500 coins from the owner's 500,000 and adds 750 points to
        // the receiver.
        owner->Client.Send(BuildGiftSend(owner->Session, 10006, 5, 3, "", 0));  // 3 x 500
        ASSERT_TRUE(receiver->Client.WaitFor(GiftSent));
    }
    Restart();
    EXPECT_EQ(Coins(10001), 500000 - 1500);
    EXPECT_EQ(Points(10006), 5000 + 750);
    auto member = Enter(10007);
    const std::vector<TBytes>& frames = member->Client.Received();
    ASSERT_GE(frames.size(), 8u);
    // frames[4] is the RoomText for index 1, the text set above; it must come back from storage
    // after the restart.
    const TBytes& periodic = frames[4];
    EXPECT_EQ(At<int16_t>(periodic, 28), 1);
    EXPECT_EQ(std::string(periodic.begin() + 34, periodic.end()), Gbk("重启之后还在"));
}

TEST_F(RoomServiceTest, GarbageGetsAClientDisconnectedAndHarmsNobody)
{
    auto bystander = Enter(10007);
    struct TCase {
        const char* Name;
        std::function<void(TTestMember&)> Send;
    };
    // Each case gets a fresh session for 10006 and must end with the server closing it.
    const TCase cases[] = {
        {"zero length", [](TTestMember& m) { m.Client.SendRaw(QByteArray(4, '\0')); }},
        {"length above the cap", [](TTestMember& m) { m.Client.SendRaw(QByteArray::fromHex("00000001")); }},
        {"bad magic",
         [](TTestMember& m) {
             TBytes f = BuildKeepAlive(m.Session);
             f[0] = 0;
             // Well-formed but wrong frames are sent five times, because a single bad frame is
             // forgiven, as the end of the test shows.
             for (int i = 0; i < 5; ++i)
                 m.Client.Send(f);
         }},
        {"unknown codes",
         [](TTestMember& m) {
             TBytes f = BuildKeepAlive(m.Session);
             f[4] = 0x77;
             for (int i = 0; i < 5; ++i)
                 m.Client.Send(f);
         }},
        {"short frames",
         [](TTestMember& m) {
             TBytes f = BuildChatSend(m.Session, 0, "", 0, 0, "hello");
             f.resize(40);
             for (int i = 0; i < 5; ++i)
                 m.Client.Send(f);
         }},
        {"counted text past the end",
         [](TTestMember& m) {
             TBytes f = BuildChatSend(m.Session, 0, "", 0, 0, "hello");
             f[66] = 0xFF;
             for (int i = 0; i < 5; ++i)
                 m.Client.Send(f);
         }},
        {"another member's session",
         [](TTestMember& m) {
             TSessionRecord forged = m.Session;
             // Flipping one bit of the token keeps the member and room right but names no live
             // session.
             forged.SessionToken ^= 1;
             for (int i = 0; i < 5; ++i)
                 m.Client.Send(BuildChatSend(forged, 0, "", 0, 0, "forged"));
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto m = Enter(10006);
        c.Send(*m);
        EXPECT_TRUE(m->Client.WaitClosed());
    }
    // None of the broken or forged chat frames reached the bystander.
    EXPECT_TRUE(bystander->Client.Collect(ChatMessage).empty());

    // Requests before signing in count as garbage too.
    TFrameClient raw;
    ASSERT_TRUE(raw.Connect(RoomPort()));
    for (int i = 0; i < 5; ++i)
        raw.Send(BuildChatSend(TSessionRecord{}, 0, "", 0, 0, "early"));
    EXPECT_TRUE(raw.WaitClosed());

    // Fewer bad frames are forgiven; the server still serves everyone.
    auto survivor = Enter(10006);
    TBytes bad = BuildKeepAlive(survivor->Session);
    bad[0] = 0;
    // One bad frame, then a valid keep-alive that is answered with 4379, so the connection
    // survives.
    survivor->Client.Send(bad);
    survivor->Client.Send(BuildKeepAlive(survivor->Session));
    EXPECT_TRUE(survivor->Client.WaitFor(4379u));
    survivor->Client.Send(BuildChatSend(survivor->Session, 0, "", 0, 0, "still here"));
    EXPECT_TRUE(bystander->Client.WaitFor(ChatMessage));
    // The survivor and the bystander remain.
    EXPECT_EQ(Server->Registry().Count(1001), 2);
}

TEST_F(RoomServiceTest, PrivateMicsAreWatchedOnlyWhenTheHostAgrees)
{
    auto host = Enter(10003);
    auto viewer = Enter(10006);
    auto other = Enter(10007);

    // Asking to watch a member who holds no private mic goes nowhere.
    viewer->Client.Send(BuildVideoRequest(viewer->Session, 10003));
    EXPECT_TRUE(host->Client.Collect(VideoRequest).empty());

    // Type 4 is a private mic, which takes no public slot.
    host->Client.Send(BuildMicRequest(host->Session, 4));
    std::optional<TBytes> opened = other->Client.WaitFor(MicChanged);
    ASSERT_TRUE(opened);
    EXPECT_EQ(At<int16_t>(*opened, 96), 4);
    EXPECT_EQ(At<int16_t>(*opened, 98), -1) << "no public slot";

    // An answer nobody asked for is not passed on.
    TSessionRecord hostSession = host->Session;
    // The host's copy of its session carries mic type 4 for the answers it sends.
    hostSession.MicType = 4;
    host->Client.Send(BuildVideoAnswer(hostSession, 10007, 1));
    EXPECT_TRUE(other->Client.Collect(VideoAnswer).empty());

    viewer->Client.Send(BuildVideoRequest(viewer->Session, 10003));
    std::optional<TBytes> request = host->Client.WaitFor(VideoRequest);
    ASSERT_TRUE(request);
    // The request tells the host who is asking: id at 24, two viewer fields at 28 and 30, and the
    // name at 32.
    ASSERT_EQ(request->size(), 64u);
    EXPECT_EQ(At<uint32_t>(*request, 24), 10006u);
    EXPECT_EQ(At<int16_t>(*request, 28), 1);
    EXPECT_EQ(At<uint16_t>(*request, 30), 1010u);
    EXPECT_EQ(ShortText(*request, 32), Gbk("小蓝"));
    host->Client.Send(BuildVideoAnswer(hostSession, 10006, 1));
    std::optional<TBytes> answer = viewer->Client.WaitFor(VideoAnswer);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->size(), 73u);
    EXPECT_EQ(At<uint32_t>(*answer, 20), 10003u);
    EXPECT_EQ(At<uint32_t>(*answer, 56), 10006u);
    EXPECT_EQ(At<int16_t>(*answer, 60), 4);
    // The answer tells the viewer where to connect: the host's address at 62 and the room port at
    // 70, with the accept flag at 72.
    EXPECT_EQ(At<uint32_t>(*answer, 62), MakeIp4(127, 0, 0, 1));
    EXPECT_EQ(At<uint16_t>(*answer, 70), RoomPort());
    EXPECT_EQ((*answer)[72], 1);

    viewer->Client.Send(BuildPrivateViewerLeave(viewer->Session, 10003));
    std::optional<TBytes> leave = host->Client.WaitFor(PrivateViewerLeave);
    ASSERT_TRUE(leave);
    ASSERT_EQ(leave->size(), 24u);
    EXPECT_EQ(At<uint32_t>(*leave, 20), 10006u);

    // Watching again, then dropped by the host.
    viewer->Client.Send(BuildVideoRequest(viewer->Session, 10003));
    ASSERT_TRUE(host->Client.WaitFor(VideoRequest));
    host->Client.Send(BuildVideoAnswer(hostSession, 10006, 1));
    ASSERT_TRUE(viewer->Client.WaitFor(VideoAnswer));
    // Dropping tells the viewer and also sends the host a PrivateViewerLeave.
    host->Client.Send(BuildPrivateViewerDrop(host->Session, 10006));
    std::optional<TBytes> dropped = viewer->Client.WaitFor(PrivateViewerDrop);
    ASSERT_TRUE(dropped);
    ASSERT_EQ(dropped->size(), 56u);
    EXPECT_EQ(At<uint32_t>(*dropped, 20), 10003u);
    EXPECT_EQ(ShortText(*dropped, 24), Gbk("三星主持"));
    // The host's own list hears of the drop too.
    std::optional<TBytes> hostTold = host->Client.WaitFor(PrivateViewerLeave);
    ASSERT_TRUE(hostTold);
    EXPECT_EQ(At<uint32_t>(*hostTold, 20), 10006u);
    // Dropping a member who does not watch does nothing.
    host->Client.Send(BuildPrivateViewerDrop(host->Session, 10007));
    EXPECT_TRUE(other->Client.Collect(PrivateViewerDrop).empty());

    // Taking the public mic ends the private one first.
    host->Client.Send(BuildMicRequest(host->Session, 1));
    std::optional<TBytes> leftPrivate = other->Client.WaitFor(MicLeft);
    ASSERT_TRUE(leftPrivate);
    // Slot 0xFFFF marks a private mic, with reason 6 for the move to the public one.
    EXPECT_EQ(At<uint16_t>(*leftPrivate, 92), 0xFFFFu);
    EXPECT_EQ(At<int16_t>(*leftPrivate, 94), 6);
    std::optional<TBytes> onPublic = other->Client.WaitFor(MicChanged);
    ASSERT_TRUE(onPublic);
    EXPECT_EQ(At<int16_t>(*onPublic, 96), 1);
    EXPECT_EQ(At<int16_t>(*onPublic, 98), 0);
}

TEST_F(RoomServiceTest, InvitationsAndRemovalsNeedTheRightsAndALowerTarget)
{
    auto owner = Enter(10001);     // 50
    auto manager = Enter(10004);   // 29
    auto member = Enter(10006);
    auto other = Enter(10007);

    // Role 29 is below what public-mic invites need, so the temporary manager is denied.
    manager->Client.Send(BuildMicInvite(manager->Session, 10006, 1));
    EXPECT_TRUE(manager->Client.WaitFor(PermissionDenied)) << "role 30 invites to the public mic";
    // 424242 is not a member present in the room, which gives code 4.
    owner->Client.Send(BuildMicInvite(owner->Session, 424242, 1));
    std::optional<TBytes> gone = owner->Client.WaitFor(MicInviteFailed);
    ASSERT_TRUE(gone);
    EXPECT_EQ(At<int32_t>(*gone, 24), 4);

    owner->Client.Send(BuildMicInvite(owner->Session, 10006, 1));
    std::optional<TBytes> invited = other->Client.WaitFor(MicChanged);
    ASSERT_TRUE(invited);
    EXPECT_EQ(At<uint32_t>(*invited, 20), 10001u);
    EXPECT_EQ(At<uint32_t>(*invited, 56), 10006u);
    // Inviting a member already on the mic gives code 5.
    owner->Client.Send(BuildMicInvite(owner->Session, 10006, 1));
    std::optional<TBytes> already = owner->Client.WaitFor(MicInviteFailed);
    ASSERT_TRUE(already);
    EXPECT_EQ(At<int32_t>(*already, 24), 5);

    // Moved to the VIP mic: off the public slot first.
    owner->Client.Send(BuildMicInvite(owner->Session, 10006, 3));
    std::optional<TBytes> offPublic = other->Client.WaitFor(MicLeft);
    ASSERT_TRUE(offPublic);
    EXPECT_EQ(At<int16_t>(*offPublic, 94), 8);
    std::optional<TBytes> vip = other->Client.WaitFor(MicChanged);
    ASSERT_TRUE(vip);
    EXPECT_EQ(At<int16_t>(*vip, 96), 3);

    // A member may not take another off; the owner may.
    member->Client.Send(BuildMicRequest(member->Session, 1));
    std::optional<TBytes> offVip = other->Client.WaitFor(MicLeft);
    ASSERT_TRUE(offVip);
    EXPECT_EQ(At<int16_t>(*offVip, 94), 6) << "off the private mic for the public one";
    ASSERT_TRUE(other->Client.WaitFor(MicChanged));
    // 10007 is a plain member with no right to take another off.
    other->Client.Send(BuildMicRemove(other->Session, 10006));
    EXPECT_TRUE(other->Client.WaitFor(PermissionDenied));
    owner->Client.Send(BuildMicRemove(owner->Session, 10006));
    std::optional<TBytes> removed = other->Client.WaitFor(MicLeft);
    ASSERT_TRUE(removed);
    // The owner is named as operator at 20.
    EXPECT_EQ(At<int32_t>(*removed, 20), 10001);
    EXPECT_EQ(At<int16_t>(*removed, 94), 3) << "cancelled by a manager";
}

TEST_F(RoomServiceTest, AdminsSystemNoticesAndAddressLookups)
{
    auto staff = Enter(10010);
    auto owner = Enter(10001);
    auto member = Enter(10006);
    auto elsewhere = Enter(10007, 1002);

    member->Client.Send(BuildAddAdmin(member->Session, 10007));
    EXPECT_TRUE(member->Client.WaitFor(PermissionDenied));
    // The owner makes 10006 a room manager with role 30; the member itself receives the frame.
    owner->Client.Send(BuildAddAdmin(owner->Session, 10006));
    std::optional<TBytes> admin = member->Client.WaitFor(AdminAdded);
    ASSERT_TRUE(admin);
    ASSERT_EQ(admin->size(), 96u);
    EXPECT_EQ(At<uint32_t>(*admin, 20), 10001u);
    EXPECT_EQ(At<uint32_t>(*admin, 58), 10006u);
    EXPECT_EQ(ShortText(*admin, 62), Gbk("小蓝"));
    EXPECT_EQ(At<uint16_t>(*admin, 94), 30u);
    EXPECT_EQ(Store().RoomRole(1001, 10006), 30);

    // System messages only from the site manager, to every room.
    owner->Client.Send(BuildSystemMessageSend(owner->Session, owner->Room, "x"));
    EXPECT_TRUE(owner->Client.WaitFor(PermissionDenied));
    staff->Client.Send(BuildSystemMessageSend(staff->Session, staff->Room, Gbk("系统维护通知")));
    std::optional<TBytes> notice = elsewhere->Client.WaitFor(SystemNotice);
    ASSERT_TRUE(notice);
    ASSERT_EQ(notice->size(), 532u);
    // The notice is a NUL-terminated text from offset 20 inside a fixed 532-byte frame.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(notice->data()) + 20), Gbk("系统维护通知"));

    // Address lookups for role 50 and up.
    member->Client.Send(BuildUserIpQuery(member->Session, 10001));
    EXPECT_TRUE(member->Client.WaitFor(PermissionDenied)) << "a room manager (30) may not";
    owner->Client.Send(BuildUserIpQuery(owner->Session, 10006));
    std::optional<TBytes> ip = owner->Client.WaitFor(UserIp);
    ASSERT_TRUE(ip);
    ASSERT_EQ(ip->size(), 37u);
    EXPECT_EQ(At<uint32_t>(*ip, 20), 2u) << "found, no location";
    EXPECT_EQ(At<uint32_t>(*ip, 24), 10001u);
    EXPECT_EQ(At<uint32_t>(*ip, 28), 10006u);
    EXPECT_EQ(At<uint32_t>(*ip, 32), MakeIp4(127, 0, 0, 1));
}

TEST_F(RoomServiceTest, ProfileChangesNeedTheCurrentPassword)
{
    auto member = Enter(10006);
    auto other = Enter(10007);
    const std::string newDigest = PasswordDigest("changed");
    // The arguments are current digest, nickname, new digest and face. A wrong current digest
    // refuses the whole change.
    member->Client.Send(BuildModifyProfile(member->Session, PasswordDigest("wrong"), "x", newDigest, 3));
    std::optional<TBytes> refused = member->Client.WaitFor(ModifyProfileResult);
    ASSERT_TRUE(refused);
    ASSERT_EQ(refused->size(), 125u);
    EXPECT_EQ(ShortText(*refused, 24), ServerText(TServerText::ProfilePasswordWrong));

    // An empty password is refused and the old one stays.
    member->Client.Send(BuildModifyProfile(member->Session, DemoDigest(10006), "x", PasswordDigest(""), 3));
    std::optional<TBytes> empty = member->Client.WaitFor(ModifyProfileResult);
    ASSERT_TRUE(empty);
    EXPECT_EQ(ShortText(*empty, 24), ServerText(TServerText::ProfilePasswordEmpty));
    // Face 3 from that request was not stored either.
    EXPECT_EQ(Store().GetMember(10006)->Face, 6) << "nothing of a refused change is kept";

    // Face 0 asks to keep the current face, 6, as the broadcast shows.
    member->Client.Send(BuildModifyProfile(member->Session, DemoDigest(10006), Gbk("新名字"), newDigest, 0));
    std::optional<TBytes> done = member->Client.WaitFor(ModifyProfileResult);
    ASSERT_TRUE(done);
    EXPECT_EQ((*done)[24], 0);
    std::optional<TBytes> changed = other->Client.WaitFor(UserProfileChanged);
    ASSERT_TRUE(changed);
    ASSERT_EQ(changed->size(), 58u);
    EXPECT_EQ(At<uint32_t>(*changed, 20), 10006u);
    EXPECT_EQ(ShortText(*changed, 24), Gbk("新名字"));
    EXPECT_EQ(At<uint16_t>(*changed, 56), 6u) << "face 0 keeps the face";
    EXPECT_EQ(Store().GetMember(10006)->Nickname, Gbk("新名字"));

    // The new password works at once, the old one no more.
    EXPECT_EQ(Refusal(10006, 1002), ServerText(TServerText::RoomSignInRefused));
    // The new digest enters room 1002, alongside the session still open in room 1001.
    TTestMember again;
    EXPECT_TRUE(again.Enter(RoomPort(), 10006, 1002, {}, newDigest));

    // Adds the current room, 1001, to the member's favourites.
    member->Client.Send(BuildFavouriteAdd(member->Session, member->Room));
    std::optional<TBytes> favourite = member->Client.WaitFor(FavouriteAdded);
    ASSERT_TRUE(favourite);
    EXPECT_EQ(At<uint32_t>(*favourite, 20), 10006u);
    EXPECT_EQ(Store().Favourites(10006), std::vector<uint32_t>{1001});
}

TEST_F(RoomServiceTest, ClosingARoomLetsOnlyItsKeepersStay)
{
    auto owner = Enter(10001);
    auto staff = Enter(10010);
    auto member = Enter(10006);
    TRoomRecord closed = owner->Room;
    // Only RoomClosed is set; the rest of the record is unchanged.
    closed.RoomClosed = 1;
    owner->Client.Send(BuildRoomSettingsUpdate(owner->Session, closed));
    std::optional<TBytes> alert = member->Client.WaitFor(RoomAlert);
    ASSERT_TRUE(alert);
    EXPECT_EQ((*alert)[28], 4) << "room closed";
    EXPECT_TRUE(member->Client.WaitClosed());
    EXPECT_TRUE(owner->Client.Connected());
    EXPECT_TRUE(staff->Client.Connected());
    // The keepers see the member leave.
    EXPECT_TRUE(staff->Client.WaitFor(UserLeft));
    // New entries are refused while the room is closed.
    EXPECT_EQ(Refusal(10007, 1001), ServerText(TServerText::RoomClosed));
}

// A well-formed request of a random command with random fields, most of them
// naming the sender's session so that they pass the header check.
TBytes RandomRequest(std::mt19937& random, const TTestMember& m, const std::vector<uint32_t>& ids)
{
    // Candidates are the commands a client sends, leaving out entering, its acknowledgement and
    // leaving.
    std::vector<const TChatCommandInfo*> sent;
    for (const TChatCommandInfo& c : ChatCommands)
        if (c.Sent() && c.Command != TChatCommand::EnterRoom && c.Command != TChatCommand::EnterRoomAck &&
            c.Command != TChatCommand::LeaveRoom)
            sent.push_back(&c);
    const TChatCommandInfo& command = *sent[random() % sent.size()];
    // Counted-text commands get 0 to 63 bytes of text after their fixed part.
    const std::size_t textLength = command.Tail.Kind == TFrameTailKind::CountedText ? random() % 64 : 0;
    TBytes frame(static_cast<std::size_t>(command.OutSize) + textLength);
    // Every byte starts random; the magic and the code are then written over the first eight.
    for (uint8_t& b : frame)
        b = static_cast<uint8_t>(random());
    const uint32_t magic = 5049;
    const uint32_t code = command.Code();
    std::memcpy(frame.data(), &magic, 4);
    std::memcpy(frame.data() + 4, &code, 4);
    // The count at the tail offset matches the text length, and the trailer bytes at the very end
    // are zeroed.
    if (command.Tail.Kind == TFrameTailKind::CountedText) {
        const auto n = static_cast<uint32_t>(textLength);
        std::memcpy(frame.data() + command.Tail.Offset, &n, 4);
        std::fill(frame.end() - command.Tail.Trailer, frame.end(), 0);
    }
    // 29 requests in 30 carry the member's own identity; the rest keep random header fields.
    const bool ownSession = random() % 30 != 0;
    const uint32_t target = ids[random() % ids.size()];
    // The fixed part is copied into the command's struct, fields the type has are overwritten, and
    // the struct is copied back over the frame's start. requires-expressions pick the fields at
    // compile time.
    VisitFrameType<TFrameDirection::Out>(code, [&](auto type) {
        using T = typename decltype(type)::type;
        T f;
        std::memcpy(&f, frame.data(), sizeof f);
        if (ownSession) {
            if constexpr (requires { f.Head.UserId; })
                f.Head.UserId = m.Session.UserId;
            if constexpr (requires { f.Head.SessionToken; })
                f.Head.SessionToken = m.Session.SessionToken;
            if constexpr (requires { f.Head.RoomId; })
                f.Head.RoomId = m.Room.RoomId;
            if constexpr (requires { f.UserId; })
                f.UserId = m.Session.UserId;
            if constexpr (requires { f.SessionToken; })
                f.SessionToken = m.Session.SessionToken;
            if constexpr (requires { f.RoomId; })
                f.RoomId = m.Room.RoomId;
        }
        // Mostly members who are there, so that the handlers go past their first checks.
        if constexpr (requires { f.TargetId; })
            f.TargetId = target;
        if constexpr (requires { f.ReceiverId; })
            f.ReceiverId = target;
        if constexpr (requires { f.HostId; })
            f.HostId = target;
        if constexpr (requires { f.ViewerId; })
            f.ViewerId = target;
        if constexpr (requires { f.RequesterId; })
            f.RequesterId = target;
        // A slot from -1 to 4.
        if constexpr (requires { f.Index; })
            f.Index = static_cast<int16_t>(random() % 6) - 1;
        // A mic type from -1 to 5.
        if constexpr (requires { f.MicType; })
            f.MicType = static_cast<int16_t>(random() % 7) - 1;
        // Three times in four a count of 0 to 19, otherwise any 32-bit value.
        if constexpr (requires { f.Count; })
            f.Count = random() % 4 ? random() % 20 : random();
        // A gift id from 0 to 59.
        if constexpr (requires { f.GiftId; })
            f.GiftId = random() % 60;
        std::memcpy(frame.data(), &f, sizeof f);
    });
    return frame;
}

TEST_F(RoomServiceTest, RandomRequestsNeverBreakTheServerOrItsBalances)
{
    // 424242 is in the target list but is not a member, so some requests name an absent target.
    const std::vector<uint32_t> ids = {10001, 10006, 10010, 10007, 424242};
    std::vector<std::unique_ptr<TTestMember>> members;
    for (uint32_t id : {10001u, 10006u, 10010u})
        members.push_back(Enter(id));
    // A fixed seed makes every run send the same sequence.
    std::mt19937 random(20240611);
    int sent = 0;
    for (int round = 0; round < 60; ++round) {
        for (auto& m : members) {
            if (!m)
                continue;
            // At most 60 × 3 × 15 = 2,700 requests; a member whose entry is later refused sends no
            // more.
            for (int i = 0; i < 15; ++i, ++sent)
                m->Client.Send(RandomRequest(random, *m, ids));
            // Each round ends when the server has answered a keep-alive, or let the member go.
            m->Client.Send(BuildKeepAlive(m->Session));
            // The round ends when the keep-alive answer (4379) arrives or the connection closes.
            WaitUntil([&] { return !m->Client.Connected() || !m->Client.Collect(4379u, 0).empty(); });
            if (!m->Client.Connected()) {
                const uint32_t id = m->Id();
                // A closed member signs in again. A refused entry leaves its slot null, and later
                // rounds skip it.
                m = std::make_unique<TTestMember>();
                if (!m->Enter(RoomPort(), id, 1001))
                    m.reset();  // put on a black list, or the room was closed
            }
        }
    }
    ASSERT_GT(sent, 1000);
    ASSERT_TRUE(members[2]) << "the site manager is never locked out";
    // 424242 has no balances and is skipped; every real member's coins, points and bank coins must
    // stay non-negative.
    for (uint32_t id : ids)
        if (std::optional<TBalances> b = Store().GetBalances(id)) {
            EXPECT_GE(b->Coins, 0);
            EXPECT_GE(b->Points, 0);
            EXPECT_GE(b->BankCoins, 0);
        }
    int present = 0;
    for (auto& m : members)
        present += m && m->Client.Connected();
    // The registry must agree with the clients still connected.
    EXPECT_EQ(Server->Registry().Count(1001), present);
    // The site manager is never locked out and the room still works.
    auto manager = Enter(10010, 1002);
    auto other = Enter(10008, 1002);
    manager->Client.Send(BuildChatSend(manager->Session, 0, "", 0, 0, "still fine"));
    EXPECT_TRUE(other->Client.WaitFor(ChatMessage));
}

}  // namespace
