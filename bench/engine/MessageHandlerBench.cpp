// Frames handled per second by a signed-in message handler, from the frame
// check to the view's calls: public chat lines from other members, a mix of
// room traffic, and a 5,000-member user list arriving at once.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "protocol/FrameWriter.h"
#include "engine/GiftManager.h"
#include "engine/MessageHandler.h"
#include "protocol/ServerFrames.h"
#include "engine/UserManager.h"
#include "tests/engine/RecordingViewSink.h"

namespace {

// Each TRoom builds a TMessageHandler over its own user manager, session, room, texts, gift
// manager and recording sink, and feeds it frames through Handle, which copies each frame into
// FBuffer before HandleFrame sees it. The constructor signs in as OwnId with an enter-room reply,
// loads a 200-member list, then clears the sink so a timed loop starts with no recorded calls. The
// timed loops clear the sink, and in the mix the gifts, once they pass a bound, so memory stays
// flat however many iterations run.
constexpr uint32_t OwnId = 10;

// Names follow "member" plus the id, so id 21 gives "member21", the sender name the chat
// benchmarks pass.
TUserRecord Member(uint32_t id, uint16_t role = 0, uint16_t vip = 0)
{
    TUserRecord u{};
    u.UserId = id;
    u.Name.Assign("member" + std::to_string(id));
    u.MicType = -1;
    u.Role = role;
    u.VipLevel = vip;
    u.Seal = -1;
    return u;
}

// One engine's worth of records around a handler, signed in to a room of 200.
struct TRoom {
    TComPtr<TUserManager> List{new TUserManager};
    // The handler takes the address of this pointer rather than the manager itself, so it must
    // outlive Handler, which it does by being declared earlier.
    IUserManager* Users = List.Get();
    TSessionRecord Session{};
    TRoomRecord Room{};
    TRoomTexts Texts{};
    TGiftManager Gifts;
    TRecordingViewSink Sink;
    // The handler gets the address of this variable, not of Sink, and reaches the sink through it.
    IClientViewSink* SinkVar = &Sink;
    // Declared after every record it points at, so those members are already built when the
    // handler is.
    TMessageHandler Handler{&Users, &Session, &Room, &Texts};

    TRoom()
    {
        Handler.SetGiftManager(&Gifts);
        Handler.SetViewSink(&SinkVar);
        TRoomRecord room{};
        room.RoomId = 500;
        room.RoomName.Assign("room");
        room.ShowEntrances = 1;
        TSessionRecord own{};
        own.UserId = OwnId;
        Handle(BuildEnterRoomReply(1, "", room, own));
        std::vector<TUserRecord> members;
        // Ids divisible by 3 get role 50 and ids divisible by 5 get VIP 1030; id 15 gets both, id
        // 7 neither.
        for (uint32_t id = 1; id <= 200; ++id) members.push_back(Member(id, id % 3 ? 0 : 50, id % 5 ? 0 : 1030));
        Handle(BuildRoomUserList(members));
        Sink.Clear();
    }

    // The transport hands over a buffer the handler may change: a fresh copy each time.
    void Handle(const TFrameBytes& frame)
    {
        // A fresh copy each time, so bytes the previous call changed in place never reach the next
        // one.
        FBuffer = frame;
        Handler.HandleFrame(FBuffer.data(), static_cast<int32_t>(FBuffer.size()));
    }

    TFrameBytes FBuffer;
};

void BM_PublicChatLines(benchmark::State& state)
{
    TRoom room;
    const TFrameBytes chat =
        BuildChatMessage(21, "member21", 0, "", 0, 0, "<FONT STYLE=\"color:#000000\">hello everybody \\e101</FONT>");
    for (auto _ : state) {
        room.Handle(chat);
        if (room.Sink.Calls().size() > 4096) room.Sink.Clear();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PublicChatLines);

void BM_RoomTrafficMix(benchmark::State& state)
{
    TRoom room;
    std::vector<TFrameBytes> mix;
    // Senders 20 to 25 are room members, named as Member names them.
    for (int i = 0; i < 6; ++i)
        mix.push_back(BuildChatMessage(20 + i, "member" + std::to_string(20 + i), 0, "", 0, 0, "a line of chat"));
    // Id 900 is outside the 200, and the departure below removes it again, so each cycle leaves
    // the list at 200.
    mix.push_back(BuildUserEntered(Member(900, 0, 1040)));
    TFrameWriter<TUserLeftFrame> left;
    left.Fields.UserId = 900;
    left.Fields.Name.Assign("member900");
    mix.push_back(left.Bytes());
    TFrameWriter<TGiftSentFrame> gift;
    gift.Fields.SenderId = 30;
    gift.Fields.ReceiverId = 31;
    gift.Fields.GiftId = 7;
    gift.Fields.GiftName.Assign("rose");
    gift.Fields.Count = 1;
    mix.push_back(gift.Bytes());
    TFrameWriter<TMicChangedFrame> mic;
    mic.Fields.OperatorId = 40;
    mic.Fields.TargetId = 40;
    mic.Fields.TargetName.Assign("member40");
    mic.Fields.NewMicType = 1;
    mic.Fields.MicIndex = 1;
    mix.push_back(mic.Bytes());
    std::size_t next = 0;
    for (auto _ : state) {
        room.Handle(mix[next]);
        // Cycles through ten frames: six chat lines, an entrance, a departure, a gift and a mic
        // change.
        next = (next + 1) % mix.size();
        if (room.Sink.Calls().size() > 4096) room.Sink.Clear();
        if (room.Gifts.EntryCount() > 64) room.Gifts.Clear();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RoomTrafficMix);

void BM_UserListOf5000(benchmark::State& state)
{
    std::vector<TUserRecord> members;
    // Ids 1000 to 5999 never overlap the room's 1 to 200; multiples of 7 get role 50, multiples of
    // 11 get VIP 1050.
    for (uint32_t id = 1000; id < 6000; ++id) members.push_back(Member(id, id % 7 ? 0 : 50, id % 11 ? 0 : 1050));
    const TFrameBytes list = BuildRoomUserList(members);
    for (auto _ : state) {
        // Building the room (sign-in plus the 200-member list) and destroying it are untimed; only
        // handling the 5000-member list is measured.
        state.PauseTiming();
        auto room = std::make_unique<TRoom>();
        state.ResumeTiming();
        room->Handle(list);
        benchmark::DoNotOptimize(room->Sink.Calls().size());
        state.PauseTiming();
        room.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UserListOf5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
