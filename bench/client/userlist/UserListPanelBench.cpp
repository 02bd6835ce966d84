// A busy room in the user list panel, offscreen: 5,000 members arriving and
// shown, and search keystrokes over them. The baseline is the same list kept
// as one item object per row in a tree widget (the way a report-style list
// view is usually ported), inserted at the same precedence position.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTreeWidget>

#include <random>
#include <string>
#include <vector>

#include "client/gui/PictureList.h"
#include "client/userlist/UserListPanel.h"
#include "client/userlist/UserListRules.h"
#include "shared/GbkText.h"

namespace {

constexpr int RoomSize = 5000;

struct TMember {
    int32_t Id;
    std::string Name;  // GBK
    int Face, Role, Vip, Star, Mic;
    bool Camera;
    int32_t Seal;
};

const std::vector<TMember>& Room()
{
    static const std::vector<TMember> room = [] {
        const char* surnames[] = {"张", "王", "李", "赵", "刘", "陈", "杨", "黄", "周", "吴", "徐", "孙", "马", "朱", "胡"};
        const char* given[] = {"三", "小", "伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳", "杰",
                               "娟", "涛", "明", "超", "秀", "霞", "平", "刚", "桂", "英", "华", "飞", "鑫", "波", "宇"};
        const int vips[] = {0, 0, 0, 0, 100, 100, 1010, 1020, 1030, 1040, 1050, 1070, 1080, 2010, 2012, 2015, 2500};
        const int roles[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 25, 29, 30, 49, 50, 60, 70, 235};
        std::mt19937 random(5049);
        std::vector<TMember> members;
        members.reserve(RoomSize);
        for (int i = 0; i < RoomSize; ++i) {
            TMember m{};
            m.Id = 100000 + static_cast<int32_t>(random() % 90000000);
            std::string utf8 = surnames[random() % std::size(surnames)];
            const int length = 1 + static_cast<int>(random() % 3);
            for (int k = 0; k < length; ++k) utf8 += given[random() % std::size(given)];
            if (random() % 5 == 0) utf8 += "_" + std::to_string(random() % 1000);
            m.Name = Utf8ToGbk(utf8);
            m.Face = static_cast<int>(random() % 39);
            m.Role = roles[random() % std::size(roles)];
            m.Vip = vips[random() % std::size(vips)];
            m.Star = random() % 20 == 0 ? 2016 + static_cast<int>(random() % 8) : 0;
            m.Mic = random() % 50 == 0 ? 1 + static_cast<int>(random() % 4) : 0;
            m.Camera = random() % 4 == 0;
            m.Seal = random() % 30 == 0 ? static_cast<int32_t>(random() % 3) : -1;
            members.push_back(std::move(m));
        }
        return members;
    }();
    return room;
}

QPixmap Cell(int index, QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(QColor::fromHsv((index * 37) % 360, 160, 220));
    return pixmap;
}

struct TPictures {
    TPixmapList Icons, Seals, Badges;
    TPictures()
    {
        for (int i = 0; i < 167; ++i) Icons.Add(Cell(i, {16, 16}));
        for (int i = 0; i < 3; ++i) Seals.Add(Cell(i, {45, 22}));
        Badges.Add(Cell(0, {12, 12}));
    }
};

TPictures& Pictures()
{
    static TPictures pictures;
    return pictures;
}

std::unique_ptr<TUserListPanel> NewPanel()
{
    auto panel = std::make_unique<TUserListPanel>();
    panel->SetImages(&Pictures().Icons, &Pictures().Seals, &Pictures().Badges);
    panel->SetUserID(1);
    panel->resize(260, 600);
    panel->show();
    QApplication::processEvents();
    return panel;
}

void Arrive(TUserListPanel& panel, const TMember& m)
{
    panel.AddUser(m.Id, m.Name, m.Face, m.Role, m.Vip, m.Star, m.Mic, m.Camera, false, false, m.Seal);
}

// Lays the view out and paints what is visible, as the next pass of the event loop would.
void Show(TUserListPanel& panel)
{
    QApplication::processEvents();
    panel.ListView()->viewport()->repaint();
}

// The room list arrives in one go (the engine reports every member of the
// entry list before the event loop runs again), then the window paints.
void BM_Arrivals_Panel(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto panel = NewPanel();
        state.ResumeTiming();
        for (const TMember& m : Room()) Arrive(*panel, m);
        Show(*panel);
        state.PauseTiming();
        panel.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * RoomSize);
}
BENCHMARK(BM_Arrivals_Panel)->Unit(benchmark::kMillisecond)->UseRealTime();

