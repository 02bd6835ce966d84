// The chat frame with its room-side actions, in a real browser offscreen, against a recording
// engine and a recording room window.
#include "client/chat/ChatFrameHost.h"
#include "client/chat/ChatFrameTexts.h"
#include "client/chat/ChatRoomActions.h"
#include "client/chat/ChatViewFrame.h"
#include "client/catalogues/ColorWordManager.h"
#include "client/chat/HtmlChatEdit.h"
#include "client/chat/HtmlChatView.h"
#include "client/chat/MaskOffSet.h"
#include "shared/FormatInfo.h"
#include "shared/GbkText.h"
#include "shared/IniFile.h"
#include "shared/TickClock.h"
#include "tests/client/FakeClientEngine.h"
#include "tests/client/web/WebTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// GBK from UTF-8, the encoding the frame, the engine calls and the files use.
std::string G(const char* utf8) { return Utf8ToGbk(utf8); }

// Writes raw bytes under the test program folder, creating missing folders and truncating an
// existing file so each test starts from the same content.
void WriteFile(const QString& relative, const std::string& bytes)
{
    const QString path = TestProgramFolder() + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Records each host call as a string, so tests compare what the frame asked of the room window
// with a list.
class TRecordingHost : public IChatFrameHost {
public:
    std::vector<std::string> Calls;
    void StartShake() override { Calls.push_back("StartShake"); }
    void LocateUser(int64_t id) override { Calls.push_back("LocateUser(" + std::to_string(id) + ")"); }
    void SelectUser(int64_t id) override { Calls.push_back("SelectUser(" + std::to_string(id) + ")"); }
    void SelectGiftReceiver(int64_t id, const std::string& name) override
    {
        Calls.push_back("SelectGiftReceiver(" + std::to_string(id) + "," + name + ")");
    }
    void OpenLoudspeaker() override { Calls.push_back("OpenLoudspeaker"); }
    void OpenSystemNotice() override { Calls.push_back("OpenSystemNotice"); }
    void OpenRoomNotice() override { Calls.push_back("OpenRoomNotice"); }
    void OpenIconLegend() override { Calls.push_back("OpenIconLegend"); }
};

using TCalls = std::vector<std::string>;

class ChatFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two quick replies, the second ending in an emotion escape, and two Auto answers for the
        // auto-reply menu.
        WriteFile(QStringLiteral("Reply.dat"),
                  G("[ShortCut]\r\n1=大家好\r\n2=欢迎光临\\e107\r\n[Auto]\r\n1=我不在\r\n2=稍后回来\r\n"));
        // Three colour words; triggering the third sends \ColorWord3 in ColourWordsGoWithoutEcho.
        WriteFile(QStringLiteral("ColorWord/word.xml"),
                  G("<?xml version=\"1.0\" encoding=\"gb2312\"?><root>"
                    "<item><index>1</index><Name>欢迎</Name><html><![CDATA[<b>welcome</b>]]></html></item>"
                    "<item><index>2</index><Name>你好</Name><html><![CDATA[<b>hello</b>]]></html></item>"
                    "<item><index>3</index><Name>谢谢</Name><html><![CDATA[<b>thanks</b>]]></html></item>"
                    "</root>"));
        ConfigPath = TestProgramFolder() + QStringLiteral("Config.dat");
        // Removing the config file makes the blocking flags start clear in every test.
        QFile::remove(ConfigPath);
        Masks.SetConfigFile(ConfigPath);
        Masks.Load();

        // A role that may speak at once, VIP level 1010, and a room that allows both chats, colour
        // words and temporary notices.
        Engine.Self.UserId = 1000;
        Engine.Self.Role = 50;
        Engine.Self.VipLevel = 1010;
        Engine.Room.AllowPublicChat = 1;
        Engine.Room.AllowPrivateChat = 1;
        Engine.Room.ColorWords = 1;
        Engine.Room.AllowTempNotices = 1;

        Frame = std::make_unique<TframeChatView>(TestProfile(), Masks, WordFilter);
        Frame->OnAlert = [this] { ++Alerts; };
        // The engine is passed as the address of EngineRef, so each action uses whatever engine
        // the pointer holds at that moment; the last test swaps and clears it.
        Actions = std::make_unique<TChatRoomActions>(*Frame, &EngineRef, Host, ColorWords, nullptr);
        Frame->OnErrorBox = [this](const QString& text, const QString& caption) {
            Boxes.push_back(caption + QLatin1Char('|') + text);
        };
        // Entering starts the guest wait; the minute on the clock puts both the guest wait and the
        // interval between lines behind.
        Actions->RoomEntered();
        Clock.Advance(60000);
    }

    // The member types a line (GBK from UTF-8).
    void Type(const char* utf8) { Frame->hceChat()->SetHtml(G(utf8)); }
    // The line as the engine gets it: GBK text in the default font wrapper.
    std::string Sent(const char* utf8) const
    {
        return G(R"(<FONT STYLE="font:10pt 宋体; color:#000000">)") + G(utf8) + "</FONT>";
    }
    const std::string& LastPrivate() const
    {
        // The last fragment appended to the private view, or an empty string when there is none;
        // the static keeps the returned reference valid.
        const TMsgArray& recent = Frame->hcvPrivate()->RecentFragments();
        static const std::string none;
        return recent.Count() ? recent[recent.Count() - 1] : none;
    }
    int PrivateCount() const { return Frame->hcvPrivate()->AppendedCount(); }
    // A frame or room message as it appears in the private view: system formatting plus a line
    // break.
    std::string FrameMessage(TFrameText text) const { return FormatSystemMessage(FrameText(text)) + "<BR>"; }
    std::string FrameMessage(const std::string& text) const { return FormatSystemMessage(text) + "<BR>"; }
    // Adds the user to the target box, which also makes the user the current target.
    void SelectTarget(int64_t id, const char* name) { Frame->AddTarget(id, G(name)); }
    // Null when the menu has fewer items.
    QAction* MenuItem(QMenu* menu, int index) const { return menu->actions().value(index); }
    // The frame's own widgets, as the member reaches them.
    template <typename T>
    T* Child(const char* name) const
    {
        // Widgets are found by object name; a missing name fails the test but still returns null.
        T* child = Frame->findChild<T*>(QLatin1String(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }

    // Fake time starting at 5 000 000 ms; tests advance it past the guest wait and the line and
    // shake intervals.
    TFakeClock Clock{5000000};
    QString ConfigPath;
    TMaskOffSet Masks;
    std::vector<std::string> WordFilter{G("坏蛋"), "bad"};
    TFakeClientEngine Engine;
    IClientEngine* EngineRef = &Engine;
    TRecordingHost Host;
    TColorWordManager ColorWords;
    std::unique_ptr<TframeChatView> Frame;
    std::unique_ptr<TChatRoomActions> Actions;
    std::vector<QString> Boxes;
    int Alerts = 0;
};

// --- Sending -------------------------------------------------------------------------------

TEST_F(ChatFrameTest, SendChecksStopAtTheFirstFailureInOrder)
{
    Type("hi");
    Frame->SendTypedLine();
    // Arguments are target id, target name, whisper flag, auto-reply flag and the line.
    ASSERT_EQ(Engine.Calls, TCalls{"SendChat(0," + G("大家") + ",0,0," + Sent("hi") + ")"});
    Engine.Calls.clear();

    // Every check fails at once: banned, a guest who just entered, too soon after the last
    // line, and too long.
    const std::string tooLong(701, 'x');
    Frame->hceChat()->SetHtml(tooLong);
    Engine.Self.ChatBanned = 1;
    Engine.Self.Role = 1;
    // Role 1 with a fresh entry makes the member a guest who must wait again; the clock has not
    // moved since the last line.
    Actions->RoomEntered();

    // Each cleared condition uncovers the next refusal, giving the order: ban, guest wait, too
    // fast, length.
    Frame->SendTypedLine();
    EXPECT_EQ(LastPrivate(), FrameMessage(TFrameText::ChatBanned));
    Engine.Self.ChatBanned = 0;
    Frame->SendTypedLine();
    EXPECT_EQ(LastPrivate(), FrameMessage(TFrameText::GuestWait));
    Engine.Self.Role = 2;
    Frame->SendTypedLine();
    EXPECT_EQ(LastPrivate(), FrameMessage(TFrameText::TooFast));
    // 300 ms after the last line passes the too-fast check.
    Clock.Advance(300);
    const int shown = PrivateCount();
    Frame->SendTypedLine();
    // Length is refused with an error box, not a line in the private view, so the count is
    // unchanged.
    EXPECT_EQ(Boxes, std::vector<QString>{QStringLiteral("错误|您输入的字数超过最大字符限制！")});
    EXPECT_EQ(PrivateCount(), shown);

    // Nothing went out and the line is still in the edit; 700 bytes may go.
    EXPECT_TRUE(Engine.Calls.empty());
    EXPECT_EQ(Frame->hceChat()->TextLength(), 701);
    Frame->hceChat()->SetHtml(std::string(700, 'x'));
    Frame->SendTypedLine();
    EXPECT_EQ(Engine.Calls, TCalls{"SendChat(0," + G("大家") + ",0,0," + Sent(std::string(700, 'x').c_str()) + ")"});
    // A sent line empties the edit.
    EXPECT_EQ(Frame->hceChat()->TextLength(), 0);
}

TEST_F(ChatFrameTest, EnterChecksTheEditsLengthBeforeTheMembersChecks)
{
    std::vector<QString> warnings;
    Frame->OnWarningBox = [&](const QString& text, const QString& caption) {
        warnings.push_back(caption + QLatin1Char('|') + text);
    };
    THtmlChatEdit& edit = *Frame->hceChat();
    // Calls the edit's OnEnterKey handler directly, without key events.
    const auto enter = [&] { edit.OnEnterKey(&edit); };

    // An empty edit: Enter does nothing at all, not even the quick replies.
    enter();
    // Unlike SendTypedLine, Enter on an empty edit does not open the quick replies.
    EXPECT_FALSE(Child<QMenu>("popShortCutReply")->isVisible());
    EXPECT_EQ(PrivateCount(), 0);

    // Too long: the warning comes first, even for a banned member; the line stays.
    Engine.Self.ChatBanned = 1;
    edit.SetHtml(std::string(701, 'x'));
    // The length warning comes through OnWarningBox, with another caption than the send button's
    // error box, and before the ban check.
    enter();
    EXPECT_EQ(warnings, std::vector<QString>{QStringLiteral("提示|您输入的字数超过最大字符限制！")});
    EXPECT_EQ(PrivateCount(), 0);
    EXPECT_EQ(edit.TextLength(), 701);

    // Then the member's checks, as for the send button.
    edit.SetHtml("hi");
    enter();
    // With a valid length, Enter applies the same member checks as SendTypedLine, starting with
    // the ban.
    EXPECT_EQ(LastPrivate(), FrameMessage(TFrameText::ChatBanned));
    Engine.Self.ChatBanned = 0;
    enter();
    EXPECT_EQ(Engine.Calls, TCalls{"SendChat(0," + G("大家") + ",0,0," + Sent("hi") + ")"});
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(ChatFrameTest, WithoutTheRoomsPolicyNothingIsSent)
{
    // Without the actions, sending reports NotConnected, auto replies go nowhere, and the typed
    // line stays.
    Actions.reset();  // takes its policy back
    Type("hi");
    Frame->SendTypedLine();
    EXPECT_EQ(LastPrivate(), FrameMessage(TFrameText::NotConnected));
    Frame->SetAutoReply(true, "away");
    Frame->AnswerPrivateChat(77, "Tom");
    EXPECT_TRUE(Engine.Calls.empty());
    EXPECT_EQ(Frame->hceChat()->TextLength(), 2);
}

TEST_F(ChatFrameTest, EnterInTheEditSendsTheTypedLineWithItsEcho)
{
    // Shown with a real size so the edit's page loads and becomes editable.
    Frame->resize(700, 600);
    Frame->show();
    THtmlChatEdit& edit = *Frame->hceChat();
    ASSERT_TRUE(WaitUntil([&] { return edit.Editable(); }));
    edit.FocusEdit();
    ASSERT_TRUE(WaitUntil([&] { return edit.Idle(); }));
    // "bad" is in the word list: the engine gets it as typed, while the echo shows it replaced.
    QTest::keyClicks(InputWidget(edit), QStringLiteral("hello bad"));
    ASSERT_TRUE(WaitUntil([&] { return edit.TextLength() == 9; }));
    QTest::keyClick(InputWidget(edit), Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return !Engine.Calls.empty(); }));
    EXPECT_EQ(Engine.Calls, TCalls{"SendChat(0," + G("大家") + ",0,0," + Sent("hello bad") + ")"});

    THtmlChatView& view = *Frame->hcvPrivate();
    ASSERT_TRUE(WaitUntil([&] { return view.Idle(); }));
    EXPECT_EQ(Eval(view, QStringLiteral("document.body.textContent")).toString().trimmed(),
              QStringLiteral("您 对 大家 说: hello ***"));
}

TEST_F(ChatFrameTest, GuestsSpeakTenSecondsAfterEntering)
{
    // Role 1 is a guest; entering again restarts the wait.
    Engine.Self.Role = 1;
    Actions->RoomEntered();
    Clock.Advance(9000);
    Type("early");
    Frame->SendTypedLine();
    EXPECT_EQ(LastPrivate(), FrameMessage(TFrameText::GuestWait));
    // 9 000 + 999 = 9 999 ms after entering the guest is still refused; one more millisecond makes
    // 10 000 and the line goes.
    Clock.Advance(999);
    Frame->SendTypedLine();
    EXPECT_EQ(LastPrivate(), FrameMessage(TFrameText::GuestWait));
    EXPECT_TRUE(Engine.Calls.empty());

    Clock.Advance(1);  // 10 000 ms
    Frame->SendTypedLine();
    EXPECT_EQ(Engine.Calls, TCalls{"SendChat(0," + G("大家") + ",0,0," + Sent("early") + ")"});
}

TEST_F(ChatFrameTest, TheOwnLineIsEchoedFilteredWhileTheEngineGetsItAsTyped)
{
    // Each case: target id and name, the whisper box, the echo header and the start of the engine
    // call.
    struct TCase {
        int64_t Id;
        const char* Name;
        bool WhisperBox;
        const char* Header;
        const char* Call;
    };
    const TCase cases[] = {
        {0, "大家", false, R"(<FONT class="nickrgb">您 对 大家 说:</FONT> )", "SendChat(0,大家,0,0,"},
        {88, "Amy", false,
         R"(<FONT class="nickrgb">您 对 </FONT><a href="id:88:Amy" class="nickrgb">Amy(88)</a><FONT class="nickrgb"> 说:</FONT> )",
         "SendChat(88,Amy,0,0,"},
        {88, "Amy", true,
         R"(<FONT class="red">您 对 </FONT><a href="id:88:Amy" class="red">Amy(88)</a><FONT class="red"> 悄悄说: </FONT>)",
         "SendChat(88,Amy,1,0,"},
    };
    // The member's echo appears even while public and private lines are blocked.
    Masks.SetMaskedOff(TMaskOffSet::PublicChat, true);
    Masks.SetMaskedOff(TMaskOffSet::PrivateChat, true);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Engine.Calls.clear();
        // Id 0 means everyone: removing Amy returns the target to everyone.
        if (c.Id == 0) Frame->RemoveTarget(88); else SelectTarget(c.Id, c.Name);
        Child<QCheckBox>("ckStealthily")->setChecked(c.WhisperBox);
        Type("you bad \\e107 坏蛋");
        // A second between lines keeps the too-fast check from refusing.
        Clock.Advance(1000);
        Frame->SendTypedLine();

        const std::string typed = Sent("you bad \\e107 坏蛋");
        // The echo is the header plus the filtered line with emotions expanded and foreign text
        // marked; the engine call carries the line as typed and the whisper flag from the box.
        EXPECT_EQ(LastPrivate(), G(c.Header) + MarkForeignText(ExpandEmotions(Sent("you *** \\e107 ***"))) + "<BR>");
        EXPECT_EQ(Engine.Calls, TCalls{G(c.Call) + typed + ")"});
    }
    EXPECT_EQ(Alerts, 0);  // echoes draw no attention
}

