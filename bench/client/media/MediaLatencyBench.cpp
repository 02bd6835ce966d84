// Mouth-to-ear delay of a mic through devserver's relay on loopback, speech and singing
// profiles, median and worst of 10 ticks:
//  - network path: the sender's generated source ticks, the receiver's playback renders into
//    a clocked fake sink; each tick's onset is timed where its sample is made (the source's
//    timestamp) and where it is rendered (the sink, after its clock wait), both on the
//    monotonic system clock;
//  - through the sound server (needs PULSE_SERVER, e.g. scripts/bench_media.sh): a stereo
//    null sink of the bench's own; a tick player sounds in its left channel, the sender's
//    microphone records only that channel, the receiver plays into its right channel, and one
//    recording of the sink's monitor holds both, so the delay is counted in its samples.
// Then the CPU of one audio+video sender at 320x240 15 fps and of one program receiving three
// such streams.
#include <gst/gst.h>
#include <gst/audio/audio.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <vector>

#include "client/media/AVEngine.h"
#include "client/media/GstSupport.h"
#include "client/media/MediaHub.h"
#include "client/media/MediaSources.h"
#include "protocol/FrameBuilder.h"
#include "server/DevServer.h"
#include "tests/server/ServerFixture.h"

bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

namespace {

constexpr uint32_t RoomId = 1001;
constexpr double Threshold = 0.05;  // of full scale: a tick's onset

// The first sample of a buffer whose magnitude passes the threshold after a quiet stretch.
struct TOnsetFinder {
    bool Quiet = true;
    int QuietSamples = 0;
    // Index of the onset inside the S16 interleaved samples, -1 when none.
    int Find(const int16_t* s, int frames, int channels)
    {
        int found = -1;
        for (int i = 0; i < frames; ++i) {
            int peak = 0;
            for (int c = 0; c < channels; ++c) peak = std::max(peak, std::abs(int(s[i * channels + c])));
            if (peak > Threshold * 32767) {
                if (Quiet && found < 0) found = i;
                Quiet = false;
                QuietSamples = 0;
            } else if (++QuietSamples > 4800) {  // 100 ms of quiet ends a tick
                Quiet = true;
            }
        }
        return found;
    }
};

struct TTimes {
    std::mutex Lock;
    std::vector<GstClockTime> Mouth;
    std::vector<GstClockTime> Ear;
    TOnsetFinder MouthFinder, EarFinder;
};

GstPadProbeReturn OnMouth(GstPad* pad, GstPadProbeInfo* info, gpointer data)
{
    auto* t = static_cast<TTimes*>(data);
    GstBuffer* b = GST_PAD_PROBE_INFO_BUFFER(info);
    GstMapInfo map;
    if (!b || !GST_BUFFER_PTS_IS_VALID(b) || !gst_buffer_map(b, &map, GST_MAP_READ)) return GST_PAD_PROBE_OK;
    GstElement* src = gst_pad_get_parent_element(pad);
    const GstClockTime base = gst_element_get_base_time(src);
    gst_object_unref(src);
    std::lock_guard lock(t->Lock);
    const int at = t->MouthFinder.Find(reinterpret_cast<const int16_t*>(map.data), int(map.size / 2), 1);
    if (at >= 0) t->Mouth.push_back(base + GST_BUFFER_PTS(b) + gst_util_uint64_scale(at, GST_SECOND, 48000));
    gst_buffer_unmap(b, &map);
    return GST_PAD_PROBE_OK;
}

void OnEar(GstElement*, GstBuffer* b, GstPad*, gpointer data)
{
    auto* t = static_cast<TTimes*>(data);
    static GstClock* clock = gst_system_clock_obtain();
    const GstClockTime now = gst_clock_get_time(clock);
    GstMapInfo map;
    if (!gst_buffer_map(b, &map, GST_MAP_READ)) return;
    std::lock_guard lock(t->Lock);
    const int at = t->EarFinder.Find(reinterpret_cast<const int16_t*>(map.data), int(map.size / 4), 2);
    if (at >= 0) t->Ear.push_back(now + gst_util_uint64_scale(at, GST_SECOND, 48000));
    gst_buffer_unmap(b, &map);
}

// A microphone that ticks (a short 1 kHz burst every 300 ms) and a playback that records
// when each tick is rendered.
class TTickSources : public IMediaSourceFactory {
public:
    TTickSources(TTimes* times, bool camera) : FTimes(times), FCamera(camera) {}
    GstElement* MakeMicrophone(uint32_t) override
    {
        GstElement* e = MakeElement("audiotestsrc");
        gst_util_set_object_arg(G_OBJECT(e), "wave", "ticks");
        g_object_set(e, "is-live", TRUE, "samplesperbuffer", 480, "freq", 1000.0, "volume", 0.8, "tick-interval",
                     guint64(300 * GST_MSECOND), "sine-periods-per-tick", 20u, nullptr);
        if (FTimes) {
            GstPad* pad = gst_element_get_static_pad(e, "src");
            gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, OnMouth, FTimes, nullptr);
            gst_object_unref(pad);
        }
        return e;
    }
    GstElement* MakeCamera(uint32_t userId) override { return FCamera ? TTestSources().MakeCamera(userId) : nullptr; }
    GstElement* MakeSpeaker() override
    {
        GstElement* e = MakeElement("fakesink");
        g_object_set(e, "sync", TRUE, nullptr);
        if (FTimes) {
            g_object_set(e, "signal-handoffs", TRUE, nullptr);
            g_signal_connect(e, "handoff", G_CALLBACK(OnEar), FTimes);
        }
        return e;
    }

private:
    TTimes* FTimes;
    bool FCamera;
};

