#include "server/WebSite.h"

#include "server/UpdateSigner.h"

#include "server/DevStore.h"
#include "server/GbkCodec.h"
#include "server/HallListWriter.h"
#include "server/PasswordHash.h"
#include "server/RoomPermissions.h"
#include "shared/APIUtils.h"
#include "shared/GbkText.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QUrl>

#include <algorithm>
#include <cctype>

namespace {

using TMethod = TWebRequest::TMethod;

constexpr int NicknameLimit = 31;   // bytes of the name fields of the frames
constexpr int PasswordLimit = 33;   // bytes of the password field of the login frame
constexpr int MinPasswordLength = 6;
constexpr int32_t WelcomeCoins = 1000;
constexpr int32_t MaxRecharge = 1000000;
constexpr int32_t MinExchangePoints = 1000;

const char* const StyleSheet =
    "body{font-family:sans-serif;font-size:13px;margin:12px;color:#222;background:#fff}"
    "h1{font-size:18px;color:#b03000}table{border-collapse:collapse}"
    "td,th{border:1px solid #ccc;padding:3px 8px}th{background:#f4e8d8}"
    "a{color:#0645ad}.error{color:#c00}.ok{color:#080}nav a{margin-right:10px}"
    "form p{margin:6px 0}label{display:inline-block;width:7em}";

QString Esc(const QString& s) { return s.toHtmlEscaped(); }
QString GbkHtml(std::string_view gbk) { return FromGbk(gbk).toHtmlEscaped(); }

QString Field(const TFormFields& fields, QStringView name)
{
    for (const auto& [key, value] : fields)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

// The first field present of several spellings (the hall adds "UserID" and
// "UserPass" to category pages; its own addresses say "user" and "pwd").
QString AnyField(const TFormFields& fields, std::initializer_list<QStringView> names)
{
    for (QStringView name : names) {
        QString value = Field(fields, name);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

std::optional<uint32_t> ParseId(const QString& text)
{
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return static_cast<uint32_t>(value);
}

TWebResponse Html(const QString& title, const QString& body, int status = 200)
{
    TWebResponse r;
    r.Status = status;
    r.ContentType = "text/html; charset=utf-8";
    r.Body = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>"
                            "<style>%2</style></head>\n<body>\n%3\n</body></html>\n")
                 .arg(Esc(title), QString::fromLatin1(StyleSheet), body)
                 .toUtf8();
    // The pages run no script and load nothing from elsewhere; addresses that
    // carry a password digest must not leak through the referrer.
    r.Headers.emplace_back("Content-Security-Policy",
                      "default-src 'none'; style-src 'unsafe-inline'; img-src 'self' data:; form-action 'self'; "
                      "base-uri 'none'");
    r.Headers.emplace_back("Referrer-Policy", "no-referrer");
    r.Headers.emplace_back("X-Content-Type-Options", "nosniff");
    return r;
}

TWebResponse NoStore(TWebResponse r)
{
    r.Headers.emplace_back("Cache-Control", "no-store");
    return r;
}

TWebResponse ErrorPage(int status, const QString& text)
{
    return Html(QStringLiteral("错误"), QStringLiteral("<p class=\"error\">%1</p>").arg(Esc(text)), status);
}

TWebResponse Plain(const QByteArray& contentType, const QByteArray& body)
{
    TWebResponse r;
    r.ContentType = contentType;
    r.Body = body;
    r.Headers.emplace_back("X-Content-Type-Options", "nosniff");
    return r;
}

QString Navigation()
{
    return QStringLiteral(
        "<nav><a href=\"/\">首页</a><a href=\"/hall/room.html\">大厅</a><a href=\"/recharge.html\">充值</a>"
        "<a href=\"/ht/exchange.html\">积分兑换</a><a href=\"/weekstar.html\">周星榜</a>"
        "<a href=\"/help.html\">帮助</a></nav>");
}

// Members the hall offers hidden entry.
bool OffersHiddenEntry(const TMember& m) { return MayEnterHidden(m.SiteRole, m.VipLevel); }

// "room:" + id, unused field, port, password flag [, hidden flag].
QString RoomLink(const TRoomRecord& room, uint16_t port, std::optional<bool> hidden)
{
    QString link = QStringLiteral("room:%1,0,%2,%3").arg(room.RoomId).arg(port).arg(room.HasPassword ? 1 : 0);
    if (hidden)
        link += *hidden ? QStringLiteral(",1") : QStringLiteral(",0");
    return link;
}

QString TextOfForm(const TFormFields& form, QStringView name, int limit)
{
    QString value = Field(form, name);
    return value.size() > limit ? value.left(limit) : value;
}

QString RandomPassword()
{
    static constexpr char Alphabet[] = "abcdefghijkmnpqrstuvwxyz23456789";
    QString out;
    for (int i = 0; i < 10; ++i)
        out += QLatin1Char(Alphabet[QRandomGenerator::system()->bounded(static_cast<int>(sizeof Alphabet - 1))]);
    return out;
}

bool IsLoginName(const QString& name)
{
    if (name.size() < 3 || name.size() > NicknameLimit)
        return false;
    bool allDigits = true;
    for (QChar c : name) {
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                        c == u'_' || c == u'-' || c == u'.';
        if (!ok)
            return false;
        if (!c.isDigit())
            allDigits = false;
    }
    // A name of digits (or "-1") would be read as a member number.
    return !allDigits && name != QStringLiteral("-1");
}

bool HasControlCharacters(const QString& s)
{
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

QString CredentialsForm(const QString& action, const QString& extraFields, const QString& submit)
{
    return QStringLiteral("<form method=\"post\" action=\"%1\" accept-charset=\"utf-8\">"
                          "<p><label>用户号/帐号</label><input name=\"account\" maxlength=\"31\"></p>"
                          "<p><label>登录密码</label><input type=\"password\" name=\"password\" maxlength=\"33\"></p>"
                          "%2<p><button type=\"submit\">%3</button></p></form>")
        .arg(action, extraFields, submit);
}

}  // namespace

namespace {

// "+" is a blank; "%" with two hexadecimal digits is a byte; any other "%" stays.
QString DecodeFormPart(const QByteArray& part)
{
    QByteArray bytes;
    bytes.reserve(part.size());
    for (qsizetype i = 0; i < part.size(); ++i) {
        const char c = part[i];
        if (c == '+') {
            bytes += ' ';
        } else if (c == '%' && i + 2 < part.size() && std::isxdigit(static_cast<unsigned char>(part[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(part[i + 2]))) {
            bytes += static_cast<char>(QByteArray(part.constData() + i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            bytes += c;
        }
    }
    return QString::fromUtf8(bytes);
}

}  // namespace

TFormFields ParseFormEncoded(const QByteArray& encoded)
{
    TFormFields out;
    for (const QByteArray& pair : encoded.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        out.emplace_back(DecodeFormPart(eq < 0 ? pair : pair.left(eq)),
                         DecodeFormPart(eq < 0 ? QByteArray() : pair.mid(eq + 1)));
    }
    return out;
}

TWebSite::TWebSite(TDevStore& store, TWebSiteOptions options, TRoomCount roomCount)
    : FStore(store),
      FOptions(std::move(options)),
      FRoomCount(std::move(roomCount)),
      FSigner(std::make_unique<TUpdateSigner>(FOptions.DataDir))
{
    if (!FRoomCount)
        FRoomCount = [](uint32_t) { return 0; };
}

TWebSite::~TWebSite() = default;

TWebResponse TWebSite::Handle(const TWebRequest& request)
{
    using THandler = TWebResponse (TWebSite::*)(const TWebRequest&);
    struct TRoute {
        const char* Path;
        THandler Handler;
        bool AcceptsPost;
    };
    static const TRoute Routes[] = {
        {"/", &TWebSite::Home, false},
        {"/ht/", &TWebSite::MemberCentre, false},
        {"/hall/list", &TWebSite::HallList, false},
        {"/hall/room.html", &TWebSite::HallRooms, false},
        {"/search.html", &TWebSite::Search, false},
        {"/register.html", &TWebSite::Register, true},
        {"/banner.html", &TWebSite::Banner, false},
        {"/roompage.html", &TWebSite::RoomPage, false},
        {"/regmanager.html", &TWebSite::RegManager, false},
        {"/weekstar.html", &TWebSite::WeekStar, false},
        {"/recharge.html", &TWebSite::Recharge, true},
        {"/ht/exchange.html", &TWebSite::Exchange, true},
        {"/forgot.html", &TWebSite::Forgot, false},
        {"/help.html", &TWebSite::Help, false},
        {"/update/update.ini", &TWebSite::UpdateFile, false},
        {"/update/update.exe", &TWebSite::Updater, false},
        {"/update/update.exe.sig", &TWebSite::UpdaterSignature, false},
    };
    for (const TRoute& route : Routes) {
        if (request.Path != QLatin1String(route.Path))
            continue;
        const bool allowed = request.Method == TMethod::Get || request.Method == TMethod::Head ||
                             (route.AcceptsPost && request.Method == TMethod::Post);
        if (!allowed) {
            TWebResponse r = ErrorPage(405, QStringLiteral("不支持的请求方式"));
            r.Headers.emplace_back("Allow", route.AcceptsPost ? "GET, HEAD, POST" : "GET, HEAD");
            return r;
        }
        if (request.Body.size() > MaxBodySize)
            return ErrorPage(413, QStringLiteral("提交的内容太长"));
        TWebResponse r = (this->*route.Handler)(request);
        if (request.Method == TMethod::Head)
            r.Body.clear();
        return r;
    }
    return ErrorPage(404, QStringLiteral("页面不存在"));
}

// ---------------------------------------------------------------- hall

TWebResponse TWebSite::HallList(const TWebRequest&)
{
    std::vector<THallListItem> items;
    int64_t total = 0;
    for (const TCategory& c : FStore.Categories()) {
        int64_t count = 0;
        for (const TRoomEntry& room : FStore.RoomsInCategory(c.Id))
            count += std::max(0, FRoomCount(room.Record.RoomId));
        total += count;
        items.push_back({c.Id, FromGbk(c.Name), c.Kind, c.Picture, static_cast<int32_t>(std::min<int64_t>(count, INT32_MAX)),
                         FOptions.BaseUrl + QStringLiteral("/hall/room.html?cat=%1").arg(c.Id)});
    }
    TWebResponse r = Plain("application/javascript; charset=utf-8", BuildHallListDocument(total, items));
    r.Headers.emplace_back("Cache-Control", "no-cache");
    return r;
}

std::optional<TMember> TWebSite::Viewer(const TFormFields& query)
{
    std::optional<uint32_t> id = ParseId(AnyField(query, {u"UserID", u"user"}));
    const QString digest = AnyField(query, {u"UserPass", u"pwd"});
    if (!id || digest.isEmpty())
        return std::nullopt;
    return FStore.VerifyLogin(*id, digest.toStdString());
}

QString TWebSite::RoomTable(const std::vector<TRoomEntry>& rooms, const std::optional<TMember>& viewer)
{
    if (rooms.empty())
        return QStringLiteral("<p>没有房间。</p>");
    const bool hiddenToo = viewer && OffersHiddenEntry(*viewer);
    QString html = QStringLiteral("<table><tr><th>房间号</th><th>房间名称</th><th>在线人数</th><th></th></tr>");
    for (const TRoomEntry& room : rooms) {
        const TRoomRecord& r = room.Record;
        QString links;
        if (hiddenToo) {
            links = QStringLiteral("<a href=\"%1\">进入</a> <a href=\"%2\">隐身进入</a>")
                        .arg(Esc(RoomLink(r, FOptions.RoomPort, false)), Esc(RoomLink(r, FOptions.RoomPort, true)));
        } else {
            // Without the fifth field the hall decides about hidden entry itself.
            links = QStringLiteral("<a href=\"%1\">进入</a>").arg(Esc(RoomLink(r, FOptions.RoomPort, std::nullopt)));
        }
        html += QStringLiteral("<tr><td>%1</td><td>%2%3</td><td>%4</td><td>%5</td></tr>")
                    .arg(QString::number(r.RoomId), GbkHtml(r.RoomName.View()),
                         r.HasPassword ? QStringLiteral(" <small>(需要密码)</small>") : QString(),
                         QString::number(std::max(0, FRoomCount(r.RoomId))), links);
    }
    return html + QStringLiteral("</table>");
}

TWebResponse TWebSite::HallRooms(const TWebRequest& request)
{
    const TFormFields query = ParseFormEncoded(request.Query);
    const std::optional<TMember> viewer = Viewer(query);
    const std::optional<uint32_t> wanted = ParseId(Field(query, u"cat"));
    const std::vector<TCategory> categories = FStore.Categories();

    // Category links keep the member's number and digest so hidden entry stays offered.
    QString carry;
    if (viewer)
        carry = QStringLiteral("&user=%1&pwd=%2")
                    .arg(viewer->Id)
                    .arg(QString::fromUtf8(QUrl::toPercentEncoding(AnyField(query, {u"UserPass", u"pwd"}))));
    QString body = QStringLiteral("<nav><a href=\"/hall/room.html?cat=0%1\">全部房间</a>").arg(Esc(carry));
    for (const TCategory& c : categories)
        body += QStringLiteral("<a href=\"/hall/room.html?cat=%1%2\">%3</a>")
                    .arg(QString::number(c.Id), Esc(carry), GbkHtml(c.Name));
    body += QStringLiteral("</nav>");
    if (viewer)
        body += QStringLiteral("<p>欢迎您，%1(%2)</p>").arg(GbkHtml(viewer->Nickname), QString::number(viewer->Id));

    auto chosen = std::find_if(categories.begin(), categories.end(),
                               [&](const TCategory& c) { return wanted && c.Id == *wanted; });
    QString title;
    if (chosen != categories.end()) {
        title = FromGbk(chosen->Name);
        body += QStringLiteral("<h1>%1</h1>").arg(Esc(title)) + RoomTable(FStore.RoomsInCategory(chosen->Id), viewer);
    } else {
        // Any other category number (or none) shows the whole hall.
        title = QStringLiteral("大厅");
        for (const TCategory& c : categories)
            body += QStringLiteral("<h1>%1</h1>").arg(GbkHtml(c.Name)) + RoomTable(FStore.RoomsInCategory(c.Id), viewer);
    }
    return NoStore(Html(title, body));
}

TWebResponse TWebSite::Search(const TWebRequest& request)
{
    const TFormFields query = ParseFormEncoded(request.Query);
    const QString key = Field(query, u"key").trimmed();
    const std::optional<TMember> viewer = Viewer(query);
    QString body = QStringLiteral("<h1>房间搜索</h1><form method=\"get\" action=\"/search.html\">"
                                  "<input name=\"key\" value=\"%1\" maxlength=\"50\"> <button type=\"submit\">搜索</button>")
                       .arg(Esc(key));
    if (viewer)
        body += QStringLiteral("<input type=\"hidden\" name=\"user\" value=\"%1\">"
                               "<input type=\"hidden\" name=\"pwd\" value=\"%2\">")
                    .arg(viewer->Id)
                    .arg(Esc(AnyField(query, {u"UserPass", u"pwd"})));
    body += QStringLiteral("</form>");
    if (!key.isEmpty()) {
        std::vector<TRoomEntry> found;
        const std::optional<uint32_t> number = ParseId(key);
        for (const TRoomEntry& room : FStore.Rooms()) {
            if ((number && room.Record.RoomId == *number) ||
                FromGbk(room.Record.RoomName.View()).contains(key, Qt::CaseInsensitive))
                found.push_back(room);
        }
        body += found.empty() ? QStringLiteral("<p>没有找到与“%1”相关的房间。</p>").arg(Esc(key))
                              : RoomTable(found, viewer);
    }
    return NoStore(Html(QStringLiteral("房间搜索"), body));
}

TWebResponse TWebSite::RoomPage(const TWebRequest& request)
{
    const TFormFields query = ParseFormEncoded(request.Query);
    const std::optional<uint32_t> id = ParseId(Field(query, u"room"));
    std::optional<TRoomEntry> room = id ? FStore.GetRoom(*id) : std::nullopt;
    if (!room)
        return ErrorPage(404, QStringLiteral("房间不存在"));
    const TRoomRecord& r = room->Record;
    std::optional<TMember> owner = FStore.GetMember(r.OwnerId);
    QString body = QStringLiteral("<h1>%1</h1><p>房间号：%2　在线人数：%3</p>")
                       .arg(GbkHtml(r.RoomName.View()), QString::number(r.RoomId),
                            QString::number(std::max(0, FRoomCount(r.RoomId))));
    if (owner)
        body += QStringLiteral("<p>室主：%1(%2)</p>").arg(GbkHtml(owner->Nickname), QString::number(owner->Id));
    if (std::optional<TRoomTexts> texts = FStore.GetRoomTexts(r.RoomId)) {
        for (int i = 2; i < RoomTextCount; ++i)
            if (!texts->Texts[i].View().empty())
                body += QStringLiteral("<p>%1</p>").arg(GbkHtml(texts->Texts[i].View()));
    }
    return Html(FromGbk(r.RoomName.View()), body);
}

TWebResponse TWebSite::RegManager(const TWebRequest& request)
{
    const TFormFields query = ParseFormEncoded(request.Query);
    const std::optional<uint32_t> id = ParseId(Field(query, u"room"));
    std::optional<TRoomEntry> room = id ? FStore.GetRoom(*id) : std::nullopt;
    if (!room)
        return ErrorPage(404, QStringLiteral("房间不存在"));
    const TRoomRecord& r = room->Record;
    QString rows;
    auto addRow = [&](uint32_t userId, const QString& title) {
        if (userId == 0)
            return;
        std::optional<TMember> m = FStore.GetMember(userId);
        rows += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>")
                    .arg(QString::number(userId), m ? GbkHtml(m->Nickname) : QString(), Esc(title));
    };
    // The record's first owner is the room's agent; the others are vice owners.
    addRow(r.OwnerId, FromGbk(RoleName(25)));
    for (uint32_t vice : {r.OwnerId2, r.OwnerId3, r.OwnerId4, r.OwnerId5})
        addRow(vice, FromGbk(RoleName(49)));
    for (const auto& [userId, role] : FStore.RoomRoles(r.RoomId)) {
        const std::string name = RoleName(role);
        addRow(userId, name.empty() ? QString::number(role) : FromGbk(name));
    }
    QString body = QStringLiteral("<h1>%1 的管理名单</h1>").arg(GbkHtml(r.RoomName.View()));
    body += rows.isEmpty() ? QStringLiteral("<p>本房间还没有管理人员。</p>")
                           : QStringLiteral("<table><tr><th>用户号</th><th>昵称</th><th>身份</th></tr>%1</table>").arg(rows);
    return Html(QStringLiteral("房间管理"), body);
}

TWebResponse TWebSite::WeekStar(const TWebRequest&)
{
    QString rows;
    for (const TMember& m : FStore.WeekStars()) {
        const std::string title = WeekStarName(m.WeekStar);
        rows += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>")
                    .arg(title.empty() ? QString::number(m.WeekStar) : GbkHtml(title), GbkHtml(m.Nickname),
                         QString::number(m.Id));
    }
    QString body = Navigation() + QStringLiteral("<h1>本周周星</h1>");
    body += rows.isEmpty() ? QStringLiteral("<p>本周还没有周星。</p>")
                           : QStringLiteral("<table><tr><th>周星</th><th>昵称</th><th>用户号</th></tr>%1</table>").arg(rows);
    return Html(QStringLiteral("周星榜"), body);
}

// ---------------------------------------------------------------- accounts

TWebResponse TWebSite::Register(const TWebRequest& request)
{
    const TFormFields query = ParseFormEncoded(request.Query);
    const int kind = Field(query, u"kind").toInt();
    const uint32_t promotion = ParseId(Field(query, u"promotion")).value_or(0);
    if (kind == 2)
        return CreateVisitor(promotion);
    if (request.Method == TMethod::Post)
        return CreateRegisteredMember(ParseFormEncoded(request.Body), promotion);

    const QString form =
        QStringLiteral("<h1>注册新帐号</h1>"
                       "<form method=\"post\" action=\"/register.html?kind=%1&amp;promotion=%2\" accept-charset=\"utf-8\">"
                       "<p><label>昵称</label><input name=\"nickname\" maxlength=\"31\"></p>"
                       "<p><label>登录名</label><input name=\"login\" maxlength=\"31\"> <small>(可不填；字母、数字、_-.)</small></p>"
                       "<p><label>登录密码</label><input type=\"password\" name=\"password\" maxlength=\"33\"></p>"
                       "<p><label>确认密码</label><input type=\"password\" name=\"password2\" maxlength=\"33\"></p>"
                       "<p><button type=\"submit\">注册</button></p></form>")
            .arg(kind)
            .arg(promotion);
    return NoStore(Html(QStringLiteral("用户注册"), form));
}

TWebResponse TWebSite::CreateVisitor(uint32_t promotionId)
{
    const QString password = RandomPassword();
    TMember m;
    m.Nickname = Utf8ToGbk("游客");
    m.SiteRole = 0;
    m.VipLevel = 0;
    m.Visitor = true;
    m.PromotionId = promotionId;
    uint32_t id = 0;
    const bool ok = FStore.InTransaction([&] {
        id = FStore.CreateMember(m, PasswordDigest(password.toStdString()));
        if (id == 0)
            return false;
        m.Id = id;
        m.Nickname += std::to_string(id);
        return FStore.PutMember(m);
    });
    if (!ok)
        return ErrorPage(500, QStringLiteral("暂时无法创建游客帐号，请稍后再试。"));
    return NoStore(Html(QStringLiteral("游客登录"),
                        QStringLiteral("<p>游客帐号：<span id=\"Account\">%1</span></p>"
                                       "<p>登录密码：<span id=\"LogonPassword\">%2</span></p>")
                            .arg(QString::number(id), Esc(password))));
}

TWebResponse TWebSite::CreateRegisteredMember(const TFormFields& form, uint32_t promotionId)
{
    const QString nickname = TextOfForm(form, u"nickname", 200).trimmed();
    const QString login = TextOfForm(form, u"login", 200).trimmed();
    const QString password = TextOfForm(form, u"password", 200);
    const QString password2 = TextOfForm(form, u"password2", 200);

    auto refuse = [](const QString& text) { return NoStore(ErrorPage(400, text)); };
    const std::optional<std::string> gbkName = EncodeGbkStrict(nickname);
    if (nickname.isEmpty() || HasControlCharacters(nickname) || !gbkName)
        return refuse(QStringLiteral("请填写有效的昵称。"));
    if (gbkName->size() > NicknameLimit)
        return refuse(QStringLiteral("昵称太长（最多31个字节）。"));
    if (!login.isEmpty() && !IsLoginName(login))
        return refuse(QStringLiteral("登录名只能由3到31个字母、数字或_-.组成，且不能全是数字。"));
    const std::optional<std::string> gbkPassword = EncodeGbkStrict(password);
    if (!gbkPassword || HasControlCharacters(password) || static_cast<int>(password.size()) < MinPasswordLength ||
        gbkPassword->size() > PasswordLimit)
        return refuse(QStringLiteral("密码长度应为6到33个字符。"));
    if (password != password2)
        return refuse(QStringLiteral("两次输入的密码不一致。"));
    if (!login.isEmpty() && FStore.GetMemberByLogin(login.toStdString()))
        return refuse(QStringLiteral("该登录名已被使用。"));

    TMember m;
    m.Nickname = *gbkName;
    m.LoginName = login.toStdString();
    m.SiteRole = 1;
    m.VipLevel = 100;
    m.Coins = WelcomeCoins;
    m.PromotionId = promotionId;
    // The client signs in with the MD5 of the password's GBK bytes.
    const uint32_t id = FStore.CreateMember(m, PasswordDigest(*gbkPassword));
    if (id == 0)
        return NoStore(ErrorPage(500, QStringLiteral("注册失败，请稍后再试。")));
    return NoStore(Html(QStringLiteral("注册成功"),
                        QStringLiteral("<p class=\"ok\">注册成功！</p>"
                                       "<p>您的用户号：<span id=\"Account\">%1</span></p>"
                                       "<p>登录密码：<span id=\"LogonPassword\">%2</span></p>")
                            .arg(QString::number(id), Esc(password))));
}

std::optional<TMember> TWebSite::CheckPassword(const QString& account, const QString& password)
{
    const std::optional<std::string> gbk = EncodeGbkStrict(password);
    if (!gbk)
        return std::nullopt;
    const std::string digest = PasswordDigest(*gbk);
    if (std::optional<uint32_t> id = ParseId(account))
        return FStore.VerifyLogin(*id, digest);
    return FStore.VerifyLoginByName(account.trimmed().toStdString(), digest);
}

TWebResponse TWebSite::Recharge(const TWebRequest& request)
{
    const TFormFields query = ParseFormEncoded(request.Query);
    const uint32_t agent = ParseId(Field(query, u"agentID")).value_or(0);
    const QString action = agent ? QStringLiteral("/recharge.html?agentID=%1").arg(agent) : QStringLiteral("/recharge.html");
    QString body = Navigation() + QStringLiteral("<h1>金币充值</h1>");
    if (agent)
        body += QStringLiteral("<p>代理号：%1</p>").arg(agent);

    if (request.Method == TMethod::Post) {
        const TFormFields form = ParseFormEncoded(request.Body);
        bool ok = false;
        const int amount = Field(form, u"amount").trimmed().toInt(&ok);
        if (!ok || amount <= 0 || amount > MaxRecharge)
            return NoStore(ErrorPage(400, QStringLiteral("充值金额应为1到%1之间的整数。").arg(MaxRecharge)));
        std::optional<TMember> m = CheckPassword(Field(form, u"account"), Field(form, u"password"));
        if (!m)
            return NoStore(ErrorPage(403, QStringLiteral("帐号或密码错误。")));
        TAdjustResult r = FStore.AdjustBalances(m->Id, {amount, 0, 0});
        if (!r.Ok())
            return NoStore(ErrorPage(400, QStringLiteral("充值失败：帐户金币已达上限。")));
        body += QStringLiteral("<p class=\"ok\">充值成功！%1(%2) 现有金币 %3。</p>")
                    .arg(GbkHtml(m->Nickname), QString::number(m->Id), QString::number(r.Balances.Coins));
        return NoStore(Html(QStringLiteral("金币充值"), body));
    }
    body += QStringLiteral("<p>开发服务器：充值不收费，每次最多 %1 金币。</p>").arg(MaxRecharge);
    body += CredentialsForm(Esc(action),
                            QStringLiteral("<p><label>充值金币</label><input name=\"amount\" value=\"10000\"></p>"),
                            QStringLiteral("充值"));
    return NoStore(Html(QStringLiteral("金币充值"), body));
}

TWebResponse TWebSite::Exchange(const TWebRequest& request)
{
    QString body = Navigation() + QStringLiteral("<h1>积分兑换</h1>");
    if (request.Method == TMethod::Post) {
        const TFormFields form = ParseFormEncoded(request.Body);
        bool ok = false;
        const int points = Field(form, u"points").trimmed().toInt(&ok);
        if (!ok || points < 0)
            return NoStore(ErrorPage(400, QStringLiteral("兑换的礼品价值不能小于0！")));
        std::optional<TMember> m = CheckPassword(Field(form, u"account"), Field(form, u"password"));
        if (!m)
            return NoStore(ErrorPage(403, QStringLiteral("帐号或密码错误。")));
        // Checked in the order of the client's exchange window.
        if (points > m->Points)
            return NoStore(ErrorPage(400, QStringLiteral("兑换的积分不能超过现有礼品积分！")));
        if (points < MinExchangePoints)
            return NoStore(ErrorPage(400, QStringLiteral("积分大于1000才能兑换！")));
        // 80% of the points become coins.
        const int64_t coins = int64_t{points} * 80 / 100;
        TAdjustResult r = FStore.AdjustBalances(m->Id, {coins, -int64_t{points}, 0});
        if (r.Status == TAdjustStatus::Insufficient)
            return NoStore(ErrorPage(400, QStringLiteral("兑换的积分不能超过现有礼品积分！")));
        if (!r.Ok())
            return NoStore(ErrorPage(400, QStringLiteral("兑换失败：帐户金币已达上限。")));
        body += QStringLiteral("<p class=\"ok\">兑换成功！现有金币 %1，积分 %2。</p>")
                    .arg(r.Balances.Coins)
                    .arg(r.Balances.Points);
        return NoStore(Html(QStringLiteral("积分兑换"), body));
    }
    body += QStringLiteral("<p>注意：积分大于1000才能兑换。兑换率为80%。</p>");
    body += CredentialsForm(QStringLiteral("/ht/exchange.html"),
                            QStringLiteral("<p><label>兑换积分</label><input name=\"points\" value=\"1000\"></p>"),
                            QStringLiteral("兑换"));
    return NoStore(Html(QStringLiteral("积分兑换"), body));
}

// ---------------------------------------------------------------- plain pages

TWebResponse TWebSite::Home(const TWebRequest&)
{
    QString body = Navigation() + QStringLiteral("<h1>Solvane 语音视频聊天社区</h1>"
                                                 "<p>欢迎光临！登录客户端后在大厅选择房间即可进入。</p>"
                                                 "<p><a href=\"/register.html?kind=0&amp;promotion=0\">注册新帐号</a>　"
                                                 "<a href=\"/forgot.html\">忘记密码</a>　<a href=\"/ht/\">会员中心</a></p>");
    return Html(QStringLiteral("Solvane"), body);
}

TWebResponse TWebSite::MemberCentre(const TWebRequest&)
{
    QString body = Navigation() + QStringLiteral("<h1>会员中心</h1><ul>"
                                                 "<li><a href=\"/recharge.html\">金币充值</a></li>"
                                                 "<li><a href=\"/ht/exchange.html\">积分兑换金币</a></li>"
                                                 "<li><a href=\"/weekstar.html\">本周周星</a></li>"
                                                 "<li><a href=\"/search.html\">房间搜索</a></li></ul>");
    return Html(QStringLiteral("会员中心"), body);
}

TWebResponse TWebSite::Banner(const TWebRequest&)
{
    // The login window shows this page instead of its picture only when the
    // element "successed" is present.
    return Html(QStringLiteral("Solvane"),
                QStringLiteral("<div id=\"successed\" style=\"margin:-12px;height:65px;line-height:65px;"
                               "background:#b03000;color:#fff;font-size:20px;text-align:center\">"
                               "Solvane 语音视频聊天社区 欢迎您！</div>"));
}

TWebResponse TWebSite::Forgot(const TWebRequest&)
{
    return Html(QStringLiteral("密码找回"),
                Navigation() + QStringLiteral("<h1>密码找回</h1><p>本服务器不保存您的密码，只能重新设置。"
                                              "请联系站长或客服核实身份后为您重设密码；"
                                              "记得密码时可在房间的“个人设置”中修改。</p>"));
}

TWebResponse TWebSite::Help(const TWebRequest&)
{
    return Html(QStringLiteral("帮助"),
                Navigation() +
                    QStringLiteral("<h1>使用帮助</h1><ul>"
                                   "<li>登录：输入用户号或登录名和密码；没有帐号可注册或使用游客登录。</li>"
                                   "<li>进房间：在大厅左侧选择分类，点击房间的“进入”；有密码的房间需输入房间密码。</li>"
                                   "<li>上麦：点击“排麦”进入公麦队列，轮到您时自动上麦。</li>"
                                   "<li>送礼：在礼物栏选择礼物、数量和对象后赠送，花费金币，对方获得积分。</li>"
                                   "<li>银行：在大厅点击“个人银行”可存取金币。</li>"
                                   "<li>积分兑换：积分大于1000可兑换金币，兑换率为80%。</li></ul>"));
}

// ---------------------------------------------------------------- update

QByteArray TWebSite::UpdaterBytes() const
{
    if (!FOptions.DataDir.isEmpty()) {
        QFile file(QDir(FOptions.DataDir).filePath(QStringLiteral("update/update.exe")));
        if (file.open(QIODevice::ReadOnly))
            return file.readAll();
    }
    // Without a release to hand out, the updater says what to do instead.
    return QStringLiteral("#!/bin/sh\n"
                          "# Updater handed out by devserver, which has no release packages.\n"
                          "echo \"This server requires client version %1: rebuild the client from source.\" >&2\n"
                          "exit 1\n")
        .arg(FOptions.ClientVersion)
        .toUtf8();
}

TWebResponse TWebSite::UpdateFile(const TWebRequest&)
{
    const QByteArray updater = UpdaterBytes();
    const QByteArray ini = QStringLiteral("[Update]\r\n"
                                          "Version=%1\r\n"
                                          "File=update.exe\r\n"
                                          "Url=%2/update/update.exe\r\n"
                                          "Size=%3\r\n"
                                          "SHA256=%4\r\n")
                               .arg(FOptions.ClientVersion, FOptions.BaseUrl, QString::number(updater.size()),
                                    QString::fromLatin1(
                                        QCryptographicHash::hash(updater, QCryptographicHash::Sha256).toHex()))
                               .toUtf8();
    TWebResponse r = Plain("text/plain; charset=utf-8", ini);
    r.Headers.emplace_back("Cache-Control", "no-cache");
    return r;
}

TWebResponse TWebSite::Updater(const TWebRequest&)
{
    TWebResponse r = Plain("application/octet-stream", UpdaterBytes());
    r.Headers.emplace_back("Content-Disposition", "attachment; filename=\"update.exe\"");
    return r;
}

// The updater's Ed25519 signature, beside it: the client starts nothing that does not verify.
TWebResponse TWebSite::UpdaterSignature(const TWebRequest&)
{
    const QByteArray signature = FSigner->Sign(UpdaterBytes());
    if (signature.isEmpty())
        return ErrorPage(404, QStringLiteral("更新程序没有签名"));
    TWebResponse r = Plain("application/octet-stream", signature);
    r.Headers.emplace_back("Cache-Control", "no-cache");
    return r;
}
