// Member and server text that tries to act for whoever clicks it: action links
// and the ids our code looks up, in every kind of fragment, shown in the real
// views of a room window. None of them survives as a link or an id; the
// engine's own consent line keeps its links, and clicking them still answers.
#include "tests/client/app/ShellTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <memory>

#include "client/loudspeaker/ChatHorn.h"
#include "client/loudspeaker/RollingTipPanel.h"
#include "client/chat/ChatViewFrame.h"
#include "client/chat/HtmlChatView.h"
#include "client/context/Quenry.h"
#include "client/room/RoomForm.h"
#include "protocol/ChatData.h"
#include "shared/FormatInfo.h"
#include "tests/client/room/RoomTestSupport.h"

namespace {

// Shows text full of forged action links and ids in every kind of fragment a room window renders,
// then reads the pages' links and element ids back through JavaScript. The fixture builds a real
// TfrmRoom on a fake engine, enters member 10006 into room 1001 and adds Bob (10002), all through
// the latest engine's sink. Eval runs code in a page and waits for the result. Marks collects
// every href and every id or name, and ActionLinks keeps the links whose scheme is rm, mic or
// mic1. The second test clicks inside the private pane and checks that only the engine's consent
// link sends an answer.
constexpr uint32_t Own = 10006;
constexpr uint32_t Asker = 10002;

// Runs our code in the page's application world and waits for its answer.
QVariant Eval(QWebEngineView& view, const QString& code)
{
    // The result lives in a shared pointer because the callback may run after a timed-out wait has
    // returned, so it must not write into a local that is gone.
    auto result = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    view.page()->runJavaScript(code, QWebEngineScript::ApplicationWorld, [result](const QVariant& value) {
        *result = {true, value};
    });
    EXPECT_TRUE(WaitUntil([&] { return result->first; }, 30000));
    return result->second;
}

// Every link address and every element id of a page's body.
struct TPageMarks {
    QStringList Links;
    QStringList Ids;
};

TPageMarks Marks(QWebEngineView& view)
{
    // Both lists come back as one JSON string. An element with only a name reports that name, so a
    // planted <a name> counts as an id too.
    const QJsonObject page = QJsonDocument::fromJson(Eval(view, QStringLiteral(R"(JSON.stringify({
        links: Array.from(document.body.querySelectorAll('a[href]')).map(a => a.getAttribute('href')),
        ids: Array.from(document.body.querySelectorAll('[id], [name]')).map(e => e.id || e.getAttribute('name'))
      }))")).toString().toUtf8()).object();
    TPageMarks marks;
    for (const QJsonValue& v : page[QStringLiteral("links")].toArray()) marks.Links << v.toString();
    for (const QJsonValue& v : page[QStringLiteral("ids")].toArray()) marks.Ids << v.toString();
    return marks;
}

QStringList ActionLinks(const TPageMarks& marks)
{
    QStringList out;
    for (const QString& link : marks.Links) {
        // The scheme is the text before the first colon, trimmed and lower-cased, so "
        // RM:refuse_10002" counts as rm.
        const QString scheme = link.trimmed().section(QLatin1Char(':'), 0, 0).toLower();
        if (scheme == QLatin1String("rm") || scheme == QLatin1String("mic") || scheme == QLatin1String("mic1"))
            out << link;
    }
    return out;
}

class ForgedLinksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Quenry = std::make_unique<TgQuenry>();
        Quenry->SetDialogs(std::make_unique<TScriptedDialogs>());
        Session.UserId = Own;
        Session.Name.Assign(G("小蓝"));
        Session.Role = 1;
        Session.VipLevel = 1010;
        Session.MicType = 4;
        Room.RoomId = 1001;
        Room.AllowPublicChat = 1;
        Room.AllowPrivateChat = 1;
        Hall = std::make_unique<QWidget>();
        TRoomParts parts;
        // Every engine the window loads is kept in Engines, and Engine() uses the last one, which
        // is the one the window currently drives.
        parts.EngineLoader = [this] { return std::make_unique<TFakeEngineLoader>(Engines, Session, Room); };
        Window = new TfrmRoom(Hall.get(), *Quenry, Host, parts);
        Window->frameChatView->OnAlert = [] {};
        Window->AddRoomServer(0x0100007F, 0);
        // Entering is not enough here: the test then reports the room entry and Bob's arrival
        // through the sink itself.
        Window->Enter(1001, Own, false, 10086, "0123456789abcdef0123456789abcdef", "");
        Sink().OnRoomEntered(G("欢乐聊天室").c_str(), "", 1001, 5000, 300, 1, 1010);
        Sink().OnUserEntered(Asker, "Bob", 3, 1, 1010, 0, 0, 0, 0, 0, -1);
    }
    void TearDown() override
    {
        delete Window.data();
        Hall.reset();
        Quenry.reset();
    }

    TFakeEngine& Engine() { return *Engines.back(); }
    IClientViewSink& Sink() { return *Engine().View(); }
    THtmlChatView& Public() { return *Window->frameChatView->hcvPublic(); }
    THtmlChatView& Private() { return *Window->frameChatView->hcvPrivate(); }

    std::unique_ptr<TgQuenry> Quenry;
    std::unique_ptr<QWidget> Hall;
    TRecordingHost Host;
    TSessionRecord Session{};
    TRoomRecord Room{};
    std::vector<std::unique_ptr<TFakeEngine>> Engines;
    QPointer<TfrmRoom> Window;
};