TEST_F(ChatFrameTest, NoTargetSendsNothing)
{
    // Index -1 leaves no entry selected, which TargetId reports as -1.
    Child<QComboBox>("cbbNickNameTo")->setCurrentIndex(-1);
    EXPECT_EQ(Frame->TargetId(), -1);
    // An empty edit offers the quick replies, with or without a target.
    Frame->SendTypedLine();
    EXPECT_TRUE(Child<QMenu>("popShortCutReply")->isVisible());
    Child<QMenu>("popShortCutReply")->hide();
    EXPECT_EQ(PrivateCount(), 0);
    Type("hello");
    Clock.Advance(1000);
    Frame->SendTypedLine();
    EXPECT_EQ(LastPrivate(), FrameMessage(TFrameText::ChooseTarget));
    // The refusal keeps the typed line: five bytes remain.
    EXPECT_EQ(Frame->hceChat()->TextLength(), 5);  // the line waits for a target
    MenuItem(Child<QMenu>("popColorWord"), 0)->trigger();
    // A colour word is refused without a target too, adding one more line after the ChooseTarget
    // message.
    EXPECT_EQ(PrivateCount(), 2);
    EXPECT_TRUE(Engine.Calls.empty());

    // Choosing everyone again lets the same line go.
    Child<QComboBox>("cbbNickNameTo")->setCurrentIndex(0);
    Clock.Advance(1000);
    Frame->SendTypedLine();
    EXPECT_EQ(Engine.Calls, TCalls{"SendChat(0," + G("大家") + ",0,0," + Sent("hello") + ")"});
}

