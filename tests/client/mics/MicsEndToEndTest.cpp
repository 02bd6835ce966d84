// Two room windows of this process in a real devserver room, with generated media: a member
// takes the public mic with the mic command and the other sees and hears it in the first
// slot; a consent private mic is watched after the host accepts through the chat links, and
// the host's drop closes the viewer's window and empties "我的私麦".
#include "tests/client/app/ShellTestSupport.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QPointer>
#include <QRegularExpression>
#include <QTreeWidget>

#include <gst/gst.h>

#include <map>
#include <memory>
#include <vector>

#include "client/media/AVEngine.h"
#include "client/media/AudioMeters.h"
#include "client/media/MediaHub.h"
#include "client/media/PlaybackMixer.h"
#include "client/media/MediaSources.h"
#include "client/mics/FrameAVShow.h"
#include "client/mics/FrameControl.h"
#include "client/mics/MicRules.h"
#include "client/mics/RoomMics.h"
#include "client/chat/ChatRoomActions.h"
#include "client/chat/ChatViewFrame.h"
#include "client/chat/HtmlChatView.h"
#include "client/userlist/UserListPanel.h"
#include "client/context/Quenry.h"
#include "client/room/RoomForm.h"
#include "engine/ClientEngine.h"
#include "engine/TransportLoader.h"
#include "tests/client/app/DevServerFixture.h"
#include "tests/client/app/InProcessEngine.h"
#include "tests/client/room/RoomTestSupport.h"
#include "tests/client/media/MediaTestSupport.h"

namespace {

constexpr uint32_t RoomId = 1001;
constexpr uint32_t Host = 10003;
constexpr uint32_t Viewer = 10006;
constexpr int Generous = 30000;

// The first link of a kind in the member's private pane ("mic1:10003_<tick>").
std::string FindLink(const THtmlChatView& view, const QString& pattern)
{
    const QRegularExpression re(pattern);
    for (const std::string& line : Lines(view)) {
        const QRegularExpressionMatch m = re.match(QString::fromLatin1(line.c_str()));
        if (m.hasMatch()) return m.captured(0).toStdString();
    }
    return {};
}

// The bar that dominated what the sound server played over ms (recorded from the private
// server's null sink), -1 when nothing was heard.
int PlayedBar(int ms)
{
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(
        "pulsesrc device=solvane_null.monitor ! audioconvert ! audio/x-raw,rate=48000,channels=1 "
        "! spectrum bands=49 threshold=-80 interval=100000000 post-messages=true ! fakesink sync=false",
        &error);
    if (!pipeline || error) {
        if (error) g_error_free(error);
        return -2;
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    std::map<int, int> counts;
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        GstMessage* message = gst_bus_timed_pop_filtered(bus, 20 * GST_MSECOND, GST_MESSAGE_ELEMENT);
        if (!message) continue;
        const GstStructure* s = gst_message_get_structure(message);
        if (s && gst_structure_has_name(s, "spectrum")) {
            const GValue* list = gst_structure_get_value(s, "magnitude");
            std::vector<float> bands;
            for (guint i = 0; list && i < gst_value_list_get_size(list); ++i)
                bands.push_back(g_value_get_float(gst_value_list_get_value(list, i)));
            ++counts[DominantBar(BandsToSpectrum(bands))];
        }
        gst_message_unref(message);
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(bus);
    gst_object_unref(pipeline);
    int best = -1, most = 0;
    for (auto [bar, n] : counts)
        if (bar >= 0 && n > most) best = bar, most = n;
    return best;
}

class MicsEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Generated sources. The room plays into test.sh's private sound server (a null sink)
        // when there is one, otherwise into a clocked silent sink: never into a real device.
        qputenv("SOLVANE_AV_TEST_SOURCES", "1");
        PrivateSound = qEnvironmentVariableIsSet("SOLVANE_PRIVATE_PULSE");
        if (!PrivateSound)
            qputenv("PULSE_SERVER", QByteArray("unix:") + Runtime.filePath(QStringLiteral("none")).toUtf8());
        ASSERT_TRUE(Server.Running()) << Server.Output().toStdString();
        Quenry = std::make_unique<TgQuenry>();
        Quenry->SetDialogs(std::make_unique<TScriptedDialogs>());
        Hall = std::make_unique<QWidget>();
    }
    void TearDown() override
    {
        delete A.data();
        delete B.data();
        Hall.reset();
        Quenry.reset();
    }
    QPointer<TfrmRoom> Open(uint32_t id)
    {
        TRoomParts parts;
        parts.EngineLoader = [] { return std::make_unique<TInProcessEngineLoader>(); };
        auto* room = new TfrmRoom(Hall.get(), *Quenry, Hosting, parts);
        room->frameChatView->OnAlert = [] {};
        room->AddRoomServer(LoopbackIp4, 0);
        room->Enter(RoomId, id, false, Server.RoomPort, DemoDigest(id), "");
        return room;
    }

    QTemporaryDir Runtime;
    bool PrivateSound = false;
    TDevServer Server;
    std::unique_ptr<TgQuenry> Quenry;
    std::unique_ptr<QWidget> Hall;
    TRecordingHost Hosting;
    QPointer<TfrmRoom> A;
    QPointer<TfrmRoom> B;
};

