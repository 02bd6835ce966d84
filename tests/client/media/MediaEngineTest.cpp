// The mic slot's engine with generated sources and a stand-in relay: what is sent arrives,
// the events report it on the GUI thread, refusals and bad calls come back as a status, and
// opening and closing channels leaves no thread or file behind.
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <vector>

#include <gst/gst.h>

#include "client/media/AVEngine.h"
#include "client/media/MediaHub.h"
#include "client/media/MediaSources.h"
#include "client/media/PlaybackMixer.h"
#include "client/media/VideoView.h"
#include "tests/client/media/FakeRelay.h"
#include "tests/client/media/MediaTestSupport.h"
#include "tests/client/GuiTestSupport.h"

namespace {

// The same 32-character key is given to the relay and to every identity, so every JOIN's MAC
// verifies.
const std::string Key = "0123456789abcdef0123456789ABCDEF";
constexpr uint32_t Room = 1001;

// One member's program: its own hub (with generated sources) and engines.
struct TMember {
    explicit TMember(uint32_t id, bool camera = true)
        : Id(id),
          Hub(Dir.filePath(QStringLiteral("AVSet.ini")),
              std::make_unique<TTestSources>(TTestSources::TSpeaker::Silent, camera))
    {
    }
    std::unique_ptr<TAVEngine> Engine(uint32_t shown)
    {
        auto e = std::make_unique<TAVEngine>(Hub);
        // The session token is derived from the id, e.g. 0x1000 + 10003 = 14099, and the relay
        // never checks it. The last field is the stream owner to send or watch.
        TMediaIdentity identity{Room, Id, 0x1000u + Id, Key, shown};
        e->SetIdentity(identity);
        return e;
    }
    uint32_t Id;
    QTemporaryDir Dir;
    TMediaHub Hub;
};

// Sends when local is true, otherwise receives; kind 100 is the one value the bad-call cases show
// to be accepted.
TAVStatus Open(TAVEngine& e, const TFakeRelay& relay, bool local)
{
    return e.OpenChannel(QStringLiteral("127.0.0.1"), relay.Port(), 100, local ? 1 : 0);
}

class MediaEngineTest : public ::testing::Test {
protected:
    // The application exists before the relay's socket.
    QApplication& App = TestApp();
    TFakeRelay Relay{Key};
};

TEST_F(MediaEngineTest, ReceiversHearAndSeeTheSenderAndTheSenderSeesItsPreview)
{
    // All three engines name 10003: a sends its own stream while b and c receive it.
    TMember a(10003), b(10001), c(10002);
    auto send = a.Engine(10003);
    auto rb = b.Engine(10003);
    auto rc = c.Engine(10003);
    TEngineEvents sent(*send), heardB(*rb), heardC(*rc);

    ASSERT_EQ(Open(*send, Relay, true), TAVStatus::Ok);
    ASSERT_EQ(Open(*rb, Relay, false), TAVStatus::Ok);
    ASSERT_EQ(Open(*rc, Relay, false), TAVStatus::Ok);
    // Only the sender and b are waited for here; c's link is covered by its frame and spectrum
    // counts below.
    ASSERT_TRUE(PumpUntil([&] { return send->LinkState() == TMediaSession::TState::Joined
                                       && rb->LinkState() == TMediaSession::TState::Joined; }, 5000))
        << "joins " << Relay.Joins << " sender " << int(*send->LinkState()) << " receiver " << int(*rb->LinkState());

    const int bar = BarOf(TTestSources::ToneOf(10003));
    ASSERT_TRUE(PumpUntil([&] {
        return heardB.Frames >= 3 && heardC.Frames >= 3 && heardB.Spectra >= 10 && heardC.Spectra >= 10;
    }, 30000)) << "frames " << heardB.Frames << "/" << heardC.Frames << " spectra " << heardB.Spectra << "/"
               << heardC.Spectra << " rtp " << Relay.RtpIn;
    EXPECT_EQ(heardB.Dominant(), bar);
    EXPECT_EQ(heardC.Dominant(), bar);
    // On the 0..32767 scale of PeakToVolume, so the received tone is well above silence.
    EXPECT_GT(heardB.MaxVolume, 1000u);
    // The received picture keeps the sender's 320x240 size.
    EXPECT_EQ(rb->View()->Frame().size(), QSize(320, 240));

    // The sender's own slot shows its camera and its own meters without the network.
    EXPECT_GT(sent.Frames, 0);
    // The sender's own slot reports its preview and meters, so its dominant bar is its own tone's
    // bar.
    EXPECT_EQ(sent.Dominant(), bar);
    // CheckThread counts any handler that ran off the application's thread; a nonzero sum means a
    // signal reached the GUI from another thread.
    EXPECT_EQ(sent.OffThread + heardB.OffThread + heardC.OffThread, 0);

    // Closing the sender stops what the receivers get.
    send->CloseChannel();
    // The relay seeing a Leave means the sender unbound itself, after which RTP from that address
    // is no longer forwarded.
    EXPECT_TRUE(PumpUntil([&] { return Relay.Leaves >= 1; }, 2000));
    Pump(500);
    heardB.Reset();
    Pump(1500);
    EXPECT_EQ(heardB.Frames, 0);
}

// Whether the Opus decoders of a hub's playback repair from FEC (one per received stream).
std::vector<bool> DecodersUseFec(TMediaHub& hub)
{
    // An empty vector means the hub has no playback pipeline yet.
    std::vector<bool> out;
    GstElement* pipeline = hub.Playback().Pipeline();
    if (!pipeline) return out;
    // The recursive iterator also walks nested bins, so decoders inside per-stream bins are found.
    GstIterator* it = gst_bin_iterate_recurse(GST_BIN(pipeline));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto* e = GST_ELEMENT(g_value_get_object(&item));
        // Elements are matched by their factory name, not by the element's own name, so naming
        // does not matter.
        if (std::string_view(GST_OBJECT_NAME(gst_element_get_factory(e))) == "opusdec") {
            gboolean fec = FALSE;
            g_object_get(e, "use-inband-fec", &fec, nullptr);
            out.push_back(fec);
        }
        // The GValue holds a reference to the element and is reset before it is reused for the
        // next one.
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
    return out;
}

TEST_F(MediaEngineTest, TheDecoderTakesUpFecOnlyOnceALinkLosesPackets)
{
    // FEC decoding holds one packet back: a clean link is spared the delay, a lossy one repairs.
    struct TCase {
        int DropEvery;
        bool Fec;
    };
    // Without loss the decoder should stay without FEC; dropping every 7th packet, about 14%,
    // should turn it on.
    for (const TCase c : {TCase{0, false}, TCase{7, true}}) {
        SCOPED_TRACE(c.DropEvery);
        // A fresh relay per case keeps counters and bindings from the first case out of the
        // second; the fixture's Relay is unused here.
        TFakeRelay relay(Key);
        relay.DropEvery = c.DropEvery;
        // Without cameras only audio flows, so the only decoders are Opus ones.
        TMember a(10003, false), b(10001, false);
        auto send = a.Engine(10003);
        auto hear = b.Engine(10003);
        TEngineEvents heard(*hear);
        ASSERT_EQ(Open(*send, relay, true), TAVStatus::Ok);
        ASSERT_EQ(Open(*hear, relay, false), TAVStatus::Ok);
        ASSERT_TRUE(PumpUntil([&] { return heard.Spectra >= 15; }, 20000)) << "rtp " << relay.RtpIn;
        // Exactly one Opus decoder is expected for the one received stream, with FEC as the case
        // says.
        EXPECT_EQ(DecodersUseFec(b.Hub), std::vector<bool>{c.Fec});
        // Concealed or repaired, the tone still comes through.
        EXPECT_EQ(heard.Dominant(), BarOf(TTestSources::ToneOf(10003)));
    }
}

TEST_F(MediaEngineTest, TwoSendersInTwoSlotsDoNotCross)
{
    TMember a(10003), d(10009), b(10001);
    auto sendA = a.Engine(10003);
    auto sendD = d.Engine(10009);
    auto slotA = b.Engine(10003);
    // Both engines share b's hub, so its playback carries two streams at once.
    auto slotD = b.Engine(10009);  // one member watching both slots in one program
    TEngineEvents heardA(*slotA), heardD(*slotD);
    ASSERT_EQ(Open(*sendA, Relay, true), TAVStatus::Ok);
    ASSERT_EQ(Open(*sendD, Relay, true), TAVStatus::Ok);
    ASSERT_EQ(Open(*slotA, Relay, false), TAVStatus::Ok);
    ASSERT_EQ(Open(*slotD, Relay, false), TAVStatus::Ok);
    ASSERT_TRUE(PumpUntil([&] { return heardA.Spectra >= 15 && heardD.Spectra >= 15; }, 30000))
        << heardA.Spectra << " " << heardD.Spectra << " frames " << heardA.Frames << " " << heardD.Frames << " levels " << heardA.Levels << " rtp " << Relay.RtpIn;
    EXPECT_EQ(heardA.Dominant(), BarOf(TTestSources::ToneOf(10003)));
    EXPECT_EQ(heardD.Dominant(), BarOf(TTestSources::ToneOf(10009)));
    // Guards against the two ids giving the same bar, in which case the two checks above would not
    // tell the streams apart.
    EXPECT_NE(heardA.Dominant(), heardD.Dominant());
}

TEST_F(MediaEngineTest, ARefusedLinkGetsNothingAndSaysWhy)
{
    TMember a(10003), b(10001);
    // Set before any JOIN arrives; both engines name owner 10003, so the sender's JOIN is NAKed as
    // well.
    Relay.Refuse(10003, TMediaNakReason::NotAccepted);
    auto send = a.Engine(10003);
    auto watch = b.Engine(10003);
    TEngineEvents heard(*watch);
    ASSERT_EQ(Open(*send, Relay, true), TAVStatus::Ok);
    // OpenChannel returns Ok because the relay's answer only comes later, through the event loop.
    ASSERT_EQ(Open(*watch, Relay, false), TAVStatus::Ok);
    ASSERT_TRUE(PumpUntil([&] { return watch->LinkState() == TMediaSession::TState::Refused; }, 5000));
    EXPECT_EQ(watch->Refusal(), TMediaNakReason::NotAccepted);
    Pump(1500);
    EXPECT_EQ(heard.Frames, 0);
    EXPECT_EQ(heard.Spectra, 0);
}

TEST_F(MediaEngineTest, BadCallsComeBackAsAStatus)
{
    TMember b(10001);
    auto e = b.Engine(10003);
    struct TCase {
        const char* Address;
        int32_t Port;
        int32_t Kind;
        TAVStatus Expected;
    };
    // Rejected in turn: text that is no address, an IPv6 address, port 0, a port above 65535 and
    // kind 99.
    for (const TCase& c : {TCase{"not an address", 7000, 100, TAVStatus::InvalidArgument},
                           TCase{"::1", 7000, 100, TAVStatus::InvalidArgument},
                           TCase{"127.0.0.1", 0, 100, TAVStatus::InvalidArgument},
                           TCase{"127.0.0.1", 70000, 100, TAVStatus::InvalidArgument},
                           TCase{"127.0.0.1", 7000, 99, TAVStatus::InvalidArgument}}) {
        EXPECT_EQ(e->OpenChannel(QString::fromLatin1(c.Address), c.Port, c.Kind, 0), c.Expected) << c.Address;
        // A rejected open must leave the engine closed, so each case starts from the same state.
        EXPECT_FALSE(e->IsOpen());
    }
    TAVEngine anonymous(b.Hub);
    // An engine without SetIdentity cannot build a JOIN, so opening reports NoIdentity before any
    // address check matters.
    EXPECT_EQ(anonymous.OpenChannel(QStringLiteral("127.0.0.1"), Relay.Port(), 100, 0), TAVStatus::NoIdentity);
    EXPECT_EQ(e->CloseChannel(), TAVStatus::Ok);  // closing a closed channel is harmless
    EXPECT_EQ(e->PlayAudio(2), TAVStatus::InvalidArgument);
    EXPECT_EQ(e->ShowVideo(-1), TAVStatus::InvalidArgument);
    // 0 is out of range for this parameter while 2500 is accepted, even though no channel is open.
    EXPECT_EQ(e->SetChannelParamA(0), TAVStatus::InvalidArgument);
    EXPECT_EQ(e->SetChannelParamA(2500), TAVStatus::Ok);
    EXPECT_EQ(e->SetChannelParamB(2500), TAVStatus::Ok);
    // Snapshots report 1 or 0 rather than a TAVStatus; with no frame yet there is nothing to save.
    EXPECT_EQ(e->SaveSnapshot(b.Dir.filePath(QStringLiteral("none.bmp"))), 0);
}

TEST_F(MediaEngineTest, SnapshotsAndTheVideoSwitch)
{
    TMember a(10003);
    auto send = a.Engine(10003);
    TEngineEvents seen(*send);
    ASSERT_EQ(Open(*send, Relay, true), TAVStatus::Ok);
    ASSERT_TRUE(PumpUntil([&] { return seen.Frames > 0; }, 15000));
    // The snapshot is written where the path says.
    const QString path = a.Dir.filePath(QStringLiteral("123456001.bmp"));
    // The snapshot comes from the local preview; the sender needs no relay traffic for it.
    EXPECT_EQ(send->SaveSnapshot(path), 1);
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), "bmp");
    EXPECT_EQ(reader.size(), QSize(320, 240));
    // A path into a folder that does not exist fails with 0; the folder is not created.
    EXPECT_EQ(send->SaveSnapshot(a.Dir.filePath(QStringLiteral("missing/folder/x.bmp"))), 0);

    ASSERT_EQ(send->ShowVideo(0), TAVStatus::Ok);
    // Frames already queued when video is switched off may still be reported, so the counts are
    // reset only after 300 ms.
    Pump(300);
    seen.Reset();
    Pump(700);
    EXPECT_EQ(seen.Frames, 0);
    // Switching video off also clears the view's picture.
    EXPECT_TRUE(send->View()->Frame().isNull());
    ASSERT_EQ(send->ShowVideo(1), TAVStatus::Ok);
    EXPECT_TRUE(PumpUntil([&] { return seen.Frames > 0; }, 5000));

    // The zoom window shows the same picture and goes on the second call.
    ASSERT_EQ(send->ZoomVideo(), TAVStatus::Ok);
    ASSERT_NE(send->ZoomWindow(), nullptr);
    // The zoom window gets its own frames, so it is waited for separately from the main view.
    EXPECT_TRUE(PumpUntil([&] { return !send->ZoomWindow()->Frame().isNull(); }, 5000));
    ASSERT_EQ(send->ZoomVideo(), TAVStatus::Ok);
    // The second ZoomVideo closes the window, and ZoomWindow then reports null.
    EXPECT_EQ(send->ZoomWindow(), nullptr);
}

