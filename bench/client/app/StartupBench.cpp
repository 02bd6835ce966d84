// How soon the member sees the program. Each measurement runs in a fresh process (this
// program started again with "--child=..."), because what is measured is the first time:
//   LoginWindow: from the start of the process to the login window on screen, the program
//     built as the client builds it (program context, hidden hall, login window);
//   RoomEntry: from the click on "进入" to the room window on screen with its chat views
//     loaded and its members listed, the hall having been idle for a while before.
// "today" is the program as it was before its start-up work moved out of the way (the
// browser's default process model, nothing warmed while the hall is idle); "ours" is the
// program as it is. The child reports its own clock, so the start of the process is
// counted from the moment the parent launched it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QWindow>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "client/desktop/QtTranslations.h"
#include "client/desktop/WebProcesses.h"
#include "client/desktop/WebWarmer.h"
#include "client/loudspeaker/ChatHorn.h"
#include "client/loudspeaker/RollingTipPanel.h"
#include "client/chat/ChatViewFrame.h"
#include "client/chat/HtmlChatEdit.h"
#include "client/chat/HtmlChatView.h"
#include "client/web/SecureScheme.h"
#include "client/userlist/UserListPanel.h"
#include "client/hall/HallForm.h"
#include "client/room/HtmlRoomNote.h"
#include "client/hall/LoginForm.h"
#include "client/context/Quenry.h"
#include "client/room/RoomForm.h"
#include "client/app/ShellApplication.h"
#include "client/context/WebPages.h"
#include "client/screenshots/ToolSupport.h"
#include "shared/ProgramFolder.h"
#include "bench/client/app/BenchDevServer.h"

extern "C" void SetApplication(void* application);

namespace {

constexpr uint32_t RoomId = 1001;
constexpr uint32_t MemberId = 10002;
constexpr int IdleMs = 3000;  // the hall before the click

// Turns the event loop until done() holds, looking every 5 ms without spinning; false after ms.
bool Until(const std::function<bool()>& done, int ms)
{
    return Wait(done, ms, 5);
}

bool Exposed(QWidget& window)
{
    return window.isVisible() && window.windowHandle() && window.windowHandle()->isExposed();
}

bool PagesIdle(TfrmRoom& room)
{
    for (THtmlChatView* view :
         {room.frameChatView->hcvPublic(), room.frameChatView->hcvPrivate(), static_cast<THtmlChatView*>(room.ChatHorn),
          static_cast<THtmlChatView*>(room.HTMLRoomNote)})
        if (!view->Idle()) return false;
    return room.RollingTip->Idle() && room.frameChatView->hceChat()->Editable();
}

// --------------------------------------------------------------- the measured processes

// The client's start-up up to the login window (RunClient's steps 1 to 5).
int LoginChild(int argc, char** argv, bool today)
{
    RegisterWebSchemes();
    RegisterSecureWebScheme();
    if (!today) ShareWebRenderers();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TShellApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Solvane"));
    SetApplication(&app);
    if (!today) InstallQtTranslations(app);
    int result = 1;
    {
        TgQuenry quenry;
        if (!quenry.skinData1.isEmpty()) app.setStyleSheet(quenry.skinData1);
        TfrmHall hall(quenry);
        hall.SetRoomFactory(TfrmRoom::Factory());
        TfrmLogin login(quenry, hall);
        hall.SetLoginWindow(&login);
        login.show();
        if (Until([&] { return Exposed(login); }, 30000)) {
            std::printf("shown\n");
            std::fflush(stdout);
            result = 0;
        }
        // The rest of the start-up goes on behind the window; let it finish before leaving.
        Settle(1000);
    }
    SetApplication(nullptr);
    return result;
}

// Enters the demo room on the given port after the hall was idle; prints the time from the
// click to the room window on screen.
int RoomChild(int argc, char** argv, bool today, uint16_t roomPort)
{
    RegisterWebSchemes();
    RegisterSecureWebScheme();
    if (!today) ShareWebRenderers();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    SetApplication(&app);
    int result = 1;
    {
        TgQuenry quenry;
        quenry.SetDialogs(std::make_unique<TPrintedDialogs>("client_startup_bench"));
        if (!quenry.skinData1.isEmpty()) app.setStyleSheet(quenry.skinData1);
        TQuietHost host;
        std::unique_ptr<TWebWarmer> warmer;
        if (!today) warmer = std::make_unique<TWebWarmer>(quenry.ChatProfile());
        Settle(IdleMs);

        QElapsedTimer clock;
        clock.start();
        auto* room = new TfrmRoom(nullptr, quenry, host);
        room->frameChatView->OnAlert = [] {};
        room->AddRoomServer(0x0100007F, 0);  // 127.0.0.1
        const std::string digest =
            QCryptographicHash::hash(QByteArray("pass") + QByteArray::number(MemberId), QCryptographicHash::Md5)
                .toHex()
                .toStdString();
        room->Enter(RoomId, MemberId, false, roomPort, digest, "");
        if (Until([&] { return room->Entered() && Exposed(*room) && room->UserList->UserCount() > 0 && PagesIdle(*room); },
                  60000)) {
            std::printf("entered %lld\n", static_cast<long long>(clock.nsecsElapsed() / 1000));
            std::fflush(stdout);
            result = 0;
        }
        delete room;
        warmer.reset();
    }
    SetApplication(nullptr);
    return result;
}

// --------------------------------------------------------------- the parent

std::string GSelf;

std::unique_ptr<TBenchDevServer> GServer;

// Runs a child; the seconds it took by the given measure, negative on failure.
double RunChild(const QStringList& args, bool timeToShown)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    child.start(QString::fromStdString(GSelf), args);
    double seconds = -1;
    QByteArray out;
    QElapsedTimer limit;
    limit.start();
    while (child.state() != QProcess::NotRunning && limit.elapsed() < 120000) {
        child.waitForReadyRead(100);
        out += child.readAllStandardOutput();
        if (timeToShown && seconds < 0 && out.contains("shown\n")) seconds = clock.nsecsElapsed() / 1e9;
    }
    if (child.state() != QProcess::NotRunning) child.kill();
    child.waitForFinished(10000);
    out += child.readAllStandardOutput();
    if (!timeToShown) {
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("entered (\\d+)")).match(QString::fromLatin1(out));
        if (match.hasMatch()) seconds = match.captured(1).toDouble() / 1e6;
    }
    return seconds;
}

