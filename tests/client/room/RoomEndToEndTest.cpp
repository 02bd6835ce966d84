// Room windows against a real devserver: two windows of this process enter
// the same room, chat, see each other arrive and leave, and come back after
// the server was stopped and started again.
//
// The engines run in this process (not from libPellwort) so that they read
// this process's tick clock: the test holds the clock still, so only the
// closed connection, not the silence limit, can tell them the server went.
#include "tests/client/app/ShellTestSupport.h"

#include <QCryptographicHash>
#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QPointer>

#include <algorithm>

#include "client/chat/ChatRoomActions.h"
#include "client/chat/ChatViewFrame.h"
#include "client/catalogues/EmotionManager.h"
#include "client/chat/HtmlChatEdit.h"
#include "client/userlist/UserListPanel.h"
#include "client/context/Quenry.h"
#include "client/hall/HallForm.h"
#include "client/hall/LoginForm.h"
#include "client/room/RoomForm.h"
#include "client/loudspeaker/ChatHorn.h"
#include "client/loudspeaker/LabaForm.h"
#include "engine/ClientEngine.h"
#include "engine/TransportLoader.h"
#include "shared/FormatInfo.h"
#include "shared/TickClock.h"
#include "tests/client/app/DevServerFixture.h"
#include "tests/client/app/InProcessEngine.h"
#include "tests/client/room/RoomTestSupport.h"

namespace {

constexpr uint32_t Loopback = LoopbackIp4;
constexpr uint32_t RoomId = 1001;

// Notes each line the frame hands to the room's engine, then passes it on.
class TNotingSendPolicy final : public IChatSendPolicy {
public:
    TNotingSendPolicy(IChatSendPolicy& room, std::string& sent) : FRoom(room), FSent(sent) {}
    const TSessionRecord* Self() const override { return FRoom.Self(); }
    const TRoomRecord* Room() const override { return FRoom.Room(); }
    uint32_t SinceEntered() const override { return FRoom.SinceEntered(); }
    std::optional<uint32_t> SinceLastLine() const override { return FRoom.SinceLastLine(); }
    void LineAccepted() override { FRoom.LineAccepted(); }
    int MaxLength() const override { return FRoom.MaxLength(); }
    void Deliver(int64_t targetId, const std::string& targetName, bool whisper, bool autoReply,
                 const std::string& html) override
    {
        FSent = html;
        FRoom.Deliver(targetId, targetName, whisper, autoReply, html);
    }

private:
    IChatSendPolicy& FRoom;
    std::string& FSent;
};

struct TMember {
    TframeChatView* Frame = nullptr;
    QPointer<TfrmRoom> Window;
    std::string Sent;  // the last line the member's frame sent
    std::unique_ptr<TNotingSendPolicy> Policy;
    bool Listed(uint32_t id) const { return Window && Window->UserList->FindUser(static_cast<int32_t>(id)); }
};

class RoomEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Server.Running()) << Server.Output().toStdString();
        Quenry = std::make_unique<TgQuenry>();
        auto dialogs = std::make_unique<TScriptedDialogs>();
        Dialogs = dialogs.get();
        Quenry->SetDialogs(std::move(dialogs));
        Hall = std::make_unique<QWidget>();
    }
    void TearDown() override
    {
        for (TMember* m : {&A, &B, &C}) delete m->Window.data();
        Hall.reset();
        Quenry.reset();
    }

    void Open(TMember& member, uint32_t id, uint32_t room = RoomId)
    {
        TRoomParts parts;
        parts.EngineLoader = [] { return std::make_unique<TInProcessEngineLoader>(); };
        member.Window = new TfrmRoom(Hall.get(), *Quenry, Host, parts);
        member.Frame = member.Window->frameChatView;
        member.Frame->OnAlert = [] {};
        // Notes each line on its way from the frame's checks to the engine.
        member.Policy = std::make_unique<TNotingSendPolicy>(member.Window->ChatActions(), member.Sent);
        member.Frame->SetSendPolicy(member.Policy.get());
        member.Window->AddRoomServer(Loopback, 0);
        member.Window->SetReconnectInterval(300);
        member.Window->Enter(room, id, false, Server.RoomPort, DemoDigest(id), "");
    }

    // Types into the member's chat edit and sends it as the send button does.
    void Type(TMember& member, const std::function<void(THtmlChatEdit&)>& fill)
    {
        THtmlChatEdit& edit = *member.Frame->hceChat();
        ASSERT_TRUE(WaitUntil([&] { return edit.Editable(); }, 30000));
        fill(edit);
        ASSERT_TRUE(WaitUntil([&] { return edit.Idle(); }));
        Clock.Advance(1000);  // one line per 300 ms
        member.Sent.clear();
        member.Frame->SendTypedLine();
        ASSERT_FALSE(member.Sent.empty());
    }

    // The line as the receiving engine builds it; the clock's second may turn
    // between the two, so either is right.
    static bool IsChatLine(const std::string& shown, const std::function<std::string()>& build,
                           const std::string& before)
    {
        return shown == before || shown == build();
    }

    TFakeClock Clock{1000000};
    TDevServer Server;
    std::unique_ptr<TgQuenry> Quenry;
    TScriptedDialogs* Dialogs = nullptr;
    std::unique_ptr<QWidget> Hall;
    TRecordingHost Host;
    TMember A;
    TMember B;
    TMember C;
};

