// The mic frames' states, the private-mic placement, the viewer list and its window, the
// remembered volumes and the small rules, with generated media and a stand-in relay.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QMovie>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

#include "client/media/CaptureChain.h"
#include "client/media/MediaHub.h"
#include "client/media/PlaybackMixer.h"
#include "client/media/MediaSources.h"
#include "client/mics/FrameAVShow.h"
#include "client/mics/FrameControl.h"
#include "client/mics/MemberVolumes.h"
#include "client/mics/MicRules.h"
#include "client/mics/PersonMicManage.h"
#include "client/mics/PriMicMng.h"
#include "shared/ProgramFolder.h"
#include "tests/client/media/FakeRelay.h"
#include "tests/client/media/MediaTestSupport.h"
#include "tests/client/GuiTestSupport.h"

namespace {

// ---------------------------------------------------------------- rules

TEST(MicRulesTest, RankPictureComesFromTheRoleOrTheVipSeries)
{
    // Each case is a role, a VIP level and the picture number expected from them.
    struct TCase {
        int Role, Vip, Picture;
    } cases[] = {
        {3, 1010, 1010},  // the 10 series shows the VIP level
        {3, 2012, 2012},  // so does the 20 series
        {3, 100, 3},      // any other level shows the role
        {3, 3000, 3},
        {49, 1010, 49},   // staff roles always show the role
        {50, 2012, 50},
        {100, 1010, 100},
        {200, 1010, 200},
    };
    // The streamed role/VIP pair names the failing case.
    for (const TCase& c : cases) EXPECT_EQ(RankPictureNumber(c.Role, c.Vip), c.Picture) << c.Role << "/" << c.Vip;
    // The path is the folder, then "Dat/", then the picture number and ".gif"; role 3 with VIP
    // 1010 gives 1010.
    EXPECT_EQ(RankPicturePath(QStringLiteral("/p/"), 3, 1010), QStringLiteral("/p/Dat/1010.gif"));
}

TEST(MicRulesTest, SnapshotsAreNumberedPastExistingFiles)
{
    QTemporaryDir dir;
    int counter = 0;
    // The counter starts at 0 and advances on each call; the name is the id followed by the
    // counter in three digits: 123456001, then 123456002.
    EXPECT_EQ(NextSnapshotPath(dir.path(), 123456, counter), dir.filePath(QStringLiteral("123456001.bmp")));
    EXPECT_EQ(NextSnapshotPath(dir.path(), 123456, counter), dir.filePath(QStringLiteral("123456002.bmp")));

    QTemporaryDir other;
    // Opening a QFile for writing creates the empty file; the temporary closes at the end of the
    // statement, so 001 already exists and the reset counter skips to 002.
    QFile(other.filePath(QStringLiteral("123456001.bmp"))).open(QIODevice::WriteOnly);
    counter = 0;
    EXPECT_EQ(NextSnapshotPath(other.path(), 123456, counter), other.filePath(QStringLiteral("123456002.bmp")));
}

TEST(MicRulesTest, MicStateAndMediaAddress)
{
    struct TCase {
        int Mic;
        const char* Element;
    } cases[] = {{-1, "button_mic_state_-1"}, {0, "button_mic_state_-1"}, {1, "button_mic_state_1"},
                 {4, "button_mic_state_4"}, {7, "button_mic_state_-1"}};
    // 1 and 4 get their own element; -1, 0 and 7 all fall back to the -1 element.
    for (const TCase& c : cases) EXPECT_EQ(MicStateElement(c.Mic), QLatin1String(c.Element));
    // With a first argument of 0 the second is chosen; with 1 the third is chosen unless it is 0,
    // when the second is kept.
    EXPECT_EQ(ChooseMediaAddress(0, 1, 2), 1u);
    EXPECT_EQ(ChooseMediaAddress(1, 1, 2), 2u);
    EXPECT_EQ(ChooseMediaAddress(1, 1, 0), 1u);
}

TEST(MemberVolumesTest, AVolumeIsRememberedPerMemberAcrossRuns)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("MicVolumes.ini"));
    {
        TMemberVolumes volumes(path);
        EXPECT_EQ(volumes.Volume(10003), TMemberVolumes::Full);
        volumes.SetVolume(10003, 35);
        // 250 is out of range; after reopening, member 10006 reads Full, like a member never set.
        volumes.SetVolume(10006, 250);  // clamped
    }
    TMemberVolumes again(path);
    EXPECT_EQ(again.Volume(10003), 35);
    EXPECT_EQ(again.Volume(10006), TMemberVolumes::Full);
    EXPECT_EQ(again.Volume(10009), TMemberVolumes::Full);
}

