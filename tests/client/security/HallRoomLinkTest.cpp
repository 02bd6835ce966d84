// A hall page opens a room only when the member clicks its link: a page that
// sends itself to a "room:" address opens nothing.
#include "tests/client/app/ShellTestSupport.h"

#include <QWebEngineProfile>
#include <QWebEngineView>

#include <memory>

#include "client/context/WebPages.h"
#include "tests/client/room/RoomTestSupport.h"

namespace {

// Fixture that serves pages to a view on a fresh service-page profile and keeps two tallies apart:
// addresses the page reports through RoomLink, and navigations it starts toward a "room" scheme. A
// test can then show that a page asked for a room (RoomNavigations rises) while nothing was opened
// (Rooms stays empty).
class HallRoomLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The profile is created first because the page is built on it.
        Profile.reset(NewServicePageProfile());
        Page = new TServicePage(Profile.get());
        View = std::make_unique<QWebEngineView>();
        View->setPage(Page);
        View->resize(400, 300);
        View->show();
        QObject::connect(Page, &TServicePage::RoomLink, [this](const QString& address) { Rooms << address; });
        QObject::connect(Page, &TServicePage::NavigationStarting, [this](const QUrl& url) {
            if (url.scheme() == QLatin1String("room")) ++RoomNavigations;
        });
    }
    // Teardown runs in reverse order of setup: the view goes first, then the page, and the profile
    // last, after the page that was built on it.
    void TearDown() override
    {
        View.reset();
        delete Page;
        Profile.reset();
    }
    // Puts the body at the given path on the test server, opens its address and waits up to 30
    // seconds for loadFinished; path.mid(1) drops the leading slash before the name reaches
    // Server.Url.
    void Load(const QByteArray& path, const QByteArray& html)
    {
        Server.Pages[path].Body = html;
        bool loaded = false;
        // The lambda writes to a local by reference, so the connection is single-shot: after this
        // load fires it is gone and a later load cannot touch the dead flag.
        QObject::connect(Page, &QWebEnginePage::loadFinished, View.get(), [&loaded](bool) { loaded = true; },
                         Qt::SingleShotConnection);
        ASSERT_TRUE(Page->Open(QUrl(Server.Url(QString::fromLatin1(path.mid(1))))));
        ASSERT_TRUE(WaitUntil([&] { return loaded; }, 30000));
    }

    TPageServer Server;
    std::unique_ptr<QWebEngineProfile> Profile;
    TServicePage* Page = nullptr;
    std::unique_ptr<QWebEngineView> View;
    QStringList Rooms;
    int RoomNavigations = 0;
};

TEST_F(HallRoomLinkTest, AMetaRefreshToARoomOpensNothing)
{
    Load("/refresh.html", "<html><head><meta http-equiv=\"refresh\" content=\"0; url=room:1001,0,10086,0\"></head>"
                          "<body>rooms</body></html>");
    // The page did ask for the room.
    ASSERT_TRUE(WaitUntil([&] { return RoomNavigations > 0; }, 15000));
    // After the navigation is seen, 300 ms more give a late RoomLink time to arrive before the
    // list is checked as empty.
    QTest::qWait(300);
    EXPECT_TRUE(Rooms.isEmpty()) << Rooms.join(QLatin1Char(' ')).toStdString();
}

TEST_F(HallRoomLinkTest, TheMembersClickOpensTheRoomWithItsDecodedAddress)
{
    Load("/rooms.html", "<html><body style=\"margin:0\"><a href=\"room:1001,0,10086,0,%201\" "
                        "style=\"display:block;width:400px;height:300px\">enter</a></body></html>");
    // Mouse input goes to the view's focus proxy when it has one, else to the view itself.
    QWidget* input = View->focusProxy() ? View->focusProxy() : View.get();
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(200, 150));
    ASSERT_TRUE(WaitUntil([&] { return !Rooms.isEmpty(); }, 15000));
    // The "%20" in the href comes back decoded as a space.
    EXPECT_EQ(Rooms, QStringList{QStringLiteral("room:1001,0,10086,0, 1")});
}

}  // namespace
