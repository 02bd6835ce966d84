// Frames checked and read per second, and requests built per second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "protocol/FrameBuilder.h"
#include "protocol/FrameReader.h"
#include "protocol/ServerFrames.h"

namespace {

// Builds sample frames and times three things: checking and reading a cycle of everyday frames,
// checking and walking a large user list, and building a chat request. The traffic benchmark
// restores each frame from an untouched copy before every check, then tries FrameAs for each frame
// type in turn and reads that type's name fields or tail text. Users(n) gives ids 1000 upward with
// names "member0" upward.
std::vector<TUserRecord> Users(int n)
{
    std::vector<TUserRecord> users(n);
    for (int i = 0; i < n; ++i) {
        // Each record starts zeroed, so only the id and name differ; Users(1) yields id 1000 named
        // "member0".
        users[i] = {};
        users[i].UserId = 1000 + i;
        users[i].Name.Assign("member" + std::to_string(i));
    }
    return users;
}

// A room's everyday traffic: chat, arrivals, departures, banners, keep-alives.
std::vector<TFrameBytes> Traffic()
{
    const auto users = Users(1);
    TFrameWriter<TUserLeftFrame> left;
    // Matches Users(1)[0], so the traffic holds the arrival and departure of one member.
    left.Fields.UserId = 1000;
    left.Fields.Name.Assign("member0");
    TFrameWriter<TGiftBannerFrame> banner;
    banner.Fields.Banner.SenderName.Assign("sender");
    banner.Fields.Banner.ReceiverName.Assign("receiver");
    return {
        BuildChatMessage(1, "Bob", 2, "Amy", 0, 0, std::string(120, 'c')),
        BuildUserEntered(users[0]),
        left.Bytes(),
        banner.Bytes(),
        BuildKeepAliveAck(),
        BuildRoomText(1, std::string(300, 't')),
    };
}

void BM_CheckAndReadTraffic(benchmark::State& state)
{
    const std::vector<TFrameBytes> frames = Traffic();
    // The working copies have the same sizes as the originals, so the memcpy below restores them
    // without reallocating.
    std::vector<TFrameBytes> work = frames;
    for (auto _ : state) {
        for (std::size_t i = 0; i < frames.size(); ++i) {
            std::memcpy(work[i].data(), frames[i].data(), frames[i].size());  // handlers change frames in place
            uint8_t* data = work[i].data();
            const std::size_t len = work[i].size();
            const TFrameCheck check = CheckIncomingFrame(data, len);
            if (!check.Accepted()) state.SkipWithError("frame rejected");
            // The first matching type wins; the keep-alive ack and the room text fall to the last
            // branch and only have their tail text read.
            if (auto* f = FrameAs<TChatMessageFrame>(data, len)) {
                benchmark::DoNotOptimize(TerminateShortString(f->SenderName));
                benchmark::DoNotOptimize(TerminateShortString(f->TargetName));
                benchmark::DoNotOptimize(ReadTailText(data, len));
            } else if (auto* e = FrameAs<TUserEnteredFrame>(data, len)) {
                benchmark::DoNotOptimize(TerminateShortString(e->User.Name));
            } else if (auto* l = FrameAs<TUserLeftFrame>(data, len)) {
                benchmark::DoNotOptimize(TerminateShortString(l->Name));
            } else if (auto* b = FrameAs<TGiftBannerFrame>(data, len)) {
                benchmark::DoNotOptimize(TerminateShortString(b->Banner.SenderName));
                benchmark::DoNotOptimize(TerminateShortString(b->Banner.ReceiverName));
            } else {
                benchmark::DoNotOptimize(ReadTailText(data, len));
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * frames.size());
}
BENCHMARK(BM_CheckAndReadTraffic);

// The list that arrives on entering a crowded room.
void BM_CheckAndReadUserList(benchmark::State& state)
{
    // state.range(0) sets the member count, 5000 as registered.
    const TFrameBytes frame = BuildRoomUserList(Users(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        const TFrameCheck check = CheckIncomingFrame(frame.data(), frame.size());
        benchmark::DoNotOptimize(check.Status);
        uint32_t sum = 0;
        // Summing the ids makes every record be read, and DoNotOptimize keeps the sum from being
        // dropped.
        for (const TUserRecord& u : ReadTailRecords<TUserRecord>(frame.data(), frame.size())) sum += u.UserId;
        benchmark::DoNotOptimize(sum);
    }
    // Counts users rather than frames, so the rate is members read per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CheckAndReadUserList)->Arg(5000);

void BM_BuildChatSend(benchmark::State& state)
{
    TSessionRecord s{};
    s.UserId = 10001;
    s.Name.Assign("Bob");
    const std::string text(120, 'c');
    // Each iteration builds a whole request; DoNotOptimize keeps the result from being optimized
    // away.
    for (auto _ : state) benchmark::DoNotOptimize(BuildChatSend(s, 2, "Amy", 0, 0, text));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuildChatSend);

}  // namespace

BENCHMARK_MAIN();
