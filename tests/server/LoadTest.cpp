// A bounded loopback load: 200 real engines in this process enter one room
// and chat; every line must reach every other member, and the server must
// keep answering while the lines flow. The figures are printed, not asserted.
#include "engine/NullViewSink.h"
#include "protocol/FrameBuilder.h"
#include "server/DevStore.h"
#include "server/PasswordHash.h"
#include "server/RoomRegistry.h"
#include "tests/server/EngineMember.h"
#include "tests/server/QtTestApp.h"
#include "tests/server/ServerFixture.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Counts what a room window would show, without keeping it.
class TCountingViewSink final : public TNullViewSink {
public:
    int Entered = 0;          // OnRoomEntered
    int Members = 0;          // OnUserEntered less OnUserLeft
    int OthersLines = 0;      // public chat lines of other members
    int Fatal = 0;
    int Lost = 0;

    // Only lines in the public pane with the others' chat category are counted; any other pane or
    // category is ignored.
    void ShowMessage(const char*, int32_t publicPane, int32_t category) override
    {
        if (publicPane == ViewPanePublic && category == ViewCategoryOthersChat)
            ++OthersLines;
    }
    void OnRoomEntered(const char*, const char*, uint32_t, int32_t, int32_t, int16_t, int16_t) override { ++Entered; }
    void ShowFatalError(const char*) override { ++Fatal; }
    // This runs once for each member listed, including the engine's own entry, because the wait
    // below needs the count to reach MemberCount.
    void OnUserEntered(uint32_t, const char*, uint16_t, uint16_t, uint16_t, uint16_t, int16_t, uint8_t, uint8_t,
                       uint8_t, int32_t) override
    {
        ++Members;
    }
    void OnUserLeft(uint32_t) override { --Members; }
    void OnConnectionLost(const char*, int32_t) override { ++Lost; }
};

using TLoadMember = TEngineMemberT<TCountingViewSink>;

constexpr int MemberCount = 200;
constexpr int LinesEach = 20;
constexpr uint32_t Room = 1002;

class LoadTest : public TServerFixture {};

TEST_F(LoadTest, TwoHundredEnginesEnterOneRoomAndChatWithoutLosingALine)
{
    // All members share one password digest but each gets its own nickname; an id of zero means
    // creation failed.
    const std::string digest = PasswordDigest("load");
    std::vector<uint32_t> ids;
    for (int i = 0; i < MemberCount; ++i) {
        TMember m;
        m.Nickname = "load" + std::to_string(i);
        m.VipLevel = 1010;
        const uint32_t id = Store().CreateMember(m, digest);
        ASSERT_NE(id, 0u);
        ids.push_back(id);
    }

    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<TLoadMember>> members;
    for (uint32_t id : ids) {
        auto m = std::make_unique<TLoadMember>();
        ASSERT_TRUE(m->Create());
        m->Enter(RoomPort(), Room, id, digest);
        members.push_back(std::move(m));
    }
    auto all = [&](auto pred) {
        return std::all_of(members.begin(), members.end(), [&](const auto& m) { return pred(m->Sink); });
    };
    // Allows up to two minutes for every engine to list all 200 members, its own entry included.
    ASSERT_TRUE(WaitUntil([&] { return all([](const TCountingViewSink& s) { return s.Members == MemberCount; }); },
                          120000))
        << "every engine lists every member";
    // enterMs covers creating the engines as well as the full entry.
    const qint64 enterMs = clock.elapsed();
    ASSERT_TRUE(all([](const TCountingViewSink& s) { return s.Entered == 1 && s.Fatal == 0 && s.Lost == 0; }));
    EXPECT_EQ(Server->Registry().Count(Room), MemberCount);

    // A plain client in the same room measures the server's answers during the burst.
    TTestMember probe;
    // The probe, member 10006, sends no lines itself, so it should receive every line from every
    // engine.
    ASSERT_TRUE(probe.Enter(RoomPort(), 10006, Room));

    clock.restart();
    for (int line = 0; line < LinesEach; ++line)
        for (std::size_t i = 0; i < members.size(); ++i) {
            const std::string text = "line " + std::to_string(line) + " from " + std::to_string(i);
            // The sends go out back to back without any waiting, which is what makes the burst.
            members[i]->Engine().SendChat(0, "", 0, 0, text.c_str());
        }
    QElapsedTimer probeClock;
    probeClock.start();
    // The keep-alive goes out only after every line has been queued, so its answer (4379) shows
    // how long the server took to reach it.
    probe.Client.Send(BuildKeepAlive(probe.Session));
    ASSERT_TRUE(probe.Client.WaitFor(4379u, 60000)) << "no keep-alive answer during the burst";
    const qint64 probeMs = probeClock.elapsed();

    // Each engine sees the lines of the 199 others: 199 × 20 = 3,980.
    const int expected = (MemberCount - 1) * LinesEach;
    const bool delivered = WaitUntil(
        [&] { return all([&](const TCountingViewSink& s) { return s.OthersLines >= expected; }); }, 120000);
    const qint64 chatMs = clock.elapsed();
    // Each engine is checked before the overall assertion, so every wrong count gets reported.
    for (const auto& m : members)
        EXPECT_EQ(m->Sink.OthersLines, expected) << "a line was lost or shown twice";
    ASSERT_TRUE(delivered);
    // The probe hears all 200 senders: 200 × 20 = 4,000 ChatMessage frames.
    EXPECT_EQ(probe.Client.Collect(4406u, 100).size(), static_cast<std::size_t>(MemberCount * LinesEach))
        << "the probe gets every line too";

    // 3,980 lines × 200 engines = 796,000 lines shown in all.
    const double lines = static_cast<double>(expected) * MemberCount;
    // chatMs includes the probe's wait. The rate is left at zero if no time was measured.
    std::printf("load: %d engines entered room %u in %lld ms; %d lines each, %.0f lines shown in %lld ms "
                "(%.0f lines/s); a keep-alive sent during the burst was answered in %lld ms\n",
                MemberCount, Room, static_cast<long long>(enterMs), LinesEach, lines,
                static_cast<long long>(chatMs), chatMs > 0 ? lines * 1000.0 / static_cast<double>(chatMs) : 0.0,
                static_cast<long long>(probeMs));
    // The same figures are stored as test properties, which gtest writes to its XML report.
    RecordProperty("enter_ms", static_cast<int>(enterMs));
    RecordProperty("chat_ms", static_cast<int>(chatMs));
    RecordProperty("probe_ms", static_cast<int>(probeMs));
}

}  // namespace
