// The room window's reactions to the engine's mic reports, with an engine double: the docked
// slots, the floating private mics, the viewer list and what a departure, a new name or a
// lost connection does to them.
#include "tests/client/app/ShellTestSupport.h"

#include <QLabel>
#include <QPointer>
#include <QToolButton>

#include <memory>

#include "client/media/AVEngine.h"
#include "client/mics/FrameAVShow.h"
#include "client/mics/FrameControl.h"
#include "client/mics/MicRules.h"
#include "client/mics/RoomMics.h"
#include "client/chat/ChatViewFrame.h"
#include "client/context/Quenry.h"
#include "client/room/RoomForm.h"
#include "shared/APIUtils.h"
#include "tests/client/room/RoomTestSupport.h"

namespace {

// The member id the fake session enters as; Opened with own set to 1 and this id exercises the
// local slot.
constexpr uint32_t Own = 10006;
constexpr uint32_t Loopback = 0x0100007F;

// Each test starts in one room window with no network: the engine loader yields a TFakeEngine kept
// in Engines, the window enters, and SetUp then feeds that engine's sink a room-entered report and
// two members, 10003 and 10009.
class MicsRoomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("SOLVANE_AV_TEST_SOURCES", "1");
        // Without the private sound server, PULSE_SERVER names a path inside the temporary
        // directory, so playback cannot reach a real device.
        if (!qEnvironmentVariableIsSet("SOLVANE_PRIVATE_PULSE"))
            qputenv("PULSE_SERVER", QByteArray("unix:") + Runtime.filePath(QStringLiteral("none")).toUtf8());
        Quenry = std::make_unique<TgQuenry>();
        Quenry->SetDialogs(std::make_unique<TScriptedDialogs>());
        // Session and Room are captured by reference in the loader, so they are filled before the
        // window is built and any engine it makes sees them.
        Session.UserId = Own;
        Session.Name.Assign(G("小蓝"));
        Session.EntryKey.Assign("0123456789abcdef0123456789abcdef");
        Session.SessionToken = 5;
        Session.Role = 1;
        Session.VipLevel = 1010;
        Room.RoomId = 1001;
        Hall = std::make_unique<QWidget>();
        TRoomParts parts;
        parts.EngineLoader = [this] { return std::make_unique<TFakeEngineLoader>(Engines, Session, Room); };
        Window = new TfrmRoom(Hall.get(), *Quenry, Host, parts);
        Window->frameChatView->OnAlert = [] {};
        Window->AddRoomServer(Loopback, 0);
        Window->Enter(1001, Own, false, 10086, "0123456789abcdef0123456789abcdef", "");
        // Sink() reads Engines.back(), so these reports need the window to have made its engine by
        // now; they go to that engine's view.
        Sink().OnRoomEntered(G("欢乐聊天室").c_str(), "", 1001, 5000, 300, 1, 1010);
        for (uint32_t id : {10003u, 10009u}) Sink().OnUserEntered(id, G("某人").c_str(), 3, 3, 1010, 0, 0, 0, 0, 0, -1);
    }
    void TearDown() override
    {
        delete Window.data();
        Hall.reset();
        Quenry.reset();
    }
    // Needs at least one engine in Engines; with several, the newest one is used.
    IClientViewSink& Sink() { return *Engines.back()->View(); }
    TRoomMics& Mics() { return Window->Mics(); }
    // Every opened mic uses the same name, rank 3, VIP 1010 and the loopback media address, so
    // tests differ only in own flag, member, mic kind and slot.
    void Opened(uint8_t own, uint32_t id, int micType, int slot)
    {
        Sink().OnMicOpened(own, id, G("主播").c_str(), 3, 1010, int16_t(micType), int16_t(slot), Loopback, 0, 10086);
    }

    QTemporaryDir Runtime;
    TSessionRecord Session{};
    TRoomRecord Room{};
    std::vector<std::unique_ptr<TFakeEngine>> Engines;
    std::unique_ptr<TgQuenry> Quenry;
    std::unique_ptr<QWidget> Hall;
    TRecordingHost Host;
    QPointer<TfrmRoom> Window;
};

TEST_F(MicsRoomTest, PublicSlotsFollowTheEngineAndEmptyWhenTheMemberLeaves)
{
    Opened(0, 10003, MicPublic, 1);
    TframeAVShow* middle = Mics().Docked(1);
    EXPECT_EQ(middle->UserId(), 10003u);
    EXPECT_EQ(middle->lblName->text(), QStringLiteral("主播"));
    EXPECT_FALSE(Mics().Docked(0)->Showing());
    // Slot 5 is past the docked slots; slot 2 staying empty shows the report is dropped rather
    // than placed elsewhere.
    Opened(0, 10009, MicPublic, 5);  // no such slot
    EXPECT_FALSE(Mics().Docked(2)->Showing());

    Sink().OnUserProfileChanged(10003, G("新名字").c_str(), 3);
    EXPECT_EQ(middle->lblName->text(), QStringLiteral("新名字"));
    Sink().OnUserLeft(10003);
    EXPECT_FALSE(middle->Showing());

    // A closed slot empties whoever shows there.
    Opened(0, 10009, MicPublic, 1);
    ASSERT_TRUE(middle->Showing());
    // A member id of -1 with slot 1 closes by slot, emptying 10009 without naming him.
    Sink().OnMicClosed(-1, 1);
    EXPECT_FALSE(middle->Showing());
}

