// The room's state, settings and texts, the members present and the text traffic.
#include "tests/engine/handlers/HandlerFixture.h"

#include "protocol/DayTime.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Drives the room-event handlers through THandlerTest. Each test builds a frame with TFrameWriter
// or a Build… helper and passes it to Feed. It then checks the shared Session, Room, Texts, Users
// and Gifts state and the calls recorded by Sink. Expected view lines are built with the Format…
// helpers and wrapped by ShowLine with a pane and a category, so the tests pin where each event
// lands and which text is escaped. Sink is cleared between phases, so each expectation covers only
// the frames fed since the last clear.
class RoomEventTest : public THandlerTest {
protected:
    // Signing in before every test gives the handlers a session and an own user id, OwnId, to
    // compare senders and targets against.
    void SetUp() override { SignIn(); }
};

// ---------------------------------------------------------------- room state, settings, texts

TEST_F(RoomEventTest, RoomStateTakesRouteAndRoleAndShowsTheBannersOnlyWhenFlagged)
{
    // One writer is reused for three phases, and fields set in an earlier phase stay set, so the
    // later frames carry the earlier blocks too.
    TFrameWriter<TRoomStateFrame> w;
    w.Fields.RouteId = 0xAABBCCDD;
    w.Fields.RouteSub = 0x1234;
    w.Fields.Role = 49;
    w.Fields.BannerFlag = 0;
    // With BannerFlag 0 the session takes the route and role while the banner and castle blocks
    // are ignored, so the sink records no call at all.
    Feed(w);
    EXPECT_EQ(Session.RouteId, 0xAABBCCDDu);
    EXPECT_EQ(Session.RouteSub, 0x1234);
    EXPECT_EQ(Session.Role, 49);
    EXPECT_THAT(Sink.Calls(), IsEmpty());

    // The sink supplies the unit word for gift 77, and the expected texts below are built with the
    // same unit so they match what the handler got.
    Sink.GiftUnits[77] = G("朵");
    TGiftBannerBlock& b = w.Fields.Banner;
    b.SenderId = 3;
    b.SenderName.Assign("<s>");
    b.ReceiverId = 4;
    b.ReceiverName.Assign("r");
    b.GiftId = 77;
    b.Count = 99;
    b.GiftName.Assign("rose");
    b.EventTime = MakeDayTime({2024, 1, 2, 3, 4, 5});
    b.Message.Assign("hello");
    b.PartnerCode = 1;
    b.PartnerFlag = 1;
    TCastleBlock& c = w.Fields.Castle;
    c.LordId = 8;
    c.LordName.Assign("lord");
    c.QueenId = 9;
    c.QueenName.Assign("queen");
    c.StartTime = b.EventTime;
    c.CavalryCount = 12;
    w.Fields.BannerFlag = 1;
    // With BannerFlag 1, three things are shown in order: the gift banner as a rolling tip, the
    // castle block as a room note, and the gift as a system line in pane 0, category 0.
    Feed(w);
    const std::string unit = G("朵");
    const std::string banner =
        FormatGiftBanner("<s>", "r", "rose", unit, "hello", 3, 4, 77, 99, b.EventTime, 1, true);
    const std::string castle = FormatCastleBanner("lord", "queen", 8, 9, 12, c.StartTime);
    const std::string system = FormatGiftSystemMessage("<s>", "r", unit, 3, 4, 77, 99, b.EventTime, 1, true);
    EXPECT_THAT(Reports(), ElementsAre("ShowRollingTip(\"" + banner + "\")", "ShowRoomNote(\"" + castle + "\")",
                                       ShowLine(system, 0, 0)));

    // A cheque block with a sender comes first.
    Sink.Clear();
    TChequeBlock& q = w.Fields.Cheque;
    q.Kind = 2;
    q.Amount = 5;
    q.SenderId = 3;
    q.SenderName.Assign("s");
    q.ReceiverId = 4;
    q.ReceiverName.Assign("r");
    q.EventTime = b.EventTime;
    // Filling in the cheque block adds a fourth report ahead of the three banner reports, so index
    // 0 is the cheque line.
    Feed(w);
    ASSERT_EQ(Reports().size(), 4u);
    EXPECT_EQ(Reports()[0], ShowLine(FormatCheque(3, 4, 2, 5, "s", "r", q.EventTime), 0, 0));
}

