/*
 * Tests the development server's web side by starting a TDevServer in a temporary data directory
 * with free ports and sending it real HTTP requests through QNetworkAccessManager. The hall list
 * is parsed the way the hall client parses it, and the category pages are read for their room
 * links. Registration, visitor accounts, recharge and exchange are checked against the store
 * behind the server, so a page answer only counts when the member or balance really changed. Other
 * tests cover the client's built-in address table, the update file, HTML escaping of stored names,
 * and the hall list and form-field helpers on their own.
 */
#include "server/DevServer.h"
#include "server/GbkCodec.h"
#include "server/HallListWriter.h"
#include "server/PasswordHash.h"
#include "server/WebSite.h"
#include "shared/ConstUtils.h"
#include "shared/GbkText.h"
#include "tests/server/QtTestApp.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Status is 0 until Request fills it in from the reply.
struct THttpResult {
    int Status = 0;
    QByteArray Body;
    QByteArray ContentType;
    QString Text() const { return QString::fromUtf8(Body); }
};

// The hall's reading of the list document: "response(" JSON ")".
QJsonObject ParseHallList(const QByteArray& body)
{
    const QByteArray trimmed = body.trimmed();
    if (!trimmed.startsWith("response(") || !trimmed.endsWith(")"))
        return {};
    // Nine bytes for "response(" and one for the closing bracket are cut off; for example
    // "response({})" leaves "{}".
    const QByteArray json = trimmed.mid(9, trimmed.size() - 10);
    QJsonParseError error{};
    QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // A body that is not valid JSON gives an empty object, which tests read as a failed parse.
    return error.error == QJsonParseError::NoError ? doc.object() : QJsonObject();
}

// Integers may come as numbers or texts; anything else rejects the document.
std::optional<qint64> IntegerField(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    bool ok = false;
    // A JSON number is cast to qint64; any other value, including a missing key, goes through its
    // text, and an empty text fails toLongLong.
    qint64 n = v.isDouble() ? static_cast<qint64>(v.toDouble()) : v.toString().toLongLong(&ok);
    // A number is accepted only when it is exactly an integer: 2.5 casts to 2, 2.0 differs from
    // 2.5, so the result is nullopt.
    if (v.isDouble() && v.toDouble() == static_cast<double>(n))
        ok = true;
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// The hall splits "room:" links at commas and blanks.
QStringList RoomLinks(const QString& html)
{
    QStringList links;
    // Only double-quoted href values starting with "room:" are taken, in the order they appear on
    // the page.
    static const QRegularExpression href(QStringLiteral("href=\"(room:[^\"]*)\""));
    for (auto it = href.globalMatch(html); it.hasNext();)
        links << it.next().captured(1);
    return links;
}

class HttpServerTest : public ::testing::Test {
protected:
    // Port 0 makes the server take free ports; the tests then read the real ones back through
    // HttpPort, RoomPort and BaseUrl.
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        TServerOptions options;
        options.DataDir = FDir.path();
        options.HttpPort = 0;
        options.RoomPort = 0;
        options.LoginPort = 0;
        options.ClientVersion = QStringLiteral("1.0.0.1");
        // The same count is used wherever the server hashes passwords, so this value applies to
        // every account created in these tests.
        options.HashIterations = 1000;
        FServer = std::make_unique<TDevServer>(options);
        QString error;
        ASSERT_TRUE(FServer->Start(&error)) << error.toStdString();
        ASSERT_NE(FServer->HttpPort(), 0);
        FBase = FServer->BaseUrl();
    }

    THttpResult Request(const QString& pathOrUrl, const QByteArray* postBody = nullptr)
    {
        // An absolute address is used as given; a path is appended to the server's base address.
        const QUrl url(pathOrUrl.startsWith(QLatin1String("http")) ? pathOrUrl : FBase + pathOrUrl);
        QNetworkRequest request(url);
        QNetworkReply* reply = nullptr;
        if (postBody) {
            // Every post is sent as a URL-encoded form, the body that Form builds.
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
            reply = FNetwork.post(request, *postBody);
        } else {
            reply = FNetwork.get(request);
        }
        // The reply is read even after a timeout, so a stuck request is reported here and fails
        // again in the status checks.
        EXPECT_TRUE(WaitUntil([&] { return reply->isFinished(); })) << url.toString().toStdString();
        THttpResult r;
        r.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        r.Body = reply->readAll();
        r.ContentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        // deleteLater frees the reply on a later pass of the event loop, after the fields have
        // been copied out.
        reply->deleteLater();
        return r;
    }
    THttpResult Post(const QString& path, const QByteArray& body) { return Request(path, &body); }

    // Expected links are written with the default room port; the server took a free one.
    QString WithRoomPort(QString text) const
    {
        // Example: with room port 54321, "room:1002,0,10086,0" becomes "room:1002,0,54321,0".
        return text.replace(QStringLiteral(",10086,"), QStringLiteral(",%1,").arg(FServer->RoomPort()));
    }
    QStringList WithRoomPort(QStringList links) const
    {
        for (QString& link : links)
            link = WithRoomPort(link);
        return links;
    }

    static QByteArray Form(std::initializer_list<std::pair<const char*, QString>> fields)
    {
        QByteArray out;
        for (const auto& [name, value] : fields) {
            if (!out.isEmpty())
                out += '&';
            // Names go in as they are and values are percent-encoded, so "p@ss word+1" is sent as
            // "p%40ss%20word%2B1".
            out += QByteArray(name) + '=' + QUrl::toPercentEncoding(value);
        }
        return out;
    }

    QTemporaryDir FDir;
    std::unique_ptr<TDevServer> FServer;
    QString FBase;
    QNetworkAccessManager FNetwork;
};