TEST_F(ChatFrameTest, RoomRulesOnWhispersAndPublicLines)
{
    // Each case: whisper box, the room's two permissions, the member's role, whether the engine
    // gets the line, and the refusal if any.
    struct TCase {
        bool Whisper;
        uint8_t AllowPrivate;
        uint8_t AllowPublic;
        int16_t Role;
        bool Sent;
        const char* Refusal;
    };
    // Role 255 sends whatever the room forbids; role 50 is refused a whisper when private chat is
    // off and a public line when public chat is off, while either still goes when only the other
    // kind is off.
    const TCase cases[] = {
        {true, 0, 1, 50, false, "本房间不允许私聊！"},
        {true, 0, 0, 255, true, nullptr},
        {true, 1, 0, 50, true, nullptr},
        {false, 1, 0, 50, false, "本房间不允许公聊！"},
        {false, 0, 0, 255, true, nullptr},
        {false, 0, 1, 50, true, nullptr},
    };
    SelectTarget(88, "Amy");
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Whisper << int(c.AllowPrivate) << int(c.AllowPublic) << c.Role);
        Engine.Calls.clear();
        Alerts = 0;
        Engine.Room.AllowPrivateChat = c.AllowPrivate;
        Engine.Room.AllowPublicChat = c.AllowPublic;
        Engine.Self.Role = c.Role;
        Child<QCheckBox>("ckStealthily")->setChecked(c.Whisper);
        Type("hey");
        Clock.Advance(1000);
        // Counted after typing, so the echo and any refusal are measured from here.
        const int before = PrivateCount();
        Frame->SendTypedLine();
        EXPECT_EQ(Engine.Calls.size(), c.Sent ? 1u : 0u);
        if (c.Refusal) {
            // The echo is already there; the refusal follows it and alerts the member.
            EXPECT_EQ(PrivateCount(), before + 2);
            EXPECT_EQ(LastPrivate(), FrameMessage(G(c.Refusal)));
            EXPECT_EQ(Alerts, 1);
        } else {
            // A sent line adds only the echo.
            EXPECT_EQ(PrivateCount(), before + 1);
        }
    }
    // A line of blanks goes nowhere.
    Engine.Calls.clear();
    // Blanks and a tab count as nothing to send.
    Type(" \t ");
    Clock.Advance(1000);
    Frame->SendTypedLine();
    EXPECT_TRUE(Engine.Calls.empty());
}

