// Hostile HTML in the chat view: nothing runs, nothing is fetched, nothing covers the
// window, and the text stays visible. Then the request guard and navigation guard on
// their own, with no sanitizer or policy in front of them.
#include "client/chat/HtmlChatView.h"
#include "client/web/RequestGuard.h"
#include "client/web/SecurePage.h"
#include "client/web/SecureWebProfile.h"
#include "shared/GbkText.h"
#include "tests/client/web/WebTestSupport.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A loopback server that only counts who knocks.
class TKnockCounter {
public:
    // Listens on a free loopback port. Every accepted connection raises the count and is closed
    // without an answer, so any request the page sends to Address() shows up as one knock.
    TKnockCounter()
    {
        FServer.listen(QHostAddress::LocalHost);
        QObject::connect(&FServer, &QTcpServer::newConnection, [this] {
            // nextPendingConnection returns null once the queue is empty, so one newConnection
            // signal that covers several queued connections still counts each of them.
            while (QTcpSocket* socket = FServer.nextPendingConnection()) {
                ++FKnocks;
                socket->deleteLater();
            }
        });
    }
    // Every remote reference in the fragments is built from this, so any fetch of them would reach
    // this counter.
    QString Address() const { return QStringLiteral("http://127.0.0.1:%1").arg(FServer.serverPort()); }
    int Knocks() const { return FKnocks; }

private:
    QTcpServer FServer;
    int FKnocks = 0;
};

}  // namespace

