// Mics, the watching of private mics and the outcomes of room management.
#include "tests/engine/handlers/HandlerFixture.h"

#include <stdexcept>

#include "protocol/FrameBuilder.h"
#include "protocol/FrameReader.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Fixture for the mic tests. The own session signs in with VIP 1010. The listed members' role and
// VIP values (5/1010, 30/1030, 45/2025) are what the expected OnUserMicChanged and OnMicOpened
// lines quote. They come from the user list, not from the frames.
class MicEventTest : public THandlerTest {
protected:
    void SetUp() override
    {
        SignIn(0, 1010);
        AddUser(OwnId, "Me", 5, 1010);
        AddUser(20, "ann", 30, 1030);
        AddUser(21, "bob", 45, 2025);
        Sink.Clear();
    }

    // Builds a mic list entry whose media addresses and port come from the id: 10.0.0.id,
    // 10.1.0.id and port 9000 + id. For example, id 20 gives port 9020. Ids above 255 wrap in the
    // last byte of the address.
    static TMicEntry Entry(uint32_t id, std::string_view name, int16_t type, int16_t slot)
    {
        TMicEntry e{};
        e.UserId = id;
        e.Name.Assign(name);
        e.MicType = type;
        e.MicIndex = slot;
        e.MediaIp1 = MakeIp4(10, 0, 0, static_cast<uint8_t>(id));
        e.MediaIp2 = MakeIp4(10, 1, 0, static_cast<uint8_t>(id));
        e.MediaPort = static_cast<uint16_t>(9000 + id);
        return e;
    }

    static TFrameBytes MicChanged(uint32_t op, std::string_view opName, uint32_t target, std::string_view targetName,
                                  int16_t oldType, int16_t newType, int16_t slot)
    {
        TFrameWriter<TMicChangedFrame> w;
        w.Fields.OperatorId = op;
        w.Fields.OperatorName.Assign(opName);
        w.Fields.TargetId = target;
        w.Fields.TargetName.Assign(targetName);
        w.Fields.OldMicType = oldType;
        w.Fields.NewMicType = newType;
        w.Fields.MicIndex = slot;
        w.Fields.MediaIp1 = MakeIp4(1, 2, 3, 4);
        w.Fields.MediaIp2 = MakeIp4(5, 6, 7, 8);
        w.Fields.MediaPort = 7000;
        return w.Bytes();
    }

    // The operator id is signed so that the cases can pass -2 and -3 as non-member operators. The
    // slot is unsigned 16-bit so that 0xFFFF can stand for a private mic.
    static TFrameBytes MicLeft(int32_t op, std::string_view opName, uint32_t target, std::string_view targetName,
                               uint16_t slot, int16_t reason)
    {
        TFrameWriter<TMicLeftFrame> w;
        w.Fields.OperatorId = op;
        w.Fields.OperatorName.Assign(opName);
        w.Fields.TargetId = target;
        w.Fields.TargetName.Assign(targetName);
        w.Fields.MicIndex = slot;
        w.Fields.Reason = reason;
        return w.Bytes();
    }

    // OnMicOpened with the media address MicChanged above carries.
    static std::string Opened(int own, uint32_t id, std::string_view name, int role, int vip, int type, int slot)
    {
        // The first argument is 1 when the opened mic is the own user's and 0 otherwise. Role and
        // VIP come before mic type and slot.
        return "OnMicOpened(" + std::to_string(own) + ", " + std::to_string(id) + ", \"" + std::string(name) + "\", " +
               std::to_string(role) + ", " + std::to_string(vip) + ", " + std::to_string(type) + ", " +
               std::to_string(slot) + ", " + std::to_string(MakeIp4(1, 2, 3, 4)) + ", " +
               std::to_string(MakeIp4(5, 6, 7, 8)) + ", 7000)";
    }
};

// ---------------------------------------------------------------- mic lists

