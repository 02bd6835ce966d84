// What the room window feels of the engine: received frames handled per second,
// from the transport's OnReceive through the handlers to a view sink, and a
// full room of 5,000 members arriving in one RoomUserList. Each runs against
// a recording view (every call kept with its texts, as a window would copy
// them) and, as the baseline of the same run, against no view at all, so the
// share of the view's own work shows.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "protocol/ChatFrames.h"
#include "protocol/FrameWriter.h"
#include "protocol/ServerFrames.h"
#include "tests/engine/EngineHarness.h"

namespace {

using TBytes = std::vector<uint8_t>;

constexpr uint32_t FirstMember = 100000;

TUserRecord Member(uint32_t id, std::mt19937& random)
{
    TUserRecord u{};
    u.UserId = id;
    u.Name.Assign("member" + std::to_string(id));
    u.Face = static_cast<uint16_t>(random() % 100);
    u.MicType = -1;
    u.Role = static_cast<uint16_t>(2 + random() % 3);
    u.VipLevel = static_cast<uint16_t>((random() % 4) * 100);
    u.Seal = random() % 10 == 0 ? static_cast<int32_t>(random() % 20) : -1;
    return u;
}

std::vector<TUserRecord> Members(int count)
{
    std::mt19937 random(5049);
    std::vector<TUserRecord> users;
    users.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        users.push_back(Member(FirstMember + static_cast<uint32_t>(i), random));
    return users;
}

// A signed-in engine in a room of `members`, showing entrances, its view recording or absent.
class TRoom {
public:
    TRoom(int members, bool withView)
    {
        TRoomRecord room = TEngineHarness::DefaultRoom();
        room.ShowEntrances = 1;
        FHarness.SignIn(TEngineHarness::DefaultSession(), room);
        FMembers = Members(members);
        if (!FMembers.empty())
            Receive(BuildRoomUserList(FMembers));
        if (!withView)
            FHarness.SinkVariable = nullptr;
        FHarness.Sink.Clear();
    }

    // As the transport hands a frame over: a buffer of its own the handlers may change.
    void Receive(const TBytes& frame)
    {
        FBuffer.assign(frame.begin(), frame.end());
        FHarness.Engine->OnReceive(FBuffer.data(), static_cast<int32_t>(FBuffer.size()), FHarness.Transport);
        if (FHarness.Sink.Calls().size() > 8192)
            FHarness.Sink.Clear();
    }