// ---------------------------------------------------------------- viewers

TViewerRecord Viewer(uint32_t id)
{
    // Each viewer gets the name "v<id>", the fixed numbers 1010 and 3, and an entry time whose
    // clock part 13:04:05 is what column 3 shows.
    return {id, QStringLiteral("v%1").arg(id), 1010, 3, QDateTime(QDate(2026, 1, 2), QTime(13, 4, 5))};
}

TEST(PersonMicTest, AViewerIsListedOnceAndDisconnectsGoFromTheLast)
{
    TestApp();
    TPersonMicManage list;
    EXPECT_TRUE(list.Add(Viewer(1)));
    // Add refuses a second record with the same id and reports it with false.
    EXPECT_FALSE(list.Add(Viewer(1)));
    list.Add(Viewer(2));
    list.Add(Viewer(3));
    ASSERT_EQ(list.Count(), 3);

    TfrmPersonMic window(list);
    ASSERT_EQ(window.lvUsers->topLevelItemCount(), 3);
    EXPECT_EQ(window.lvUsers->topLevelItem(0)->text(0), QStringLiteral("1"));
    EXPECT_EQ(window.lvUsers->topLevelItem(0)->text(3), QStringLiteral("13:04:05"));
    std::vector<uint32_t> dropped;
    // As the room does: the record goes when the drop is sent, and the window is refilled.
    window.OnDisconnect = [&](uint32_t id) {
        dropped.push_back(id);
        list.Remove(id);
        window.Refill();
    };
    window.lvUsers->topLevelItem(0)->setCheckState(0, Qt::Checked);
    window.lvUsers->topLevelItem(2)->setCheckState(0, Qt::Checked);
    window.btnDisconnect->click();
    // Rows 0 and 2 (ids 1 and 3) were checked; the order 3 then 1 shows the checked rows are
    // visited from the bottom.
    EXPECT_EQ(dropped, (std::vector<uint32_t>{3, 1}));
    ASSERT_EQ(window.lvUsers->topLevelItemCount(), 1);
    EXPECT_EQ(window.lvUsers->topLevelItem(0)->text(0), QStringLiteral("2"));
    EXPECT_FALSE(list.Contains(1));
    EXPECT_TRUE(list.Contains(2));
}

// ---------------------------------------------------------------- frames

class MicFrameTest : public ::testing::Test {
protected:
    static constexpr uint32_t Own = 123456;
    static constexpr uint32_t Other = 10003;

    void SetUp() override
    {
        TestApp();
        // The hub keeps its settings in the temporary directory and takes silent generated
        // sources.
        Hub = std::make_unique<TMediaHub>(Dir.filePath(QStringLiteral("AVSet.ini")),
                                          std::make_unique<TTestSources>(TTestSources::TSpeaker::Silent));
    }
    std::unique_ptr<TframeAVShow> Frame()
    {
        // Each frame reaches the hub through the lambda, has an identity for room 1001 and Own,
        // saves snapshots under Dir/capture and remembers volumes in the fixture's TMemberVolumes.
        auto frame = std::make_unique<TframeAVShow>([this] { return Hub.get(); });
        frame->SetIdentitySource([] { return TMediaIdentity{1001, Own, 77, "k", 0}; });
        frame->SetSnapshotFolder(Dir.filePath(QStringLiteral("capture")));
        frame->SetMemberVolumes(&Volumes);
        frame->resize(TframeAVShow::FrameWidth, TframeAVShow::FrameHeight);
        return frame;
    }
    bool Show(TframeAVShow& frame, bool local, uint32_t id, int micType = MicPublic)
    {
        // Shows the member named "m<id>" with rank 3, VIP 1010 and the fake relay's loopback port
        // as media address.
        return frame.ShowMember(local, id, QStringLiteral("m%1").arg(id), 3, 1010, micType,
                                QStringLiteral("127.0.0.1"), Relay.Port());
    }

