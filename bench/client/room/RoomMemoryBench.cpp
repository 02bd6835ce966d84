// The client's memory with one room window open. A devserver is started on
// loopback with fresh demo data; the program then goes through the stages a
// member goes through and reports, after each, the proportional set size of
// this process (the program with its browser core) and of the web page
// processes it started, and this process's resident set size:
//   1. started: the program context and its resources, no window (with
//      the program's model, the page process warmed as while the hall idles);
//   2. room window: one room window entered through the program's engine,
//      every page loaded and idle, the members listed;
//   3. second room window: another member's window in the same room beside
//      the first (its own views join the first window's page process);
//   4. 1,000 lines: a thousand chat lines shown in the first window's public
//      pane as the engine delivers them (the pane keeps its last lines, so
//      this should stay near stage 3).
// Each stage runs once and sets up what it needs, so any subset runs; the
// time columns mean nothing here. "--per_view_renderers" measures the
// browser's default process model instead of ours (one page process per view,
// nothing warmed): the program as it was.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/loudspeaker/ChatHorn.h"
#include "client/loudspeaker/RollingTipPanel.h"
#include "client/chat/ChatViewFrame.h"
#include "client/chat/HtmlChatEdit.h"
#include "client/chat/HtmlChatView.h"
#include "client/web/SecureScheme.h"
#include "client/userlist/UserListPanel.h"
#include "client/gui/Dialogs.h"
#include "client/room/HtmlRoomNote.h"
#include "client/context/Quenry.h"
#include "client/room/RoomForm.h"
#include "client/context/WebPages.h"
#include "client/desktop/WebProcesses.h"
#include "client/desktop/WebWarmer.h"
#include "client/screenshots/ToolSupport.h"
#include "engine/ClientViewSinkInf.h"
#include "shared/FormatInfo.h"
#include "shared/GbkText.h"
#include "shared/ProgramFolder.h"
#include "bench/client/app/BenchDevServer.h"

extern "C" void SetApplication(void* application);

namespace {

constexpr uint32_t RoomId = 1001;
constexpr uint32_t MemberId = 10002;
constexpr uint32_t SecondMemberId = 10003;

// Kilobytes of a "Name:  123 kB" line of a /proc file, 0 if absent.
long ProcKb(const QString& path, const QString& name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB").arg(name), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromLatin1(file.readAll()));
    return match.hasMatch() ? match.captured(1).toLong() : 0;
}

long ParentOf(const QString& pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray stat = file.readAll();
    // "pid (name) state ppid ...": the name may hold blanks, so read after its ')'.
    const QList<QByteArray> rest = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return rest.size() > 1 ? rest[1].toLong() : -1;
}

// Every process below this one, except the devserver.
std::vector<QString> Descendants(long self, long skip)
{
    std::vector<std::pair<QString, long>> all;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        entry.toLong(&number);
        if (number) all.emplace_back(entry, ParentOf(entry));
    }
    std::vector<long> parents{self};
    std::vector<QString> found;
    for (std::size_t i = 0; i < parents.size(); ++i)
        for (const auto& [pid, parent] : all)
            if (parent == parents[i] && pid.toLong() != skip) {
                found.push_back(pid);
                parents.push_back(pid.toLong());
            }
    return found;
}

struct TMemory {
    long OwnPss = 0;
    long OwnRss = 0;
    long PagesPss = 0;
    int Pages = 0;
};

TMemory Measure(long devserver)
{
    // Let freed memory settle and the page processes finish their work.
    Settle(1500);
    TMemory m;
    m.OwnPss = ProcKb(QStringLiteral("/proc/self/smaps_rollup"), QStringLiteral("Pss"));
    m.OwnRss = ProcKb(QStringLiteral("/proc/self/status"), QStringLiteral("VmRSS"));
    for (const QString& pid : Descendants(getpid(), devserver)) {
        const long pss = ProcKb(QStringLiteral("/proc/%1/smaps_rollup").arg(pid), QStringLiteral("Pss"));
        m.PagesPss += pss;
        ++m.Pages;
    }
    return m;
}

void Report(benchmark::State& state, const TMemory& m)
{
    state.counters["own_pss_MiB"] = m.OwnPss / 1024.0;
    state.counters["own_rss_MiB"] = m.OwnRss / 1024.0;
    state.counters["pages_pss_MiB"] = m.PagesPss / 1024.0;
    state.counters["processes"] = m.Pages;
    state.counters["total_pss_MiB"] = (m.OwnPss + m.PagesPss) / 1024.0;
}

struct TSession {
    TBenchDevServer Server;
    std::unique_ptr<TgQuenry> Quenry;
    std::unique_ptr<TWebWarmer> Warmer;  // as the program has it, except for today's model
    bool PerViewRenderers = false;
    TQuietHost Host;
    TfrmRoom* Room = nullptr;
    TfrmRoom* SecondRoom = nullptr;
    bool Failed = false;
};

// Lives between QApplication's birth and death (the server is a QProcess).
std::unique_ptr<TSession> GSession;

TSession& Session()
{
    return *GSession;
}