TEST_F(RoomEventTest, RoomInfoChangedReplacesTheRecordAndReportsANewName)
{
    // Copying the current record and changing fields the handler does not interpret checks that
    // the whole record is replaced, reserved bytes included.
    TRoomRecord next = Room;
    next.AllowDice = 1;
    next.Reserved110[2] = 0x5A;
    Feed(BuildRoomInfoChanged(next));
    EXPECT_EQ(Room.AllowDice, 1);
    EXPECT_EQ(Room.Reserved110[2], 0x5A);
    // An unchanged name gives only the system line, with no OnRoomNameChanged.
    EXPECT_THAT(Sink.Lines(), ElementsAre(ShowLine(Sys("房间信息改变了!"), 0, 0)));

    Sink.Clear();
    next.RoomName.Assign("Hall 2");
    next.RoomId = 501;  // the view is told the room it knows
    Feed(BuildRoomInfoChanged(next));
    // The name report carries 500, the id from before the update, while the stored record
    // afterwards holds 501.
    EXPECT_THAT(Sink.Lines(), ElementsAre(R"(OnRoomNameChanged(500, "Hall 2"))", ShowLine(Sys("房间信息改变了!"), 0, 0)));
    EXPECT_EQ(Room.RoomName.View(), "Hall 2");
    EXPECT_EQ(Room.RoomId, 501u);
}

TEST_F(RoomEventTest, RoomTextsAreStoredAndShownByIndex)
{
    // The owner must be in the member list for the welcome text at index 0 to be shown; role 50
    // reappears in the expected chat line.
    AddUser(OwnerId, "owner", 50);
    const std::string welcome = "welcome{style}font:bold 12pt x;color:#FF0000";
    Feed(BuildRoomText(0, welcome));
    EXPECT_EQ(Texts.Texts[0].View(), welcome);
    // Index 0 is shown as a chat line from the owner to the own user, with its style suffix turned
    // into formatting by FormatStyledText and a line break appended, in pane 0, category 2.
    EXPECT_THAT(Sink.Lines(), ElementsAre(ShowLine(FormatChatLine("owner", "", FormatStyledText(welcome), OwnerId,
                                                                  OwnId, OwnId, 50, 0, 0, 0, -1, -1, true) +
                                                       "<BR>",
                                                   0, 2)));

    Sink.Clear();
    Feed(BuildRoomText(2, "notice <b>two</b>"));
    // Index 2 is shown as a room notice with an empty sender name and sender 0.
    EXPECT_THAT(Sink.Lines(), ElementsAre(ShowLine(FormatRoomNotice("notice <b>two</b>", "", 0), 0, 0)));

    // Blank texts, other indexes: stored or not, nothing shown.
    Sink.Clear();
    Feed(BuildRoomText(1, " \t "));
    Feed(BuildRoomText(4, "four"));
    Feed(BuildRoomText(-1, "minus"));
    // Index 1 is stored even when it is only blanks, while indexes 4 and -1 are dropped; the empty
    // slot 3 shows that index 4 did not spill into the last slot.
    EXPECT_EQ(Texts.Texts[1].View(), " \t ");
    EXPECT_EQ(Texts.Texts[3].View(), "");
    EXPECT_THAT(Sink.Calls(), IsEmpty());

    // Too long: the first 500 bytes, and the area still ends in a NUL.
    Feed(BuildRoomText(3, std::string(600, 'z')));
    EXPECT_EQ(Texts.Texts[3].View(), std::string(500, 'z'));
}

