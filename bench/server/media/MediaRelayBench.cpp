// Cost of the media relay per forwarded packet, with 20, 100 and 300 receivers bound on
// loopback. "Core": the relay's decisions and one sendto per receiver, in this thread.
// "Sockets": the whole path, the relay on its own thread with its QUdpSocket, one packet in
// and waited for at every receiver before the next goes (so nothing is lost to full buffers).
// "Load": a mic's packet rate for two seconds, with the relay thread's CPU share.
// Counters: per_copy = time per forwarded copy, lost = copies that never arrived.
#include "protocol/MediaControl.h"
#include "server/MediaRelayService.h"
#include "tests/server/media/FakeMediaRoster.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QThread>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <future>
#include <thread>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t Room = 1001;
constexpr uint32_t Sender = 1;

// A loopback UDP socket of the benchmark (plain POSIX: no event loop on this side).
class TRawSocket {
public:
    TRawSocket()
    {
        FFd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(FFd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(FFd, reinterpret_cast<sockaddr*>(&a), &len);
        FPort = ntohs(a.sin_port);
    }
    ~TRawSocket() { ::close(FFd); }
    TRawSocket(const TRawSocket&) = delete;
    TRawSocket& operator=(const TRawSocket&) = delete;

    quint16 Port() const { return FPort; }
    int Fd() const { return FFd; }
    void SendTo(quint16 port, std::span<const uint8_t> d) const
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(port);
        ::sendto(FFd, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    // Reads what is there; returns the datagrams read.
    int Drain(std::vector<uint8_t>* last = nullptr) const
    {
        uint8_t buffer[2048];
        int n = 0;
        for (;;) {
            const ssize_t got = ::recv(FFd, buffer, sizeof buffer, 0);
            if (got < 0)
                return n;
            if (last)
                last->assign(buffer, buffer + got);
            ++n;
        }
    }
    bool WaitReadable(int timeoutMs) const
    {
        pollfd p{FFd, POLLIN, 0};
        return ::poll(&p, 1, timeoutMs) > 0;
    }

private:
    int FFd = -1;
    quint16 FPort = 0;
};

TMediaEndpoint Loopback(quint16 port) { return {QHostAddress(QHostAddress::LocalHost), port}; }

std::vector<uint8_t> RtpPacket()
{
    std::vector<uint8_t> p(12 + 160, 0x55);  // a 20 ms Opus frame's size
    p[0] = 0x80;
    p[1] = 111;
    return p;
}

TMediaRelayLimits BenchLimits()
{
    TMediaRelayLimits limits;
    limits.JoinBurst = 10000;              // every receiver joins from 127.0.0.1
    limits.PacketsPerSecond = 1e9;         // the benchmark sends as fast as it can
    limits.PacketBurst = 1e9;
    return limits;
}

// One stream owner on the public mic and `receivers` members in the room.
void FillRoster(TFakeMediaRoster& roster, int receivers)
{
    roster.Add(Sender, 1);
    for (int i = 0; i < receivers; ++i)
        roster.Add(static_cast<uint32_t>(100 + i));
}

std::vector<uint8_t> JoinOf(const TFakeMediaRoster& roster, TMediaRole role, uint32_t self)
{
    const TMediaMember& m = roster.Members.at(self);
    TMediaJoin j;
    j.Role = role;
    j.RoomId = Room;
    j.StreamOwnerId = Sender;
    j.OwnId = self;
    j.SessionToken = m.SessionToken;
    j.Nonce = TMediaControl::NewNonce();
    j.Time = QDateTime::currentSecsSinceEpoch();
    return TMediaControl::EncodeJoin(j, m.EntryKey);
}

void Report(benchmark::State& state, int receivers, int64_t lost)
{
    const double copies = double(state.iterations()) * receivers;
    state.counters["per_copy"] = benchmark::Counter(copies, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["lost"] = double(lost);
    state.SetItemsProcessed(int64_t(copies));
}

void BM_RelayCore(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    TFakeMediaRoster roster;
    FillRoster(roster, n);
    TRawSocket out;
    std::vector<std::unique_ptr<TRawSocket>> receivers;
    for (int i = 0; i < n; ++i)
        receivers.push_back(std::make_unique<TRawSocket>());
    TMediaRelay relay(
        roster, [&](const TMediaEndpoint& to, std::span<const uint8_t> d) { out.SendTo(to.Port, d); }, {},
        BenchLimits());
    const TMediaEndpoint sender = Loopback(40000);  // never read: only its address matters
    relay.OnDatagram(sender, JoinOf(roster, TMediaRole::Send, Sender));
    for (int i = 0; i < n; ++i)
        relay.OnDatagram(Loopback(receivers[i]->Port()), JoinOf(roster, TMediaRole::Receive, uint32_t(100 + i)));
    for (auto& r : receivers)
        r->Drain();  // the ACKs

    const std::vector<uint8_t> packet = RtpPacket();
    int64_t received = 0;
    int64_t sent = 0;
    int batch = 0;
    for (auto _ : state) {
        relay.OnDatagram(sender, packet);
        ++sent;
        // Receivers are emptied before their buffers fill (not timed).
        if (++batch == 32) {
            state.PauseTiming();
            for (auto& r : receivers)
                received += r->Drain();
            batch = 0;
            state.ResumeTiming();
        }
    }
    for (auto& r : receivers)
        received += r->Drain();
    Report(state, n, sent * n - received);
}

// The relay service on a thread of its own, as devserver runs it on its event loop.
class TRelayThread {
public:
    explicit TRelayThread(const IMediaRoster& roster)
    {
        std::promise<quint16> port;
        auto ready = port.get_future();
        FThread.reset(QThread::create([&roster, &port, this] {
            TMediaRelayService service(roster, BenchLimits());
            FService = &service;
            pthread_getcpuclockid(pthread_self(), &FCpuClock);
            port.set_value(service.Listen(QHostAddress(QHostAddress::LocalHost), 0));
            QEventLoop loop;
            loop.exec();  // until QThread::quit
            FService = nullptr;
        }));
        FThread->start();
        FPort = ready.get();
    }
    ~TRelayThread()
    {
        FThread->quit();
        FThread->wait();
    }
    quint16 Port() const { return FPort; }
    // CPU time the relay's thread used so far.
    double CpuSeconds() const
    {
        timespec t{};
        clock_gettime(FCpuClock, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    }

private:
    clockid_t FCpuClock{};
    std::unique_ptr<QThread> FThread;
    TMediaRelayService* FService = nullptr;
    quint16 FPort = 0;
};

void BM_RelaySockets(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    TFakeMediaRoster roster;
    FillRoster(roster, n);
    TRelayThread relay(roster);
    TRawSocket sender;
    std::vector<std::unique_ptr<TRawSocket>> receivers;
    for (int i = 0; i < n; ++i)
        receivers.push_back(std::make_unique<TRawSocket>());

    auto joinAndWait = [&](const TRawSocket& s, std::vector<uint8_t> join) {
        s.SendTo(relay.Port(), join);
        if (!s.WaitReadable(5000) || s.Drain() != 1)
            state.SkipWithError("the relay did not answer a join");
    };
    joinAndWait(sender, JoinOf(roster, TMediaRole::Send, Sender));
    for (int i = 0; i < n; ++i)
        joinAndWait(*receivers[i], JoinOf(roster, TMediaRole::Receive, uint32_t(100 + i)));

    const std::vector<uint8_t> packet = RtpPacket();
    int64_t lost = 0;
    for (auto _ : state) {
        sender.SendTo(relay.Port(), packet);
        for (auto& r : receivers) {
            int got = r->Drain();
            if (got == 0 && r->WaitReadable(1000))
                got = r->Drain();
            lost += got == 0 ? 1 : 0;
        }
    }
    Report(state, n, lost);
}

// A mic's packet rate (50 audio and 35 video packets a second) for two seconds: the relay
// thread's share of one core and its CPU time per forwarded copy.
void BM_RelayLoad(benchmark::State& state)
{
    constexpr int PacketsPerSecond = 85;
    constexpr int Packets = 2 * PacketsPerSecond;
    const int n = static_cast<int>(state.range(0));
    TFakeMediaRoster roster;
    FillRoster(roster, n);
    TRelayThread relay(roster);
    TRawSocket sender;
    std::vector<std::unique_ptr<TRawSocket>> receivers;
    for (int i = 0; i < n; ++i)
        receivers.push_back(std::make_unique<TRawSocket>());
    sender.SendTo(relay.Port(), JoinOf(roster, TMediaRole::Send, Sender));
    for (int i = 0; i < n; ++i)
        receivers[i]->SendTo(relay.Port(), JoinOf(roster, TMediaRole::Receive, uint32_t(100 + i)));
    for (auto& r : receivers)
        if (!r->WaitReadable(5000) || r->Drain() != 1)
            state.SkipWithError("the relay did not answer a join");
    sender.WaitReadable(5000);
    sender.Drain();

    const std::vector<uint8_t> packet = RtpPacket();
    int64_t received = 0;
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        const double cpuBefore = relay.CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        for (int p = 0; p < Packets; ++p) {
            std::this_thread::sleep_until(start + std::chrono::microseconds(1'000'000 * p / PacketsPerSecond));
            sender.SendTo(relay.Port(), packet);
            for (auto& r : receivers)
                received += r->Drain();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the last copies
        for (auto& r : receivers)
            received += r->Drain();
        cpu += relay.CpuSeconds() - cpuBefore;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() - 0.2;
    }
    const double copies = double(state.iterations()) * Packets * n;
    state.counters["relay_cpu_percent"] = 100 * cpu / wall;
    state.counters["cpu_per_copy_us"] = 1e6 * cpu / copies;
    state.counters["lost"] = copies - double(received);
}

}  // namespace

BENCHMARK(BM_RelayLoad)->Arg(20)->Arg(100)->Arg(300)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RelayCore)->Arg(20)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RelaySockets)->Arg(20)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The relay logs every binding; the figures are what counts here.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtInfoMsg && type != QtDebugMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