TEST_F(MicEventTest, MicListOpensEveryListedMemberAsSomebodyElse)
{
    // ann is on type 1, slot 0, member 99 is not listed, and the own user is on type 2 with no
    // slot.
    const std::vector<TMicEntry> entries = {Entry(20, "ann", 1, 0), Entry(99, "gone", 1, 1), Entry(OwnId, "Me", 2, -1)};
    Feed(BuildMicList(entries));
    auto opened = [](const TMicEntry& e, int role, int vip) {
        return "OnMicOpened(0, " + std::to_string(e.UserId) + ", \"" + std::string(e.Name.View()) + "\", " +
               std::to_string(role) + ", " + std::to_string(vip) + ", " + std::to_string(e.MicType) + ", " +
               std::to_string(e.MicIndex) + ", " + std::to_string(e.MediaIp1) + ", " + std::to_string(e.MediaIp2) +
               ", " + std::to_string(e.MediaPort) + ")";
    };
    // The unlisted entry is skipped. Each listed entry reports its mic change and is then opened
    // with the own flag 0, even the own user's entry.
    EXPECT_THAT(Sink.Lines(), ElementsAre(R"(OnUserMicChanged(20, "ann", 30, 1030, 1))", opened(entries[0], 30, 1030),
                                          R"(OnUserMicChanged(10, "Me", 5, 1010, 2))", opened(entries[2], 5, 1010)));
    // The list's mic state is MicChanged's business.
    EXPECT_EQ(Users->Find(20)->MicType, -1);

    Sink.Clear();
    // The update variant reports only ann. The own user's entry is left out.
    Feed(BuildMicListUpdate(entries));
    EXPECT_THAT(Sink.Lines(), ElementsAre(R"(OnUserMicChanged(20, "ann", 30, 1030, 1))", opened(entries[0], 30, 1030)));
}

// ---------------------------------------------------------------- mic changes

TEST_F(MicEventTest, AnotherMemberOnAPublicSlotClosesTheSlotAndTheirPrivateDisplayFirst)
{
    // Taking a public slot first closes that slot (-1, 1) and then ann's private display (20, -1).
    // After that it opens her mic and reports the change. The member record stores type 1, and the
    // session's mic stays -1.
    Feed(MicChanged(20, "ann", 20, "ann", -1, 1, 1));
    EXPECT_THAT(Sink.Lines(), ElementsAre("OnMicClosed(-1, 1)", "OnMicClosed(20, -1)", Opened(0, 20, "ann", 30, 1030, 1, 1),
                                          R"(OnUserMicChanged(20, "ann", 30, 1030, 1))"));
    EXPECT_EQ(Users->Find(20)->MicType, 1);
    EXPECT_EQ(Session.MicType, -1);
}

TEST_F(MicEventTest, OwnUserOnAPublicSlotIsOpenedAsTheOwnMicAndRemembered)
{
    // The own user moves from type 2 to public slot 2. The notice comes first, then the same
    // close, open and report sequence as for ann, with the own flag set to 1. The session then
    // keeps the type, slot and media address.
    Feed(MicChanged(OwnId, "Me", OwnId, "Me", 2, 1, 2));
    const std::string notice = FormatSystemMessage(G("您 由 ") + MicTypeName(2) + G(" 转为上 ") + MicTypeName(1));
    EXPECT_THAT(Sink.Lines(), ElementsAre(ShowLine(notice, 0, 0), "OnMicClosed(-1, 2)", "OnMicClosed(10, -1)",
                                          Opened(1, OwnId, "Me", 5, 1010, 1, 2),
                                          R"(OnUserMicChanged(10, "Me", 5, 1010, 1))"));
    EXPECT_EQ(Session.MicType, 1);
    EXPECT_EQ(Session.MicIndex, 2);
    EXPECT_EQ(Session.MediaIp1, MakeIp4(1, 2, 3, 4));
    EXPECT_EQ(Session.MediaIp2, MakeIp4(5, 6, 7, 8));
    EXPECT_EQ(Session.MediaPort, 7000);
}

