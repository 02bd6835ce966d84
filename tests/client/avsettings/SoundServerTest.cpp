// The mixer, the device lists and the capture's modes against a private sound server: what
// we set is what the server reports, devices loaded and unloaded show in the lists, and the
// modes decide what reaches the sent stream.
#include <gst/gst.h>

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include <array>
#include <atomic>
#include <memory>

#include "client/avsettings/AudioSet.h"
#include "client/avsettings/PulseMixer.h"
#include "client/media/AVEngine.h"
#include "client/media/DeviceCatalogue.h"
#include "client/media/MediaHub.h"
#include "client/media/MediaSources.h"
#include "tests/client/avsettings/FakeMixer.h"
#include "tests/client/avsettings/PrivatePulse.h"
#include "tests/client/media/FakeRelay.h"
#include "tests/client/media/MediaTestSupport.h"
#include "tests/client/GuiTestSupport.h"

namespace {

// One private server for the whole suite, started after the application and GStreamer are set up.
class SoundServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        TestApp();
        gst_init(nullptr, nullptr);
        Pulse = new TPrivatePulse;
    }
    static void TearDownTestSuite()
    {
        delete Pulse;
        Pulse = nullptr;
    }
    void SetUp() override
    {
        // A fatal failure in SetUp stops the test before its body runs.
        if (!Pulse->Ready()) FAIL() << "the private sound server did not start (packages pulseaudio, pulseaudio-utils)";
    }
    // The marker "<failed>" stands in for a failed pactl call, so tests can compare against it.
    static QString Pactl(const QStringList& args) { return TPrivatePulse::Pactl(args).value_or(QStringLiteral("<failed>")); }

    static inline TPrivatePulse* Pulse = nullptr;
};

// A set with the sound server as its only backend; capture may be null, as one test passes.
std::unique_ptr<TAudioSet> ServerMixer(TFakeCapture* capture, const std::string& sink = {}, const std::string& source = {})
{
    std::vector<std::unique_ptr<IMixerBackend>> b;
    b.push_back(std::make_unique<TPulseMixer>(sink, source));
    return std::make_unique<TAudioSet>(std::move(b), capture);
}

bool HasId(const std::vector<TDeviceEntry>& list, const std::string& id)
{
    for (const auto& e : list)
        if (e.Id == id) return true;
    return false;
}

}  // namespace

TEST(PulseVolumeScaleTest, HalfTheScaleIsHalfTheDevicesVolume)
{
    // 32768 × 65536 / 65535 ≈ 32768.5 becomes 32769, shown as 50 %; the top of our scale, 65535,
    // maps to the server's full 65536.
    EXPECT_EQ(ToServerVolume(32768), 32769u);  // shows as 50 %
    EXPECT_EQ(ToServerVolume(65535), 65536u);
    EXPECT_EQ(ToServerVolume(0), 0u);
    EXPECT_EQ(FromServerVolume(32768), 32768);
    // 98304 is 150 %, past full, and is clamped to 65535.
    EXPECT_EQ(FromServerVolume(65536 * 3 / 2), 65535);  // amplified past full: full
}

TEST_F(SoundServerTest, MasterVolumeAndMicrophoneMuteAreWhatTheServerReports)
{
    TFakeCapture capture;
    auto set = ServerMixer(&capture);
    // 32768 becomes 32769 on the server, which pactl shows as 50 %.
    set->SetVolume(0, 32768);
    EXPECT_TRUE(Pactl({"get-sink-volume", "solvane_speaker"}).contains(QStringLiteral("/  50% /")))
        << Pactl({"get-sink-volume", "solvane_speaker"}).toStdString();
    EXPECT_EQ(set->GetVolume(0), 32768);

    set->SetMute(1, true);
    EXPECT_EQ(Pactl({"get-source-mute", "solvane_mic"}).trimmed(), QStringLiteral("Mute: yes"));
    // The microphone mute must also stop sending, not only mute the server's source.
    EXPECT_FALSE(capture.Current.Microphone);
    set->SetMute(1, false);
    EXPECT_EQ(Pactl({"get-source-mute", "solvane_mic"}).trimmed(), QStringLiteral("Mute: no"));

    // 65535 / 4 = 16383, which the server shows as 25 % on the speaker's monitor.
    set->SetVolume(4, 65535 / 4);
    EXPECT_TRUE(Pactl({"get-source-volume", "solvane_speaker.monitor"}).contains(QStringLiteral("/  25% /")))
        << Pactl({"get-source-volume", "solvane_speaker.monitor"}).toStdString();
    // Puts the monitor back at full volume.
    set->SetVolume(4, 65535);
    // The card-only controls do not exist on a sound server's null devices.
    EXPECT_FALSE(set->HasVolume(3));
    EXPECT_EQ(set->GetVolume(3), 0);
}