void Measure(benchmark::State& state, const QStringList& args, bool timeToShown)
{
    for (auto _ : state) {
        const double seconds = RunChild(args, timeToShown);
        if (seconds < 0) {
            state.SkipWithError("the measured process failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void LoginWindow(benchmark::State& state, bool today)
{
    QStringList args{QStringLiteral("--child=login")};
    if (today) args << QStringLiteral("--today");
    Measure(state, args, true);
}
BENCHMARK_CAPTURE(LoginWindow, today, true)->UseManualTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoginWindow, ours, false)->UseManualTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void RoomEntry(benchmark::State& state, bool today)
{
    if (!GServer) {
        GServer = std::make_unique<TBenchDevServer>();
        if (!GServer->Start()) {
            state.SkipWithError("devserver did not start");
            return;
        }
    }
    QStringList args{QStringLiteral("--child=room"), QStringLiteral("--port=%1").arg(GServer->RoomPort)};
    if (today) args << QStringLiteral("--today");
    Measure(state, args, false);
}
BENCHMARK_CAPTURE(RoomEntry, today, true)->UseManualTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RoomEntry, ours, false)->UseManualTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (getuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    std::string child;
    bool today = false;
    uint16_t port = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--child=", 0) == 0) child = arg.substr(8);
        if (arg == "--today") today = true;
        if (arg.rfind("--port=", 0) == 0) port = static_cast<uint16_t>(std::stoi(arg.substr(7)));
    }
    if (child == "login") return LoginChild(1, argv, today);
    if (child == "room") return RoomChild(1, argv, today, port);

    GSelf = argv[0][0] == '/' ? argv[0] : (QDir::currentPath() + QLatin1Char('/') + QString::fromLocal8Bit(argv[0])).toStdString();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    GServer.reset();
    return 0;
}