TEST_F(ChatFrameTest, AnEmptyEditOffersTheQuickReplies)
{
    // An empty edit opens the quick-reply menu and sends nothing.
    Frame->SendTypedLine();
    EXPECT_TRUE(Child<QMenu>("popShortCutReply")->isVisible());
    Child<QMenu>("popShortCutReply")->hide();
    EXPECT_TRUE(Engine.Calls.empty());
    EXPECT_EQ(PrivateCount(), 0);
}

TEST_F(ChatFrameTest, AQuickReplyIsSentAsTheMembersLine)
{
    QMenu* menu = Child<QMenu>("popShortCutReply");
    // Two replies from Reply.dat plus two more items; the last opens the reply editor.
    ASSERT_EQ(menu->actions().size(), 4);
    EXPECT_EQ(MenuItem(menu, 0)->text(), QStringLiteral("大家好"));
    EXPECT_EQ(MenuItem(menu, 3)->text(), QStringLiteral("编辑回复..."));

    // A quick reply goes out like a typed line, in the default font and with the usual echo.
    MenuItem(menu, 1)->trigger();
    EXPECT_EQ(Engine.Calls, TCalls{"SendChat(0," + G("大家") + ",0,0," + Sent("欢迎光临\\e107") + ")"});
    EXPECT_EQ(LastPrivate(), G(R"(<FONT class="nickrgb">您 对 大家 说:</FONT> )") +
                                 MarkForeignText(ExpandEmotions(Sent("欢迎光临\\e107"))) + "<BR>");

    // The editor: cancelled leaves the menu, OK rebuilds it from the list.
    int edits = 0;
    // The editor is replaceable: the first call reports a cancel, the second replaces the list
    // with one text.
    Frame->EditReplies = [&](TReply& replies) {
        ++edits;
        if (edits == 1) return false;
        replies.TakeTexts({G("新的")});
        return true;
    };
    MenuItem(menu, 3)->trigger();
    EXPECT_EQ(menu->actions().size(), 4);
    MenuItem(menu, 3)->trigger();
    // One reply gives three items, so the menu is rebuilt with the same two extra items.
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(MenuItem(menu, 0)->text(), QStringLiteral("新的"));
    EXPECT_EQ(edits, 2);
    EXPECT_EQ(Engine.Calls.size(), 1u);
}