TEST_F(RoomEventTest, WelcomeTextIsShownOnlyFromAPresentOwnerToSomebodyElse)
{
    // No owner is in the list here, so the text is stored but nothing is shown.
    Feed(BuildRoomText(0, "hello"));
    EXPECT_EQ(Texts.Texts[0].View(), "hello");
    EXPECT_THAT(Sink.Calls(), IsEmpty());

    // The own user owns the room.
    Room.OwnerId = OwnId;
    AddUser(OwnId, "Me");
    // Even with the owner present, a welcome text is not shown when the own user is that owner.
    Feed(BuildRoomText(0, "hello"));
    EXPECT_THAT(Sink.Calls(), IsEmpty());
}

// ---------------------------------------------------------------- members present

TEST_F(RoomEventTest, RoomUserListAddsEveryoneAndAnnouncesTheOwnUserAndTheRanks)
{
    struct TCase {
        TUserRecord User;
        bool Announced;
    };
    // Builds a member named u followed by the id; week star and hidden default to 0.
    auto user = [](uint32_t id, uint16_t role, uint16_t vip, uint16_t weekStar = 0, uint8_t hidden = 0) {
        TUserRecord u = MakeUser(id, "u" + std::to_string(id), role, vip);
        u.WeekStar = weekStar;
        u.Hidden = hidden;
        return u;
    };
    // The cases pin the edges of the entrance rule. VIP 1030 to 1080 and 2012 to 2030, week star
    // 2016 to 2023, and roles 100 and 200 are announced. VIP 1000, 1081 and 2011, week star 2024,
    // role 25 and a hidden member are not. The own user is announced even with no rank.
    const TCase cases[] = {
        {user(OwnId, 0, 0), true},
        {user(20, 25, 1000), false},
        {user(21, 0, 1030), true},
        {user(22, 0, 1080), true},
        {user(23, 0, 1081), false},
        {user(24, 0, 2012), true},
        {user(25, 0, 2030), true},
        {user(26, 0, 2011), false},
        {user(27, 0, 0, 2016), true},
        {user(28, 0, 0, 2023), true},
        {user(29, 0, 0, 2024), false},
        {user(30, 100, 0), true},
        {user(31, 200, 0), true},
        {user(32, 0x164, 0), true},  // the low byte is 100
        {user(33, 0, 1080, 0, 1), false},
    };
    std::vector<TUserRecord> records;
    for (const TCase& c : cases) records.push_back(c.User);
    // A 31-byte name for the own user shows how an overlong name is passed on.
    records[0].Name.Assign(std::string(31, 'm'));
    Feed(BuildRoomUserList(records));

    EXPECT_EQ(Users->Count(), static_cast<int32_t>(std::size(cases)));
    EXPECT_EQ(Users->Find(OwnId)->Name.Length, 31);  // stored as received
    std::vector<std::string> expected;
    for (const TUserRecord& u : records) {
        // In the OnUserEntered report the own user's 31-byte name is cut to 30 bytes, while the
        // entrance line uses the full name.
        const std::string name = u.UserId == OwnId ? std::string(30, 'm') : std::string(u.Name.View());
        expected.push_back("OnUserEntered(" + std::to_string(u.UserId) + ", \"" + name + "\", " +
                           std::to_string(u.Face) + ", " + std::to_string(u.Role) + ", " + std::to_string(u.VipLevel) +
                           ", " + std::to_string(u.WeekStar) + ", -1, 0, " + std::to_string(u.Hidden) + ", 0, -1)");
        // The case is recovered from the record's position, which works because records was filled
        // from cases in the same order.
        const auto& c = cases[&u - records.data()];
        if (c.Announced)
            expected.push_back(ShowLine(FormatEntrance(u.Name.View(), u.UserId, u.Role, u.VipLevel, u.WeekStar), 1, 3));
    }
    EXPECT_THAT(Sink.Lines(), ElementsAreArray(expected));
}