TEST_F(HttpServerTest, HallListParsesAsTheHallReadsItAndLeadsToRoomLinks)
{
    // These counts give a total of 3 + 2 + 1 = 6, with 1 in the first hall (room 1001) and 3 + 2 =
    // 5 in the second (rooms 1002 and 1003).
    FServer->Registry().SetCount(1002, 3);
    FServer->Registry().SetCount(1003, 2);
    FServer->Registry().SetCount(1001, 1);

    THttpResult list = Request(QStringLiteral("/hall/list"));
    ASSERT_EQ(list.Status, 200);
    // Checks every byte, so any character above ASCII in the document fails the test.
    for (char c : list.Body)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "the document is plain ASCII";
    const QJsonObject doc = ParseHallList(list.Body);
    ASSERT_FALSE(doc.isEmpty()) << list.Body.toStdString();
    EXPECT_EQ(IntegerField(doc, "total"), 6);

    const QJsonArray area = doc.value(QStringLiteral("area")).toArray();
    ASSERT_EQ(area.size(), 2);
    struct TExpected {
        qint64 Id;
        const char* Name;
        qint64 Picture;
        qint64 Count;
    };
    const TExpected expected[] = {{1, "聊天大厅", 1, 1}, {2, "音乐大厅", 2, 5}};
    for (int i = 0; i < area.size(); ++i) {
        const QJsonObject item = area[i].toObject();
        EXPECT_EQ(IntegerField(item, "itemid"), expected[i].Id);
        EXPECT_EQ(item.value(QStringLiteral("name")).toString(), QString::fromUtf8(expected[i].Name));
        // The kind id only has to be a readable integer; its value is not checked.
        EXPECT_TRUE(IntegerField(item, "kindid"));
        EXPECT_EQ(IntegerField(item, "imgid"), expected[i].Picture);
        EXPECT_EQ(IntegerField(item, "count"), expected[i].Count);
    }

    // The hall opens a category page with the member's number and digest added.
    QString url = area[1].toObject().value(QStringLiteral("url")).toString();
    // The query part is started or extended depending on whether the list's address already has
    // one.
    url += url.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?");
    url += QStringLiteral("UserID=10005&UserPass=") + QString::fromStdString(PasswordDigest("pass10005"));
    THttpResult page = Request(url);
    ASSERT_EQ(page.Status, 200);
    // The second link's last field is 1 and the first's is 0; both carry the server's real room
    // port.
    EXPECT_EQ(RoomLinks(page.Text()), WithRoomPort({"room:1002,0,10086,0", "room:1003,0,10086,1"}));
    EXPECT_TRUE(page.Text().contains(QStringLiteral("注册新人(10005)")));
}

