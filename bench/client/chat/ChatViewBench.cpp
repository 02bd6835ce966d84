// Fragments appended per second to a chat view, every one sanitized before it reaches the
// page, until the page has shown them all: lines arriving one per event-loop turn, bursts,
// and single lines (one round trip to the page each). The baseline inserts the same lines
// into the same page as they arrive, with no sanitizer and no queue.
#include "bench/client/web/WebBenchSupport.h"

#include "client/chat/HtmlChatView.h"
#include "client/web/SecureWebProfile.h"
#include "shared/GbkText.h"
#include "shared/ProgramFolder.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebEngineScript>

#include <memory>
#include <string>
#include <vector>

namespace {

// Lines shaped like the room's chat, gift, entrance and system lines.
const std::vector<std::string>& Fragments()
{
    static const std::vector<std::string> fragments = [] {
        const QString folder = ProgramFolder();
        std::vector<std::string> list;
        for (int i = 0; i < 64; ++i) {
            const QString name = QStringLiteral("会员%1").arg(i);
            QString line;
            switch (i % 4) {
            case 0:
                line = QStringLiteral(
                           "<img src=\"%1Dat/50.gif\"><a href=\"id:%2:%3\" class=\"nickrgb\">%3(%2)</a><FONT class=\"nickrgb\"> "
                           "对 </FONT><FONT class=\"nickrgb\">大家</FONT><FONT class=\"nickrgb\"> 说: </FONT><FONT STYLE=\"font:10pt "
                           "宋体; color:#000000\">大家好<img src=\"%1Emotions/7.gif\">今天唱什么 %2</FONT> (12:34:56)")
                           .arg(folder).arg(10000 + i).arg(name);
                break;
            case 1:
                line = QStringLiteral(
                           "<a href=\"id:%2:%3\" class=\"nickrgb\">%3(%2)</a>赠送给<a href=\"id:88:主持\" class=\"nickrgb\">主持</a>"
                           "<FONT STYLE=\"color:#FF0000\"> 10 </FONT>朵玫瑰 <img src=\"%1GiftItem/3.gif\"> <img "
                           "src=\"%1GiftItem/3.gif\">， <FONT STYLE=\"color:F787B9\">共20朵</FONT>")
                           .arg(folder).arg(10000 + i).arg(name);
                break;
            case 2:
                line = QStringLiteral(
                           "<FONT STYLE=\"FONT:bold; color: black\">【系统消息】</FONT><a href=\"id:%1:%2\" class=\"nickrgb\">%2(%1)"
                           "</a><FONT STYLE=\"color: black\">进入房间</FONT>")
                           .arg(10000 + i).arg(name);
                break;
            default:  // what a hostile client might send
                line = QStringLiteral(
                           "<a href=\"id:%1:x\" onclick=\"x()\">%2</a><img src=\"http://example.com/t.gif\" onerror=\"x()\">"
                           "<div style=\"position:fixed;z-index:999\">cover</div><script>x()</script>")
                           .arg(10000 + i).arg(name);
            }
            list.push_back(ToGbk(line + QStringLiteral("<BR>")));
        }
        return list;
    }();
    return fragments;
}

TSecureWebProfile& Profile()
{
    static TSecureWebProfile* profile = new TSecureWebProfile(qApp);
    return *profile;
}

THtmlChatView& View()
{
    static THtmlChatView* view = [] {
        auto* v = new THtmlChatView(Profile());
        v->resize(600, 400);
        v->show();
        v->Initialize();
        Spin([v] { return v->Idle(); });
        return v;
    }();
    return *view;
}

// Lines arrive one per turn of the event loop, as the engine delivers them, 200 per
// iteration; timed until the page shows the last one.
void AppendSustained(benchmark::State& state)
{
    THtmlChatView& view = View();
    const auto& fragments = Fragments();
    constexpr int Lines = 200;
    std::size_t next = 0;
    for (auto _ : state) {
        for (int i = 0; i < Lines; ++i) {
            view.AppendHtml(fragments[next++ % fragments.size()]);
            QCoreApplication::processEvents();
        }
        Spin([&] { return view.Idle(); });
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}
BENCHMARK(AppendSustained)->UseRealTime()->Unit(benchmark::kMillisecond);

// A burst of lines within one turn (a room filling up, a gift storm).
void AppendBurst(benchmark::State& state)
{
    THtmlChatView& view = View();
    const auto& fragments = Fragments();
    const int burst = static_cast<int>(state.range(0));
    std::size_t next = 0;
    for (auto _ : state) {
        for (int i = 0; i < burst; ++i) view.AppendHtml(fragments[next++ % fragments.size()]);
        Spin([&] { return view.Idle(); });
    }
    state.SetItemsProcessed(state.iterations() * burst);
}
BENCHMARK(AppendBurst)->Arg(1)->Arg(100)->UseRealTime()->Unit(benchmark::kMillisecond);

// Chat lines whose member text is marked as foreign, as the engine builds them: the
// text is sanitized apart from the line's own markup.
void AppendForeignLines(benchmark::State& state)
{
    THtmlChatView& view = View();
    std::vector<std::string> lines;
    for (const std::string& fragment : Fragments()) {
        const std::size_t said = fragment.find("<FONT STYLE=");
        lines.push_back(said == std::string::npos
                            ? fragment
                            : fragment.substr(0, said) + '\x01' + fragment.substr(said, fragment.size() - said - 4) +
                                  "\x02<BR>");
    }
    constexpr int Lines = 200;
    std::size_t next = 0;
    for (auto _ : state) {
        for (int i = 0; i < Lines; ++i) {
            view.AppendHtml(lines[next++ % lines.size()]);
            QCoreApplication::processEvents();
        }
        Spin([&] { return view.Idle(); });
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}
BENCHMARK(AppendForeignLines)->UseRealTime()->Unit(benchmark::kMillisecond);

// A megabyte of nested tags in one fragment: the view takes its first 64 KiB only, so
// this is the longest any one fragment keeps the page busy.
void AppendHugeFragment(benchmark::State& state)
{
    THtmlChatView& view = View();
    std::string huge;
    while (huge.size() < 1024 * 1024) huge += "<span><font color=red><b>";
    for (auto _ : state) {
        view.AppendHtml(huge);
        Spin([&] { return view.Idle(); });
    }
}
BENCHMARK(AppendHugeFragment)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// Baseline: the same lines as they arrive, one script call each, inserted with no
// sanitizer and no queue, the page emptied every 150 lines as the view does.
void BaselineUnsanitized(benchmark::State& state)
{
    THtmlChatView& view = View();
    const auto& fragments = Fragments();
    constexpr int Lines = 200;
    std::size_t next = 0;
    int pending = 0;
    const auto run = [&](const QString& code) {
        ++pending;
        view.page()->runJavaScript(code, QWebEngineScript::ApplicationWorld, [&](const QVariant&) { --pending; });
    };
    run(QStringLiteral("window.baselineCount = 0"));
    Spin([&] { return pending == 0; });
    for (auto _ : state) {
        for (int i = 0; i < Lines; ++i) {
            const QString line = QString::fromUtf8(
                QJsonDocument(QJsonArray{FromGbk(fragments[next++ % fragments.size()])}).toJson(QJsonDocument::Compact));
            run(QStringLiteral("(function(h){var body=document.body;"
                               "if (++window.baselineCount > 150) { body.textContent=''; window.baselineCount=1; }"
                               "body.insertAdjacentHTML('beforeend', h); window.scrollTo(0, body.scrollHeight);})(%1[0])")
                    .arg(line));
            QCoreApplication::processEvents();
        }
        Spin([&] { return pending == 0; });
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}
BENCHMARK(BaselineUnsanitized)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunWebBenchmarks(argc, argv);
}