TEST_F(MediaEngineTest, AClickOnTheVideoIsReported)
{
    TMember b(10001);
    auto e = b.Engine(10003);
    int clicks = 0, downs = 0;
    QObject::connect(e.get(), &TAVEngine::OnClick, [&] { ++clicks; });
    QObject::connect(e.get(), &TAVEngine::OnMouseDown, [&] { ++downs; });
    // The view is given a size so that the click at (50, 40) falls inside it.
    e->View()->resize(100, 80);
    ClickMouse(e->View(), QPoint(50, 40));
    // One press and release must raise exactly one click and one mouse-down, and no open channel
    // is needed for it.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(downs, 1);
}

TEST_F(MediaEngineTest, OpeningAndClosingLeavesNoThreadOrFileBehind)
{
    TMember a(10003), b(10001);
    auto send = a.Engine(10003);
    ASSERT_EQ(Open(*send, Relay, true), TAVStatus::Ok);
    auto watch = b.Engine(10003);
    auto cycle = [&](int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(Open(*watch, Relay, false), TAVStatus::Ok);
            Pump(20);
            ASSERT_EQ(watch->CloseChannel(), TAVStatus::Ok);
        }
    };
    // Three warm-up cycles let threads and files that are made only once, on first use, exist
    // before the baseline is taken.
    cycle(3);
    Pump(500);
    const int threads = ThreadCount();
    const int files = OpenFileCount();
    // Fifty cycles make a leak of even one thread or file per cycle plain in the counts.
    cycle(50);
    // Pooled streaming threads may take a moment to end.
    EXPECT_TRUE(PumpUntil([&] { return ThreadCount() <= threads; }, 20000)) << ThreadCount() << " > " << threads;
    // File descriptors are compared exactly once the cycles are done.
    EXPECT_EQ(OpenFileCount(), files);
    // And the last one still works.
    TEngineEvents heard(*watch);
    ASSERT_EQ(Open(*watch, Relay, false), TAVStatus::Ok);
    // After 53 opens and closes the same engine must still join and receive audio.
    EXPECT_TRUE(PumpUntil([&] { return heard.Spectra >= 5; }, 15000));
}

TEST(VideoViewTest, KeepsTheAspectAndFillsTheRestBlack)
{
    TestApp();
    TVideoView view;
    view.resize(200, 100);
    QImage frame(320, 240, QImage::Format_RGB32);
    frame.fill(Qt::red);
    view.SetFrame(frame);
    // 320x240 scaled to fit 200x100 is bound by the height: 320*100/240 = 133, centred at
    // (200-133)/2 = 33, leaving black bars at both sides.
    EXPECT_EQ(view.PictureRect(), QRect(33, 0, 133, 100));
    const QImage shot = view.grab().toImage();
    // Pixel 5 lies in the left bar and pixel 100 inside the picture.
    EXPECT_EQ(QColor(shot.pixel(5, 50)), QColor(Qt::black));
    EXPECT_EQ(QColor(shot.pixel(100, 50)), QColor(Qt::red));
    view.Clear();
    // After Clear there is no picture rectangle left.
    EXPECT_TRUE(view.PictureRect().isEmpty());
}

}  // namespace
