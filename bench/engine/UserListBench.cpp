// A full room arriving: 5,000 members added to the engine's user list, against
// a baseline that searches a plain vector by id on every add (what a list
// without an index costs). Also single lookups in that full room, which every
// chat line, gift and mic event makes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/UserManager.h"

namespace {

constexpr int RoomSize = 5000;

const std::vector<TUserRecord>& Room()
{
    static const std::vector<TUserRecord> room = [] {
        std::vector<TUserRecord> users(RoomSize);
        std::mt19937 random(5049);
        for (int i = 0; i < RoomSize; ++i) {
            TUserRecord& u = users[i];
            u = TUserRecord{};
            u.UserId = 10000 + static_cast<uint32_t>(random() % 90000000);
            u.Name.Assign("member" + std::to_string(i));
            u.MicType = -1;
            u.Seal = -1;
        }
        return users;
    }();
    return room;
}

// The same observable behaviour without an index: replace-and-move-to-end by a
// linear search over the members present.
class TLinearUserList {
public:
    void Add(const TUserRecord& user)
    {
        auto same = std::find_if(FUsers.begin(), FUsers.end(),
                                 [&](const TUserRecord& u) { return u.UserId == user.UserId; });
        if (same != FUsers.end())
            FUsers.erase(same);
        FUsers.push_back(user);
    }
    TUserRecord* Find(uint32_t id)
    {
        auto found = std::find_if(FUsers.begin(), FUsers.end(), [&](const TUserRecord& u) { return u.UserId == id; });
        return found == FUsers.end() ? nullptr : &*found;
    }

private:
    std::vector<TUserRecord> FUsers;
};

void BM_RoomArrival_UserManager(benchmark::State& state)
{
    const std::vector<TUserRecord>& room = Room();
    for (auto _ : state) {
        TComPtr<TUserManager> users(new TUserManager);
        for (const TUserRecord& u : room)
            users->Add(&u);
        benchmark::DoNotOptimize(users->Count());
    }
    state.SetItemsProcessed(state.iterations() * RoomSize);
}
BENCHMARK(BM_RoomArrival_UserManager)->Unit(benchmark::kMicrosecond);

void BM_RoomArrival_LinearBaseline(benchmark::State& state)
{
    const std::vector<TUserRecord>& room = Room();
    for (auto _ : state) {
        TLinearUserList users;
        for (const TUserRecord& u : room)
            users.Add(u);
        benchmark::DoNotOptimize(users.Find(room.front().UserId));
    }
    state.SetItemsProcessed(state.iterations() * RoomSize);
}
BENCHMARK(BM_RoomArrival_LinearBaseline)->Unit(benchmark::kMicrosecond);

template <class List>
void FindInFullRoom(benchmark::State& state, List& users)
{
    const std::vector<TUserRecord>& room = Room();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(users.Find(room[i].UserId));
        i = (i + 2503) % room.size();
    }
}

void BM_FindInFullRoom_UserManager(benchmark::State& state)
{
    TComPtr<TUserManager> users(new TUserManager);
    for (const TUserRecord& u : Room())
        users->Add(&u);
    FindInFullRoom(state, *users.Get());
}
BENCHMARK(BM_FindInFullRoom_UserManager);

void BM_FindInFullRoom_LinearBaseline(benchmark::State& state)
{
    TLinearUserList users;
    for (const TUserRecord& u : Room())
        users.Add(u);
    FindInFullRoom(state, users);
}
BENCHMARK(BM_FindInFullRoom_LinearBaseline);

}  // namespace

BENCHMARK_MAIN();