TEST_F(ChatFrameTest, ColourWordsGoWithoutEcho)
{
    QMenu* menu = Child<QMenu>("popColorWord");
    // One item for each colour word in word.xml.
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(MenuItem(menu, 2)->text(), QStringLiteral("谢谢"));
    SelectTarget(88, "Amy");
    Child<QCheckBox>("ckStealthily")->setChecked(true);

    // The line is a \ColorWord escape whose whisper flag is 0 although the box is checked, and no
    // echo is added.
    MenuItem(menu, 2)->trigger();
    EXPECT_EQ(Engine.Calls, TCalls{"SendChat(88,Amy,0,0,\\ColorWord3)"});
    EXPECT_EQ(PrivateCount(), 0);

    Engine.Calls.clear();
    // With colour words off in the room the member gets a refusal and nothing goes out.
    Engine.Room.ColorWords = 0;
    MenuItem(menu, 0)->trigger();
    EXPECT_TRUE(Engine.Calls.empty());
    EXPECT_EQ(LastPrivate(), FrameMessage(G("本房间屏蔽了彩字功能。")));
}

// --- Chat targets ------------------------------------------------------------------------

TEST_F(ChatFrameTest, TargetsFollowTheUsers)
{
    QComboBox* box = Child<QComboBox>("cbbNickNameTo");
    QCheckBox* whisper = Child<QCheckBox>("ckStealthily");
    // At first only everyone is listed and the whisper box is disabled.
    EXPECT_EQ(box->count(), 1);
    EXPECT_EQ(box->currentText(), QStringLiteral("大家"));
    EXPECT_FALSE(whisper->isEnabled());

    SelectTarget(88, "Amy");
    SelectTarget(77, "Tom");
    EXPECT_EQ(box->count(), 3);
    // Each added user becomes the current entry; whispering is enabled while a user is the target.
    EXPECT_EQ(box->currentIndex(), 2);
    EXPECT_TRUE(whisper->isEnabled());

    // The member picks Amy; renaming her renames the current target.
    box->setCurrentIndex(1);
    EXPECT_EQ(Frame->TargetId(), 88);
    // Renaming the current target changes its entry and TargetName; renaming another user leaves
    // the target's name alone.
    Frame->RenameTarget(88, G("艾米"));
    EXPECT_EQ(box->itemText(1), QStringLiteral("艾米"));
    EXPECT_EQ(Frame->TargetName(), G("艾米"));
    Frame->RenameTarget(77, "Tommy");
    EXPECT_EQ(Frame->TargetName(), G("艾米"));

    // A blank name adds no entry: nothing is shown selected while the user is the target.
    SelectTarget(99, "  ");
    EXPECT_EQ(box->count(), 3);
    EXPECT_EQ(box->currentIndex(), -1);
    // The user is still the target though no entry shows it.
    EXPECT_EQ(Frame->TargetId(), 99);

    // The user who is the target leaves: back to everyone, no whisper.
    SelectTarget(88, "Amy");
    whisper->setChecked(true);
    // Removing the current target returns to everyone, clears and disables the whisper box, and
    // drops the entry.
    Frame->RemoveTarget(88);
    EXPECT_EQ(Frame->TargetId(), 0);
    EXPECT_EQ(Frame->TargetName(), G("大家"));
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_FALSE(whisper->isChecked());
    EXPECT_FALSE(whisper->isEnabled());
    EXPECT_EQ(box->count(), 2);

    // Another user leaving changes nothing; everyone cannot leave.
    Frame->RemoveTarget(77);
    // Removing 0 does nothing: the everyone entry stays.
    Frame->RemoveTarget(0);
    EXPECT_EQ(box->count(), 1);
    EXPECT_EQ(Frame->TargetId(), 0);

    // A target shown without an entry leaves too.
    SelectTarget(99, "");
    // A target without an entry is reset to everyone when removed.
    Frame->RemoveTarget(99);
    EXPECT_EQ(Frame->TargetId(), 0);
    EXPECT_EQ(box->currentIndex(), 0);
}

// --- The room's lines in the two views ----------------------------------------------------

TEST_F(ChatFrameTest, BlockedKindsAreDroppedAndChatIsFiltered)
{
    // Each case: which view, the line's category, the one flag set, and whether the line is shown.
    struct TCase {
        bool Public;
        int Category;
        int Mask;  // -1: none
        bool Shown;
    };
    // In the public view category 1 is dropped by PublicChat, 3 by UserEL and 4 by Gift; in the
    // private view category 2 by PrivateChat; category 0 is never dropped.
    const TCase cases[] = {
        {true, 1, TMaskOffSet::PublicChat, false}, {true, 1, TMaskOffSet::PrivateChat, true},
        {true, 3, TMaskOffSet::UserEL, false},     {true, 4, TMaskOffSet::Gift, false},
        {true, 0, TMaskOffSet::PublicChat, true},  {false, 2, TMaskOffSet::PrivateChat, false},
        {false, 2, TMaskOffSet::PublicChat, true}, {false, 0, TMaskOffSet::PrivateChat, true},
        {true, 4, -1, true},
    };
    // An empty path keeps SetMaskedOff from writing a file.
    Masks.SetConfigFile(QString());  // flags only, no file
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Public << c.Category << c.Mask);
        // Exactly one flag is set per case; -1 sets none.
        for (int i = 0; i < TMaskOffSet::Count; ++i) Masks.SetMaskedOff(i, i == c.Mask);
        THtmlChatView* view = c.Public ? Frame->hcvPublic() : Frame->hcvPrivate();
        const int before = view->AppendedCount();
        Alerts = 0;
        Frame->ShowChatHtml("line", c.Public, c.Category);
        EXPECT_EQ(view->AppendedCount(), before + (c.Shown ? 1 : 0));
        // Only shown private lines alert the member.
        EXPECT_EQ(Alerts, !c.Public && c.Shown ? 1 : 0);
    }

    // Chat is filtered; the room's own messages are not.
    Masks.SetMaskedOff(0, false);
    // Category 1 lines pass through the word filter.
    Frame->ShowChatHtml(G("bad 坏蛋 bad"), true, 1);
    EXPECT_EQ(Frame->hcvPublic()->RecentFragments()[Frame->hcvPublic()->RecentFragments().Count() - 1],
              "*** *** ***<BR>");
    Frame->ShowChatHtml("bad", false, 0);
    EXPECT_EQ(LastPrivate(), "bad<BR>");
}