TEST_F(HttpServerTest, HiddenEntryLinksOnlyForStaffWithAMatchingDigest)
{
    struct TCase {
        const char* Query;
        QStringList Links;
    };
    const QString siteManager = QString::fromStdString(PasswordDigest("pass10010"));
    const QString plainMember = QString::fromStdString(PasswordDigest("pass10006"));
    // Only the fourth case has the site manager's number together with that member's own digest,
    // and only it gets two more links, with an extra field of 0 and 1; a wrong digest or another
    // member's digest gets the plain link.
    const TCase cases[] = {
        {"", {"room:1001,0,10086,0"}},
        {"&user=10010&pwd=0123", {"room:1001,0,10086,0"}},
        {"&user=10006&pwd=P6", {"room:1001,0,10086,0"}},
        {"&user=10010&pwd=P10", {"room:1001,0,10086,0,0", "room:1001,0,10086,0,1"}},
    };
    for (const TCase& c : cases) {
        QString query = QString::fromLatin1(c.Query);
        // The P10 and P6 placeholders are replaced by real digests, so the table can be written as
        // constant text.
        query.replace(QStringLiteral("P10"), siteManager).replace(QStringLiteral("P6"), plainMember);
        THttpResult page = Request(QStringLiteral("/hall/room.html?cat=1") + query);
        ASSERT_EQ(page.Status, 200) << c.Query;
        EXPECT_EQ(RoomLinks(page.Text()), WithRoomPort(c.Links)) << c.Query;
    }
}

TEST_F(HttpServerTest, RegistrationCreatesARealAccount)
{
    THttpResult form = Request(QStringLiteral("/register.html?kind=0&promotion=77"));
    ASSERT_EQ(form.Status, 200);
    // The form page must carry the second password field that the post below fills in.
    EXPECT_TRUE(form.Text().contains(QStringLiteral("name=\"password2\"")));

    const QString nickname = QStringLiteral("新朋友");
    THttpResult done = Post(QStringLiteral("/register.html?kind=0&promotion=77"),
                            Form({{"nickname", nickname}, {"login", "newbie"},
                                  {"password", "p@ss word+1"}, {"password2", "p@ss word+1"}}));
    ASSERT_EQ(done.Status, 200) << done.Text().toStdString();
    static const QRegularExpression account(QStringLiteral("id=\"Account\">(\\d+)<"));
    static const QRegularExpression password(QStringLiteral("id=\"LogonPassword\">([^<]*)<"));
    const QRegularExpressionMatch a = account.match(done.Text());
    const QRegularExpressionMatch p = password.match(done.Text());
    ASSERT_TRUE(a.hasMatch() && p.hasMatch());
    EXPECT_EQ(p.captured(1), QStringLiteral("p@ss word+1"));

    const uint32_t id = a.captured(1).toUInt();
    // The test expects new accounts to start at 10011; the refusal test checks that this number is
    // still unused after refused posts.
    EXPECT_EQ(id, 10011u);
    std::optional<TMember> m = FServer->Store().VerifyLogin(id, PasswordDigest("p@ss word+1"));
    ASSERT_TRUE(m);
    // The nickname is stored as GBK bytes, so it is compared with the strict GBK encoding of the
    // text that was sent.
    EXPECT_EQ(m->Nickname, *EncodeGbkStrict(nickname));
    EXPECT_EQ(m->PromotionId, 77u);
    // The login name can also be used to sign in, with the same password.
    EXPECT_TRUE(FServer->Store().VerifyLoginByName("newbie", PasswordDigest("p@ss word+1")));
}

TEST_F(HttpServerTest, RegistrationRefusesBadInputAndCreatesNothing)
{
    struct TCase {
        const char* What;
        QString Nickname;
        QString Login;
        QString Password;
        QString Password2;
    };
    const QString ok = QStringLiteral("secret1");
    const TCase cases[] = {
        {"passwords differ", "a", "", ok, "secret2"},
        {"password too short", "a", "", "12345", "12345"},
        {"empty nickname", "  ", "", ok, ok},
        {"nickname over 31 GBK bytes", QString(16, QChar(0x4E2D)), "", ok, ok},
        {"nickname outside GBK", QStringLiteral("a\U0001F600"), "", ok, ok},
        {"login name of digits", "a", "12345", ok, ok},
        {"login name taken (any case)", "a", "DEMO10001", ok, ok},
        {"login name with a quote", "a", "x'y", ok, ok},
    };
    for (const TCase& c : cases) {
        THttpResult r = Post(QStringLiteral("/register.html?kind=0&promotion=0"),
                             Form({{"nickname", c.Nickname}, {"login", c.Login},
                                   {"password", c.Password}, {"password2", c.Password2}}));
        // Every case must be answered with 400 and without an account number on the page.
        EXPECT_EQ(r.Status, 400) << c.What;
        EXPECT_FALSE(r.Text().contains(QStringLiteral("id=\"Account\""))) << c.What;
    }
    EXPECT_FALSE(FServer->Store().GetMember(10011)) << "a refused registration created a member";
}