TEST_F(MicEventTest, PrivateMicsOpenOnlyForTheOwnUser)
{
    // The own user invited onto a VIP private mic.
    Feed(MicChanged(21, "bob<", OwnId, "Me", -1, 3, 0));
    const std::string invited = FormatSystemMessage(G("您 被 bob&lt;(21) 邀请上") + MicTypeName(3));
    // A private mic closes only the private display, not a slot. The opened call quotes slot 0,
    // yet Session.MicIndex is expected to stay at -1.
    EXPECT_THAT(Sink.Lines(), ElementsAre(ShowLine(invited, 0, 0), "OnMicClosed(10, -1)",
                                          Opened(1, OwnId, "Me", 5, 1010, 3, 0),
                                          R"(OnUserMicChanged(10, "Me", 5, 1010, 3))"));
    EXPECT_EQ(Session.MicType, 3);
    EXPECT_EQ(Session.MicIndex, -1);
    EXPECT_EQ(Session.MediaPort, 7000);

    // Another member hosting on a private mic: announced, closed, not opened.
    Sink.Clear();
    Clock.Set(424242);
    // When another member hosts a private mic, the notice is built with 1010, the own VIP level
    // from SignIn, not ann's 1030. The mic is closed and reported but not opened.
    Feed(MicChanged(20, "ann", 20, "ann", -1, 2, -1));
    EXPECT_THAT(Sink.Lines(), ElementsAre(ShowLine(FormatPrivateMicNotice(20, "ann", 1010, 2), 0, 0),
                                          "OnMicClosed(20, -1)", R"(OnUserMicChanged(20, "ann", 30, 1030, 2))"));

    // The own user invites another member.
    Sink.Clear();
    // When the own user is the inviter, the notice names the own user by the fixed word, not by
    // "Me". bob is closed and reported but not opened.
    Feed(MicChanged(OwnId, "Me", 21, "bob", -1, 4, -1));
    const std::string byOwn = FormatSystemMessage(G("bob(21) 被 您 邀请上") + MicTypeName(4));
    EXPECT_THAT(Sink.Lines(), ElementsAre(ShowLine(byOwn, 0, 0), "OnMicClosed(21, -1)",
                                          R"(OnUserMicChanged(21, "bob", 45, 2025, 4))"));

    // Between two other members: the target's announcement.
    Sink.Clear();
    // Between two other members the first line is the target's notice for the new type 3, again
    // built with the own VIP level 1010.
    Feed(MicChanged(21, "bob", 20, "ann", 2, 3, -1));
    EXPECT_EQ(Sink.Lines()[0], ShowLine(FormatPrivateMicNotice(20, "ann", 1010, 3), 0, 0));
}

TEST_F(MicEventTest, MicChangeOfAMemberNotListedDoesNothing)
{
    // A change for an unlisted member makes no call at all.
    Feed(MicChanged(99, "x", 99, "x", -1, 1, 0));
    EXPECT_THAT(Sink.Calls(), IsEmpty());
}

// ---------------------------------------------------------------- leaving a mic