TEST_F(RoomEndToEndTest, TwoWindowsChatAndSeeEachOtherArriveAndLeave)
{
    Open(A, 10001);  // the room's owner: registered members may not whisper
    Open(B, 10003);
    ASSERT_TRUE(WaitUntil([&] { return A.Window->Entered() && B.Window->Entered(); }, 20000))
        << Server.Output().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return A.Listed(10003) && B.Listed(10001) && A.Listed(10001); }));
    EXPECT_EQ(A.Window->windowTitle(), QStringLiteral("1001房间(欢乐室主)"));
    EXPECT_EQ(B.Window->lblRoomName->text(), QStringLiteral("(1001)欢乐聊天室"));

    const TUserItem& sender = *B.Window->UserList->FindUser(10001);
    const TUserItem& receiver = *B.Window->UserList->FindUser(10003);
    const std::string nameA = G("欢乐室主");
    const std::string nameB = G("三星主持");
    const std::string everyone = G("大家");

    // A public line typed by A appears in B's public pane, built by B's engine.
    const auto publicLine = [&](const std::string& message) {
        return FormatChatLine(nameA, everyone, message, 10001, 0, 10003, sender.Role, sender.VipLevel, 0, 0, -1, -1,
                              false);
    };
    {
        const int shown = B.Frame->hcvPublic()->AppendedCount();
        Type(A, [](THtmlChatEdit& edit) { edit.SetText(G("大家好")); });
        ASSERT_NE(A.Sent.find(G("大家好")), std::string::npos) << A.Sent;
        const std::string before = publicLine(A.Sent);
        ASSERT_TRUE(WaitUntil([&] { return B.Frame->hcvPublic()->AppendedCount() > shown; }));
        const std::string line = Lines(*B.Frame->hcvPublic()).back();
        EXPECT_TRUE(IsChatLine(line, [&] { return publicLine(A.Sent); }, before)) << line;
        // The sender sees its own echo, written by its frame.
        EXPECT_NE(Lines(*A.Frame->hcvPrivate()).back().find(G("大家好")), std::string::npos);
    }
    // An emotion picture typed by A becomes its code on the wire and the picture in B's pane.
    {
        const int shown = B.Frame->hcvPublic()->AppendedCount();
        Type(A, [](THtmlChatEdit& edit) {
            edit.SetText(G("看"));
            edit.InsertImage(EmotionFolderPath(), QStringLiteral("7.gif"));
        });
        ASSERT_NE(A.Sent.find("\\e107"), std::string::npos) << A.Sent;
        const std::string before = publicLine(A.Sent);
        ASSERT_TRUE(WaitUntil([&] { return B.Frame->hcvPublic()->AppendedCount() > shown; }));
        const std::string line = Lines(*B.Frame->hcvPublic()).back();
        EXPECT_TRUE(IsChatLine(line, [&] { return publicLine(A.Sent); }, before)) << line;
        EXPECT_NE(line.find(ExpandEmotions("\\e107")), std::string::npos) << line;
        EXPECT_NE(line.find("Emotions/7.gif"), std::string::npos) << line;
    }
    // A whisper from A to B reaches B's private pane as a line to B.
    {
        A.Frame->AddTarget(10003, nameB);
        A.Frame->SetWhisper(true);
        const int shown = B.Frame->hcvPrivate()->AppendedCount();
        Type(A, [](THtmlChatEdit& edit) { edit.SetText(G("悄悄话")); });
        const auto build = [&] {
            return FormatChatLine(nameA, nameB, A.Sent, 10001, 10003, 10003, sender.Role, sender.VipLevel,
                                  receiver.Role, receiver.VipLevel, -1, -1, true);
        };
        const std::string before = build();
        ASSERT_TRUE(WaitUntil([&] { return B.Frame->hcvPrivate()->AppendedCount() > shown; }));
        EXPECT_TRUE(IsChatLine(Lines(*B.Frame->hcvPrivate()).back(), build, before))
            << Lines(*B.Frame->hcvPrivate()).back();
    }
    // The sender's own engine shows nothing of its own lines.
    for (const std::string& line : Lines(*A.Frame->hcvPublic()))
        EXPECT_EQ(line.find(G("大家好")), std::string::npos);

    // Members leaving and entering update the list.
    B.Window->close();
    ASSERT_TRUE(WaitUntil([&] { return !A.Listed(10003); }));
    Open(C, 10009);
    ASSERT_TRUE(WaitUntil([&] { return A.Listed(10009) && C.Listed(10001); }));
}