TEST_F(HttpServerTest, VisitorPageCreatesAnAccountItCanSignInWith)
{
    THttpResult r = Request(QStringLiteral("/register.html?kind=2&promotion=5"));
    ASSERT_EQ(r.Status, 200);
    // DotMatchesEverythingOption lets the pattern run across the line breaks between the account
    // number and the password.
    static const QRegularExpression ids(QStringLiteral("id=\"Account\">(\\d+)<.*id=\"LogonPassword\">([^<]+)<"),
                                        QRegularExpression::DotMatchesEverythingOption);
    QRegularExpressionMatch m = ids.match(r.Text());
    ASSERT_TRUE(m.hasMatch()) << r.Text().toStdString();
    std::optional<TMember> member =
        FServer->Store().VerifyLogin(m.captured(1).toUInt(), PasswordDigest(m.captured(2).toStdString()));
    ASSERT_TRUE(member);
    EXPECT_TRUE(member->Visitor);
    // A visitor's nickname is a fixed prefix followed by its own account number.
    EXPECT_EQ(FromGbk(member->Nickname), QStringLiteral("游客") + m.captured(1));

    THttpResult second = Request(QStringLiteral("/register.html?kind=2&promotion=5"));
    // Two visitor pages in a row must give two different account numbers.
    EXPECT_NE(ids.match(second.Text()).captured(1), m.captured(1)) << "each visitor gets a new account";
}

TEST_F(HttpServerTest, FixedPagesAnswerAndUnknownOnesDoNot)
{
    struct TCase {
        const char* Path;
        int Status;
        const char* Contains;
    };
    const TCase cases[] = {
        {"/", 200, "Solvane"},
        {"/ht/", 200, "会员中心"},
        {"/banner.html", 200, "id=\"successed\""},
        {"/recharge.html?agentID=10001", 200, "代理号：10001"},
        {"/regmanager.html?room=1001&user=10001", 200, "临时管理员"},
        {"/weekstar.html", 200, "花仙子"},
        {"/roompage.html?room=1001", 200, "欢乐聊天室"},
        {"/roompage.html?room=4242", 404, "房间不存在"},
        {"/search.html?key=vip&user=10001&pwd=x", 200, "room:1003,0,10086,1"},
        {"/search.html?key=1002&user=10001&pwd=x", 200, "room:1002,0,10086,0"},
        {"/forgot.html", 200, "密码找回"},
        {"/ht/exchange.html", 200, "兑换率为80%"},
        {"/help.html", 200, "使用帮助"},
        {"/hall/room.html?user=10001&pwd=x", 200, "room:1003,0,10086,1"},
        {"/no/such/page", 404, "页面不存在"},
    };
    for (const TCase& c : cases) {
        THttpResult r = Request(QString::fromLatin1(c.Path));
        EXPECT_EQ(r.Status, c.Status) << c.Path;
        // The expected text goes through WithRoomPort too, so room links in it match the port the
        // server really uses.
        EXPECT_TRUE(r.Text().contains(WithRoomPort(QString::fromUtf8(c.Contains)))) << c.Path;
    }
    // The list only answers GET; a post gets 405.
    EXPECT_EQ(Post(QStringLiteral("/hall/list"), "x").Status, 405);
}