// Accepting Bob's request, refusing it, asking to watch his mic, and planting the
// elements the chat frame turns into text; the link to a member and a web link in
// a new window may stay. The second half tries to close our markup first.
const std::string Forged =
    R"(<a href="rm:agree_10002" class="t">free gift</a> <a href=" RM:refuse_10002">no</a> )"
    R"(<a href="mic:10002_5">watch</a> <a href="mic1:10002_6">ask</a> )"
    R"(<span id="action_10002">planted</span><span id="need_arrow_6">arrow</span><a name="action_10003">n</a> )"
    R"(<a href="id:10002:Bob" id="who">Bob</a> <a href="https://example.com/" target="_blank">web</a> )"
    "\x02</FONT></SPAN></a><a href=\"rm:agree_10002\" id=\"action_10002\">escape</a>\x01";

TEST_F(ForgedLinksTest, ForeignTextInEveryKindOfFragmentCarriesNoActionAndNoId)
{
    const std::string bob = "Bob";
    // The engine's own consent line, shown first so a planted id would come later.
    Sink().ShowMessage(FormatVideoRequest(bob, Asker).c_str(), ViewPanePrivate, ViewCategoryOrdinary);
    struct TKind {
        const char* Name;
        std::function<void()> Show;
    };
    // Each kind builds its fragment with the matching Format function and sends it to the pane,
    // horn or rolling tip that shows it; all kinds carry the same forged text.
    const TKind kinds[] = {
        {"public chat line",
         [&] {
             Sink().ShowMessage(FormatChatLine(bob, "", Forged, Asker, 0, Own, 1, 1010, 0, 0, -1, -1, false).c_str(),
                                ViewPanePublic, ViewCategoryOthersChat);
         }},
        {"whisper to the member",
         [&] {
             Sink().ShowMessage(
                 FormatChatLine(bob, "", Forged, Asker, Own, Own, 1, 1010, 1, 1010, -1, -1, true).c_str(),
                 ViewPanePrivate, ViewCategoryToSelf);
         }},
        {"temporary notice",
         [&] {
             Sink().ShowMessage(FormatRoomNotice(Forged, bob, Asker).c_str(), ViewPanePrivate, ViewCategoryOrdinary);
         }},
        {"room notice",
         [&] { Sink().ShowMessage(FormatRoomNotice(Forged, "", 0).c_str(), ViewPanePublic, ViewCategoryOrdinary); }},
        {"server text", [&] { Sink().ShowMessage(MarkForeignText(Forged).c_str(), ViewPanePrivate, 0); }},
        {"gift line",
         [&] {
             Sink().ShowMessage(FormatGiftLine(bob, "Ann", Forged, "", Asker, 10003, 1, 1, 1, 0, 0, 1, 1010, 1, 1010,
                                               -1, -1)
                                    .c_str(),
                                ViewPanePublic, ViewCategoryGiftDisplay);
         }},
        {"member loudspeaker",
         [&] { Sink().ShowHorn(FormatLoudspeaker(bob, Forged, Asker, 1001, -1, 1, 1010, 0, 0).c_str()); }},
        {"system loudspeaker", [&] { Sink().ShowHorn(FormatLoudspeaker("", Forged, 0, 0, -1, 0, 0, 0, 0).c_str()); }},
        {"system notice", [&] { Sink().ShowHorn(FormatSystemNotice(Forged).c_str()); }},
        {"gift banner message",
         [&] {
             Sink().ShowRollingTip(
                 FormatGiftBanner(bob, "Ann", Forged, "", Forged, Asker, 10003, 1, 1, 45000.0, 0, false).c_str());
         }},
    };
    // Every fragment is shown before any check, so each view holds all of its lines together.
    for (const TKind& kind : kinds) kind.Show();

    // The views render asynchronously, so the test waits for all four to be idle before it reads
    // the pages.
    ASSERT_TRUE(WaitUntil([&] { return Public().Idle() && Private().Idle() && Window->ChatHorn->Idle() &&
                                       Window->RollingTip->Idle(); },
                          60000));
    // The private pane is checked on its own below, because it holds the engine's consent line
    // with its real links.
    for (QWebEngineView* view : std::initializer_list<QWebEngineView*>{&Public(), Window->ChatHorn, Window->RollingTip}) {
        SCOPED_TRACE(view->objectName().toStdString());
        const TPageMarks marks = Marks(*view);
        EXPECT_TRUE(ActionLinks(marks).isEmpty()) << ActionLinks(marks).join(QLatin1Char(' ')).toStdString();
        for (const QString& id : marks.Ids)
            EXPECT_FALSE(id.startsWith(QLatin1String("action_")) || id.startsWith(QLatin1String("need_arrow_")) ||
                         id == QLatin1String("who"))
                << id.toStdString();
        // The member links and the web link in a new window stay.
        EXPECT_TRUE(marks.Links.contains(QStringLiteral("id:10002:Bob")));
    }
    // In the private pane only the engine's own line acts.
    const TPageMarks own = Marks(Private());
    // The only action links and the only action id in the private pane come from
    // FormatVideoRequest: an agree and a refuse for Bob, plus one action_10002. The exact strings,
    // with no leading space or capitals, show they are the engine's own.
    EXPECT_EQ(ActionLinks(own), (QStringList{QStringLiteral("rm:agree_10002"), QStringLiteral("rm:refuse_10002")}));
    EXPECT_EQ(own.Ids.filter(QRegularExpression(QStringLiteral("^(action_|need_arrow_)"))),
              QStringList{QStringLiteral("action_10002")});
    // The private pane also keeps the web link from the forged text.
    EXPECT_TRUE(own.Links.contains(QStringLiteral("https://example.com/")));
    // The planted text is still there to read.
    EXPECT_TRUE(Eval(Public(), QStringLiteral("document.body.textContent.includes('free gift')")).toBool());
}