TEST_F(RoomEventTest, EntrancesAreOffWhenTheRoomHidesThemAndAnEmptyListAddsNobody)
{
    // With ShowEntrances 0 neither the list nor a single entrance produces a ShowMessage, yet all
    // three members are added.
    Room.ShowEntrances = 0;
    Feed(BuildRoomUserList(std::vector<TUserRecord>{MakeUser(OwnId, "Me"), MakeUser(21, "v", 0, 1030)}));
    Feed(BuildUserEntered(MakeUser(22, "w")));
    EXPECT_THAT(Sink.Lines("ShowMessage"), IsEmpty());
    EXPECT_EQ(Users->Count(), 3);

    Sink.Clear();
    // An empty list makes no call and leaves the count unchanged.
    Feed(BuildRoomUserList({}));
    EXPECT_THAT(Sink.Calls(), IsEmpty());
    EXPECT_EQ(Users->Count(), 3);
}

TEST_F(RoomEventTest, UserEnteredIsAnnouncedForEveryVisibleMemberButTheOwnUser)
{
    // The raw name goes to OnUserEntered, while the entrance text escapes it, as the HasSubstr
    // check shows.
    TUserRecord plain = MakeUser(20, "<b>x</b>");
    plain.Attribute = 7;
    plain.ChatBanned = 1;
    plain.Seal = 12;
    Feed(BuildUserEntered(plain));
    const std::string entrance = FormatEntrance("<b>x</b>", 20, 0, 0, 0);
    EXPECT_THAT(entrance, HasSubstr("&lt;b&gt;x&lt;/b&gt;"));
    // After face, role, VIP and week star, the report carries the record's attribute 7, hidden 0,
    // chat ban 1 and seal 12.
    EXPECT_THAT(Sink.Lines(),
                ElementsAre(R"(OnUserEntered(20, "<b>x</b>", 20, 0, 0, 0, -1, 7, 0, 1, 12))", ShowLine(entrance, 1, 3)));
    EXPECT_EQ(Users->Find(20)->Seal, 12);

    Sink.Clear();
    TUserRecord hidden = MakeUser(21, "h", 255);
    hidden.Hidden = 1;
    // A hidden member and the own user are both added, making three members, but neither gets an
    // entrance line.
    Feed(BuildUserEntered(hidden));
    Feed(BuildUserEntered(MakeUser(OwnId, "Me", 255)));
    EXPECT_THAT(Sink.Lines("ShowMessage"), IsEmpty());
    EXPECT_EQ(Users->Count(), 3);
}

TEST_F(RoomEventTest, UserLeftAnnouncesVisibleMembersAndTakesTheirGiftsAlong)
{
    AddUser(20, "a<b");
    AddUser(21, "b");
    TUserRecord hidden = MakeUser(22, "h");
    hidden.Hidden = 1;
    AddUser(hidden);
    // Member 20 is the sender of the first entry and the receiver of the second; only the third,
    // from 21 to 22, does not involve 20.
    Gifts.Add(Users->Find(20), Users->Find(21), "rose", 0, 0, 3, 7);
    Gifts.Add(Users->Find(21), Users->Find(20), "ring", 0, 5, 1, 9);
    Gifts.Add(Users->Find(21), Users->Find(22), "car", 0, 0, 1, 8);

    TFrameWriter<TUserLeftFrame> w;
    w.Fields.UserId = 20;
    w.Fields.Name.Assign("a<b");
    Feed(w);
    // The leaver's name is escaped in the system line, which goes to pane 1, category 3.
    EXPECT_THAT(Sink.Lines(), ElementsAre("OnUserLeft(20)", ShowLine(FormatSystemMessage("a&lt;b(20)" + G("离开房间")), 1, 3)));
    EXPECT_EQ(Users->Find(20), nullptr);
    // Both entries involving 20 leave with the member, so only the 21-to-22 entry and its running
    // total remain.
    EXPECT_EQ(Gifts.EntryCount(), 1);
    EXPECT_FALSE(Gifts.RunningTotal(20, 9).has_value());
    EXPECT_TRUE(Gifts.RunningTotal(22, 8).has_value());

    Sink.Clear();
    w.Fields.UserId = 22;
    // A hidden member and an id not in the list each give OnUserLeft but no system line.
    Feed(w);
    w.Fields.UserId = 99;  // not listed
    Feed(w);
    EXPECT_THAT(Sink.Lines(), ElementsAre("OnUserLeft(22)", "OnUserLeft(99)"));
    EXPECT_EQ(Users->Find(22), nullptr);
}