TEST_F(MicsRoomTest, TheOwnMicIsShownAndTheMicCommandLeavesIt)
{
    // An own report for Own makes slot 0 local and the own frame; MicCommand(MicLeave) then
    // empties it with no engine report.
    Opened(1, Own, MicPublic, 0);
    EXPECT_TRUE(Mics().Docked(0)->IsLocal());
    EXPECT_EQ(Mics().OwnFrame(), Mics().Docked(0));
    EXPECT_EQ(Mics().Control()->MicState(), MicPublic);
    Mics().MicCommand(MicLeave);
    EXPECT_FALSE(Mics().Docked(0)->Showing());
    EXPECT_EQ(Mics().OwnFrame(), nullptr);
    EXPECT_EQ(Mics().Control()->MicState(), MicOff);
}

TEST_F(MicsRoomTest, PrivateMicsFloatUntilTheirEndAndALostConnectionClearsEverything)
{
    // Private mics carry slot -1; a second report for the same host is ignored rather than opening
    // a second window.
    Opened(0, 10003, MicPrivateAll, -1);
    Opened(0, 10003, MicPrivateAll, -1);  // asked twice: one window
    EXPECT_EQ(Mics().PrivateMics().Count(), 1);
    QPointer<TframeAVShow> window = Mics().PrivateMics().Find(10003);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->parentWidget(), Window.data());
    EXPECT_EQ(window->objectName(), QStringLiteral("f10003"));
    // The first grid position of TPriMicMng, as MicsTest checks with SlotPos(0).
    EXPECT_EQ(window->pos(), QPoint(248, 105));
    EXPECT_TRUE(window->isVisibleTo(Window));
    Sink().OnUserProfileChanged(10003, G("新名字").c_str(), 3);
    EXPECT_EQ(window->lblName->text(), QStringLiteral("新名字"));

    // Its close button ends the watching.
    window->btnCloseVideo->click();
    // The window goes away only after the event loop runs, so the test waits on the QPointer.
    ASSERT_TRUE(WaitUntil([&] { return !window; }));
    EXPECT_EQ(Mics().PrivateMics().Count(), 0);

    // The host drops us; the host's mic ends.
    Opened(0, 10003, MicPrivateAll, -1);
    // The drop removes the window at once: the count is checked with no event pumping.
    Sink().OnPrivateMicDropped(10003, G("主播").c_str());
    EXPECT_EQ(Mics().PrivateMics().Count(), 0);
    Opened(0, 10009, MicPrivateVip, -1);
    // A close by member id with slot -1 ends that member's private mic.
    Sink().OnMicClosed(10009, -1);
    EXPECT_EQ(Mics().PrivateMics().Count(), 0);

    // A lost connection empties every mic display and the viewer list.
    Opened(0, 10003, MicPublic, 2);
    Opened(0, 10009, MicPrivateAll, -1);
    Sink().OnPrivateViewer(10003, G("甲").c_str(), 1010, 3, 1);
    // The same viewer reported twice is listed once.
    Sink().OnPrivateViewer(10003, G("甲").c_str(), 1010, 3, 1);
    EXPECT_EQ(Mics().Viewers().Count(), 1);
    // One lost-connection report empties docked slots, private windows and the viewer list
    // together.
    Sink().OnConnectionLost(G("与服务器连接已断开，稍后将自动重连...").c_str(), 1);
    EXPECT_FALSE(Mics().Docked(2)->Showing());
    EXPECT_EQ(Mics().PrivateMics().Count(), 0);
    EXPECT_EQ(Mics().Viewers().Count(), 0);
}

TEST_F(MicsRoomTest, AViewerWhoLeavesGoesFromTheViewerList)
{
    Sink().OnPrivateViewer(10003, G("甲").c_str(), 1010, 3, 1);
    Sink().OnPrivateViewer(10009, G("乙").c_str(), 0, 3, 1);
    ASSERT_EQ(Mics().Viewers().Count(), 2);
    EXPECT_EQ(Mics().Viewers().Item(0).Name, QStringLiteral("甲"));
    Sink().OnUserLeft(10003);
    // A report for 10009 with zero values takes it off the list, so with 10003 gone by departure
    // none remain.
    Sink().OnPrivateViewer(10009, "", 0, 0, 0);
    EXPECT_EQ(Mics().Viewers().Count(), 0);
}

}  // namespace