// The server goes away while two members chat: the windows notice at once, a
// line typed in the gap is refused and stays in the edit, and once the server
// is back both windows are in the room again within seconds; Enter then sends
// the kept line, which arrives once.
TEST_F(RoomEndToEndTest, AnOutageLosesNoLineAndBothWindowsComeBackPromptly)
{
    Open(A, 10001);
    Open(B, 10003);
    // What the hall gives a room with one server.
    A.Window->SetReconnectInterval(8000);
    B.Window->SetReconnectInterval(8000);
    ASSERT_TRUE(WaitUntil([&] { return A.Window->Entered() && B.Window->Entered(); }, 20000))
        << Server.Output().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return A.Listed(10003) && B.Listed(10001); }));
    THtmlChatEdit& edit = *A.Frame->hceChat();
    ASSERT_TRUE(WaitUntil([&] { return edit.Editable(); }, 30000));

    Server.Stop();
    // The closed connection is noticed without waiting for the silence limit
    // (the test's clock stands still).
    ASSERT_TRUE(WaitUntil([&] { return A.Window->tmrReConnect->isActive() && B.Window->tmrReConnect->isActive(); },
                          5000));
    EXPECT_EQ(A.Window->UserList->UserCount(), 0);
    EXPECT_FALSE(A.Window->lblConnection->isHidden());

    // A line typed now is refused and kept; nothing is echoed as said.
    const std::string typed = G("断线时打的字");
    edit.SetText(typed);
    ASSERT_TRUE(WaitUntil([&] { return edit.Idle(); }));
    Clock.Advance(1000);
    A.Sent.clear();
    const int echoes = A.Frame->hcvPrivate()->AppendedCount();
    edit.OnEnterKey(&edit);
    EXPECT_TRUE(A.Sent.empty());
    ASSERT_EQ(A.Frame->hcvPrivate()->AppendedCount(), echoes + 1);
    EXPECT_EQ(Lines(*A.Frame->hcvPrivate()).back(),
              FormatSystemMessage(G("与服务器的连接已断开，消息未发送。正在重新连接，连接恢复后请再次发送。")));
    EXPECT_GT(edit.TextLength(), 0);

    ASSERT_TRUE(Server.Start()) << Server.Output().toStdString();
    QElapsedTimer sinceRestart;
    sinceRestart.start();
    ASSERT_TRUE(WaitUntil(
        [&] {
            return !A.Window->tmrReConnect->isActive() && !B.Window->tmrReConnect->isActive() && A.Listed(10001) &&
                   A.Listed(10003) && B.Listed(10001) && B.Listed(10003);
        },
        20000))
        << Server.Output().toStdString();
    EXPECT_LT(sinceRestart.elapsed(), 5000);
    EXPECT_TRUE(A.Window->lblConnection->isHidden());
    // The room's own texts follow the note that the room is back.
    const std::vector<std::string> notes = Lines(*A.Frame->hcvPrivate());
    EXPECT_NE(std::find(notes.begin(), notes.end(), FormatSystemMessage(G("已重新连接到服务器。"))), notes.end());
    EXPECT_TRUE(Dialogs->Boxes.empty());

    // Enter sends the kept line, once.
    EXPECT_GT(edit.TextLength(), 0);
    const int shown = B.Frame->hcvPublic()->AppendedCount();
    Clock.Advance(1000);
    edit.OnEnterKey(&edit);
    ASSERT_NE(A.Sent.find(typed), std::string::npos) << A.Sent;
    EXPECT_EQ(edit.TextLength(), 0);
    ASSERT_TRUE(WaitUntil([&] { return B.Frame->hcvPublic()->AppendedCount() > shown; }));
    QTest::qWait(500);
    int arrived = 0;
    for (const std::string& line : Lines(*B.Frame->hcvPublic()))
        if (line.find(typed) != std::string::npos) ++arrived;
    EXPECT_EQ(arrived, 1);
}