TEST_F(RoomEventTest, ProfileChangeOfTheOwnUserUpdatesTheSessionButNotTheList)
{
    AddUser(OwnId, "Me");
    TFrameWriter<TUserProfileChangedFrame> w;
    w.Fields.UserId = OwnId;
    w.Fields.Name.Assign("New me");
    w.Fields.Face = 42;
    // The own user's profile change goes to Session and to the view, while the list entry keeps
    // its old name.
    Feed(w);
    EXPECT_EQ(Session.Name.View(), "New me");
    EXPECT_EQ(Session.Face, 42);
    EXPECT_EQ(Users->Find(OwnId)->Name.View(), "Me");
    EXPECT_THAT(Sink.Lines(), ElementsAre(R"(OnUserProfileChanged(10, "New me", 42))"));

    w.Fields.UserId = 20;
    w.Fields.Name.Assign("other");
    // A change for another member leaves the session untouched.
    Feed(w);
    EXPECT_EQ(Session.Name.View(), "New me");
}

// Builds a role frame of any type that has the fields OperatorId, OperatorName, TargetId,
// TargetName and NewRole.
template <class TFrame>
TFrameBytes RoleFrame(uint32_t operatorId, std::string_view operatorName, uint32_t targetId,
                      std::string_view targetName, uint16_t role)
{
    TFrameWriter<TFrame> w;
    w.Fields.OperatorId = operatorId;
    w.Fields.OperatorName.Assign(operatorName);
    w.Fields.TargetId = targetId;
    w.Fields.TargetName.Assign(targetName);
    w.Fields.NewRole = role;
    return w.Bytes();
}