// --- Links in the views --------------------------------------------------------------------

TEST_F(ChatFrameTest, LinksActOnTheUserTheyName)
{
    struct TCase {
        const char* Target;
        TCalls Engine;
        TCalls Host;
    };
    const TCase cases[] = {
        {"id:77:Tom", {}, {"LocateUser(77)"}},
        {"id:1000:Me", {}, {}},
        {"id:x:Tom", {}, {}},
        {"rm:agree_77", {"AnswerVideo(77,1)"}, {}},
        {"RM:refuse_77", {"AnswerVideo(77,0)"}, {}},
        {"rm:agree_1000", {}, {}},
        {"mic:77_123", {"RequestVideo(77)"}, {}},
        {"mic1:77_123", {"RequestVideo(77)"}, {}},
        {"mic:0_123", {}, {}},
        {"http://example.com/", {}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Target);
        Engine.Calls.clear();
        Host.Calls.clear();
        // Links are fed through the view's OnSelect handler, so no page is loaded.
        Frame->hcvPrivate()->OnSelect(Frame->hcvPrivate(), c.Target);
        EXPECT_EQ(Engine.Calls, c.Engine);
        EXPECT_EQ(Host.Calls, c.Host);
    }

    // The user menu of either view.
    Host.Calls.clear();
    THtmlChatView* view = Frame->hcvPublic();
    // Choosing oneself from the user menu is ignored; another user becomes the target.
    view->OnSelectToChat(view, 1000, "Me");
    EXPECT_EQ(Frame->TargetId(), 0);
    view->OnSelectToChat(view, 77, "Tom");
    EXPECT_EQ(Frame->TargetId(), 77);
    view->OnSelectToGift(view, 1000, "Me");
    view->OnSelectToGift(view, 77, "Tom");
    view->OnFindinUserList(view, 77, "Tom");
    // The gift to oneself is ignored; only Tom's gift and the list search reach the host.
    EXPECT_EQ(Host.Calls, (TCalls{"SelectGiftReceiver(77,Tom)", "SelectUser(77)"}));
}

TEST_F(ChatFrameTest, AnsweredRequestsAndSeenAnnouncementsTurnIntoText)
{
    Frame->resize(700, 600);
    Frame->show();
    THtmlChatView& view = *Frame->hcvPrivate();
    // A request span with answer links, then an arrow span and a video link; the ids carry the
    // user id 77 and the tick 123 of the links.
    view.AppendHtml(G(R"(<span id="action_77">Tom <a href="rm:agree_77">同意</a> <a href="rm:refuse_77">拒绝</a></span>)"
                      R"(<span id="need_arrow_123">&gt;&gt;</span><a href="mic1:77_123">watch</a>)"));
    ASSERT_TRUE(WaitUntil([&] { return view.Idle(); }));

    view.OnSelect(&view, "rm:agree_77");
    view.OnSelect(&view, "mic1:77_123");
    // Answering changes the page, so the view must be idle before reading.
    ASSERT_TRUE(WaitUntil([&] { return view.Idle(); }));
    EXPECT_EQ(Engine.Calls, (TCalls{"AnswerVideo(77,1)", "RequestVideo(77)"}));
    // Both marked elements are gone and no rm: link remains; the answer words stay as text while
    // the arrow's text is removed.
    EXPECT_EQ(Eval(view, QStringLiteral("document.querySelectorAll('#action_77, #need_arrow_123').length")).toInt(), 0);
    EXPECT_EQ(Eval(view, QStringLiteral("document.querySelectorAll('a[href^=\"rm:\"]').length")).toInt(), 0);
    EXPECT_EQ(Eval(view, QStringLiteral("document.body.textContent")).toString().trimmed(),
              QStringLiteral("Tom 同意 拒绝watch"));
}

// --- Tools ---------------------------------------------------------------------------------

TEST_F(ChatFrameTest, ShakingNeedsARightATargetAndPatience)
{
    QToolButton* shake = Child<QToolButton>("btnShakeSomeBody");
    // Role 9 is refused and 10 is enough; a user target is needed after that.
    Engine.Self.Role = 9;
    shake->click();
    EXPECT_EQ(LastPrivate(), FrameMessage(G("您没有发送窗口抖动的权限。")));
    Engine.Self.Role = 10;
    shake->click();
    EXPECT_EQ(LastPrivate(), FrameMessage(G("请选择一个有效用户。")));
    EXPECT_TRUE(Engine.Calls.empty());

    // The name is escaped in the confirmation.
    SelectTarget(88, "<Amy>");
    shake->click();
    EXPECT_EQ(LastPrivate(), FrameMessage(G("您向&lt;Amy&gt;(88)发送了一个窗口抖动。")));
    EXPECT_EQ(Engine.Calls, TCalls{"ShakeWindow(88)"});
    EXPECT_EQ(Host.Calls, TCalls{"StartShake"});

    // 9 999 ms after the last shake is too soon; at 10 000 the next one goes.
    Clock.Advance(9999);
    shake->click();
    EXPECT_EQ(LastPrivate(), FrameMessage(G("您发送窗口抖动过于频繁，请稍候再发。")));
    Clock.Advance(1);
    shake->click();
    EXPECT_EQ(Engine.Calls, (TCalls{"ShakeWindow(88)", "ShakeWindow(88)"}));
    // Five clicks, five messages, each with an alert: no right, no user, sent, too soon, sent.
    EXPECT_EQ(Alerts, 5);  // room messages alert the member
}