struct TMember {
    TMember(quint16 roomPort, uint32_t id, std::unique_ptr<IMediaSourceFactory> sources, TMediaProfileKind profile)
        : Hub(Dir.filePath(QStringLiteral("AVSet.ini")), std::move(sources))
    {
        Hub.SetProfile(profile);
        Entered = Room.Enter(roomPort, id, RoomId);
    }
    std::unique_ptr<TAVEngine> Engine(uint32_t shown)
    {
        auto e = std::make_unique<TAVEngine>(Hub);
        e->SetIdentity({RoomId, Room.Id(), Room.Session.SessionToken, std::string(Room.Session.EntryKey.View()), shown});
        return e;
    }
    QTemporaryDir Dir;
    TTestMember Room;
    TMediaHub Hub;
    bool Entered = false;
};

std::unique_ptr<TDevServer> StartServer(const QString& folder)
{
    TServerOptions options;
    options.DataDir = folder;
    options.LoginPort = options.RoomPort = options.HttpPort = 0;
    options.HashIterations = 1000;
    auto server = std::make_unique<TDevServer>(options);
    QString error;
    if (!server->Start(&error)) {
        std::fprintf(stderr, "devserver: %s\n", error.toLocal8Bit().constData());
        return nullptr;
    }
    return server;
}

void Pump(int ms)
{
    WaitUntil([] { return false; }, ms);
}

double Ms(GstClockTime t)
{
    return double(t) / 1e6;
}

// Pairs each mouth tick with the first rendering after it (within 400 ms).
std::vector<double> Delays(TTimes& t)
{
    std::lock_guard lock(t.Lock);
    std::vector<double> out;
    for (GstClockTime m : t.Mouth) {
        auto it = std::lower_bound(t.Ear.begin(), t.Ear.end(), m);
        if (it != t.Ear.end() && *it - m < 400 * GST_MSECOND) out.push_back(Ms(*it - m));
    }
    return out;
}

// Each run has its own sender and receiver, so no mic change of an earlier run is in the way.
void MeasureNetwork(quint16 roomPort, quint16 mediaPort, TMediaProfileKind profile, bool video, uint32_t sender,
                    uint32_t receiver)
{
    const std::string name = std::string(ProfileName(profile)) + (video ? " (with video)" : " (sound only)");
    TTimes times;
    TMember a(roomPort, sender, std::make_unique<TTickSources>(&times, video), profile);
    TMember b(roomPort, receiver, std::make_unique<TTickSources>(&times, video), profile);
    a.Room.Client.Send(BuildMicRequest(a.Room.Session, 1));
    b.Room.Client.WaitFor(4478);
    auto send = a.Engine(a.Room.Id());
    auto hear = b.Engine(a.Room.Id());
    send->OpenChannel(QStringLiteral("127.0.0.1"), mediaPort, 100, 1);
    hear->OpenChannel(QStringLiteral("127.0.0.1"), mediaPort, 100, 0);
    Pump(2000);  // joins, first packets, jitter buffers fill
    {
        std::lock_guard lock(times.Lock);
        times.Mouth.clear();
        times.Ear.clear();
    }
    WaitUntil([&] { return Delays(times).size() >= 10; }, 20000);
    std::vector<double> d = Delays(times);
    d.resize(std::min<size_t>(d.size(), 10));
    send->CloseChannel();
    hear->CloseChannel();
    a.Room.Client.Send(BuildMicLeave(a.Room.Session));
    Pump(200);
    if (d.empty()) {
        std::printf("mouth-to-ear %s network: no tick arrived\n", name.c_str());
        return;
    }
    std::sort(d.begin(), d.end());
    std::printf("mouth-to-ear %s network median %.1f ms worst %.1f ms (%zu ticks)\n", name.c_str(), d[d.size() / 2],
                d.back(), d.size());
}