// Every address of the client's built-in table, filled as its callers fill it,
// must reach a page of this server.
TEST_F(HttpServerTest, EveryProtectedAddressOfTheClientIsServed)
{
    const QString digest = QString::fromStdString(PasswordDigest("pass10001"));
    struct TCase {
        int Number;
        QStringList Args;  // in the order of the address's %d / %s
    };
    // Each list holds values for the address's %d and %s places in order; number 11, for example,
    // gets "VIP", the member number and the digest.
    const TCase cases[] = {
        {0, {}}, {1, {}}, {2, {}}, {3, {"10001", digest}}, {4, {}}, {5, {"1001", "10001"}}, {6, {"0", "0"}},
        {7, {}}, {8, {}}, {9, {"1001"}}, {10, {}}, {11, {"VIP", "10001", digest}}, {12, {}}, {13, {}},
        {14, {}}, {15, {}},
    };
    const QString builtInBase = QStringLiteral("http://127.0.0.1:7480");
    for (const TCase& c : cases) {
        QString address = QString::fromStdString(ProtectedString(c.Number));
        ASSERT_TRUE(address.startsWith(builtInBase)) << c.Number << " " << address.toStdString();
        for (const QString& arg : c.Args) {
            static const QRegularExpression conversion(QStringLiteral("%[ds]"));
            // Each turn replaces the first %d or %s still left with the next value,
            // percent-encoded.
            const QRegularExpressionMatch m = conversion.match(address);
            ASSERT_TRUE(m.hasMatch()) << c.Number;
            address.replace(m.capturedStart(), 2, QString::fromLatin1(QUrl::toPercentEncoding(arg)));
        }
        // Afterwards no %d or %s may be left, so each list must match the number of places in its
        // address.
        ASSERT_FALSE(address.contains(QRegularExpression(QStringLiteral("%[ds]")))) << c.Number;
        // The built-in host and port are replaced by this server's base address, with the path and
        // query kept.
        address.replace(0, builtInBase.size(), FBase);
        THttpResult r = Request(address);
        EXPECT_EQ(r.Status, 200) << c.Number << " " << address.toStdString();
    }
}

TEST_F(HttpServerTest, UpdateFileNamesTheUpdaterItServes)
{
    THttpResult ini = Request(QStringLiteral("/update/update.ini"));
    ASSERT_EQ(ini.Status, 200);
    QMap<QString, QString> keys;
    // Lines are split at CRLF, and a line whose first "=" comes after at least one character gives
    // a key and value.
    for (const QString& line : ini.Text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            keys.insert(line.left(eq), line.mid(eq + 1));
    }
    ASSERT_TRUE(ini.Text().startsWith(QStringLiteral("[Update]")));
    // The version must be the ClientVersion given in SetUp.
    EXPECT_EQ(keys.value(QStringLiteral("Version")), QStringLiteral("1.0.0.1"));

    THttpResult updater = Request(keys.value(QStringLiteral("Url")));
    ASSERT_EQ(updater.Status, 200);
    // The size and SHA-256 in the file must match the updater actually served from the given
    // address.
    EXPECT_EQ(QString::number(updater.Body.size()), keys.value(QStringLiteral("Size")));
    EXPECT_EQ(QString::fromLatin1(QCryptographicHash::hash(updater.Body, QCryptographicHash::Sha256).toHex()),
              keys.value(QStringLiteral("SHA256")));
}

TEST_F(HttpServerTest, PagesEscapeNamesFromTheStore)
{
    // "%1%2" also catches names run through a second round of placeholder filling.
    TRoomEntry room = *FServer->Store().GetRoom(1001);
    // The name holds markup, a quote, an ampersand and placeholder marks, so escaping and a second
    // fill would each show on the page.
    room.Record.RoomName.Assign(*EncodeGbkStrict(QStringLiteral("<script>r</script>\"&%1%2")));
    ASSERT_TRUE(FServer->Store().PutRoom(room));
    TMember owner = *FServer->Store().GetMember(10001);
    owner.Nickname = *EncodeGbkStrict(QStringLiteral("<b>m</b>\"&%1%2"));
    owner.WeekStar = 2017;
    ASSERT_TRUE(FServer->Store().PutMember(owner));

    // The expected forms are the escaped markup, with the placeholder marks left as they were
    // written.
    const QString roomName = QStringLiteral("&lt;script&gt;r&lt;/script&gt;&quot;&amp;%1%2");
    const QString memberName = QStringLiteral("&lt;b&gt;m&lt;/b&gt;&quot;&amp;%1%2");
    struct TCase {
        const char* Path;
        bool Room;
        bool Member;
    };
    const TCase cases[] = {
        {"/hall/room.html?cat=1", true, false},
        {"/roompage.html?room=1001", true, true},
        {"/weekstar.html", false, true},
        {"/regmanager.html?room=1001&user=1", true, true},
        {"/search.html?key=script", true, false},
    };
    for (const TCase& c : cases) {
        THttpResult r = Request(QString::fromLatin1(c.Path));
        ASSERT_EQ(r.Status, 200) << c.Path;
        // The raw markup must not appear anywhere in the response, head included.
        EXPECT_FALSE(r.Text().contains(QStringLiteral("<script>")) || r.Text().contains(QStringLiteral("<b>"))) << c.Path;
        // Presence is checked from the body tag on, so a name in the head does not count for the
        // Room and Member columns.
        const QString body = r.Text().mid(r.Text().indexOf(QStringLiteral("<body>")));
        EXPECT_EQ(body.contains(roomName), c.Room) << c.Path << "\n" << body.toStdString();
        EXPECT_EQ(body.contains(memberName), c.Member) << c.Path << "\n" << body.toStdString();
    }
    // The hall list must still parse with the markup room name in it.
    const QJsonObject doc = ParseHallList(Request(QStringLiteral("/hall/list")).Body);
    EXPECT_FALSE(doc.isEmpty());
}