TEST_F(ChatFrameTest, VipToolsAndRoomTools)
{
    const std::string vipOnly = FrameMessage(TFrameText::VipOnly);
    // VIP level 1009 is refused and 1010 is enough.
    Engine.Self.VipLevel = 1009;
    Child<QToolButton>("btnBet")->click();
    EXPECT_EQ(LastPrivate(), vipOnly);
    Child<QPushButton>("btnAutoReply")->click();
    EXPECT_FALSE(Child<QMenu>("popAutoReply")->isVisible());
    Child<QToolButton>("btnLaba")->click();
    // Three VIP-only messages, one per click; the auto-reply menu stays closed.
    EXPECT_EQ(PrivateCount(), 3);
    EXPECT_TRUE(Engine.Calls.empty());
    EXPECT_TRUE(Host.Calls.empty());

    Engine.Self.VipLevel = 1010;
    Child<QToolButton>("btnBet")->click();
    Child<QToolButton>("btnFavorites")->click();
    Child<QToolButton>("btnLaba")->click();
    Child<QAction>("miIconInfo")->trigger();
    // Bet throws dice with argument 1; favourites go to the engine, the loudspeaker and the icon
    // legend to the host.
    EXPECT_EQ(Engine.Calls, (TCalls{"ThrowDice(1)", "AddFavourite()"}));
    EXPECT_EQ(Host.Calls, (TCalls{"OpenLoudspeaker", "OpenIconLegend"}));

    // Senior staff choose between the loudspeaker and the system notice.
    Host.Calls.clear();
    // At role 236 the loudspeaker button opens a menu with a visible system notice item.
    Engine.Self.Role = 236;
    Child<QToolButton>("btnLaba")->click();
    ASSERT_TRUE(Child<QMenu>("popNotify")->isVisible());
    EXPECT_TRUE(Child<QAction>("miSendSystem")->isVisible());
    Child<QMenu>("popNotify")->hide();
    Child<QAction>("miSendSystem")->trigger();
    Engine.Self.Role = 234;
    // At role 234 the system notice item does nothing, so only one OpenSystemNotice is recorded.
    Child<QAction>("miSendSystem")->trigger();
    EXPECT_EQ(Host.Calls, TCalls{"OpenSystemNotice"});
}

TEST_F(ChatFrameTest, TemporaryNoticesByRoleAndRoom)
{
    struct TCase {
        int16_t Role;
        uint8_t Allowed;
        const char* Refusal;
    };
    // Role 30 may send notices and 29 may not; role 235 sends even when the room forbids them,
    // role 234 does not.
    const TCase cases[] = {
        {29, 1, "您没有发送临时公告的权限。"}, {30, 1, nullptr}, {234, 0, "本房间目前不允许发送临时公告。"},
        {235, 0, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Role);
        Host.Calls.clear();
        Engine.Self.Role = c.Role;
        Engine.Room.AllowTempNotices = c.Allowed;
        const int before = PrivateCount();
        Child<QToolButton>("btnRoomNotice")->click();
        if (c.Refusal) {
            EXPECT_EQ(LastPrivate(), FrameMessage(G(c.Refusal)));
            EXPECT_TRUE(Host.Calls.empty());
        } else {
            // Opening the notice adds no line to the private view.
            EXPECT_EQ(PrivateCount(), before);
            EXPECT_EQ(Host.Calls, TCalls{"OpenRoomNotice"});
        }
    }
    EXPECT_EQ(Alerts, 0);  // frame messages, not room messages
}

TEST_F(ChatFrameTest, AutoReplyAnswersWhispersUntilCancelled)
{
    Child<QPushButton>("btnAutoReply")->click();
    QMenu* menu = Child<QMenu>("popAutoReply");
    ASSERT_TRUE(menu->isVisible());
    menu->hide();
    ASSERT_EQ(menu->actions().size(), 4);

    // Item 1 answers with the second Auto text and changes the button's caption.
    MenuItem(menu, 1)->trigger();
    EXPECT_TRUE(Frame->AutoReplyOn());
    EXPECT_EQ(Frame->AutoReplyTag(), 0);
    EXPECT_EQ(Child<QPushButton>("btnAutoReply")->text(), QStringLiteral("取消回复"));

    Frame->AnswerPrivateChat(77, "Tom");
    // The fourth argument, the auto-reply flag, is 1.
    EXPECT_EQ(Engine.Calls, TCalls{"SendChat(77,Tom,0,1," + Sent("稍后回来") + ")"});

    // Clicking again cancels without showing the menu.
    Child<QPushButton>("btnAutoReply")->click();
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(Frame->AutoReplyOn());
    EXPECT_EQ(Frame->AutoReplyTag(), 1);
    EXPECT_EQ(Child<QPushButton>("btnAutoReply")->text(), QStringLiteral("自动回复"));
    // Cancelling unchecks every answer, and a later whisper gets no reply.
    for (QAction* item : menu->actions()) EXPECT_FALSE(item->isChecked());
    Frame->AnswerPrivateChat(77, "Tom");
    EXPECT_EQ(Engine.Calls.size(), 1u);

    // Choosing the checked answer again switches it off.
    MenuItem(menu, 0)->trigger();
    EXPECT_TRUE(Frame->AutoReplyOn());
    MenuItem(menu, 0)->trigger();
    EXPECT_FALSE(Frame->AutoReplyOn());
    EXPECT_EQ(Child<QPushButton>("btnAutoReply")->text(), QStringLiteral("自动回复"));
}

// --- Font bar, views and blocking menu -------------------------------------------------------

