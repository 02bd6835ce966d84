// The program that client_room_memory_bench measures: the client with the room windows of
// one setup ("--setup=today" or "--setup=ours", see the benchmark) against a devserver of its
// own (not measured), going through the stages named on its input one by one and answering
// each, once it is set up, with a line "measured STAGE key=kB ...": the PSS of the program and
// of its page processes, the program's RSS, and the PSS of them all by what their memory maps
// hold. "--smaps_dir=DIR" keeps each stage's maps.
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "bench/client/app/BenchDevServer.h"
#include "client/chat/ChatViewFrame.h"
#include "client/chat/HtmlChatEdit.h"
#include "client/chat/HtmlChatView.h"
#include "client/context/Quenry.h"
#include "client/context/WebPages.h"
#include "client/desktop/WebProcesses.h"
#include "client/desktop/WebWarmer.h"
#include "client/gui/Dialogs.h"
#include "client/loudspeaker/ChatHorn.h"
#include "client/loudspeaker/RollingTipPanel.h"
#include "client/room/HtmlRoomNote.h"
#include "client/room/RoomForm.h"
#include "client/screenshots/ToolSupport.h"
#include "client/userlist/UserListPanel.h"
#include "client/web/SecureScheme.h"
#include "engine/ClientViewSinkInf.h"
#include "shared/FormatInfo.h"
#include "shared/GbkText.h"
#include "shared/ProgramFolder.h"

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

// What a mapping holds. The browser library is apart because it is most of the program's
// code; its code pages are shared by every process that runs them, its relocated data is not.
enum TMapKind { BrowserCode, BrowserData, Libraries, Fonts, Heap, SharedMemory, Other, MapKinds };
constexpr const char* MapKindNames[MapKinds] = {"browser_code", "browser_data", "libraries", "fonts",
                                                "heap",         "shared",       "other"};

TMapKind KindOf(const QByteArray& permissions, const QByteArray& name)
{
    if (name.isEmpty() || name == "[heap]" || name.startsWith("[anon")) return Heap;  // malloc, V8, partitions, JIT
    if (name.contains("libQt6WebEngineCore.so")) return permissions.contains('x') ? BrowserCode : BrowserData;
    if (name.startsWith("/memfd:") || name.startsWith("/dev/shm/") || name.startsWith("/SYSV")) return SharedMemory;
    if (name.endsWith(".ttf") || name.endsWith(".ttc") || name.endsWith(".otf") || name.endsWith(".pfb"))
        return Fonts;
    if (name.contains(".so") || name.endsWith("QtWebEngineProcess") || name == QCoreApplication::applicationFilePath())
        return Libraries;
    return Other;  // stacks, the kernel's pages, resource packs, locales
}

using TByKind = std::array<long, MapKinds>;

// The PSS in kB of one process's mappings by what they hold.
TByKind PssByKind(const QString& pid)
{
    TByKind sum{};
    QFile file(QStringLiteral("/proc/%1/smaps").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return sum;
    TMapKind kind = Other;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields[0].endsWith(':')) {
            if (fields[0] == "Pss:" && fields.size() > 1) sum[kind] += fields[1].toLong();
        } else if (fields.size() >= 5) {
            // A mapping: "start-end perms offset device inode [name]".
            kind = KindOf(fields[1], fields.mid(5).join(' '));
        }
    }
    return sum;
}

// Where "--smaps_dir" asked each stage's memory maps to go, empty when not asked.
QString GSmapsDir;

// Copies the memory maps of the program and its page processes for a look by mapping.
void KeepSmaps(const QString& name, const std::vector<QString>& pids)
{
    if (GSmapsDir.isEmpty()) return;
    QDir().mkpath(GSmapsDir);
    for (const QString& pid : pids) {
        QFile in(QStringLiteral("/proc/%1/smaps").arg(pid));
        QFile out(QStringLiteral("%1/%2-%3.smaps").arg(GSmapsDir, name, pid));
        if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly)) out.write(in.readAll());
    }
}

// One line for the parent: "measured STAGE name=kB ...".
std::string Measurement(const std::string& setup, const std::string& stage, long devserver)
{
    // Let freed memory settle and the page processes finish their work.
    Settle(1500);
    const QString self = QString::number(getpid());
    const std::vector<QString> pages = Descendants(getpid(), devserver);
    std::vector<QString> all{self};
    all.insert(all.end(), pages.begin(), pages.end());
    KeepSmaps(QString::fromStdString(setup + "-" + stage), all);
    long pagesPss = 0;
    for (const QString& pid : pages)
        pagesPss += ProcKb(QStringLiteral("/proc/%1/smaps_rollup").arg(pid), QStringLiteral("Pss"));
    TByKind byKind{};
    for (const QString& pid : all) {
        const TByKind one = PssByKind(pid);
        for (int kind = 0; kind < MapKinds; ++kind) byKind[kind] += one[kind];
    }
    std::string line = "measured " + stage;
    line += " own_pss=" + std::to_string(ProcKb(QStringLiteral("/proc/self/smaps_rollup"), QStringLiteral("Pss")));
    line += " own_rss=" + std::to_string(ProcKb(QStringLiteral("/proc/self/status"), QStringLiteral("VmRSS")));
    line += " pages_pss=" + std::to_string(pagesPss);
    line += " processes=" + std::to_string(pages.size());
    for (int kind = 0; kind < MapKinds; ++kind) line += " " + std::string(MapKindNames[kind]) + "=" + std::to_string(byKind[kind]);
    return line;
}