    QTemporaryDir Dir;
    std::unique_ptr<TMediaHub> Hub;
    // The relay is built with the same "k" the identity source returns.
    TFakeRelay Relay{"k"};
    TMemberVolumes Volumes;
};

TEST_F(MicFrameTest, EmptyShowingAndClearedAgain)
{
    auto frame = Frame();
    // The spies prove that an empty frame emits neither signal when its controls are used.
    QSignalSpy chat(frame.get(), &TframeAVShow::ChooseChatPartner);
    QSignalSpy gift(frame.get(), &TframeAVShow::SendGift);
    // Empty: nothing names anybody.
    EXPECT_FALSE(frame->Showing());
    EXPECT_EQ(frame->MicType(), MicOff);
    EXPECT_FALSE(frame->btnGift1->isEnabled());
    EXPECT_TRUE(frame->btnZoomIn->isHidden());
    frame->btnGift1->click();
    frame->miChat->trigger();
    ClickMouse(frame->lblName, {3, 3});
    EXPECT_EQ(chat.count(), 0);
    EXPECT_EQ(gift.count(), 0);

    // Another member: the sound plays, the audio switch is released.
    ASSERT_TRUE(Show(*frame, false, Other));
    EXPECT_EQ(frame->UserId(), Other);
    EXPECT_EQ(frame->lblName->text(), QStringLiteral("m10003"));
    EXPECT_TRUE(frame->AudioOn());
    // The audio switch is checked when the sound is off, as SwitchAudio shows just below.
    EXPECT_FALSE(frame->btnAudioSwitch->isChecked());
    EXPECT_TRUE(frame->VideoOn());
    EXPECT_TRUE(frame->btnGift1->isEnabled());
    EXPECT_FALSE(frame->btnZoomIn->isHidden());
    EXPECT_TRUE(frame->trkVolume->isEnabled());
    ClickMouse(frame->lblName, {3, 3});
    ASSERT_EQ(chat.count(), 1);
    EXPECT_EQ(chat.at(0).at(0).toUInt(), Other);
    frame->btnGift1->click();
    EXPECT_EQ(gift.count(), 1);
    frame->SwitchAudio();
    EXPECT_FALSE(frame->AudioOn());
    EXPECT_TRUE(frame->btnAudioSwitch->isChecked());

    // The tool bar follows the pointer.
    frame->FollowPointer({10, 10});
    EXPECT_FALSE(frame->pnlVideoTop->isHidden());
    frame->FollowPointer({-5, 10});
    EXPECT_TRUE(frame->pnlVideoTop->isHidden());

    frame->ClearSlot();
    EXPECT_FALSE(frame->Showing());
    // ClearSlot also closes the slot's engine.
    EXPECT_FALSE(frame->Engine()->IsOpen());
    EXPECT_FALSE(frame->btnGift1->isEnabled());
    // On an empty frame SwitchAudio leaves the audio off.
    frame->SwitchAudio();
    EXPECT_FALSE(frame->AudioOn());
    frame->FollowPointer({10, 10});
    EXPECT_TRUE(frame->pnlVideoTop->isHidden());
    EXPECT_EQ(chat.count(), 1);
}

TEST_F(MicFrameTest, TheWaitingPicturesAnimateOnlyWhileSeen)
{
    // Any animation of the program folder will do.
    QFile gif(ProgramFolder() + QStringLiteral("VIPEmotions/16.gif"));
    ASSERT_TRUE(gif.open(QIODevice::ReadOnly));
    const QByteArray animation = gif.readAll();
    auto frame = Frame();
    frame->SetPictures(animation, animation);
    QMovie* back = frame->imgVideoBack->movie();
    QMovie* wait = frame->imgFlash->movie();
    ASSERT_TRUE(back && wait);
    // The frame is not on screen yet: nothing decodes.
    EXPECT_EQ(back->state(), QMovie::Paused);
    EXPECT_EQ(wait->state(), QMovie::Paused);

    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    // Empty slot: the background runs, the hidden waiting picture does not.
    EXPECT_EQ(back->state(), QMovie::Running);
    EXPECT_EQ(wait->state(), QMovie::Paused);

    frame->hide();
    // Hiding the frame pauses the background again.
    EXPECT_EQ(back->state(), QMovie::Paused);
}