TEST_F(MicsEndToEndTest, APublicMicAndAConsentPrivateMicReachTheOtherMember)
{
    A = Open(Host);
    B = Open(Viewer);
    ASSERT_TRUE(WaitUntil([&] { return A->Entered() && B->Entered(); }, Generous)) << Server.Output().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return A->UserList->FindUser(Viewer) && B->UserList->FindUser(Host); }));
    TRoomMics& micsA = A->Mics();
    TRoomMics& micsB = B->Mics();

    // A takes the public mic through the bar's menu.
    micsA.Control()->popMic->actions().at(0)->trigger();
    ASSERT_TRUE(WaitUntil([&] { return micsB.Docked(0)->UserId() == Host && micsA.Docked(0)->UserId() == Host; },
                          Generous));
    EXPECT_EQ(micsA.Control()->MicState(), MicPublic);
    EXPECT_TRUE(micsA.Docked(0)->IsLocal());
    TframeAVShow& slot = *micsB.Docked(0);
    EXPECT_EQ(slot.lblName->text(), QStringLiteral("三星主持"));
    EXPECT_TRUE(slot.AudioOn());
    TEngineEvents heard(*slot.Engine());
    ASSERT_TRUE(WaitUntil([&] { return heard.Frames >= 3 && heard.Spectra >= 10; }, Generous))
        << heard.Frames << " frames, " << heard.Spectra << " spectra";
    const QImage first = slot.Engine()->View()->Frame();
    ASSERT_TRUE(WaitUntil([&] { return slot.Engine()->View()->Frame() != first; }, Generous));
    EXPECT_EQ(heard.Dominant(), BarOf(TTestSources::ToneOf(Host)));
    EXPECT_TRUE(slot.imgVideoBack->isHidden());
    // The room's playback carries the tone (heard through the private sound server).
    if (PrivateSound) {
        EXPECT_TRUE(Quenry->MediaHub().Playback().UsesSoundServer());
        EXPECT_EQ(PlayedBar(3000), BarOf(TTestSources::ToneOf(Host)));
    }
    // The slot's own meter shows the tone's level.
    EXPECT_TRUE(WaitUntil([&] { return slot.pbLevel->Level() > 1000; })) << slot.pbLevel->Level();

    // A leaves: both frames empty.
    micsA.Control()->popMic->actions().at(4)->trigger();
    ASSERT_TRUE(WaitUntil([&] { return !micsB.Docked(0)->Showing(); }, Generous));
    EXPECT_FALSE(micsA.Docked(0)->Showing());
    EXPECT_EQ(micsA.Control()->MicState(), MicOff);

    // A opens a consent private mic; B asks through the announcement's link.
    micsA.Control()->popMic->actions().at(3)->trigger();
    ASSERT_TRUE(WaitUntil([&] { return micsA.Control()->MicState() == MicPrivateConsent; }, Generous));
    std::string link;
    ASSERT_TRUE(WaitUntil([&] {
        link = FindLink(*B->frameChatView->hcvPrivate(), QStringLiteral("mic1?:10003_[0-9]+"));
        return !link.empty();
    }));
    B->ChatActions().LinkSelected(B->frameChatView->hcvPrivate(), link);
    ASSERT_TRUE(WaitUntil([&] {
        link = FindLink(*A->frameChatView->hcvPrivate(), QStringLiteral("rm:agree_10006"));
        return !link.empty();
    }, Generous));
    EXPECT_EQ(micsB.PrivateMics().Count(), 0);
    A->ChatActions().LinkSelected(A->frameChatView->hcvPrivate(), link);

    ASSERT_TRUE(WaitUntil([&] { return micsB.PrivateMics().Find(Host) && micsA.Viewers().Contains(Viewer); },
                          Generous));
    TframeAVShow* window = micsB.PrivateMics().Find(Host);
    EXPECT_EQ(window->objectName(), QStringLiteral("f10003"));
    EXPECT_TRUE(window->Floating());
    EXPECT_EQ(window->pos(), QPoint(TPriMicMng::GridLeft, TPriMicMng::GridTop));
    TEngineEvents watched(*window->Engine());
    ASSERT_TRUE(WaitUntil([&] { return watched.Frames >= 3; }, Generous));
    QPointer<TframeAVShow> watchedWindow(window);

    // A drops B in "我的私麦": B's window closes and the list no longer names B.
    micsA.Control()->btnPriMicManage->click();
    TfrmPersonMic* manage = micsA.PersonMicWindow();
    ASSERT_NE(manage, nullptr);
    ASSERT_EQ(manage->lvUsers->topLevelItemCount(), 1);
    EXPECT_EQ(manage->lvUsers->topLevelItem(0)->text(0), QStringLiteral("10006"));
    manage->lvUsers->topLevelItem(0)->setCheckState(0, Qt::Checked);
    manage->btnDisconnect->click();
    EXPECT_FALSE(micsA.Viewers().Contains(Viewer));
    ASSERT_TRUE(WaitUntil([&] { return !watchedWindow; }, Generous));
    EXPECT_EQ(micsB.PrivateMics().Count(), 0);
    EXPECT_EQ(manage->lvUsers->topLevelItemCount(), 0);
    Pump(500);  // the server's own report of the drop changes nothing more
    EXPECT_EQ(micsA.Viewers().Count(), 0);
}

}  // namespace
