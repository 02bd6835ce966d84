// The client's memory with one room window open. A devserver is started on
// loopback with fresh demo data; the program then goes through the stages a
// member goes through and reports, after each, the proportional set size of
// the program (with its browser core) and of the web page processes it
// started, and the program's resident set size:
//   Started: the program context and its resources, no window (with the
//      program's model, the page process warmed as while the hall idles);
//   RoomWindow: one room window entered through the program's engine, every
//      page loaded and idle, the members listed;
//   SecondRoomWindow: another member's window in the same room beside the
//      first (its own views join the first window's page process);
//   ThousandLines: a thousand chat lines shown in the first window's public
//      pane as the engine delivers them (the pane keeps its last lines, so
//      this should stay near the second window's figure).
// Two setups are measured in the same run, each in a program of its own
// (client_room_memory_program; this one maps none of its libraries), one after
// the other so that they never share a page: "today" is the browser's default
// process model (one page process per view, nothing warmed), the program as it
// was; "ours" is the program as it is. Each stage sets up what it needs, so any
// subset runs; the time columns mean nothing here. Besides the totals, the PSS
// of all the processes is split by what their memory maps hold (see the
// measured program), and "--smaps_dir=DIR" keeps each stage's maps.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <memory>
#include <string>

#include "shared/ProgramFolder.h"

namespace {

constexpr const char* Stages[] = {"Started", "RoomWindow", "SecondRoomWindow", "ThousandLines"};
constexpr const char* Setups[] = {"today", "ours"};

// Where "--smaps_dir" asked the measured programs to keep their maps, empty when not asked.
QString GSmapsDir;


// One measured program, asked for stage after stage.
class TMeasuredProgram {
public:
    explicit TMeasuredProgram(const std::string& setup) : Setup(setup)
    {
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList args{QStringLiteral("--setup=%1").arg(QString::fromStdString(setup))};
        if (!GSmapsDir.isEmpty()) args << QStringLiteral("--smaps_dir=%1").arg(GSmapsDir);
        FProcess.start(ProgramFolder() + QStringLiteral("client_room_memory_program"), args);
    }
    ~TMeasuredProgram()
    {
        FProcess.closeWriteChannel();
        if (!FProcess.waitForFinished(30000)) FProcess.kill();
        FProcess.waitForFinished(10000);
    }

    // The measurement after the stage, "failed ..." or empty when the program is gone.
    QByteArray Ask(const std::string& stage)
    {
        FProcess.write(QByteArray::fromStdString(stage + "\n"));
        for (;;) {
            while (!FProcess.canReadLine())
                if (!FProcess.waitForReadyRead(180000)) return {};
            const QByteArray line = FProcess.readLine().trimmed();
            // The libraries may print lines of their own.
            if (line.startsWith("measured ") || line.startsWith("failed ")) return line;
        }
    }

    const std::string Setup;

private:
    QProcess FProcess;
};

std::unique_ptr<TMeasuredProgram> GProgram;

void Stage(benchmark::State& state, const std::string& setup, const std::string& stage)
{
    // One setup's program at a time: two would share the library pages and halve them.
    if (!GProgram || GProgram->Setup != setup) {
        GProgram.reset();
        GProgram = std::make_unique<TMeasuredProgram>(setup);
    }
    QByteArray answer;
    for (auto _ : state) answer = GProgram->Ask(stage);
    const QList<QByteArray> fields = answer.split(' ');
    if (fields.value(0) != "measured") {
        GProgram.reset();
        state.SkipWithError(answer.isEmpty() ? "the measured program ended" : answer.constData());
        return;
    }
    std::map<std::string, double> kb;
    for (const QByteArray& field : fields.mid(2)) {
        const QList<QByteArray> pair = field.split('=');
        if (pair.size() == 2) kb[pair[0].toStdString()] = pair[1].toDouble();
    }
    state.counters["own_pss_MiB"] = kb["own_pss"] / 1024;
    state.counters["own_rss_MiB"] = kb["own_rss"] / 1024;
    state.counters["pages_pss_MiB"] = kb["pages_pss"] / 1024;
    state.counters["processes"] = kb["processes"];
    state.counters["total_pss_MiB"] = (kb["own_pss"] + kb["pages_pss"]) / 1024;
    // The rest are the PSS of all the processes by what their maps hold.
    for (const auto& [key, value] : kb)
        if (key != "own_pss" && key != "own_rss" && key != "pages_pss" && key != "processes")
            state.counters[key + "_MiB"] = value / 1024;
}

}  // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--smaps_dir=", 0) == 0) {
            GSmapsDir = QDir(QString::fromLocal8Bit(argv[i] + 12)).absolutePath();
            std::copy(argv + i + 1, argv + argc + 1, argv + i);
            --argc;
            break;
        }
    QCoreApplication app(argc, argv);
    for (const char* setup : Setups)
        for (const char* stage : Stages)
            benchmark::RegisterBenchmark((std::string(stage) + "/" + setup).c_str(), Stage, setup, stage)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    GProgram.reset();
    return 0;
}