// A loudspeaker line is paid by its sender and shown in the loudspeaker view of
// every room window, in the sender's room and in the others.
TEST_F(RoomEndToEndTest, ALoudspeakerLineReachesEveryRoomWindow)
{
    Open(A, 10001);
    Open(B, 10003);
    Open(C, 10009, 1002);
    ASSERT_TRUE(WaitUntil([&] { return A.Window->Entered() && B.Window->Entered() && C.Window->Entered(); }, 20000))
        << Server.Output().toStdString();

    // The chat frame's "小喇叭" opens the loudspeaker window for the VIP owner.
    A.Frame->findChild<QAction*>(QStringLiteral("miLaba"))->trigger();
    TfrmLaba* laba = A.Window->frmLaba();
    ASSERT_NE(laba, nullptr);
    EXPECT_TRUE(laba->isVisible());
    QStringList warnings;
    laba->OnWarning = [&](const QString& text, const QString&) { warnings << text; };
    THtmlChatEdit& edit = *laba->hceLaba();
    ASSERT_TRUE(WaitUntil([&] { return edit.Editable(); }, 30000));

    const auto coins = [&] { return A.Window->lbCoins->text().toLongLong(); };
    const auto send = [&](const QString& text, bool world) {
        (world ? laba->rbWorldLaba() : laba->rbLaba())->click();
        edit.SetText(G(text.toStdString()));
        ASSERT_TRUE(WaitUntil([&] { return edit.Idle(); }));
        laba->SendAction();
    };
    const auto reachesAll = [&](const std::string& text, const std::vector<int>& before) {
        int n = 0;
        for (TMember* m : {&A, &B, &C}) {
            const int shown = before[n++];
            EXPECT_TRUE(WaitUntil([&] { return m->Window->ChatHorn->AppendedCount() > shown; }))
                << "window " << n << " got no loudspeaker line";
            if (m->Window->ChatHorn->AppendedCount() > shown) {
                EXPECT_NE(Lines(*m->Window->ChatHorn).back().find(text), std::string::npos)
                    << Lines(*m->Window->ChatHorn).back();
            }
        }
    };
    const auto shown = [&] {
        return std::vector<int>{A.Window->ChatHorn->AppendedCount(), B.Window->ChatHorn->AppendedCount(),
                                C.Window->ChatHorn->AppendedCount()};
    };

    // The room loudspeaker: 2,000 coins, the sender's name and room in every window.
    ASSERT_TRUE(WaitUntil([&] { return coins() > 0; }));
    const qlonglong start = coins();
    std::vector<int> before = shown();
    send(QStringLiteral("今晚八点K歌大赛"), false);
    reachesAll(G("今晚八点K歌大赛"), before);
    EXPECT_NE(Lines(*C.Window->ChatHorn).back().find(G("欢乐室主")), std::string::npos);
    EXPECT_NE(Lines(*C.Window->ChatHorn).back().find(G("1001房间")), std::string::npos);
    EXPECT_TRUE(WaitUntil([&] { return coins() == start - 2000; })) << coins();
    EXPECT_EQ(edit.TextLength(), 0);  // sent: the edit is empty again, the window stays
    EXPECT_TRUE(laba->isVisible());

    // The world loudspeaker costs 30,000 and reaches every window too.
    before = shown();
    send(QStringLiteral("世界喇叭来了"), true);
    reachesAll(G("世界喇叭来了"), before);
    EXPECT_TRUE(WaitUntil([&] { return coins() == start - 32000; })) << coins();

    // Too long: a warning, nothing sent, nothing charged, the text kept.
    before = shown();
    send(QString(201, QLatin1Char('x')), false);
    EXPECT_EQ(warnings, QStringList{QStringLiteral("您输入的字数超过最大字符限制！")});
    EXPECT_EQ(edit.TextLength(), 201);
    // A line sent afterwards is the next one everywhere: the long one never went out.
    edit.SetText(G("短的"));
    ASSERT_TRUE(WaitUntil([&] { return edit.Idle(); }));
    laba->SendAction();
    reachesAll(G("短的"), before);
    EXPECT_TRUE(WaitUntil([&] { return coins() == start - 34000; })) << coins();
    EXPECT_EQ(shown(), (std::vector<int>{before[0] + 1, before[1] + 1, before[2] + 1}));
}