TEST_F(SoundServerTest, AChangeByAnotherProgramIsReportedAndReadBack)
{
    auto set = ServerMixer(nullptr);
    QSignalSpy changed(set.get(), &TAudioSet::Changed);
    // Another program changes the source's volume; the set must report it by itself.
    ASSERT_NE(Pactl({"set-source-volume", "solvane_mic", "20%"}), QStringLiteral("<failed>"));
    EXPECT_TRUE(changed.wait(5000));
    // 20 % of the server's 65536 is 13107.2, about 13107 on our scale; ±2 allows for rounding both
    // ways.
    EXPECT_NEAR(set->GetVolume(1), 13107, 2);
}

TEST_F(SoundServerTest, WithoutAServerTheMixerHasNoControlsAndDoesNotWait)
{
    const QByteArray saved = qgetenv("PULSE_SERVER");
    QTemporaryDir dir;
    // An address with no socket behind it, set only while the mixer is built and restored right
    // after, so the pactl calls below still reach the private server.
    qputenv("PULSE_SERVER", ("unix:" + dir.filePath(QStringLiteral("none"))).toUtf8());
    TFakeCapture capture;
    auto set = ServerMixer(&capture);
    qputenv("PULSE_SERVER", saved);
    set->SetVolume(0, 1000);
    EXPECT_EQ(set->GetVolume(0), 0);
    set->SetMute(1, true);
    // With no server control the mute is still held in the capture.
    EXPECT_FALSE(capture.Current.Microphone);  // still not sent
    // The private server's microphone is untouched, so the mixer did not reach a server.
    EXPECT_EQ(Pactl({"get-source-mute", "solvane_mic"}).trimmed(), QStringLiteral("Mute: no"));
}

TEST_F(SoundServerTest, DeviceListsFollowLoadedAndUnloadedDevices)
{
    TDeviceCatalogue catalogue;
    EXPECT_TRUE(HasId(catalogue.Devices(TDeviceKind::Speaker), "solvane_speaker"));
    EXPECT_TRUE(HasId(catalogue.Devices(TDeviceKind::Microphone), "solvane_mic"));

    // pactl prints the new module's index, which unload-module below takes.
    const QString module = Pactl({"load-module", "module-null-sink", "sink_name=solvane_plugged"}).trimmed();
    ASSERT_FALSE(module.isEmpty());
    ASSERT_NE(module, QStringLiteral("<failed>"));
    // PumpUntil keeps events flowing, for up to ten seconds, until the catalogue shows the new
    // sink.
    EXPECT_TRUE(PumpUntil([&] { return HasId(catalogue.Devices(TDeviceKind::Speaker), "solvane_plugged"); }, 10000));
    Pactl({"unload-module", module});
    EXPECT_TRUE(PumpUntil([&] { return !HasId(catalogue.Devices(TDeviceKind::Speaker), "solvane_plugged"); }, 10000));
    EXPECT_TRUE(HasId(catalogue.Devices(TDeviceKind::Speaker), "solvane_speaker"));
}