QString Pactl(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("pactl"), args);
    p.waitForFinished(10000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

// The bench's own devices on the sound server, unloaded when done: a stereo null sink, a
// mono sink into its left channel (the mouth) and one into its right (the ear), and a mono
// source recording its left channel only (the microphone does not hear the ear).
class TPulseStage {
public:
    TPulseStage()
    {
        const QString tag = QString::number(QCoreApplication::applicationPid());
        Mix = "solvane_bench_mix_" + tag.toStdString();
        MouthSink = "solvane_bench_mouth_" + tag.toStdString();
        EarSink = "solvane_bench_ear_" + tag.toStdString();
        Microphone = "solvane_bench_mic_" + tag.toStdString();
        Load({"module-null-sink", "sink_name=" + Mix, "rate=48000", "channels=2"});
        Load({"module-remap-sink", "sink_name=" + MouthSink, "master=" + Mix, "channels=1", "channel_map=mono",
              "master_channel_map=front-left", "remix=no"});
        Load({"module-remap-sink", "sink_name=" + EarSink, "master=" + Mix, "channels=1", "channel_map=mono",
              "master_channel_map=front-right", "remix=no"});
        Load({"module-remap-source", "source_name=" + Microphone, "master=" + Mix + ".monitor", "channels=1",
              "channel_map=mono", "master_channel_map=front-left", "remix=no"});
    }
    ~TPulseStage()
    {
        for (auto it = FModules.rbegin(); it != FModules.rend(); ++it) Pactl({QStringLiteral("unload-module"), *it});
    }
    bool Ready() const { return FModules.size() == 4; }

    std::string Mix, MouthSink, EarSink, Microphone;

private:
    void Load(const std::vector<std::string>& args)
    {
        QStringList list{QStringLiteral("load-module")};
        for (const std::string& a : args) list << QString::fromStdString(a);
        const QString index = Pactl(list);
        if (!index.isEmpty()) FModules.push_back(index);
    }
    std::vector<QString> FModules;
};

// The sender records the stage's microphone; the receiver plays into its ear.
class TStageSources : public IMediaSourceFactory {
public:
    TStageSources(const TPulseStage& stage, bool speaker) : FStage(stage), FSpeaker(speaker) {}
    GstElement* MakeMicrophone(uint32_t) override
    {
        GstElement* e = MakeElement("pulsesrc");
        g_object_set(e, "device", FStage.Microphone.c_str(), "latency-time", gint64(10000), "buffer-time",
                     gint64(20000), nullptr);
        return e;
    }
    GstElement* MakeCamera(uint32_t) override { return nullptr; }
    GstElement* MakeSpeaker() override
    {
        GstElement* e = MakeElement(FSpeaker ? "pulsesink" : "fakesink");
        if (FSpeaker) g_object_set(e, "device", FStage.EarSink.c_str(), nullptr);
        else g_object_set(e, "sync", TRUE, nullptr);
        return e;
    }

private:
    const TPulseStage& FStage;
    bool FSpeaker;
};

// Onsets in the left (mouth) and right (ear) channels of one recording, in samples.
struct TStageRecording {
    std::mutex Lock;
    uint64_t Samples = 0;
    TOnsetFinder MouthFinder, EarFinder;
    std::vector<uint64_t> Mouth, Ear;
};

void OnStageSamples(GstElement*, GstBuffer* b, GstPad*, gpointer data)
{
    auto* r = static_cast<TStageRecording*>(data);
    GstMapInfo map;
    if (!gst_buffer_map(b, &map, GST_MAP_READ)) return;
    const auto* s = reinterpret_cast<const int16_t*>(map.data);
    const int frames = int(map.size / 4);
    std::vector<int16_t> left(frames), right(frames);
    for (int i = 0; i < frames; ++i) left[i] = s[2 * i], right[i] = s[2 * i + 1];
    std::lock_guard lock(r->Lock);
    if (int at = r->MouthFinder.Find(left.data(), frames, 1); at >= 0) r->Mouth.push_back(r->Samples + at);
    if (int at = r->EarFinder.Find(right.data(), frames, 1); at >= 0) r->Ear.push_back(r->Samples + at);
    r->Samples += frames;
    gst_buffer_unmap(b, &map);
}

std::vector<double> StageDelays(TStageRecording& r)
{
    std::lock_guard lock(r.Lock);
    std::vector<double> out;
    for (uint64_t m : r.Mouth) {
        auto it = std::lower_bound(r.Ear.begin(), r.Ear.end(), m);
        if (it != r.Ear.end() && *it - m < 400 * 48) out.push_back(double(*it - m) / 48.0);
    }
    return out;
}

GstElement* StartPipeline(const std::string& description)
{
    GstElement* p = gst_parse_launch(description.c_str(), nullptr);
    if (p) gst_element_set_state(p, GST_STATE_PLAYING);
    return p;
}

void StopPipeline(GstElement* p)
{
    if (!p) return;
    gst_element_set_state(p, GST_STATE_NULL);
    gst_object_unref(p);
}

// The median in ms, or a negative number when no tick came through.
double MeasurePulse(quint16 roomPort, quint16 mediaPort, TMediaProfileKind profile, uint32_t sender,
                    uint32_t receiver)
{
    const std::string name = ProfileName(profile).data();
    TPulseStage stage;
    if (!stage.Ready()) {
        std::printf("mouth-to-ear %s pulse: the bench's null devices cannot be loaded\n", name.c_str());
        return -1;
    }
    TStageRecording recording;
    GstElement* recorder = StartPipeline("pulsesrc device=" + stage.Mix
                                         + ".monitor latency-time=10000 buffer-time=20000 "
                                           "! audio/x-raw,format=S16LE,rate=48000,channels=2 "
                                           "! fakesink name=out sync=false signal-handoffs=true");
    if (recorder) {
        GstElement* out = gst_bin_get_by_name(GST_BIN(recorder), "out");
        g_signal_connect(out, "handoff", G_CALLBACK(OnStageSamples), &recording);
        gst_object_unref(out);
    }
    TMember a(roomPort, sender, std::make_unique<TStageSources>(stage, false), profile);
    TMember b(roomPort, receiver, std::make_unique<TStageSources>(stage, true), profile);
    a.Room.Client.Send(BuildMicRequest(a.Room.Session, 1));
    b.Room.Client.WaitFor(4478);
    auto send = a.Engine(a.Room.Id());
    auto hear = b.Engine(a.Room.Id());
    hear->OpenChannel(QStringLiteral("127.0.0.1"), mediaPort, 100, 0);
    send->OpenChannel(QStringLiteral("127.0.0.1"), mediaPort, 100, 1);
    GstElement* mouth = StartPipeline("audiotestsrc is-live=true wave=ticks freq=1000 volume=0.8 samplesperbuffer=480 "
                                      "tick-interval=300000000 sine-periods-per-tick=20 "
                                      "! audio/x-raw,rate=48000,channels=1 ! pulsesink device="
                                      + stage.MouthSink + " buffer-time=20000 latency-time=10000");
    Pump(2000);  // joins, first packets, jitter buffers fill
    {
        std::lock_guard lock(recording.Lock);
        recording.Mouth.clear();
        recording.Ear.clear();
    }
    WaitUntil([&] { return StageDelays(recording).size() >= 10; }, 20000);
    std::vector<double> d = StageDelays(recording);
    d.resize(std::min<size_t>(d.size(), 10));
    StopPipeline(mouth);
    send->CloseChannel();
    hear->CloseChannel();
    StopPipeline(recorder);
    a.Room.Client.Send(BuildMicLeave(a.Room.Session));
    Pump(200);
    if (d.empty()) {
        std::printf("mouth-to-ear %s pulse: no tick arrived\n", name.c_str());
        return -1;
    }
    std::sort(d.begin(), d.end());
    std::printf("mouth-to-ear %s pulse median %.1f ms worst %.1f ms (%zu ticks)\n", name.c_str(), d[d.size() / 2],
                d.back(), d.size());
    return d[d.size() / 2];
}

double ProcessCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

// Percent of one core the process uses over the next seconds.
double CpuPercent(int seconds)
{
    const double cpu0 = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    Pump(seconds * 1000);
    const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return 100.0 * (ProcessCpuSeconds() - cpu0) / wallSeconds;
}

void MeasureCpu(quint16 roomPort, quint16 mediaPort)
{
    // Idle baseline: the server and the event loop alone.
    const double idle = CpuPercent(3);
    {
        TMember a(roomPort, 10003, std::make_unique<TTestSources>(TTestSources::TSpeaker::Silent),
                  TMediaProfileKind::Speech);
        auto send = a.Engine(a.Room.Id());
        a.Room.Client.Send(BuildMicRequest(a.Room.Session, 1));
        Pump(300);
        send->OpenChannel(QStringLiteral("127.0.0.1"), mediaPort, 100, 1);
        Pump(1000);
        std::printf("cpu one A+V sender 320x240 15 fps (speech DSP on): %.1f %% of one core (idle %.1f %%)\n",
                    CpuPercent(10) - idle, idle);

        // Three senders in three programs of this process would count their own cost; the
        // receiving program's share is the difference once they run.
        TMember d(roomPort, 10009, std::make_unique<TTestSources>(TTestSources::TSpeaker::Silent),
                  TMediaProfileKind::Speech);
        TMember e(roomPort, 10005, std::make_unique<TTestSources>(TTestSources::TSpeaker::Silent),
                  TMediaProfileKind::Speech);
        d.Room.Client.Send(BuildMicRequest(d.Room.Session, 1));
        e.Room.Client.Send(BuildMicRequest(e.Room.Session, 1));
        Pump(500);
        auto sendD = d.Engine(d.Room.Id());
        auto sendE = e.Engine(e.Room.Id());
        sendD->OpenChannel(QStringLiteral("127.0.0.1"), mediaPort, 100, 1);
        sendE->OpenChannel(QStringLiteral("127.0.0.1"), mediaPort, 100, 1);
        Pump(1000);
        const double senders = CpuPercent(10);
        TMember b(roomPort, 10006, std::make_unique<TTestSources>(TTestSources::TSpeaker::Silent),
                  TMediaProfileKind::Speech);
        std::vector<std::unique_ptr<TAVEngine>> watching;
        for (uint32_t id : {10003u, 10009u, 10005u}) {
            watching.push_back(b.Engine(id));
            watching.back()->OpenChannel(QStringLiteral("127.0.0.1"), mediaPort, 100, 0);
        }
        Pump(3000);
        std::printf("cpu receiving three A+V streams: %.1f %% of one core\n", CpuPercent(10) - senders);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    gst_init(nullptr, nullptr);
    QTemporaryDir folder;
    std::unique_ptr<TDevServer> server = StartServer(folder.path());
    if (!server) return 1;
    const quint16 roomPort = server->RoomPort();
    const quint16 mediaPort = server->MediaPort();

    // "--latency": the delays only, no CPU figures.
    const bool cpu = !app.arguments().contains(QStringLiteral("--latency"));
    MeasureNetwork(roomPort, mediaPort, TMediaProfileKind::Speech, false, 10001, 10002);
    MeasureNetwork(roomPort, mediaPort, TMediaProfileKind::Singing, false, 10004, 10007);
    MeasureNetwork(roomPort, mediaPort, TMediaProfileKind::Speech, true, 10008, 10002);
    MeasureNetwork(roomPort, mediaPort, TMediaProfileKind::Singing, true, 10009, 10007);
    if (cpu) MeasureCpu(roomPort, mediaPort);
    if (qgetenv("PULSE_SERVER").isEmpty()) {
        std::printf("mouth-to-ear singing pulse: no sound server (PULSE_SERVER unset; run scripts/bench_media.sh)\n");
        return 1;
    }
    MeasurePulse(roomPort, mediaPort, TMediaProfileKind::Speech, 10003, 10006);
    const double singing = MeasurePulse(roomPort, mediaPort, TMediaProfileKind::Singing, 10005, 10010);
    if (singing < 0) return 1;
    std::printf("mouth-to-ear singing pulse median %.0f ms\n", singing);
    std::fflush(stdout);
    return 0;
}