TEST_F(RoomEventTest, RoleChangesSetTheRoleAndTellWhoDidWhat)
{
    struct TCase {
        TFrameBytes Frame;
        uint32_t Target;
        const char* Text;
        int Pane;
    };
    // Wording and pane depend on who is involved. With the own user as target or operator the line
    // uses second-person wording and goes to pane 0; a change between others goes to pane 1. Names
    // are escaped in every case.
    const TCase cases[] = {
        {RoleFrame<TTempAdminAddedFrame>(3, "op<", OwnId, "Me", 40), OwnId, "您被 op&lt;(3) 加为本房间的临时管理员!", 0},
        {RoleFrame<TTempAdminAddedFrame>(OwnId, "Me", 20, "t<", 40), 20, "t&lt;(20) 被您加为本房间的临时管理员!", 0},
        {RoleFrame<TTempAdminAddedFrame>(3, "op", 20, "t", 40), 20, "t(20) 被 op(3) 加为本房间的临时管理员!", 1},
        {RoleFrame<TTempAdminRemovedFrame>(3, "op", OwnId, "Me", 0), OwnId, "您被 op(3) 取消临时管理员身份!", 0},
        {RoleFrame<TTempAdminRemovedFrame>(OwnId, "Me", 20, "t", 0), 20, "t(20) 被您取消临时管理员身份!", 0},
        {RoleFrame<TTempAdminRemovedFrame>(3, "op", 20, "t", 0), 20, "t(20) 被 op(3) 取消临时管理员身份!", 1},
        {RoleFrame<TAdminAddedFrame>(3, "op", OwnId, "Me", 45), OwnId, "您被 op(3) 加为本房间的管理员!", 0},
        {RoleFrame<TAdminAddedFrame>(OwnId, "Me", 20, "t", 45), 20, "t(20) 被您加为本房间的管理员!", 0},
        {RoleFrame<TAdminAddedFrame>(3, "op", 20, "t", 45), 20, "t(20) 被 op(3) 加为本房间的管理员!", 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        Sink.Clear();
        // List and session role are reset each round so that a previous case's role change cannot
        // leak into the next.
        Users->Clear();
        AddUser(20, "t", 1);
        AddUser(OwnId, "Me", 1);
        Session.Role = 1;
        Feed(c.Frame);
        // The expected role is read back from the frame's last two bytes, so NewRole must stay the
        // final field of these frames.
        const uint16_t role = reinterpret_cast<const uint16_t&>(c.Frame[c.Frame.size() - 2]);
        EXPECT_EQ(Users->Find(c.Target)->Role, role);
        // The session role follows only when the own user is the target.
        EXPECT_EQ(Session.Role, c.Target == OwnId ? role : 1);
        EXPECT_THAT(Sink.Lines(), ElementsAre("OnUserRoleChanged(" + std::to_string(c.Target) + ", " +
                                                  std::to_string(role) + ")",
                                              ShowLine(Sys(c.Text), c.Pane, 0)));
    }
}

TEST_F(RoomEventTest, CastleChangeShowsTheBannerAndMovesTheCastleRoles)
{
    AddUser(20, "old lord", RoleLord, 1030);
    AddUser(21, "new lord", 0, 2025);
    AddUser(22, "new queen", 0, 0);
    TFrameWriter<TCastleChangedFrame> w;
    w.Fields.RoleFlag = 1;
    TCastleBlock& c = w.Fields.Castle;
    c.LordId = 21;
    c.LordName.Assign("new lord");
    c.QueenId = 22;
    c.QueenName.Assign("new queen");
    c.CavalryCount = 300;
    c.StartTime = MakeDayTime({2024, 2, 1, 8, 0, 0});
    const std::string banner = FormatCastleBanner("new lord", "new queen", 21, 22, 300, c.StartTime);

    Feed(w);  // banner only
    EXPECT_THAT(Sink.Lines(), ElementsAre("ShowRoomNote(\"" + banner + "\")", "RefreshUserList()"));
    // With RoleFlag 1 the old lord still drops to role 10 while the new lord keeps 0, so the flag
    // holds back the grants to the new pair.
    EXPECT_EQ(Users->Find(20)->Role, 10);
    EXPECT_EQ(Users->Find(21)->Role, 0);

    Sink.Clear();
    w.Fields.RoleFlag = 0;
    Feed(w);
    // With RoleFlag 0 the banner and refresh are followed by role reports for the new lord, 100,
    // and the new queen, 200.
    EXPECT_THAT(Sink.Lines(), ElementsAre("ShowRoomNote(\"" + banner + "\")", "RefreshUserList()",
                                          "OnUserRoleChanged(21, 100)", "OnUserRoleChanged(22, 200)"));
    EXPECT_EQ(Users->Find(21)->Role, RoleLord);
    EXPECT_EQ(Users->Find(22)->Role, RoleQueen);
}

// ---------------------------------------------------------------- text traffic

struct TChatCase {
    const char* Case;
    uint32_t Sender;
    uint32_t Target;
    // Nonzero marks a whisper.
    uint8_t Private;
    // Nonzero marks an automatic reply.
    uint8_t AutoReply;
    // The own user's session role, which decides whether whispers between others are visible.
    int16_t OwnRole;
    int Pane;      // -1: not shown
    // Passed to ShowLine together with Pane; unused when the line is hidden.
    int Category;
    bool AutoAnswer;  // OnPrivateChat
};

// Runs LineIsShownWhereItBelongs once for each TChatCase in the suite instantiated below.
class ChatTest : public RoomEventTest, public ::testing::WithParamInterface<TChatCase> {};

TEST_P(ChatTest, LineIsShownWhereItBelongs)
{
    const TChatCase& c = GetParam();
    AddUser(20, "ann", 30, 1030);
    TUserRecord bob = MakeUser(21, "bob", 45, 2025);
    bob.Seal = 7;
    AddUser(bob);
    AddUser(OwnId, "Me", 5, 1010);
    Session.Role = c.OwnRole;
    // Names for the frame follow the list; unlisted ids get x, or an empty target name.
    const std::string senderName = c.Sender == OwnId ? "Me" : c.Sender == 20 ? "ann" : "x";
    const std::string targetName = c.Target == OwnId ? "Me" : c.Target == 21 ? "bob" : "";
    Feed(BuildChatMessage(c.Sender, senderName, c.Target, targetName, c.Private, c.AutoReply, "hi \\e101"));

    std::vector<std::string> expected;
    if (c.Pane >= 0) {
        // An unlisted sender or target contributes role 0, VIP 0 and seal -1 to the expected line.
        const TUserRecord* s = Users->Find(c.Sender);
        const TUserRecord* t = Users->Find(c.Target);
        expected.push_back(ShowLine(FormatChatLine(senderName, targetName, "hi \\e101", c.Sender, c.Target, OwnId,
                                                   s ? s->Role : 0, s ? s->VipLevel : 0, t ? t->Role : 0,
                                                   t ? t->VipLevel : 0, s ? s->Seal : -1, t ? t->Seal : -1,
                                                   c.Private != 0),
                                    c.Pane, c.Category));
    }
    // OnPrivateChat follows the shown line and carries the frame's private flag.
    if (c.AutoAnswer)
        expected.push_back("OnPrivateChat(" + std::to_string(c.Sender) + ", \"" + senderName + "\", " +
                           std::to_string(c.Private) + ")");
    EXPECT_THAT(Sink.Lines(), ElementsAreArray(expected));
}

// Whispers between others stay hidden below own role 235 and show in pane 1 from 235. Automatic
// whispers stay hidden even at 255. Lines to the own user go to pane 0, category 2, with
// OnPrivateChat unless automatic. The own user's own whisper is not shown.
INSTANTIATE_TEST_SUITE_P(
    Handlers, ChatTest,
    ::testing::Values(TChatCase{"to everybody", 20, 0, 0, 0, 0, 1, 1, false},
                      TChatCase{"public to another member", 20, 21, 0, 0, 0, 1, 1, false},
                      TChatCase{"from a member not listed", 99, 21, 0, 0, 0, 1, 1, false},
                      TChatCase{"whisper between others", 20, 21, 1, 0, 0, -1, 0, false},
                      TChatCase{"whisper between others, role 234", 20, 21, 1, 0, 234, -1, 0, false},
                      TChatCase{"whisper between others, role 235", 20, 21, 1, 0, 235, 1, 1, false},
                      TChatCase{"automatic whisper between others, role 255", 20, 21, 1, 1, 255, -1, 0, false},
                      TChatCase{"whisper to the own user", 20, OwnId, 1, 0, 0, 0, 2, true},
                      TChatCase{"automatic whisper to the own user", 20, OwnId, 1, 1, 0, 0, 2, false},
                      TChatCase{"public line to the own user", 20, OwnId, 0, 0, 0, 0, 2, true},
                      TChatCase{"the own user's line", OwnId, 21, 1, 0, 255, -1, 0, false}),
    [](const auto& info) {
        // gtest parameter names may hold only letters, digits and underscores, so every other
        // character becomes an underscore.
        std::string name = info.param.Case;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST_F(RoomEventTest, ChatNamesAreEscapedForTheViewAndLeftToTheLineBuilder)
{
    AddUser(OwnId, "Me");
    Feed(BuildChatMessage(20, "<i>x", OwnId, "Me", 1, 0, "hi"));
    // The line builder gets the raw name and escapes it itself, while OnPrivateChat is given the
    // already escaped name.
    const std::string line = FormatChatLine("<i>x", "Me", "hi", 20, OwnId, OwnId, 0, 0, 0, 0, -1, -1, true);
    EXPECT_THAT(line, HasSubstr("id:20:&lt;i&gt;x"));
    EXPECT_THAT(Sink.Lines(), ElementsAre(ShowLine(line, 0, 2), R"(OnPrivateChat(20, "&lt;i&gt;x", 1))"));
}

TEST_F(RoomEventTest, ColourWordsGoToTheViewUnformattedEvenFromTheOwnUser)
{
    AddUser(20, "ann", 30, 1030);
    TUserRecord own = MakeUser(OwnId, "Me", 5, 1010);
    own.Seal = 3;
    AddUser(own);
    // A colour word skips line formatting: the view gets the raw text, the escaped target name,
    // and both members' ranks and seals, even when the own user sends it.
    Feed(BuildChatMessage(OwnId, "Me", 20, "a>", 0, 0, "\\ColorWord07"));
    // An unlisted sender writing to nobody gives zero ranks and -1 seals, and a colour word inside
    // other text is still passed whole.
    Feed(BuildChatMessage(99, "nobody", 0, "", 0, 0, "x\\ColorWord12y"));
    EXPECT_THAT(Sink.Lines(),
                ElementsAre(R"(ShowColorWord("Me", "a&gt;", "\ColorWord07", 10, 20, 5, 1010, 30, 1030, 3, -1))",
                            R"(ShowColorWord("nobody", "", "x\ColorWord12y", 99, 0, 0, 0, 0, 0, -1, -1))"));
}

TEST_F(RoomEventTest, NoticesLoudspeakersAndServerTextsReachTheirPanes)
{
    Feed(BuildRoomNotice(20, "pub<", "notice \\e101"));
    TFrameWriter<TLoudspeakerFrame> horn;
    horn.Fields.SenderId = 0xFFFFFFFF;  // read signed: the system
    horn.Fields.RoomId = 600;
    horn.Fields.SenderName.Assign("sys");
    horn.Fields.Kind = 1;
    horn.Fields.Message.Assign("msg");
    // With sender -1 the loudspeaker is formatted with zero seal, role, VIP and partner values and
    // kind 1.
    Feed(horn);
    // Name, room and message carry over from the first frame; only the sender fields and the kind
    // change.
    horn.Fields.SenderId = 20;
    horn.Fields.SenderRole = 50;
    horn.Fields.SenderVip = 1030;
    horn.Fields.SenderSeal = 3;
    horn.Fields.PartnerCode = 2;
    horn.Fields.Kind = 0;
    Feed(horn);
    // A server text is shown in pane 0 after MarkForeignText wraps it.
    Feed(BuildServerText("<b>server</b>"));
    // Empty server texts and empty system notices show nothing, so five reports remain.
    Feed(BuildServerText(""));
    Feed(BuildSystemNotice("maintenance"));
    Feed(BuildSystemNotice(""));
    EXPECT_THAT(
        Sink.Lines(),
        ElementsAre(ShowLine(FormatRoomNotice("notice \\e101", "pub<", 20), 0, 0),
                    "ShowHorn(\"" + FormatLoudspeaker("sys", "msg", -1, 600, 0, 0, 0, 0, 1) + "\")",
                    "ShowHorn(\"" + FormatLoudspeaker("sys", "msg", 20, 600, 3, 50, 1030, 2, 0) + "\")",
                    ShowLine(MarkForeignText("<b>server</b>"), 0, 0), "ShowHorn(\"" + FormatSystemNotice("maintenance") + "\")"));
}

}  // namespace