    const std::vector<TUserRecord>& MemberList() const { return FMembers; }
    std::size_t ViewCalls() const { return FHarness.Sink.Calls().size(); }

private:
    TEngineHarness FHarness;
    std::vector<TUserRecord> FMembers;
    TBytes FBuffer;
};

const std::string& ChatText()
{
    static const std::string text =
        Gbk("<FONT style=\"FONT-SIZE: 12px; COLOR: #0000ff\">大家晚上好，今天唱什么歌？/:01 掌声欢迎</FONT>");
    return text;
}

// Public lines among members, one in eight a whisper to the own user.
std::vector<TBytes> ChatFrames(const std::vector<TUserRecord>& members, int count)
{
    std::mt19937 random(7);
    std::vector<TBytes> frames;
    for (int i = 0; i < count; ++i) {
        const TUserRecord& from = members[random() % members.size()];
        const bool whisper = i % 8 == 7;
        frames.push_back(BuildChatMessage(from.UserId, from.Name.View(), whisper ? 1234 : 0, whisper ? "Me" : "",
                                          whisper ? 1 : 0, 0, ChatText()));
    }
    return frames;
}

TBytes GiftSent(const TUserRecord& from, const TUserRecord& to, int32_t giftId)
{
    TFrameWriter<TGiftSentFrame> w;
    w.Fields.SenderId = from.UserId;
    w.Fields.ReceiverId = to.UserId;
    w.Fields.GiftId = giftId;
    w.Fields.GiftName.Assign(Gbk("玫瑰"));
    w.Fields.Count = 1;
    w.Fields.ReceiverTotal = 10;
    w.Fields.GiftKind = 1;
    return w.Bytes();
}

TBytes MicChanged(const TUserRecord& who, int16_t slot)
{
    TFrameWriter<TMicChangedFrame> w;
    w.Fields.OperatorId = who.UserId;
    w.Fields.OperatorName = who.Name;
    w.Fields.TargetId = who.UserId;
    w.Fields.TargetName = who.Name;
    w.Fields.OldMicType = -1;
    w.Fields.NewMicType = 1;
    w.Fields.MicIndex = slot;
    w.Fields.MediaIp1 = 0x0100007F;
    w.Fields.MediaPort = 9000;
    return w.Bytes();
}

TBytes MicLeft(const TUserRecord& who, uint16_t slot)
{
    TFrameWriter<TMicLeftFrame> w;
    w.Fields.OperatorId = static_cast<int32_t>(who.UserId);
    w.Fields.OperatorName = who.Name;
    w.Fields.TargetId = who.UserId;
    w.Fields.TargetName = who.Name;
    w.Fields.MicIndex = slot;
    w.Fields.Reason = 1;
    return w.Bytes();
}

TBytes UserLeft(const TUserRecord& who)
{
    TFrameWriter<TUserLeftFrame> w;
    w.Fields.UserId = who.UserId;
    w.Fields.Name = who.Name;
    return w.Bytes();
}

// A busy evening in 100 frames: 60 chat lines, 10 members coming and going
// (20 frames), 10 gifts, 5 members taking a public mic and leaving it (10 frames).
std::vector<TBytes> MixedFrames(const std::vector<TUserRecord>& members)
{
    std::vector<TBytes> frames;
    const std::vector<TBytes> chat = ChatFrames(members, 60);
    std::mt19937 random(11);
    std::vector<TUserRecord> visitors;
    for (uint32_t i = 0; i < 10; ++i)
        visitors.push_back(Member(900000 + i, random));
    std::size_t next = 0;
    for (int round = 0; round < 10; ++round) {
        for (int i = 0; i < 6; ++i)
            frames.push_back(chat[next++]);
        frames.push_back(BuildUserEntered(visitors[static_cast<std::size_t>(round)]));
        const TUserRecord& from = members[random() % members.size()];
        const TUserRecord& to = members[random() % members.size()];
        frames.push_back(GiftSent(from, to, 1 + static_cast<int32_t>(random() % 3)));
        frames.push_back(UserLeft(visitors[static_cast<std::size_t>(round)]));
        if (round % 2 == 0) {
            const TUserRecord& singer = members[random() % members.size()];
            const auto slot = static_cast<int16_t>(round % 3);
            frames.push_back(MicChanged(singer, slot));
            frames.push_back(MicLeft(singer, static_cast<uint16_t>(slot)));
        }
    }
    return frames;
}

void RunFrames(benchmark::State& state, TRoom& room, const std::vector<TBytes>& frames)
{
    std::size_t i = 0;
    for (auto _ : state) {
        room.Receive(frames[i]);
        if (++i == frames.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

// Argument: 1 with the recording view, 0 without a view.
void BM_ChatFrames(benchmark::State& state)
{
    EnsureApplication();
    TRoom room(500, state.range(0) != 0);
    RunFrames(state, room, ChatFrames(room.MemberList(), 256));
}
BENCHMARK(BM_ChatFrames)->ArgName("view")->Arg(1)->Arg(0);

void BM_MixedFrames(benchmark::State& state)
{
    EnsureApplication();
    TRoom room(500, state.range(0) != 0);
    RunFrames(state, room, MixedFrames(room.MemberList()));
}
BENCHMARK(BM_MixedFrames)->ArgName("view")->Arg(1)->Arg(0);

// A full room arriving at a freshly signed-in engine, sink calls included.
void BM_RoomUserList5000(benchmark::State& state)
{
    EnsureApplication();
    const TBytes list = BuildRoomUserList(Members(5000));
    for (auto _ : state) {
        state.PauseTiming();
        auto room = std::make_unique<TRoom>(0, state.range(0) != 0);
        state.ResumeTiming();
        room->Receive(list);
        benchmark::DoNotOptimize(room->ViewCalls());
        state.PauseTiming();
        room.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_RoomUserList5000)->ArgName("view")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
