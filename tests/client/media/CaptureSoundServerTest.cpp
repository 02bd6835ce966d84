// The capture through the private PulseAudio test.sh starts (never a real device). Each test
// loads a null sink of its own, so other programs playing into the server's default sink are
// not heard: the hub plays into it and its monitor is the microphone.
//  - The first capture of a hub that already plays through the sound server records.
//  - With the speech profile the echo canceller removes a far-end member's tone, played by the
//    room's playback mix, from what is sent, and a near-end tone stays; the singing profile
//    sends both.
#include <gst/gst.h>

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/media/AVEngine.h"
#include "client/media/GstSupport.h"
#include "client/media/MediaHub.h"
#include "client/media/MediaSources.h"
#include "client/media/PlaybackMixer.h"
#include "tests/client/media/FakeRelay.h"
#include "tests/client/media/MediaTestSupport.h"
#include "tests/client/GuiTestSupport.h"

namespace {

const std::string Key = "0123456789abcdef0123456789ABCDEF";
constexpr uint32_t RoomId = 1001;

QString Pactl(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("pactl"), args);
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// The hub plays into the test's sink and records its monitor.
class TSinkSources : public IMediaSourceFactory {
public:
    explicit TSinkSources(std::string sink) : FSink(std::move(sink)) {}
    GstElement* MakeMicrophone(uint32_t) override
    {
        GstElement* e = MakeElement("pulsesrc");
        g_object_set(e, "device", (FSink + ".monitor").c_str(), "latency-time", gint64(10000), "buffer-time",
                     gint64(20000), nullptr);
        return e;
    }
    GstElement* MakeCamera(uint32_t) override { return nullptr; }
    GstElement* MakeSpeaker() override
    {
        GstElement* e = MakeElement("pulsesink");
        g_object_set(e, "device", FSink.c_str(), nullptr);
        return e;
    }

private:
    std::string FSink;
};

// A near-end talker: a tone played into the sink by a program of its own.
class TTonePlayer {
public:
    TTonePlayer(const std::string& sink, double hz)
    {
        const std::string d = "audiotestsrc is-live=true volume=0.25 freq=" + std::to_string(hz)
                              + " ! pulsesink device=" + sink;
        FPipeline = gst_parse_launch(d.c_str(), nullptr);
        if (FPipeline) gst_element_set_state(FPipeline, GST_STATE_PLAYING);
    }
    ~TTonePlayer()
    {
        if (!FPipeline) return;
        gst_element_set_state(FPipeline, GST_STATE_NULL);
        gst_object_unref(FPipeline);
    }
    bool Playing() const { return FPipeline != nullptr; }

private:
    GstElement* FPipeline = nullptr;
};

class CaptureSoundServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestApp();
        gst_init(nullptr, nullptr);
        if (qgetenv("PULSE_SERVER").isEmpty()) {
            if (qgetenv("SOLVANE_PRIVATE_PULSE") == "1") FAIL() << "the private sound server is not reachable";
            GTEST_SKIP() << "no private sound server (PULSE_SERVER unset): run through ./test.sh";
        }
        Sink = "solvane_capture_" + std::to_string(QCoreApplication::applicationPid());
        Module = Pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                        QStringLiteral("sink_name=") + QString::fromStdString(Sink),
                        QStringLiteral("rate=48000"), QStringLiteral("channels=2")});
        ASSERT_FALSE(Module.isEmpty()) << "the test's null sink cannot be loaded";
    }
    void TearDown() override
    {
        if (!Module.isEmpty()) Pactl({QStringLiteral("unload-module"), Module});
    }

    std::unique_ptr<TMediaHub> MakeHub(QTemporaryDir& dir, std::unique_ptr<IMediaSourceFactory> sources)
    {
        return std::make_unique<TMediaHub>(dir.filePath(QStringLiteral("AVSet.ini")), std::move(sources));
    }
    static std::unique_ptr<TAVEngine> Engine(TMediaHub& hub, uint32_t own, uint32_t shown)
    {
        auto e = std::make_unique<TAVEngine>(hub);
        e->SetIdentity({RoomId, own, 1, Key, shown});
        return e;
    }

    std::string Sink;
    QString Module;
};