TEST_F(MicFrameTest, TheOwnSlotStartsSilentAndSavesNumberedSnapshots)
{
    auto frame = Frame();
    // The own slot starts with its sound off and the volume slider disabled.
    ASSERT_TRUE(Show(*frame, true, Own));
    EXPECT_FALSE(frame->AudioOn());
    EXPECT_TRUE(frame->btnAudioSwitch->isChecked());
    EXPECT_FALSE(frame->trkVolume->isEnabled());
    // Waits up to 20 seconds until the view holds a captured frame before taking snapshots.
    ASSERT_TRUE(PumpUntil([&] { return !frame->Engine()->View()->Frame().isNull(); }, 20000));
    QSignalSpy saved(frame.get(), &TframeAVShow::SnapshotSaved);
    const QString first = frame->TakeSnapshot();
    const QString second = frame->TakeSnapshot();
    // Both names follow the NextSnapshotPath rule for Own inside the frame's snapshot folder.
    EXPECT_TRUE(first.endsWith(QStringLiteral("capture/123456001.bmp"))) << first.toStdString();
    EXPECT_TRUE(second.endsWith(QStringLiteral("capture/123456002.bmp"))) << second.toStdString();
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_EQ(saved.count(), 2);
}

TEST_F(MicFrameTest, AStreamThatCannotStartLeavesTheSlotEmpty)
{
    auto frame = Frame();
    // An empty identity makes ShowMember return false and leaves the name, gift button and waiting
    // picture as for an empty slot.
    frame->SetIdentitySource([] { return TMediaIdentity{}; });  // no room session
    EXPECT_FALSE(Show(*frame, false, Other));
    EXPECT_FALSE(frame->Showing());
    EXPECT_FALSE(frame->btnGift1->isEnabled());
    EXPECT_TRUE(frame->lblName->text().isEmpty());
    EXPECT_TRUE(frame->imgFlash->isHidden());

    // An empty hub source gives the frame no hub, so ShowMember fails likewise.
    auto noMedia = std::make_unique<TframeAVShow>(TframeAVShow::THubSource{});
    EXPECT_FALSE(noMedia->ShowMember(false, Other, QStringLiteral("x"), 3, 0, 1, QStringLiteral("127.0.0.1"), 9));
    EXPECT_FALSE(noMedia->Showing());
}

TEST_F(MicFrameTest, AMembersVolumeIsRememberedForItsNextMic)
{
    auto frame = Frame();
    ASSERT_TRUE(Show(*frame, false, Other));
    // Moving the slider stores the volume for the shown member at once.
    frame->trkVolume->setValue(40);
    EXPECT_EQ(Volumes.Volume(Other), 40);
    frame->ClearSlot();
    // Another member starts at Full; Other gets his 40 back when shown again.
    ASSERT_TRUE(Show(*frame, false, 10006));
    EXPECT_EQ(frame->trkVolume->value(), TMemberVolumes::Full);
    ASSERT_TRUE(Show(*frame, false, Other));
    EXPECT_EQ(frame->trkVolume->value(), 40);
}

TEST_F(MicFrameTest, AFloatingFrameAsksToCloseAndHidesCancelHosting)
{
    auto docked = Frame();
    ASSERT_TRUE(Show(*docked, false, Other));
    // PrepareMenu sets which menu items show; a docked frame offers cancelling the host.
    docked->PrepareMenu();
    EXPECT_TRUE(docked->miCancelHost->isVisible());

    auto floating = Frame();
    // The frame is made floating before it shows a private mic.
    floating->MakeFloating();
    ASSERT_TRUE(Show(*floating, false, Other, MicPrivateConsent));
    EXPECT_FALSE(floating->btnCloseVideo->isHidden());
    floating->PrepareMenu();
    EXPECT_FALSE(floating->miCancelHost->isVisible());
    QSignalSpy close(floating.get(), &TframeAVShow::CloseRequested);
    floating->btnCloseVideo->click();
    ASSERT_EQ(close.count(), 1);
    // The request carries the member id of the shown host.
    EXPECT_EQ(close.at(0).at(0).toUInt(), Other);
    // The frame does not end itself: whoever placed it does.
    EXPECT_TRUE(floating->Showing());
}

