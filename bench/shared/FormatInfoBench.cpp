// Chat lines formatted per second: the work the engine does for every line
// a room shows. Goal: under 5 microseconds per line.
#include "shared/FormatInfo.h"
#include "shared/GbkText.h"
#include "shared/ProgramFolder.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A program folder with the rank pictures the lines below use.
struct TBenchFolder {
    // The temporary folder and its files are removed with the object, after the destructor has
    // cleared the program folder.
    QTemporaryDir Dir;
    TBenchFolder()
    {
        QDir(Dir.path()).mkpath("Dat");
        // Writes the pictures for the 50 and 1060 passed to FormatChatLine below; each holds only
        // the GIF signature, enough for the file to exist.
        for (const char* name : {"Dat/50.gif", "Dat/1060.gif"}) {
            QFile file(Dir.path() + "/" + name);
            if (file.open(QIODevice::WriteOnly))
                file.write("GIF89a");
        }
        // Every formatting call in the timed loops resolves pictures against this folder.
        SetProgramFolder(Dir.path());
    }
    ~TBenchFolder() { SetProgramFolder(QString()); }
};

void BM_FormatChatLinePublic(benchmark::State& state)
{
    // Built once per benchmark, outside the timed loop.
    TBenchFolder folder;
    // The texts are converted to GBK before timing, so only FormatChatLine is measured.
    const std::string sender = Utf8ToGbk("快乐的小鱼<VIP>");
    const std::string message = Utf8ToGbk(
        "<FONT style=\"font: 10pt 宋体; color=#000000\">大家好，今晚的节目真精彩\\e101\\e112 谢谢主持人\\E105</FONT>");
    for (auto _ : state) {
        std::string line = FormatChatLine(sender, "", message, 1234567, 0, 7654321, 50, 1060, 0, 0, 1234, -1, false);
        benchmark::DoNotOptimize(line);
    }
    // One item per iteration, so the report reads as lines per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatChatLinePublic);

void BM_FormatChatLineWhisper(benchmark::State& state)
{
    TBenchFolder folder;
    const std::string sender = Utf8ToGbk("快乐的小鱼");
    // The target name holds a double quote, so the timed work covers a name with that character.
    const std::string target = Utf8ToGbk("月亮\"姐姐");
    const std::string message = Utf8ToGbk("<FONT style=\"font: 10pt 宋体; color=#FF0000\">悄悄告诉你一个秘密\\e120</FONT>");
    for (auto _ : state) {
        std::string line = FormatChatLine(sender, target, message, 1234567, 2345678, 7654321, 50, 0, 0, 1060, 12, 345, true);
        benchmark::DoNotOptimize(line);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatChatLineWhisper);

}  // namespace

BENCHMARK_MAIN();