TEST_F(MicEventTest, MicLeftTellsWhoAndWhy)
{
    struct TCase {
        int32_t Op;
        uint32_t Target;
        int16_t Reason;
        const char* Text;
        int Pane;
    };
    // Ops -2 and -3 are non-member operators, and reasons 0 to 9 choose the wording. Lines that
    // involve the own user as operator or target go to pane 0, all others to pane 1, and the
    // category is always 0.
    const TCase cases[] = {
        {-2, 20, 0, "ann(20) 因重新登陆房间 下麦成功", 1},
        {-3, 20, 3, "ann(20) 被 系统 取消麦序", 1},
        {21, 20, 1, "ann(20) 因上麦时间到下麦", 1},
        {21, 20, 2, "ann(20) 因网络通讯差下麦", 1},
        {21, 20, 4, "ann(20) 因 bob(21) 上麦而下麦", 1},
        {21, 20, 5, "ann(20) 因为上私麦而下公麦", 1},
        {21, 20, 6, "ann(20) 因为上公麦而下私麦", 1},
        {21, 20, 7, "ann(20) 被 bob(21) 取消私麦，邀请上公麦", 1},
        {21, 20, 8, "ann(20) 被 bob(21) 取消公麦，邀请上VIP麦", 1},
        {21, 20, 9, "ann(20) 下麦成功", 1},
        {20, 20, 3, "ann(20) 被 ann(20) 取消麦序", 1},
        {OwnId, 20, 3, "ann(20) 被 您 取消麦序", 0},
        {21, OwnId, 3, "您 被 bob(21) 取消麦序", 0},
        {-2, OwnId, 0, "您 下麦成功", 0},
        {OwnId, OwnId, 3, "您 被 您 取消麦序", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        Sink.Clear();
        // The member's and the session's mic state are preset each time, so the test can see which
        // of them the leave resets.
        Users->Find(c.Target)->MicType = 1;
        Session.MicType = 1;
        Session.MicIndex = 2;
        Session.MediaPort = 7000;
        const std::string targetName = c.Target == OwnId ? "Me" : "ann";
        // The non-member ops still carry the name "bob", which their expected texts do not use.
        const std::string opName = c.Op == 20 ? "ann" : c.Op == OwnId ? "Me" : "bob";
        Feed(MicLeft(c.Op, opName, c.Target, targetName, 2, c.Reason));
        // The expected order is: report the member with type, role and VIP cleared to -1, then the
        // text, then close the frame's slot 2.
        EXPECT_THAT(Sink.Lines(), ElementsAre("OnUserMicChanged(" + std::to_string(c.Target) + ", \"" + targetName +
                                                  "\", -1, -1, -1)",
                                              ShowLine(Sys(c.Text), c.Pane, 0),
                                              "OnMicClosed(" + std::to_string(c.Target) + ", 2)"));
        EXPECT_EQ(Users->Find(c.Target)->MicType, -1);
        const bool own = c.Target == OwnId;
        // Only a leave by the own user clears the session. Type and index become -1 and the port
        // becomes 0. Otherwise the preset 1, 2 and 7000 remain.
        EXPECT_EQ(Session.MicType, own ? -1 : 1);
        EXPECT_EQ(Session.MicIndex, own ? -1 : 2);
        EXPECT_EQ(Session.MediaPort, own ? 0 : 7000);
    }
}

TEST_F(MicEventTest, MicLeftOfAPrivateMicClosesTheMembersPrivateDisplay)
{
    // Slot 0xFFFF, the 16-bit pattern of -1, makes the last call close the member's private
    // display instead of a public slot.
    Feed(MicLeft(20, "ann", 20, "ann", 0xFFFF, 0));
    EXPECT_EQ(Sink.Lines().back(), "OnMicClosed(20, -1)");
}

TEST_F(MicEventTest, MicRefusalsShowTheirReason)
{
    // Request refusals 1 to 6 and invite refusals 1, 3, 4, 5 and 6 each have a text.
    const std::pair<int, const char*> request[] = {
        {1, "您的权限不够,无法上麦"}, {2, "您已在麦序"}, {3, "上麦间隔时间未到"}, {4, "无法申请到视频通道"},
        {5, "您已经在私麦上了,并且当前状态和请求的状态一致"}, {6, "本房间不能上更多的私麦了"}};
    const std::pair<int, const char*> invite[] = {
        {1, "邀请用户上麦操作失败,只能操作比自己等级低的用户"},
        {3, "视频通道已满，请先将麦上用户抱下或有空麦时再邀请用户上麦"},
        {4, "被邀请用户不在本房间"}, {5, "被邀请用户已经在公麦"}, {6, "对方已经上了VIP麦"}};
    std::vector<std::string> expected;
    for (const auto& [reason, text] : request) {
        TFrameWriter<TMicRequestFailedFrame> w;
        w.Fields.Reason = reason;
        Feed(w);
        expected.push_back(ShowLine(Sys(text), 0, 0));
    }
    for (const auto& [reason, text] : invite) {
        TFrameWriter<TMicInviteFailedFrame> w;
        w.Fields.Reason = reason;
        Feed(w);
        expected.push_back(ShowLine(Sys(text), 0, 0));
    }
    // Reasons 0, 7 and -1 for requests, and 0, 2 and 7 for invites, add nothing to the expected
    // lines.
    for (int reason : {0, 7, -1}) {
        TFrameWriter<TMicRequestFailedFrame> r;
        r.Fields.Reason = reason;
        Feed(r);
    }
    for (int reason : {0, 2, 7}) {
        TFrameWriter<TMicInviteFailedFrame> i;
        i.Fields.Reason = reason;
        Feed(i);
    }
    EXPECT_THAT(Sink.Lines(), ElementsAreArray(expected));
}

// ---------------------------------------------------------------- private mic viewing

TEST_F(MicEventTest, PrivateMicOpenedOpensOtherListedMembersForViewing)
{
    // Only listed members other than the own user are opened. The opened call has the own flag 0
    // and slot -1, and takes its role and VIP from the list (30/1030).
    for (uint32_t id : {20u, OwnId, 99u}) {
        TFrameWriter<TPrivateMicOpenedFrame> w;
        w.Fields.UserId = id;
        w.Fields.Name.Assign("ann");
        w.Fields.MicType = 2;
        w.Fields.MediaIp1 = MakeIp4(1, 2, 3, 4);
        w.Fields.MediaIp2 = MakeIp4(5, 6, 7, 8);
        w.Fields.MediaPort = 7000;
        Feed(w);
    }
    EXPECT_THAT(Sink.Lines(), ElementsAre(Opened(0, 20, "ann", 30, 1030, 2, -1)));
}

// One row of the video request table. OwnMic is the own session's mic type, while Role and Vip
// describe the requester.
struct TVideoCase {
    const char* Case;
    int16_t OwnMic;
    int16_t Role;
    uint16_t Vip;
    const char* Outcome;  // "accept", "ask", "refuse" or "none"
};

class VideoRequestTest : public MicEventTest, public ::testing::WithParamInterface<TVideoCase> {};

TEST_P(VideoRequestTest, HostAnswersByMicTypeAndRank)
{
    const TVideoCase& c = GetParam();
    // The own mic type decides the answer. The media fields are set because
    // BuildVideoAnswer(Session, ...) builds the expected reply from them.
    Session.MicType = c.OwnMic;
    Session.MediaIp1 = MakeIp4(9, 9, 9, 9);
    Session.MediaPort = 6000;
    TFrameWriter<TVideoRequestInFrame> w;
    w.Fields.RequesterId = 20;
    w.Fields.Role = c.Role;
    w.Fields.VipLevel = c.Vip;
    w.Fields.RequesterName.Assign("a<n");
    Feed(w);
    const std::string outcome = c.Outcome;
    if (outcome == "accept") {
        ASSERT_EQ(Transport->Sent.size(), 1u);
        EXPECT_EQ(Transport->Sent[0], BuildVideoAnswer(Session, 20, 1));
        // The viewer report escapes the requester's '<' and shows the role as unsigned 16-bit, so
        // the case's role is cast the same way.
        EXPECT_THAT(Sink.Lines(), ElementsAre("OnPrivateViewer(20, \"a&lt;n\", " + std::to_string(c.Vip) + ", " +
                                              std::to_string(static_cast<uint16_t>(c.Role)) + ", 1)"));
    } else if (outcome == "refuse") {
        ASSERT_EQ(Transport->Sent.size(), 1u);
        EXPECT_EQ(Transport->Sent[0], BuildVideoAnswer(Session, 20, 0));
        EXPECT_THAT(Sink.Calls(), IsEmpty());
    } else if (outcome == "ask") {
        EXPECT_THAT(Transport->Sent, IsEmpty());
        EXPECT_THAT(Sink.Lines(), ElementsAre(ShowLine(FormatVideoRequest("a<n", 20), 0, 0)));
    } else {
        EXPECT_THAT(Transport->Sent, IsEmpty());
        EXPECT_THAT(Sink.Calls(), IsEmpty());
    }
}

// No private mic (-1) or a public one (1) gets no answer. Type 2 accepts every requester. Type 3
// accepts from VIP 1000 and refuses at 999. Type 4 asks unless the role is high enough. Any other
// type is refused.
INSTANTIATE_TEST_SUITE_P(Handlers, VideoRequestTest,
                         ::testing::Values(TVideoCase{"no private mic", -1, 255, 0, "none"},
                                           TVideoCase{"public mic", 1, 255, 0, "none"},
                                           TVideoCase{"open mic", 2, 0, 0, "accept"},
                                           TVideoCase{"VIP mic, level 100", 3, 0, 100, "refuse"},
                                           TVideoCase{"VIP mic, level 999", 3, 0, 999, "refuse"},
                                           TVideoCase{"VIP mic, level 1000", 3, 0, 1000, "accept"},
                                           TVideoCase{"consent mic", 4, 0, 2025, "ask"},
                                           TVideoCase{"consent mic, site master", 4, 255, 0, "accept"},
                                           TVideoCase{"consent mic, owner in the low byte", 4, 0x132, 0, "accept"},
                                           TVideoCase{"consent mic, role 49", 4, 49, 0, "ask"},
                                           TVideoCase{"unknown mic type", 5, 0, 0, "refuse"}),
                         [](const auto& info) {
                             // Test parameter names may hold only letters, digits and underscores,
                             // so every other character in the case label is replaced by '_'.
                             std::string name = info.param.Case;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

TFrameBytes VideoAnswer(uint32_t requester, uint8_t accepted)
{
    TFrameWriter<TVideoAnswerInFrame> w;
    w.Fields.AnswererId = 20;
    w.Fields.AnswererName.Assign("ann");
    w.Fields.RequesterId = requester;
    w.Fields.MicType = 4;
    w.Fields.MediaIp1 = MakeIp4(1, 2, 3, 4);
    w.Fields.MediaIp2 = MakeIp4(5, 6, 7, 8);
    w.Fields.MediaPort = 7000;
    w.Fields.Accepted = accepted;
    return w.Bytes();
}

TEST_F(MicEventTest, VideoAnswerOpensTheHostsMicWhenAccepted)
{
    // When the own request is accepted, ann's private display is closed and then opened as type 4
    // with no slot and own flag 0. The acceptance text follows.
    Feed(VideoAnswer(OwnId, 1));
    EXPECT_THAT(Sink.Lines(), ElementsAre("OnMicClosed(20, -1)", Opened(0, 20, "ann", 30, 1030, 4, -1),
                                          ShowLine(Sys("ann(20) 同意了您连接视频的请求！"), 0, 0)));
    Sink.Clear();
    Feed(VideoAnswer(OwnId, 0));
    // An answer to another requester shows nothing, so only the refusal text is expected.
    Feed(VideoAnswer(21, 1));  // somebody else's answer
    EXPECT_THAT(Sink.Lines(), ElementsAre(ShowLine(Sys("ann(20) 拒绝了您连接视频的请求！"), 0, 0)));
}

TEST_F(MicEventTest, VideoAnswerGoesOnPastAViewCallThatFails)
{
    // The sink throws after recording each close or open call, so the handler has to carry on to
    // the message despite display errors.
    Sink.AfterCall = [](const TViewCall& c) {
        if (c.Name == "OnMicClosed" || c.Name == "OnMicOpened") throw std::runtime_error("display failed");
    };
    Feed(VideoAnswer(OwnId, 1));
    // Three calls are recorded: the close and the open (both of which threw), then the message.
    // The expected log content is the fixture folder's "<missing>" result for the day's file.
    EXPECT_EQ(Sink.Calls().size(), 3u);
    EXPECT_EQ(Sink.Calls().back().Name, "ShowMessage");
    EXPECT_EQ(Log(), "<missing>");
}

TEST_F(MicEventTest, PrivateViewersLeavingAndHostsDropping)
{
    TFrameWriter<TPrivateViewerLeaveInFrame> leave;
    leave.Fields.ViewerId = 20;
    Feed(leave);
    TFrameWriter<TPrivateViewerDropInFrame> drop;
    drop.Fields.HostId = 21;
    drop.Fields.HostName.Assign(std::string(31, 'h'));
    Feed(drop);
    // A leaving viewer is reported with an empty name and zeros. The dropped host's 31-character
    // name comes back as 30 characters.
    EXPECT_THAT(Sink.Lines(), ElementsAre(R"(OnPrivateViewer(20, "", 0, 0, 0))",
                                          "OnPrivateMicDropped(21, \"" + std::string(30, 'h') + "\")"));
}

// ---------------------------------------------------------------- management

TFrameBytes Kicked(uint32_t op, std::string_view opName, uint32_t target, std::string_view targetName, uint8_t kind)
{
    TFrameWriter<TUserKickedFrame> w;
    w.Fields.OperatorId = op;
    w.Fields.OperatorName.Assign(opName);
    w.Fields.TargetId = target;
    w.Fields.TargetName.Assign(targetName);
    w.Fields.Kind = kind;
    return w.Bytes();
}

TEST_F(MicEventTest, OwnUserPutOutOfTheRoomEndsTheSessionAndNothingElse)
{
    // Only OnConnectionLost is called, with the escaped operator name and the fixed system prefix.
    // The user list still holds its three members.
    Feed(Kicked(21, "b<b", OwnId, "Me", 2));
    EXPECT_THAT(Sink.Lines(), ElementsAre("OnConnectionLost(\"" + G("系统提示: 您被 b&lt;b(21) 请出房间") + "\", 0)"));
    EXPECT_EQ(Users->Count(), 3);
}

TEST_F(MicEventTest, MemberPutOutOfTheRoomLeavesWithItsGifts)
{
    struct TCase {
        uint32_t Op;
        uint8_t Kind;
        const char* Text;
        int Pane;
    };
    // Kinds 1, 2 and 3 add their own wording, and the unknown kind 9 stops after the operator.
    // Lines go to pane 0 when the own user is the operator and to pane 1 otherwise, always in
    // category 3.
    const TCase cases[] = {
        {21, 1, "ann(20) 被 bob(21)请出房间", 1},
        {21, 2, "ann(20) 被 bob(21)请出房间并加入房间黑名单列表", 1},
        {OwnId, 3, "ann(20) 被 您 请出房间并加入房间黑IP列表", 0},
        {21, 9, "ann(20) 被 bob(21)", 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        Sink.Clear();
        // ann was removed in the previous case, so she is listed again, along with a gift in each
        // direction between her and bob.
        AddUser(20, "ann", 30, 1030);
        Gifts.Add(Users->Find(20), Users->Find(21), "rose", 0, 0, 2, 7);
        Gifts.Add(Users->Find(21), Users->Find(20), "ring", 0, 0, 2, 8);
        Feed(Kicked(c.Op, c.Op == OwnId ? "Me" : "bob", 20, "ann", c.Kind));
        EXPECT_THAT(Sink.Lines(), ElementsAre("OnUserLeft(20)", ShowLine(Sys(c.Text), c.Pane, 3)));
        EXPECT_EQ(Users->Find(20), nullptr);
        // Removing ann drops the queued gifts she sent and received, along with her running
        // totals.
        EXPECT_EQ(Gifts.EntryCount(), 0);
        EXPECT_FALSE(Gifts.RunningTotal(20, 8).has_value());
    }
}

TEST_F(MicEventTest, RoomAlertsAndRefusals)
{
    struct TCase {
        int32_t Result;
        uint8_t Alert;
        std::vector<std::string> Lines;
    };
    // Results 3 and 4 show a refusal, and alerts 10 and 4 end the connection. When both are set,
    // the alert comes first. The pair 5/5 shows nothing.
    const TCase cases[] = {
        {0, 10, {"OnConnectionLost(\"" + G("★系统提示★: 您已在其它地方登录此房间") + "\", 0)"}},
        {0, 4, {"OnConnectionLost(\"" + G("★系统提示★: 房间关闭，请退出房间") + "\", 0)"}},
        {3, 0, {ShowLine(Sys("踢人操作失败,不能踢和自己权限相等或比自己权限高的用户"), 0, 0)}},
        {4, 0, {ShowLine(Sys("黑用户失败,游客不能被黑用户"), 0, 0)}},
        {3, 4, {"OnConnectionLost(\"" + G("★系统提示★: 房间关闭，请退出房间") + "\", 0)",
                ShowLine(Sys("踢人操作失败,不能踢和自己权限相等或比自己权限高的用户"), 0, 0)}},
        {5, 5, {}},
    };
    for (const TCase& c : cases) {
        Sink.Clear();
        TFrameWriter<TRoomAlertFrame> w;
        w.Fields.Result = c.Result;
        w.Fields.Alert = c.Alert;
        Feed(w);
        EXPECT_THAT(Sink.Lines(), ElementsAreArray(c.Lines)) << c.Result << "/" << int(c.Alert);
    }
    Sink.Clear();
    // A default-built permission-denied frame is enough to show the fixed text.
    Feed(TFrameWriter<TPermissionDeniedFrame>());
    EXPECT_THAT(Sink.Lines(), ElementsAre(ShowLine(Sys("对不起，您的权限不够，无法进行此操作！"), 0, 0)));
}

TEST_F(MicEventTest, ChatBansMarkTheMemberAndTellWhoDidIt)
{
    struct TCase {
        uint32_t Op;
        uint32_t Target;
        uint8_t Banned;
        const char* Text;
        int Pane;
    };
    // The text depends on whether the own user is the operator, the target, or neither. Lines
    // involving the own user go to pane 0, the rest to pane 1. The operator's '<' is escaped.
    const TCase cases[] = {
        {OwnId, 20, 1, "您已经暂时禁止了用户ann(20)的发言权！", 0},
        {OwnId, 20, 0, "您恢复了用户ann(20)的发言权！", 0},
        {21, OwnId, 1, "您被bob&lt;(21)设置了禁止发言！", 0},
        {21, OwnId, 0, "您的发言权已被bob&lt;(21)恢复！", 0},
        {21, 20, 1, "bob&lt;(21)已经暂时禁止了用户ann(20)的发言权！", 1},
        {21, 20, 0, "ann(20)的发言权已经恢复！", 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        Sink.Clear();
        TFrameWriter<TChatBanChangedFrame> w;
        w.Fields.OperatorId = c.Op;
        w.Fields.OperatorName.Assign(c.Op == OwnId ? "Me" : "bob<");
        w.Fields.TargetId = c.Target;
        w.Fields.TargetName.Assign(c.Target == OwnId ? "Me" : "ann");
        w.Fields.Kind = 2;
        w.Fields.Banned = c.Banned;
        Feed(w);
        EXPECT_THAT(Sink.Lines(), ElementsAre(ShowLine(Sys(c.Text), c.Pane, 0),
                                              "OnUserChatBan(" + std::to_string(c.Target) + ", 2, " +
                                                  std::to_string(c.Banned) + ")"));
        // The member record always takes the flag. The session's flag is checked only when the
        // target is the own user.
        EXPECT_EQ(Users->Find(c.Target)->ChatBanned, c.Banned);
        if (c.Target == OwnId) {
            EXPECT_EQ(Session.ChatBanned, c.Banned);
        }
    }
    // The last case lifts ann's ban, so she ends unbanned.
    EXPECT_EQ(Users->Find(20)->ChatBanned, 0);
}

TEST_F(MicEventTest, MemberInformationAndAddresses)
{
    TFrameWriter<TUserInfoFrame> info;
    info.Fields.MemberNumber = 20;
    info.Fields.Points = 7;
    info.Fields.Coins = 8;
    info.Fields.Ip = MakeIp4(1, 2, 3, 4);
    // Result 0 shows the member information, 1 and 2 show refusal texts, and 3 shows nothing.
    for (int32_t result : {0, 1, 2, 3}) {
        info.Fields.Result = result;
        Feed(info);
    }
    EXPECT_THAT(Sink.Lines(),
                ElementsAre("ShowUserInfo(20, 7, 8, " + std::to_string(MakeIp4(1, 2, 3, 4)) + ")",
                            ShowLine(Sys("查询用户信息失败，可能是您没有权限进行此操作！"), 0, 0),
                            ShowLine(Sys("查询用户信息失败，该用户已经不在此房间内！"), 0, 0)));

    Sink.Clear();
    const uint32_t ip = MakeIp4(192, 168, 5, 77);
    // The own user's answer masks the last part of the address and drops the spaces around the
    // place name.
    Feed(BuildUserIp(0, OwnId, 20, ip, G("  上海 ")));
    Feed(BuildUserIp(1, OwnId, 20, ip, ""));
    // With result 2 an empty place name is replaced by a fixed word. Result 3 shows an empty
    // system message. An answer to member 21's question shows nothing.
    Feed(BuildUserIp(2, OwnId, 20, ip, ""));
    Feed(BuildUserIp(3, OwnId, 20, ip, ""));
    Feed(BuildUserIp(0, 21, 20, ip, "asked by somebody else"));
    EXPECT_THAT(Sink.Lines(), ElementsAre(ShowLine(Sys("用户20的IP：192.168.5.***(上海)"), 0, 0),
                                          ShowLine(Sys("用户20已经离开了房间。"), 0, 0),
                                          ShowLine(Sys("用户20的IP：192.168.5.***(未知)"), 0, 0),
                                          ShowLine(FormatSystemMessage(""), 0, 0)));
}

}  // namespace