// Delivers a left-button mouse event of the given type synchronously, with both positions and the
// held buttons.
void SendMouse(QWidget* to, QEvent::Type type, QPoint local, QPoint global, Qt::MouseButtons held)
{
    QMouseEvent e(type, QPointF(local), QPointF(global), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(to, &e);
}

TEST_F(MicFrameTest, AFloatingFrameIsDraggedByItsTopBandOnly)
{
    QWidget room;
    room.resize(1000, 700);
    auto* frame = new TframeAVShow([this] { return Hub.get(); }, &room);
    frame->MakeFloating();
    // The press lies within the bottom bar's top band (local y 5); the pointer then moves by (30,
    // 20) globally, so the frame goes from (248, 105) to (278, 125).
    frame->move(248, 105);
    // Within the bottom bar's top 20 pixels: the frame follows the pointer.
    SendMouse(frame->pnlVideoBottom, QEvent::MouseButtonPress, {5, 5}, {500, 500}, Qt::LeftButton);
    SendMouse(frame->pnlVideoBottom, QEvent::MouseMove, {35, 25}, {530, 520}, Qt::LeftButton);
    SendMouse(frame->pnlVideoBottom, QEvent::MouseButtonRelease, {35, 25}, {530, 520}, Qt::NoButton);
    EXPECT_EQ(frame->pos(), QPoint(278, 125));
    // A docked frame does not move.
    auto* docked = new TframeAVShow([this] { return Hub.get(); }, &room);
    docked->move(0, 0);
    // The same press and move on a docked frame leave it at (0, 0).
    SendMouse(docked->pnlVideoBottom, QEvent::MouseButtonPress, {5, 5}, {500, 500}, Qt::LeftButton);
    SendMouse(docked->pnlVideoBottom, QEvent::MouseMove, {35, 25}, {530, 520}, Qt::LeftButton);
    EXPECT_EQ(docked->pos(), QPoint(0, 0));
}

// ---------------------------------------------------------------- private-mic placement

TEST_F(MicFrameTest, PrivateMicsFillTenSlotsInAGridAndRefuseMore)
{
    // Three columns at 248, 490 and 732, rows 206 apart from 105: slot 3 starts row 1, and slot 9
    // is row 3, column 0, at top 105 + 3 × 206 = 723.
    TPriMicMng list(TframeAVShow::FrameWidth, TframeAVShow::FrameHeight);
    struct TPlace {
        int Slot, Left, Top;
    } places[] = {{0, 248, 105}, {1, 490, 105}, {2, 732, 105}, {3, 248, 311}, {9, 248, 723}};
    for (const TPlace& p : places) EXPECT_EQ(list.SlotPos(p.Slot), QPoint(p.Left, p.Top)) << p.Slot;

    QWidget room;
    std::vector<QPointer<TframeAVShow>> frames;
    for (uint32_t id = 1; id <= TPriMicMng::SlotCount; ++id) {
        auto* f = new TframeAVShow([this] { return Hub.get(); }, &room);
        frames.emplace_back(f);
        // Each new host takes the next free slot, so host id n lands in slot n − 1.
        EXPECT_EQ(list.Add(id, f), int(id - 1));
    }
    // The same host twice, an eleventh, nobody: refused, and the frames stay the caller's.
    auto twice = std::make_unique<TframeAVShow>(TframeAVShow::THubSource{});
    auto eleventh = std::make_unique<TframeAVShow>(TframeAVShow::THubSource{});
    // A host already shown, and id 0, give AlreadyShown; an eleventh host gives Full; refused
    // frames stay owned by their unique_ptrs.
    EXPECT_EQ(list.Add(3, twice.get()), TPriMicMng::AlreadyShown);
    EXPECT_EQ(list.Add(11, eleventh.get()), TPriMicMng::Full);
    EXPECT_EQ(list.Add(0, eleventh.get()), TPriMicMng::AlreadyShown);
    EXPECT_EQ(list.Slot(0), frames[0].data());
    EXPECT_EQ(list.Count(), 10);

    // A removed slot is taken again first; the removed frame goes once, later.
    EXPECT_TRUE(list.Remove(4));
    EXPECT_FALSE(list.Remove(4));
    EXPECT_TRUE(frames[3]);
    Pump(50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frames[3]);
    // The freed slot 3 is taken first; release hands the eleventh frame to the list.
    EXPECT_EQ(list.Add(11, eleventh.release()), 3);
    EXPECT_TRUE(list.Rename(11, QStringLiteral("n")));
    // Rename reports success, but the frame shows nobody, so its user id stays 0.
    EXPECT_EQ(list.Find(11)->UserId(), 0u);  // renaming an empty frame changes nothing shown

    list.Clear();
    // Clear deletes its frames by deferred delete too, so the QPointers are empty only after the
    // posted deletes run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(list.Count(), 0);
    for (auto& f : frames) EXPECT_FALSE(f);
}

// ---------------------------------------------------------------- control bar

class TRecordedVolumes : public IMicVolumes {
public:
    // Index 0 is the receive side and 1 the send side; send starts muted, so its button starts
    // checked.
    int GetVolume(TKind kind) const override { return Volume[kind]; }
    void SetVolume(TKind kind, int value) override { Volume[kind] = value; }
    bool Muted(TKind kind) const override { return Mute[kind]; }
    void SetMute(TKind kind, bool muted) override { Mute[kind] = muted; }
    int Volume[2] = {30000, 50000};
    bool Mute[2] = {false, true};
};

TEST(FrameControlTest, TheBarChoosesMicsAndMovesTheRightVolumes)
{
    TestApp();
    TRecordedVolumes volumes;
    TframeControl bar(&volumes);
    EXPECT_EQ(bar.trdVolumeRece->value(), 30000);
    EXPECT_EQ(bar.trdVolumeSend->value(), 50000);
    EXPECT_TRUE(bar.btnVolumeSend->isChecked());
    bar.trdVolumeRece->setValue(1000);
    // The slider writes its own side's volume, leaving send at 50000, and the receive button's
    // click mutes the receive side.
    bar.btnVolumeRece->click();
    EXPECT_EQ(volumes.Volume[IMicVolumes::Receive], 1000);
    EXPECT_EQ(volumes.Volume[IMicVolumes::Send], 50000);
    EXPECT_TRUE(volumes.Mute[IMicVolumes::Receive]);

    QSignalSpy chosen(&bar, &TframeControl::MicChosen);
    const QList<QAction*> entries = bar.popMic->actions();
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries[3]->text(), QStringLiteral("私麦(需我同意可连)"));
    // Each of the five entries emits MicChosen; the first carries 1 and the last 0.
    for (QAction* a : entries) a->trigger();
    ASSERT_EQ(chosen.count(), 5);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 1);
    EXPECT_EQ(chosen.at(4).at(0).toInt(), 0);

    bar.SetMicState(4);
    // SetMicState sets the skin element as a property of btnAddMic; state 0 falls back to the -1
    // element.
    EXPECT_EQ(bar.btnAddMic->property("skinElement").toString(), QStringLiteral("button_mic_state_4"));
    bar.SetMicState(0);
    EXPECT_EQ(bar.MicStateElement(), QStringLiteral("button_mic_state_-1"));
}

TEST_F(MicFrameTest, TheBarsVolumesAreTheRoomsOwnMixAndTheSentSound)
{
    THubVolumes volumes([this](bool) { return Hub.get(); });
    // The hub comes from the lambda; receive volume 32768 sets the playback mix to about half.
    volumes.SetVolume(IMicVolumes::Receive, 32768);
    volumes.SetMute(IMicVolumes::Send, true);
    EXPECT_NEAR(Hub->Playback().Volume(), 0.5, 0.001);
    EXPECT_TRUE(Hub->SendControls().Muted());
    Hub->Playback().Start();
    // Starting playback keeps the volume that was set.
    EXPECT_EQ(volumes.GetVolume(IMicVolumes::Receive), 32768);
    // With no hub, GetVolume reports Max.
    THubVolumes none([](bool) -> TMediaHub* { return nullptr; });
    EXPECT_EQ(none.GetVolume(IMicVolumes::Receive), IMicVolumes::Max);
}

}  // namespace