// Members trickling in: the event loop lays out and paints after every 25 arrivals.
void BM_Arrivals_Panel_Interleaved(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto panel = NewPanel();
        state.ResumeTiming();
        int n = 0;
        for (const TMember& m : Room()) {
            Arrive(*panel, m);
            if (++n % 25 == 0) Show(*panel);
        }
        Show(*panel);
        state.PauseTiming();
        panel.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * RoomSize);
}
BENCHMARK(BM_Arrivals_Panel_Interleaved)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: one tree widget item per member, five columns, the same order.
void BM_Arrivals_TreeWidgetBaseline(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<QTreeWidget>();
        tree->setColumnCount(5);
        tree->setHeaderHidden(true);
        tree->setRootIsDecorated(false);
        tree->setUniformRowHeights(true);
        tree->resize(260, 600);
        tree->show();
        QApplication::processEvents();
        state.ResumeTiming();
        std::vector<int> precedence;
        for (const TMember& m : Room()) {
            const int p = UserListRules::Precedence(m.Role, m.Vip, m.Star);
            const auto at = std::find_if(precedence.begin(), precedence.end(), [&](int shown) { return shown < p; });
            const int row = static_cast<int>(at - precedence.begin());
            precedence.insert(at, p);
            auto* item = new QTreeWidgetItem;
            const TRowIcons icons =
                UserListRules::RowIcons(m.Role, m.Vip, m.Star, m.Mic, m.Face, m.Camera, false);
            item->setIcon(0, Pictures().Icons.Pixmap(icons.Item.Current));
            item->setIcon(1, Pictures().Icons.Pixmap(icons.Mic.Current));
            item->setIcon(2, Pictures().Icons.Pixmap(icons.Third.Current));
            item->setText(3, FromGbk(m.Name));
            item->setText(4, QString::number(m.Id));
            tree->insertTopLevelItem(row, item);
        }
        QApplication::processEvents();
        tree->viewport()->repaint();
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * RoomSize);
}
BENCHMARK(BM_Arrivals_TreeWidgetBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

std::unique_ptr<TUserListPanel> FullPanel()
{
    auto panel = NewPanel();
    for (const TMember& m : Room()) Arrive(*panel, m);
    Show(*panel);
    panel->SearchEdit()->setFocus();
    return panel;
}

// One keystroke: the search runs, the view shows the result and paints.
void Key(TUserListPanel& panel, int key)
{
    QTest::keyClick(panel.SearchEdit(), static_cast<Qt::Key>(key));
    Show(panel);
}

// Typing "zhang" and erasing it again, one keystroke per iteration; the last
// backspace empties the box and brings back all 5,000 members.
void BM_SearchKeystroke(benchmark::State& state)
{
    auto panel = FullPanel();
    const int keys[] = {Qt::Key_Z, Qt::Key_H, Qt::Key_A, Qt::Key_N, Qt::Key_G, Qt::Key_Backspace, Qt::Key_Backspace,
                        Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace};
    std::size_t i = 0;
    for (auto _ : state) {
        Key(*panel, keys[i]);
        i = (i + 1) % std::size(keys);
    }
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first keystroke after the room filled: every member's search texts are
// built (pinyin, title) before the search runs.
void BM_SearchFirstKeystroke(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto panel = FullPanel();
        state.ResumeTiming();
        Key(*panel, Qt::Key_Z);
        state.PauseTiming();
        panel.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SearchFirstKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// A digit matches ids all over the room: a large result to show.
void BM_SearchDigitKeystroke(benchmark::State& state)
{
    auto panel = FullPanel();
    Key(*panel, Qt::Key_Z);  // warm the search texts
    Key(*panel, Qt::Key_Backspace);
    for (auto _ : state) {
        Key(*panel, Qt::Key_5);
        Key(*panel, Qt::Key_Backspace);
    }
    state.counters["keystrokes"] = benchmark::Counter(2.0 * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SearchDigitKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