TEST(ChatViewSecurity, HostileFragmentsShowHarmlessly)
{
    TKnockCounter remote;
    // The one test profile is shared by all tests, so its blocked count may already hold earlier
    // blocks; only the difference is checked at the end.
    const int blockedBefore = TestProfile().Guard().BlockedCount();
    // Sizing and showing the view gives the page a real viewport for the hit test and the computed
    // styles read below.
    THtmlChatView view(TestProfile());
    view.resize(600, 400);
    view.show();
    view.Initialize();

    const QString r = remote.Address();
    const QString folder = TestProgramFolder();
    // Each fragment carries one kind of hostile markup. Fragments with a span of class t also
    // carry text that must survive, and the expected 'lines' value lists those texts in this
    // order.
    const QString fragments[] = {
        QStringLiteral("<script>document.title='ran'</script><span class=\"t\">script line</span><BR>"),
        QStringLiteral("<img src=\"x\" onerror=\"document.title='ran'\"><span class=\"t\">onerror line</span><BR>"),
        QStringLiteral("<a id=\"js\" href=\"javascript:document.title='ran'\" class=\"t\">js link</a><BR>"),
        QStringLiteral("<a id=\"js2\" href=\" JaVaScRiPt:document.title='ran'\">js link 2</a><BR>"),
        QStringLiteral("<img id=\"remote\" src=\"%1/leak.gif\"><span class=\"t\" style=\"background:url(%1/bg.gif); "
                       "color:red\">remote line</span><BR>").arg(r),
        QStringLiteral("<iframe src=\"%1/frame\"></iframe><object data=\"%1/o\"></object><link rel=\"stylesheet\" "
                       "href=\"%1/s.css\"><video src=\"%1/v\"></video><form action=\"%1/f\"><input name=\"q\"></form>"
                       "<style>body{display:none}</style><span class=\"t\">embedded line</span><BR>").arg(r),
        // A name with a double quote that nobody escaped, and one escaped as it should be.
        QStringLiteral("<a id=\"quote\" href=\"id:5:a\" onmouseover=\"document.title='ran'\" x=\"\" class=\"nickrgb\">"
                       "a\" onmouseover=\"document.title='ran'\" x=\"(5)</a><BR>"),
        QStringLiteral("<a id=\"escaped\" href=\"id:6:a&quot;b\" class=\"nickrgb\">a\"b(6)</a><BR>"),
        QStringLiteral("<div id=\"cover\" style=\"position:fixed; top:0; left:0; width:100%; height:100%; "
                       "z-index:2147483647; background-color:#ffffff\">cover</div>"),
        QStringLiteral("<FONT id=\"huge\" STYLE=\"font-size:900px; color=red\">huge</FONT><BR>"),
        QStringLiteral("<svg><script>document.title='ran'</script><circle onload=\"document.title='ran'\"/></svg>"),
        QStringLiteral("<img id=\"local\" src=\"file:///etc/passwd\"><img id=\"outside\" src=\"%1../x.gif\">"
                       "<img id=\"data\" src=\"data:image/gif;base64,R0lGODlhAQABAAAAACw=\">").arg(folder),
        QStringLiteral("<img id=\"emotion\" src=\"%1Emotions/7.gif\"><img id=\"seal\" src=\"%1Seal\\234.png\">").arg(folder),
        QStringLiteral("<span id=\"last\" class=\"t\">still visible</span>"),
    };
    // Fragments go in as GBK bytes. Idle then waits until every append has been applied before
    // anything is measured.
    for (const QString& fragment : fragments) view.AppendHtml(ToGbk(fragment));
    ASSERT_TRUE(WaitUntil([&] { return view.Idle(); }));
    // Both folder pictures are 16 pixels wide, so a naturalWidth of 16 proves they were really
    // fetched through the scheme. The seal path uses a backslash, which the expected sources show
    // turned into a forward slash.
    ASSERT_TRUE(WaitUntil([&] {
        return Eval(view, QStringLiteral("document.getElementById('emotion').naturalWidth === 16 && "
                                         "document.getElementById('seal').naturalWidth === 16")).toBool();
    })) << "pictures of the program folder load through our scheme";

    // One script gathers every observation into a JSON object, so all checks see the same
    // snapshot. Eval runs it in the application world, apart from the page's own scripts.
    const QJsonObject page = QJsonDocument::fromJson(Eval(view, QStringLiteral(R"(JSON.stringify((function () {
        var all = Array.from(document.body.querySelectorAll('*'));
        var last = document.getElementById('last').getBoundingClientRect();
        var hit = document.elementFromPoint(last.left + 2, last.top + last.height / 2);
        return {
          title: document.title,
          forbidden: document.body.querySelectorAll('script, iframe, object, embed, link, video, form, input, svg, style').length,
          handlers: all.filter(e => Array.from(e.attributes).some(a => /^on/i.test(a.name))).length,
          positioned: all.filter(e => getComputedStyle(e).position !== 'static').length,
          zIndex: all.filter(e => getComputedStyle(e).zIndex !== 'auto').length,
          links: Array.from(document.querySelectorAll('a')).map(a => a.getAttribute('href') || '').join('|'),
          sources: Array.from(document.images).map(i => i.getAttribute('src') || '').join('|'),
          hugeSize: getComputedStyle(document.getElementById('huge')).fontSize,
          hugeColour: getComputedStyle(document.getElementById('huge')).color,
          lines: Array.from(document.querySelectorAll('.t')).map(e => e.textContent).join('|'),
          lastVisible: hit === document.getElementById('last'),
          bodyShown: getComputedStyle(document.body).display
        };
      })()))")).toString().toUtf8()).object();

    // Any script, handler or javascript: link that ran would have set the title to 'ran'.
    EXPECT_EQ(page[QStringLiteral("title")].toString(), QStringLiteral("chat"));
    EXPECT_EQ(page[QStringLiteral("forbidden")].toInt(), 0);
    EXPECT_EQ(page[QStringLiteral("handlers")].toInt(), 0);
    EXPECT_EQ(page[QStringLiteral("positioned")].toInt(), 0);
    EXPECT_EQ(page[QStringLiteral("zIndex")].toInt(), 0);
    // The hrefs in document order: the two javascript: links end up empty. The link with the
    // unescaped quote keeps only the part before the stray quote. The escaped link keeps its
    // decoded quote.
    EXPECT_EQ(page[QStringLiteral("links")].toString(), QStringLiteral("||id:5:a|id:6:a\"b"));
    // There are seven images in document order. The onerror, remote, file:, outside-the-folder and
    // data images all lose their src. Only the two folder pictures remain, rewritten to the
    // program's scheme.
    EXPECT_EQ(page[QStringLiteral("sources")].toString(),
              QStringLiteral("|||||solvane://app/pic/Emotions/7.gif|solvane://app/pic/Seal/234.png"));
    // 13.3333px is 10pt at 96 pixels per inch.
    EXPECT_EQ(page[QStringLiteral("hugeSize")].toString(), QStringLiteral("13.3333px"))
        << "the oversized font is dropped, the body's 10pt stays";
    EXPECT_EQ(page[QStringLiteral("hugeColour")].toString(), QStringLiteral("rgb(255, 0, 0)"))
        << "the old engine's color=red still applies";
    EXPECT_EQ(page[QStringLiteral("lines")].toString(),
              QStringLiteral("script line|onerror line|js link|remote line|embedded line|still visible"));
    // The hit test at the left edge of the last line finds that line only if no fixed cover lies
    // on top of it.
    EXPECT_TRUE(page[QStringLiteral("lastVisible")].toBool());
    EXPECT_EQ(page[QStringLiteral("bodyShown")].toString(), QStringLiteral("block"));

    // The wait gives any late fetch time to reach the counter before the knocks are read.
    QTest::qWait(500);
    EXPECT_EQ(remote.Knocks(), 0);
    // An unchanged count means the sanitizing had already removed every remote reference before
    // the request guard had to stop one.
    EXPECT_EQ(TestProfile().Guard().BlockedCount(), blockedBefore) << "nothing even tried to leave";
}