namespace {

// The largest value each spectrum bar of a receiver reached.
struct TBarPeaks {
    explicit TBarPeaks(TAVEngine& engine)
    {
        // Reads every second value of a report as the level of one bar, for the first eight bars:
        // values 0, 2 and 4 feed bars 0, 1 and 2.
        QObject::connect(&engine, &TAVEngine::OnFFTOut, [this](const qint16* data, quint32 length) {
            ++Reports;
            for (quint32 i = 0; i + 1 < length && i / 2 < Peak.size(); i += 2)
                Peak[i / 2] = std::max<int>(Peak[i / 2], std::abs(int(data[i])));
        });
    }
    std::array<int, 8> Peak{};
    int Reports = 0;
};

const std::string Key = "0123456789abcdef0123456789ABCDEF";

// What a receiver hears of a sender whose capture sends the given inputs; the speaker plays
// a 2 kHz tone (bar 4) from another program, the microphone is a 500 Hz tone (bar 1).
std::array<int, 8> Heard(TRecordInputs inputs, TMediaProfileKind profile)
{
    // The monitor is set back to full first, as an earlier test may have changed it.
    TPrivatePulse::Pactl({"set-source-volume", "solvane_speaker.monitor", "100%"});
    TFakeRelay relay(Key);
    QTemporaryDir dirA, dirB;
    // Only the sender's sources use the sound server's speaker; the receiver's stay silent.
    TMediaHub sender(dirA.filePath(QStringLiteral("AVSet.ini")),
                     std::make_unique<TTestSources>(TTestSources::TSpeaker::SoundServer, false));
    sender.SetProfile(profile);
    sender.SetRecordInputs(inputs);
    TMediaHub receiver(dirB.filePath(QStringLiteral("AVSet.ini")),
                       std::make_unique<TTestSources>(TTestSources::TSpeaker::Silent, false));
    // A separate pipeline plays the music into the null speaker, as another program would.
    GstElement* music = gst_parse_launch(
        "audiotestsrc is-live=true freq=2000 volume=0.5 ! pulsesink device=solvane_speaker", nullptr);
    gst_element_set_state(music, GST_STATE_PLAYING);

    constexpr uint32_t room = 1001, singer = 10001, listener = 10002;
    TAVEngine send(sender), hear(receiver);
    send.SetIdentity({room, singer, 0x1000u + singer, Key, singer});
    hear.SetIdentity({room, listener, 0x1000u + listener, Key, singer});
    TBarPeaks peaks(hear);
    send.OpenChannel(QStringLiteral("127.0.0.1"), relay.Port(), 100, 1);
    hear.OpenChannel(QStringLiteral("127.0.0.1"), relay.Port(), 100, 0);
    // Let the stream settle, then measure.
    PumpUntil([&] { return peaks.Reports >= 10; }, 20000);
    // After ten reports the peaks are cleared and the next twenty are measured, so the start of
    // the stream is not counted.
    peaks.Peak = {};
    const int start = peaks.Reports;
    PumpUntil([&] { return peaks.Reports >= start + 20; }, 20000);
    send.CloseChannel();
    hear.CloseChannel();
    gst_element_set_state(music, GST_STATE_NULL);
    gst_object_unref(music);
    return peaks.Peak;
}

}  // namespace

TEST_F(SoundServerTest, KaraokeSendsTheSingerAndTheMusicSpeechOnlyTheSinger)
{
    // The singer's tone must be 500 Hz for bar 1 to stand for the microphone.
    ASSERT_EQ(TTestSources::ToneOf(10001), 500.0);
    const auto karaoke = Heard({true, true}, TMediaProfileKind::Singing);
    const auto speech = Heard({true, false}, TMediaProfileKind::Speech);
    const auto music = Heard({false, true}, TMediaProfileKind::Singing);
    // Prints all eight bars, for the failure messages.
    auto show = [](const std::array<int, 8>& a) {
        std::string s;
        for (int v : a) s += std::to_string(v) + " ";
        return s;
    };
    // Karaoke must carry both tones above 120; speech and music must each lose the tone they drop
    // by at least 60 against karaoke.
    EXPECT_GT(karaoke[1], 120) << show(karaoke);
    EXPECT_GT(karaoke[4], 120) << show(karaoke);
    EXPECT_GT(speech[1], 120) << show(speech);
    EXPECT_LT(speech[4], karaoke[4] - 60) << show(speech) << "/ " << show(karaoke);
    EXPECT_GT(music[4], 120) << show(music);
    EXPECT_LT(music[1], karaoke[1] - 60) << show(music) << "/ " << show(karaoke);
}