struct TSession {
    std::string Setup;
    TBenchDevServer Server;
    std::unique_ptr<TgQuenry> Quenry;
    std::unique_ptr<TWebWarmer> Warmer;  // as the program has it, except for today's model
    TQuietHost Host;
    std::unique_ptr<TfrmRoom> Room;
    std::unique_ptr<TfrmRoom> SecondRoom;
    bool LinesShown = false;
    std::string Error;
};

bool PagesIdle(TfrmRoom& room)
{
    for (THtmlChatView* view :
         {room.frameChatView->hcvPublic(), room.frameChatView->hcvPrivate(), static_cast<THtmlChatView*>(room.ChatHorn),
          static_cast<THtmlChatView*>(room.HTMLRoomNote)})
        if (!view->Idle()) return false;
    return room.RollingTip->Idle() && room.frameChatView->hceChat()->Editable();
}

// The server and the program context, once.
bool Prepared(TSession& s)
{
    if (s.Quenry) return true;
    if (!s.Server.Start()) {
        std::fprintf(stderr, "%s", s.Server.Log().constData());
        s.Error = "devserver did not start";
        return false;
    }
    s.Quenry = std::make_unique<TgQuenry>();
    s.Quenry->SetDialogs(std::make_unique<TPrintedDialogs>("client_room_memory_bench"));
    if (!s.Quenry->skinData1.isEmpty()) qApp->setStyleSheet(s.Quenry->skinData1);
    if (s.Setup == "ours") {
        s.Warmer = std::make_unique<TWebWarmer>(s.Quenry->ChatProfile(), 0);
        Wait([&] { return s.Warmer->Warm(); }, 30000);
    }
    return true;
}

// A room window of the member in the demo room, entered, its pages idle and its members listed.
std::unique_ptr<TfrmRoom> EnteredRoom(TSession& s, uint32_t memberId)
{
    if (!Prepared(s)) return nullptr;
    auto room = std::make_unique<TfrmRoom>(nullptr, *s.Quenry, s.Host);
    room->frameChatView->OnAlert = [] {};
    room->AddRoomServer(0x0100007F, 0);  // 127.0.0.1
    const std::string digest =
        QCryptographicHash::hash(QByteArray("pass") + QByteArray::number(memberId), QCryptographicHash::Md5)
            .toHex()
            .toStdString();
    room->Enter(RoomId, memberId, false, s.Server.RoomPort, digest, "");
    if (!Wait([&] { return room->Entered() && room->UserList->UserCount() > 0 && PagesIdle(*room); }, 60000)) {
        std::fprintf(stderr, "%s", s.Server.Log().constData());
        s.Error = "the room window did not enter the room";
        return nullptr;
    }
    return room;
}

bool FirstRoom(TSession& s)
{
    if (!s.Room) s.Room = EnteredRoom(s, MemberId);
    return s.Room != nullptr;
}

bool SecondRoom(TSession& s)
{
    if (!s.SecondRoom) s.SecondRoom = EnteredRoom(s, SecondMemberId);
    return s.SecondRoom != nullptr;
}

bool ThousandLines(TSession& s)
{
    if (!FirstRoom(s)) return false;
    if (s.LinesShown) return true;
    IClientViewSink* sink = s.Room->ViewSink();
    const std::string sender = Utf8ToGbk("欢乐室主");
    const std::string everyone = Utf8ToGbk("大家");
    for (int i = 0; i < 1000; ++i) {
        const std::string message = Utf8ToGbk("<FONT STYLE=\"font:10pt 宋体; color:#000000\">大家晚上好，今晚唱第") +
                                    std::to_string(i) + Utf8ToGbk("首歌 \\e107</FONT>");
        const std::string line =
            FormatChatLine(sender, everyone, message, 10001, 0, MemberId, 50, 1010, 0, 0, -1, -1, false);
        sink->ShowMessage(line.c_str(), ViewPanePublic, ViewCategoryOthersChat);
        if (i % 20 == 0) QCoreApplication::processEvents();
    }
    s.LinesShown = Wait([&] { return PagesIdle(*s.Room); }, 60000);
    if (!s.LinesShown) s.Error = "the public pane did not take the lines";
    return s.LinesShown;
}

bool RunStage(TSession& s, const std::string& stage)
{
    if (stage == "Started") return Prepared(s);
    if (stage == "RoomWindow") return FirstRoom(s);
    if (stage == "SecondRoomWindow") return FirstRoom(s) && SecondRoom(s);
    if (stage == "ThousandLines") return ThousandLines(s);
    s.Error = "no such stage";
    return false;
}

}  // namespace

// Reads stage names on the input and answers each with a measurement once the stage is set
// up, or with "failed STAGE why".
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (getuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    std::string setup;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--setup=", 0) == 0) setup = arg.substr(8);
        if (arg.rfind("--smaps_dir=", 0) == 0) GSmapsDir = QString::fromLocal8Bit(argv[i] + 12);
    }
    argc = 1;
    if (setup == "ours") ShareWebRenderers();
    RegisterWebSchemes();
    RegisterSecureWebScheme();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    SetApplication(&app);
    {
        TSession s;
        s.Setup = setup;
        std::string stage;
        while (std::getline(std::cin, stage)) {
            s.Error.clear();
            const std::string answer =
                RunStage(s, stage) ? Measurement(setup, stage, s.Server.Pid()) : "failed " + stage + " " + s.Error;
            std::printf("%s\n", answer.c_str());
            std::fflush(stdout);
        }
        s.SecondRoom.reset();
        s.Room.reset();
        s.Warmer.reset();
        s.Quenry.reset();
    }
    SetApplication(nullptr);
    return 0;
}