bool PagesIdle(TfrmRoom& room)
{
    for (THtmlChatView* view :
         {room.frameChatView->hcvPublic(), room.frameChatView->hcvPrivate(), static_cast<THtmlChatView*>(room.ChatHorn),
          static_cast<THtmlChatView*>(room.HTMLRoomNote)})
        if (!view->Idle()) return false;
    return room.RollingTip->Idle() && room.frameChatView->hceChat()->Editable();
}

// The server and the program context, once; false (and the state skipped) when the server
// does not start.
bool Prepared(benchmark::State& state)
{
    TSession& s = Session();
    if (s.Quenry) return true;
    if (s.Failed || !s.Server.Start()) {
        if (!s.Failed) std::fprintf(stderr, "%s", s.Server.Log().constData());
        s.Failed = true;
        state.SkipWithError("devserver did not start");
        return false;
    }
    s.Quenry = std::make_unique<TgQuenry>();
    s.Quenry->SetDialogs(std::make_unique<TPrintedDialogs>("client_room_memory_bench"));
    if (!s.Quenry->skinData1.isEmpty()) qApp->setStyleSheet(s.Quenry->skinData1);
    if (!s.PerViewRenderers) {
        s.Warmer = std::make_unique<TWebWarmer>(s.Quenry->ChatProfile(), 0);
        Wait([&] { return s.Warmer->Warm(); }, 30000);
    }
    return true;
}

// A room window of the member in the demo room, entered, its pages idle and its members listed.
TfrmRoom* EnteredRoom(benchmark::State& state, uint32_t memberId)
{
    TSession& s = Session();
    if (!Prepared(state)) return nullptr;
    auto* room = new TfrmRoom(nullptr, *s.Quenry, s.Host);
    room->frameChatView->OnAlert = [] {};
    room->AddRoomServer(0x0100007F, 0);  // 127.0.0.1
    const std::string digest =
        QCryptographicHash::hash(QByteArray("pass") + QByteArray::number(memberId), QCryptographicHash::Md5)
            .toHex()
            .toStdString();
    room->Enter(RoomId, memberId, false, s.Server.RoomPort, digest, "");
    if (!Wait([&] { return room->Entered() && room->UserList->UserCount() > 0 && PagesIdle(*room); }, 60000)) {
        std::fprintf(stderr, "%s", s.Server.Log().constData());
        s.Failed = true;
        state.SkipWithError("the room window did not enter the room");
        delete room;
        return nullptr;
    }
    return room;
}

TfrmRoom* FirstRoom(benchmark::State& state)
{
    TSession& s = Session();
    if (!s.Room) s.Room = EnteredRoom(state, MemberId);
    return s.Room;
}

void Started(benchmark::State& state)
{
    TSession& s = Session();
    for (auto _ : state)
        if (!Prepared(state)) return;
    Report(state, Measure(s.Server.Pid()));
}
BENCHMARK(Started)->Iterations(1)->Unit(benchmark::kMillisecond);

void RoomWindow(benchmark::State& state)
{
    TSession& s = Session();
    for (auto _ : state)
        if (!FirstRoom(state)) return;
    Report(state, Measure(s.Server.Pid()));
}
BENCHMARK(RoomWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

void SecondRoomWindow(benchmark::State& state)
{
    TSession& s = Session();
    if (!FirstRoom(state)) return;
    for (auto _ : state)
        if (!s.SecondRoom && !(s.SecondRoom = EnteredRoom(state, SecondMemberId))) return;
    Report(state, Measure(s.Server.Pid()));
}
BENCHMARK(SecondRoomWindow)->Iterations(1)->Unit(benchmark::kMillisecond);

void ThousandLines(benchmark::State& state)
{
    TSession& s = Session();
    if (!FirstRoom(state)) return;
    IClientViewSink* sink = s.Room->ViewSink();
    const std::string sender = Utf8ToGbk("欢乐室主");
    const std::string everyone = Utf8ToGbk("大家");
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            const std::string message = Utf8ToGbk("<FONT STYLE=\"font:10pt 宋体; color:#000000\">大家晚上好，今晚唱第") +
                                        std::to_string(i) + Utf8ToGbk("首歌 \\e107</FONT>");
            const std::string line =
                FormatChatLine(sender, everyone, message, 10001, 0, MemberId, 50, 1010, 0, 0, -1, -1, false);
            sink->ShowMessage(line.c_str(), ViewPanePublic, ViewCategoryOthersChat);
            if (i % 20 == 0) QCoreApplication::processEvents();
        }
        Wait([&] { return PagesIdle(*s.Room); }, 60000);
    }
    Report(state, Measure(s.Server.Pid()));
}
BENCHMARK(ThousandLines)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (getuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    bool perViewRenderers = false;
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--per_view_renderers") {
            perViewRenderers = true;
            std::copy(argv + i + 1, argv + argc + 1, argv + i);
            --argc;
            break;
        }
    if (!perViewRenderers) ShareWebRenderers();
    RegisterWebSchemes();
    RegisterSecureWebScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    SetApplication(&app);
    GSession = std::make_unique<TSession>();
    GSession->PerViewRenderers = perViewRenderers;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (GSession) {
        delete GSession->SecondRoom;
        delete GSession->Room;
        GSession->Warmer.reset();
        GSession->Quenry.reset();
    }
    GSession.reset();
    SetApplication(nullptr);
    return 0;
}