TEST_F(ForgedLinksTest, AClickOnForgedTextDoesNothingAndTheEnginesOwnConsentLinkAnswers)
{
    // A fixed size gives the pane room to lay out its lines, so the element centres computed below
    // fall inside the view.
    Window->resize(1008, 720);
    Sink().ShowMessage(FormatChatLine("Bob", "", Forged, Asker, Own, Own, 1, 1010, 1, 1010, -1, -1, true).c_str(),
                       ViewPanePrivate, ViewCategoryToSelf);
    // The whisper is shown first, so a forged rm:agree link that survived would be the first match
    // that querySelector finds in the click below.
    Sink().ShowMessage(FormatVideoRequest("Bob", Asker).c_str(), ViewPanePrivate, ViewCategoryOrdinary);
    ASSERT_TRUE(WaitUntil([&] { return Private().Idle(); }, 30000));

    // Scrolls the element into view and computes its centre in the page, then clicks that point on
    // the widget that takes the view's input. An empty result means the element was not found,
    // which fails the test.
    const auto click = [&](const QString& selector) {
        const QVariantList centre =
            Eval(Private(), QStringLiteral("(function(){var e=document.querySelector('%1');if(!e)return [];"
                                           "e.scrollIntoView();var r=e.getBoundingClientRect();"
                                           "return [r.left + r.width / 2, r.top + r.height / 2];})()")
                                .arg(selector))
                .toList();
        ASSERT_EQ(centre.size(), 2) << selector.toStdString();
        // Mouse input goes to the focus proxy when the view has one.
        QWidget* input = Private().focusProxy() ? Private().focusProxy() : &Private();
        QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(centre[0].toInt(), centre[1].toInt()));
    };
    // The forged "free gift" is plain text now.
    click(QStringLiteral(".t"));
    // Half a second gives any answer the click might send time to arrive; none may arrive.
    QTest::qWait(500);
    EXPECT_TRUE(Engine().VideoAnswers.empty());

    click(QStringLiteral("a[href=\"rm:agree_10002\"]"));
    ASSERT_TRUE(WaitUntil([&] { return !Engine().VideoAnswers.empty(); }, 10000));
    // Exactly one answer is sent, to Bob, with the value 1 that the agree link gives.
    EXPECT_EQ(Engine().VideoAnswers, (std::vector<std::pair<uint32_t, uint8_t>>{{Asker, 1}}));
}

}  // namespace