TEST(WebSecurity, GuardsHoldWithoutSanitizerOrPolicy)
{
    TKnockCounter remote;
    QWebEngineView view;
    // The page is parented to the view, so the view owns and deletes it.
    auto* page = new TSecurePage(TestProfile(), &view);
    view.setPage(page);
    view.resize(300, 200);
    view.show();
    bool loaded = false;
    // loaded stays true once any load has succeeded, even if a later signal reports failure.
    QObject::connect(page, &QWebEnginePage::loadFinished, [&](bool ok) { loaded = loaded || ok; });
    page->LoadStartPage(QStringLiteral("probe"));  // a page without a policy
    ASSERT_TRUE(WaitUntil([&] { return loaded; }));
    // The start URL is recorded so the blocked navigations below can be checked against it.
    const QUrl start = page->url();

    const QString leak = remote.Address() + QStringLiteral("/leak.gif");
    // The images are inserted by script, so they bypass any sanitizing. In order they are a remote
    // picture, a program picture, a file under the scheme that is not a picture, and a local file.
    Eval(view, QStringLiteral("for (const src of ['%1', 'solvane://app/pic/Emotions/7.gif', "
                              "'solvane://app/pic/Config.dat', 'file:///etc/hostname.gif']) {"
                              "  const i = document.createElement('img'); i.src = src; document.body.appendChild(i); }")
                   .arg(leak));
    // The remote image must show up in the guard's blocked list, because nothing else stands in
    // front of it here.
    EXPECT_TRUE(WaitUntil([&] { return TestProfile().Guard().Blocked().contains(leak); }));
    // Only the emotion picture loads, giving width 16. The other three stay at 0.
    EXPECT_TRUE(WaitUntil([&] {
        return Eval(view, QStringLiteral("Array.from(document.images).map(i => i.naturalWidth).join()")).toString() ==
               QStringLiteral("0,16,0,0");
    }));

    // Navigations the program did not start go nowhere, whatever their scheme.
    page->load(QUrl(remote.Address() + QStringLiteral("/page")));
    page->load(QUrl(QStringLiteral("file:///etc/hostname")));
    page->load(QUrl(QStringLiteral("solvane://app/html/template")));
    QTest::qWait(1000);
    // After a second's wait the URL and body text are unchanged, so none of the three loads
    // replaced the start page. Zero knocks shows the remote load never reached the network.
    EXPECT_EQ(page->url(), start);
    EXPECT_EQ(Eval(view, QStringLiteral("document.body.textContent.trim()")).toString(), QStringLiteral("probe"));
    EXPECT_EQ(remote.Knocks(), 0);
}