TEST_F(ChatFrameTest, TheFontBarStylesTheEditAndReportsChanges)
{
    std::vector<std::string> reported;
    Frame->OnChangeFont = [&](const std::string& text) { reported.push_back(text); };
    // The font button shows the font panel.
    Child<QToolButton>("btnSelectFont")->click();
    EXPECT_FALSE(Child<QWidget>("pnlFont")->isHidden());

    // Loading a settings text hides the panel, styles the edit and reports nothing; colour 255
    // with red in the low byte becomes #ff0000.
    Frame->LoadFont(G("宋体,12,255,1,0,0"));
    EXPECT_TRUE(Child<QWidget>("pnlFont")->isHidden());
    EXPECT_EQ(Frame->hceChat()->FontStyle(), G("font:bold 12pt 宋体; color=#ff0000"));
    EXPECT_TRUE(reported.empty());

    // A change in the bar reports the new text and restyles the edit.
    Child<TframeFont>("frmFont")->btnUnderline()->click();
    EXPECT_EQ(reported, std::vector<std::string>{G("宋体,12,255,1,0,1")});
    EXPECT_EQ(Frame->hceChat()->FontStyle(), G("font:bold 12pt 宋体; color=#ff0000; text-decoration:underline"));

    // The next line goes out in that font.
    Type("hi");
    Frame->SendTypedLine();
    EXPECT_EQ(Engine.Calls,
              TCalls{"SendChat(0," + G("大家") + ",0,0," +
                     G(R"(<FONT STYLE="font:bold 12pt 宋体; color=#ff0000; text-decoration:underline">hi</FONT>)") + ")"});
}

TEST_F(ChatFrameTest, ClearMenuAndScrolling)
{
    Frame->show();
    QMenu* menu = Child<QMenu>("popClear");
    // A four-item menu: item 1 clears the private view, items 2 and 3 toggle scrolling of the
    // public and the private view.
    Child<QToolButton>("btnClearScreen")->click();
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    ASSERT_EQ(menu->actions().size(), 4);

    MenuItem(menu, 2)->trigger();
    EXPECT_FALSE(Frame->hcvPublic()->EnableScroll());
    EXPECT_TRUE(Frame->hcvPrivate()->EnableScroll());
    MenuItem(menu, 3)->trigger();
    EXPECT_FALSE(Frame->hcvPrivate()->EnableScroll());
    MenuItem(menu, 2)->trigger();
    EXPECT_TRUE(Frame->hcvPublic()->EnableScroll());

    // The scroll box sets both views at once.
    Child<QCheckBox>("ckScroll")->setChecked(false);
    EXPECT_FALSE(Frame->hcvPublic()->EnableScroll());
    EXPECT_FALSE(Frame->hcvPrivate()->EnableScroll());
    Child<QCheckBox>("ckScroll")->setChecked(true);
    EXPECT_TRUE(Frame->hcvPrivate()->EnableScroll());

    // Clearing empties the page.
    THtmlChatView& view = *Frame->hcvPrivate();
    view.AppendHtml("old line");
    MenuItem(menu, 1)->trigger();
    ASSERT_TRUE(WaitUntil([&] { return view.Idle(); }));
    EXPECT_EQ(Eval(view, QStringLiteral("document.body.textContent")).toString(), QString());
}

TEST_F(ChatFrameTest, TheBlockingMenuWritesTheMembersSettings)
{
    Child<QToolButton>("btnMaskOffSet")->click();
    QMenu* menu = Child<QMenu>("popMaskOffType");
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    ASSERT_EQ(menu->actions().size(), 10);
    // Item 2 sets UserEL and writes it to the member's Config.dat at once.
    MenuItem(menu, 2)->trigger();
    EXPECT_TRUE(Masks.IsMaskedOff(TMaskOffSet::UserEL));
    EXPECT_EQ(TIniFile(ConfigPath).ReadString("MaskOff", "UserEL", "?"), "1");

    // Public category 3 lines are now dropped.
    Frame->ShowChatHtml("entered", true, 3);
    EXPECT_EQ(Frame->hcvPublic()->AppendedCount(), 0);
}

TEST_F(ChatFrameTest, OnlyVipMembersUseTheVipEmotions)
{
    Engine.Self.VipLevel = 100;
    // At level 100, group " 2 " is refused.
    Actions->EmotionChosen("7.gif", " 2 ");
    EXPECT_EQ(LastPrivate(), FrameMessage(G("您还不能发送会员表情，升级成VIP后才可以使用！")));

    Frame->show();
    THtmlChatEdit& edit = *Frame->hceChat();
    ASSERT_TRUE(WaitUntil([&] { return edit.Editable(); }));
    // Group 1 is accepted at level 100 and inserted as \e107; inserting needs the editable page,
    // hence the show above.
    Actions->EmotionChosen("7.gif", "1");
    ASSERT_TRUE(WaitUntil([&] { return edit.Idle() && edit.TextLength() > 0; }));
    EXPECT_EQ(edit.ReadChatInfo(), "\\e107");

    Engine.Self.VipLevel = 101;
    // Level 101 is enough for group 2.
    Actions->EmotionChosen("7.gif", "2");
    ASSERT_TRUE(WaitUntil([&] { return edit.Idle() && edit.TextLength() > 0; }));
    EXPECT_EQ(edit.ReadChatInfo(), "\\e107");
}

TEST_F(ChatFrameTest, AReplacedEngineIsUsedAndNoEngineSendsNothing)
{
    TFakeClientEngine second;
    second.Self = Engine.Self;
    second.Room = Engine.Room;
    // The actions read the engine through EngineRef, so the swap takes effect without rebuilding
    // them.
    EngineRef = &second;
    Child<QToolButton>("btnFavorites")->click();
    EXPECT_EQ(second.Calls, TCalls{"AddFavourite()"});

    // With no engine each action does nothing, and neither engine records another call.
    EngineRef = nullptr;
    Type("hi");
    Frame->SendTypedLine();
    Child<QToolButton>("btnFavorites")->click();
    Child<QToolButton>("btnShakeSomeBody")->click();
    Actions->LinkSelected(Frame->hcvPrivate(), "mic:77_1");
    EXPECT_TRUE(Engine.Calls.empty());
    EXPECT_EQ(second.Calls.size(), 1u);
}

}  // namespace