// The program's own path: the hall opens the room with the room window of the
// program, whose engine comes from libPellwort.
TEST_F(RoomEndToEndTest, TheHallOpensARoomWindowThatEntersTheRoom)
{
    QTemporaryDir locks;
    TfrmHall hall(*Quenry, BinFolder(), locks.path());
    TfrmLogin login(*Quenry, hall);
    hall.SetLoginWindow(&login);
    hall.SetRoomFactory(TfrmRoom::Factory());
    auto reply = NewLoginFrame<TLoginReplyFrame>();
    reply.MemberNumber = 10006;
    reply.Role = 1;
    reply.VipLevel = 1010;
    reply.RoomServers[0].Assign("127.0.0.1,0");
    login.edtPassword->setText(QStringLiteral("pass10006"));
    hall.ApplyLoginReply(reply);

    hall.OpenRoom(static_cast<int32_t>(RoomId), Server.RoomPort);
    auto* room = dynamic_cast<TfrmRoom*>(hall.FindRoom(static_cast<int32_t>(RoomId)));
    ASSERT_NE(room, nullptr);
    QPointer<TfrmRoom> alive(room);
    ASSERT_TRUE(WaitUntil([&] { return room->Entered(); }, 20000)) << Server.Output().toStdString();
    EXPECT_TRUE(room->isVisible());
    EXPECT_TRUE(hall.isEnabled());  // the hint has gone and given the hall back
    EXPECT_EQ(room->windowTitle(), QStringLiteral("1001房间(小蓝)"));
    ASSERT_TRUE(WaitUntil([&] { return room->UserList->FindUser(10006) != nullptr; }));
    EXPECT_TRUE(Dialogs->Boxes.empty());

    // Closing the window leaves the room; the hall forgets it.
    room->close();
    ASSERT_TRUE(WaitUntil([&] { return alive.isNull(); }));
    EXPECT_EQ(hall.FindRoom(static_cast<int32_t>(RoomId)), nullptr);
}

}  // namespace
