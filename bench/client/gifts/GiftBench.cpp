// The gift panel filled with the whole shipped catalogue, and a burst of 50 gift lines with
// pictures taken through the display queue into a chat view until the page shows them.
// Baselines: the same number of plain captions in one list, and the same 50 lines built
// beforehand and appended with no queue and no lookups.
#include "bench/client/web/WebBenchSupport.h"

#include "client/gifts/GiftInfoManager.h"
#include "client/gifts/GiftPanel.h"
#include "client/chat/HtmlChatView.h"
#include "client/web/SecureWebProfile.h"
#include "engine/GiftManager.h"
#include "shared/FormatInfo.h"
#include "shared/GbkText.h"
#include "shared/ProgramFolder.h"

#include <QApplication>
#include <QListWidget>

#include <memory>
#include <string>
#include <vector>

namespace {

// Fifty gift lines per burst: the queue benchmark adds Burst/5 = 10 gifts, and the baseline builds
// five lines for each of ten gifts.
constexpr int Burst = 50;

// Loaded once, on the first call, from GiftItem/gift.xml resolved against the program folder, and
// never freed, so it serves every benchmark in the file.
const TGiftInfoManager& Catalogue()
{
    static const TGiftInfoManager* catalogue = [] {
        auto* c = new TGiftInfoManager;
        c->LoadCatalogue(ResolveProgramPath(QStringLiteral("GiftItem/gift.xml")));
        return c;
    }();
    return *catalogue;
}

// One chat view shared by all the page benchmarks, never deleted; Spin waits until it is idle so
// the page's own load falls outside the first timed iteration.
THtmlChatView& View()
{
    static THtmlChatView* view = [] {
        auto* v = new THtmlChatView(*new TSecureWebProfile(qApp));
        v->resize(600, 400);
        v->show();
        v->Initialize();
        Spin([v] { return v->Idle(); });
        return v;
    }();
    return *view;
}

// Each iteration refills the same shown panel from the whole catalogue, and one event-loop turn
// lets posted work run; items are counted as catalogue entries.
void FillPanel(benchmark::State& state)
{
    const TGiftInfoManager& catalogue = Catalogue();
    TGiftPanel panel;
    panel.resize(250, 240);
    panel.show();
    for (auto _ : state) {
        panel.FillGifts(catalogue);
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * catalogue.Count());
}
BENCHMARK(FillPanel)->Unit(benchmark::kMicrosecond);

// The same number of entries as captions only, names decoded from GBK, the list cleared first so
// it never grows across iterations.
void BaselineFillPlainList(benchmark::State& state)
{
    const TGiftInfoManager& catalogue = Catalogue();
    QListWidget list;
    list.setViewMode(QListView::IconMode);
    list.resize(250, 180);
    list.show();
    for (auto _ : state) {
        list.clear();
        for (const TGiftInfo& gift : catalogue.Gifts()) list.addItem(FromGbk(gift.Name));
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * catalogue.Count());
}
BENCHMARK(BaselineFillPlainList)->Unit(benchmark::kMicrosecond);

// Every member gets the same GBK name and fixed role, VIP level and seal, so lines differ only by
// ids and gift.
TUserRecord Member(uint32_t id, const char* name)
{
    TUserRecord r{};
    r.UserId = id;
    r.Name.Assign(Utf8ToGbk(name));
    r.Role = 10;
    r.VipLevel = 1010;
    r.Seal = -1;
    return r;
}

// Five senders give three receivers gifts of the catalogue; the queue shows one unit a step.
void GiftBurstThroughQueue(benchmark::State& state)
{
    const TGiftInfoManager& catalogue = Catalogue();
    THtmlChatView& view = View();
    std::vector<TUserRecord> members;
    // Members 0 to 4 send and 5 to 7 receive: i%5 and 5+i%3 pick them, e.g. i=7 gives sender 2 and
    // receiver 6.
    for (uint32_t i = 0; i < 8; ++i) members.push_back(Member(20000 + i, "会员"));
    for (auto _ : state) {
        // A fresh queue each iteration, so nothing queued earlier carries over.
        TGiftManager queue;
        for (int i = 0; i < Burst / 5; ++i) {
            const TGiftInfo& gift = catalogue.Gifts()[static_cast<size_t>(i) % catalogue.Gifts().size()];
            queue.Add(&members[static_cast<size_t>(i % 5)], &members[5 + static_cast<size_t>(i % 3)], gift.Name,
                      gift.Type, 0, 5, gift.GiftId);
        }
        // Drains the queue until Next gives a step whose GiftId is not positive; each step looks
        // up its unit in the catalogue, which the baseline skips.
        for (TGiftDisplay step = queue.Next(); step.GiftId > 0; step = queue.Next()) {
            const std::string unit = catalogue.GiftUnit(step.GiftId);
            view.AppendHtml(FormatGiftLine(step.Sender->Name.View(), step.Receiver->Name.View(), step.GiftName.View(),
                                           unit, step.Sender->UserId, step.Receiver->UserId, step.GiftId, step.Total,
                                           step.InitialCount, step.Units, step.GiftKind, step.Sender->Role,
                                           step.Sender->VipLevel, step.Receiver->Role, step.Receiver->VipLevel,
                                           step.Sender->Seal, step.Receiver->Seal));
        }
        // The time runs until the page has shown every appended line.
        Spin([&] { return view.Idle(); });
    }
    state.SetItemsProcessed(state.iterations() * Burst);
}
BENCHMARK(GiftBurstThroughQueue)->UseRealTime()->Unit(benchmark::kMillisecond);

void BaselineBurstPrebuilt(benchmark::State& state)
{
    const TGiftInfoManager& catalogue = Catalogue();
    THtmlChatView& view = View();
    // One sender and one receiver stand for the five and three of the queue benchmark.
    const TUserRecord a = Member(20000, "会员"), b = Member(20005, "会员");
    std::vector<std::string> lines;
    for (int i = 0; i < Burst; ++i) {
        // i/5 picks the gift and i%5+1 counts 1 to 5: i=0..4 use gift 0 with counts 1..5, and
        // i=5..9 use gift 1.
        const TGiftInfo& gift = catalogue.Gifts()[static_cast<size_t>(i / 5) % catalogue.Gifts().size()];
        lines.push_back(FormatGiftLine(a.Name.View(), b.Name.View(), gift.Name, gift.Unit, a.UserId, b.UserId,
                                       gift.GiftId, i % 5 + 1, 5, 1, gift.Type, a.Role, a.VipLevel, b.Role, b.VipLevel,
                                       -1, -1));
    }
    // Lines are built before the loop, so only appending and the page's work are timed.
    for (auto _ : state) {
        for (const std::string& line : lines) view.AppendHtml(line);
        Spin([&] { return view.Idle(); });
    }
    state.SetItemsProcessed(state.iterations() * Burst);
}
BENCHMARK(BaselineBurstPrebuilt)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunWebBenchmarks(argc, argv);
}
