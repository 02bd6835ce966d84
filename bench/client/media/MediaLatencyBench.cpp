// Mouth-to-ear delay of a mic through devserver's relay on loopback: the sender's generated
// source ticks, the receiver's playback renders; each tick's onset is timed where its sample
// is made (the source's timestamp) and where it is rendered (the sink, after its clock wait),
// both on the monotonic system clock. Speech and singing profiles; median and worst of 10
// ticks. Then the CPU of one audio+video sender at 320x240 15 fps and of one program
// receiving three such streams.
#include <gst/gst.h>
#include <gst/audio/audio.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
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
#include "engine/FrameBuilder.h"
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

    MeasureNetwork(roomPort, mediaPort, TMediaProfileKind::Speech, false, 10001, 10002);
    MeasureNetwork(roomPort, mediaPort, TMediaProfileKind::Singing, false, 10004, 10007);
    MeasureNetwork(roomPort, mediaPort, TMediaProfileKind::Speech, true, 10008, 10002);
    MeasureNetwork(roomPort, mediaPort, TMediaProfileKind::Singing, true, 10009, 10007);
    MeasureCpu(roomPort, mediaPort);
    std::fflush(stdout);
    return 0;
}