TEST_F(CaptureSoundServerTest, FirstCaptureOfAHubPlayingThroughTheServerRecords)
{
    // The recorder's first start raced the pipeline's own start; a fresh hub each round gives
    // the race its chance every time.
    TTonePlayer talker(Sink, 700);
    ASSERT_TRUE(talker.Playing());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        TFakeRelay relay(Key);
        QTemporaryDir dir;
        auto hub = MakeHub(dir, std::make_unique<TSinkSources>(Sink));
        auto hears = Engine(*hub, 10001, 10002);
        ASSERT_EQ(hears->OpenChannel(QStringLiteral("127.0.0.1"), relay.Port(), 100, 0), TAVStatus::Ok);
        ASSERT_TRUE(hub->Playback().UsesSoundServer());
        Pump(300);  // the room plays before the member takes the mic

        auto sends = Engine(*hub, 10001, 10001);
        TEngineEvents events(*sends);
        ASSERT_EQ(sends->OpenChannel(QStringLiteral("127.0.0.1"), relay.Port(), 100, 1), TAVStatus::Ok);
        // The tone peaks near 8000 of 32767 (a quarter of full scale).
        EXPECT_TRUE(PumpUntil([&] { return events.MaxVolume > 4000 && relay.RtpIn > 20; }, 5000))
            << "level " << events.MaxVolume << ", packets at the relay " << relay.RtpIn;
        EXPECT_EQ(events.Dominant(), BarOf(700));
        sends->CloseChannel();
        hears->CloseChannel();
    }
}

// Spectrum bars (0..255 over 80 dB) of what the near member's capture sends.
struct TBars {
    double Near = 0;
    double Far = 0;
};

class EchoCancelTest : public CaptureSoundServerTest {
protected:
    static constexpr uint32_t Far = 10009;  // 1300 Hz
    static constexpr uint32_t Near = 10001;
    static constexpr double NearTone = 700.0;

    TBars Measure(TMediaProfileKind profile)
    {
        TTonePlayer talker(Sink, NearTone);
        TFakeRelay relay(Key);
        QTemporaryDir farDir, nearDir;
        auto farHub = MakeHub(farDir, std::make_unique<TTestSources>(TTestSources::TSpeaker::Silent, false));
        auto nearHub = MakeHub(nearDir, std::make_unique<TSinkSources>(Sink));
        nearHub->SetProfile(profile);
        auto farSends = Engine(*farHub, Far, Far);
        auto nearHears = Engine(*nearHub, Near, Far);
        auto nearSends = Engine(*nearHub, Near, Near);
        const QString local = QStringLiteral("127.0.0.1");
        EXPECT_EQ(farSends->OpenChannel(local, relay.Port(), 100, 1), TAVStatus::Ok);
        EXPECT_EQ(nearHears->OpenChannel(local, relay.Port(), 100, 0), TAVStatus::Ok);
        EXPECT_EQ(nearSends->OpenChannel(local, relay.Port(), 100, 1), TAVStatus::Ok);

        TBars sum;
        int n = 0;
        QObject::connect(nearSends.get(), &TAVEngine::OnFFTOut, [&](const qint16* data, quint32) {
            sum.Near += data[2 * BarOf(NearTone)];
            sum.Far += data[2 * BarOf(TTestSources::ToneOf(Far))];
            ++n;
        });
        Pump(4000);  // the canceller adapts
        sum = {};
        n = 0;
        EXPECT_TRUE(PumpUntil([&] { return n >= 40; }, 15000)) << "reports of what is sent: " << n;
        return n ? TBars{sum.Near / n, sum.Far / n} : TBars{};
    }
};

TEST_F(EchoCancelTest, SpeechRemovesTheFarEndAndKeepsTheNearEndSingingSendsBoth)
{
    const TBars singing = Measure(TMediaProfileKind::Singing);
    const TBars speech = Measure(TMediaProfileKind::Speech);
    const double perDb = 255.0 / 80.0;
    RecordProperty("far_end_reduction_db", std::to_string((singing.Far - speech.Far) / perDb));
    RecordProperty("near_end_loss_db", std::to_string((singing.Near - speech.Near) / perDb));
    // Without the canceller both tones reach what is sent.
    ASSERT_GT(singing.Far, 100) << "the far-end tone must come back through the sound server";
    ASSERT_GT(singing.Near, 100);
    EXPECT_GT(singing.Far - speech.Far, 10 * perDb) << "at least 10 dB of echo removed: " << singing.Far << " -> "
                                                    << speech.Far;
    EXPECT_GT(speech.Near, speech.Far + 10 * perDb) << "the near end stays well above the echo: near " << speech.Near
                                                    << ", far " << speech.Far;
}

}  // namespace