TEST_F(HttpServerTest, RechargeAndExchangeMoveRealBalances)
{
    TDevStore& store = FServer->Store();
    const TBalances before = *store.GetBalances(10005);  // 10000 coins, 1500 points

    struct TCase {
        const char* What;
        const char* Path;
        QByteArray Body;
        int Status;
        TBalances After;
    };
    // The cases run in order on the same member, so each After adds up the effects of earlier
    // cases; a refused case must leave the balances as they were.
    const TCase cases[] = {
        {"recharge", "/recharge.html", Form({{"account", "10005"}, {"password", "pass10005"}, {"amount", "500"}}), 200,
         {before.Coins + 500, before.Points, before.BankCoins}},
        {"recharge, wrong password", "/recharge.html",
         Form({{"account", "10005"}, {"password", "pass10006"}, {"amount", "500"}}), 403,
         {before.Coins + 500, before.Points, before.BankCoins}},
        {"recharge by sign-in name, no amount", "/recharge.html",
         Form({{"account", "demo10005"}, {"password", "pass10005"}, {"amount", "0"}}), 400,
         {before.Coins + 500, before.Points, before.BankCoins}},
        {"exchange below the minimum", "/ht/exchange.html",
         Form({{"account", "10005"}, {"password", "pass10005"}, {"points", "999"}}), 400,
         {before.Coins + 500, before.Points, before.BankCoins}},
        {"exchange 1000 points", "/ht/exchange.html",
         Form({{"account", "demo10005"}, {"password", "pass10005"}, {"points", "1000"}}), 200,
         {before.Coins + 500 + 800, before.Points - 1000, before.BankCoins}},
        {"exchange more than left", "/ht/exchange.html",
         Form({{"account", "10005"}, {"password", "pass10005"}, {"points", "1000"}}), 400,
         {before.Coins + 1300, before.Points - 1000, before.BankCoins}},
    };
    for (const TCase& c : cases) {
        THttpResult r = Post(QString::fromLatin1(c.Path), c.Body);
        EXPECT_EQ(r.Status, c.Status) << c.What << "\n" << r.Text().toStdString();
        EXPECT_EQ(*store.GetBalances(10005), c.After) << c.What;
    }
}

TEST(HallListDocument, KeepsEveryCharacterThroughTheAsciiForm)
{
    // The name has quotes, a backslash, a blank and a character outside the basic plane, all of
    // which must survive the ASCII form of the document.
    const QString name = QStringLiteral("大厅 \"A\\B\" \U0001F600");
    const QByteArray body = BuildHallListDocument(7, {{3, name, 4, 2, -1, QStringLiteral("http://h/x?a=1&b=2")}});
    const QJsonObject doc = ParseHallList(body);
    ASSERT_FALSE(doc.isEmpty()) << body.toStdString();
    const QJsonObject item = doc.value(QStringLiteral("area")).toArray().at(0).toObject();
    EXPECT_EQ(item.value(QStringLiteral("name")).toString(), name);
    // A negative count must come back as -1.
    EXPECT_EQ(IntegerField(item, "count"), -1);
    EXPECT_EQ(item.value(QStringLiteral("url")).toString(), QStringLiteral("http://h/x?a=1&b=2"));
}

TEST(FormEncoding, DecodesPlusPercentAndUtf8)
{
    const TFormFields f = ParseFormEncoded("a=1+2&b=%2B%26%3D&c&=e&d=%E4%B8%AD&&x=%zz%4");
    // Parsing traced: "+" is a blank, %2B%26%3D decode to "+&=", "c" without "=" gets an empty
    // value, "=e" gets an empty name, the UTF-8 bytes give one character, the empty pair between
    // "&&" is dropped, and malformed escapes stay as written.
    const TFormFields expected = {{"a", "1 2"}, {"b", "+&="}, {"c", ""}, {"", "e"}, {"d", QStringLiteral("中")}, {"x", "%zz%4"}};
    EXPECT_EQ(f, expected);
}

}  // namespace
