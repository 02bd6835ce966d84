#include "server/DevStore.h"

#include "server/PasswordHash.h"

#include <QDateTime>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Version 1 of the schema. Balances carry CHECK constraints as a second guard
// behind the checks in code.
const char* const SchemaStatements[] = {
    R"(CREATE TABLE accounts(
        id INTEGER PRIMARY KEY,
        login_name TEXT UNIQUE COLLATE NOCASE,
        nickname BLOB NOT NULL,
        face INTEGER NOT NULL DEFAULT 0,
        pass_salt BLOB NOT NULL,
        pass_iterations INTEGER NOT NULL,
        pass_hash BLOB NOT NULL,
        coins INTEGER NOT NULL DEFAULT 0 CHECK(coins BETWEEN 0 AND 2147483647),
        points INTEGER NOT NULL DEFAULT 0 CHECK(points BETWEEN 0 AND 2147483647),
        bank_coins INTEGER NOT NULL DEFAULT 0 CHECK(bank_coins BETWEEN 0 AND 2147483647),
        site_role INTEGER NOT NULL DEFAULT 1,
        vip_level INTEGER NOT NULL DEFAULT 0,
        week_star INTEGER NOT NULL DEFAULT 0,
        line INTEGER NOT NULL DEFAULT 0,
        visitor INTEGER NOT NULL DEFAULT 0,
        promotion_id INTEGER NOT NULL DEFAULT 0,
        created_at INTEGER NOT NULL))",
    R"(CREATE TABLE categories(
        id INTEGER PRIMARY KEY,
        name BLOB NOT NULL,
        kind INTEGER NOT NULL DEFAULT 0,
        picture INTEGER NOT NULL DEFAULT 1,
        sort_order INTEGER NOT NULL DEFAULT 0))",
    // The named settings as columns; "passthrough" keeps the bytes the client
    // carries unchanged (offsets 110-115, 120 and 130-135 of the record).
    R"(CREATE TABLE rooms(
        id INTEGER PRIMARY KEY,
        category_id INTEGER NOT NULL DEFAULT 0,
        name BLOB NOT NULL,
        owner_id INTEGER NOT NULL DEFAULT 0,
        owner_id2 INTEGER NOT NULL DEFAULT 0,
        owner_id3 INTEGER NOT NULL DEFAULT 0,
        owner_id4 INTEGER NOT NULL DEFAULT 0,
        owner_id5 INTEGER NOT NULL DEFAULT 0,
        has_password INTEGER NOT NULL DEFAULT 0,
        password BLOB NOT NULL,
        gift_interval INTEGER NOT NULL DEFAULT 0,
        allow_dice INTEGER NOT NULL DEFAULT 0,
        free_public_mic INTEGER NOT NULL DEFAULT 0,
        free_private_mic INTEGER NOT NULL DEFAULT 0,
        room_closed INTEGER NOT NULL DEFAULT 0,
        color_words INTEGER NOT NULL DEFAULT 0,
        allow_public_chat INTEGER NOT NULL DEFAULT 0,
        allow_private_chat INTEGER NOT NULL DEFAULT 0,
        allow_temp_notices INTEGER NOT NULL DEFAULT 0,
        show_entrances INTEGER NOT NULL DEFAULT 0,
        passthrough BLOB NOT NULL))",
    R"(CREATE TABLE room_texts(
        room_id INTEGER NOT NULL REFERENCES rooms(id) ON DELETE CASCADE,
        slot INTEGER NOT NULL CHECK(slot BETWEEN 0 AND 3),
        body BLOB NOT NULL,
        PRIMARY KEY(room_id, slot)))",
    R"(CREATE TABLE room_roles(
        room_id INTEGER NOT NULL,
        user_id INTEGER NOT NULL,
        role INTEGER NOT NULL,
        PRIMARY KEY(room_id, user_id)))",
    R"(CREATE TABLE room_black_list(
        room_id INTEGER NOT NULL,
        user_id INTEGER NOT NULL,
        added_by INTEGER NOT NULL,
        added_at INTEGER NOT NULL,
        PRIMARY KEY(room_id, user_id)))",
    R"(CREATE TABLE room_address_black_list(
        room_id INTEGER NOT NULL,
        address TEXT NOT NULL,
        added_by INTEGER NOT NULL,
        added_at INTEGER NOT NULL,
        PRIMARY KEY(room_id, address)))",
    R"(CREATE TABLE seals(
        user_id INTEGER PRIMARY KEY,
        seal INTEGER NOT NULL,
        put_by INTEGER NOT NULL,
        expires_at INTEGER NOT NULL))",
    "CREATE INDEX seals_expiry ON seals(expires_at)",
    R"(CREATE TABLE favourites(
        user_id INTEGER NOT NULL,
        room_id INTEGER NOT NULL,
        added_at INTEGER NOT NULL,
        PRIMARY KEY(user_id, room_id)))",
};

// Added by version 2: the catalogues the room server charges by, and the
// running totals of gifts received.
const char* const SchemaStatementsV2[] = {
    R"(CREATE TABLE gifts(
        id INTEGER PRIMARY KEY,
        name BLOB NOT NULL,
        unit BLOB NOT NULL,
        kind INTEGER NOT NULL DEFAULT 0,
        price INTEGER NOT NULL CHECK(price BETWEEN 0 AND 2147483647),
        world INTEGER NOT NULL DEFAULT 0,
        lucky INTEGER NOT NULL DEFAULT 0))",
    R"(CREATE TABLE seal_kinds(
        number INTEGER PRIMARY KEY,
        name BLOB NOT NULL,
        price INTEGER NOT NULL CHECK(price BETWEEN 0 AND 2147483647),
        minutes INTEGER NOT NULL CHECK(minutes > 0)))",
    R"(CREATE TABLE gift_totals(
        receiver_id INTEGER NOT NULL,
        gift_id INTEGER NOT NULL,
        total INTEGER NOT NULL CHECK(total BETWEEN 0 AND 2147483647),
        PRIMARY KEY(receiver_id, gift_id)))",
};

constexpr int32_t MaxBalance = std::numeric_limits<int32_t>::max();

QByteArray Bytes(std::string_view s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }
std::string Text(const QVariant& v)
{
    QByteArray b = v.toByteArray();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}
int64_t Now() { return QDateTime::currentSecsSinceEpoch(); }

// The record bytes the server does not interpret, in record order.
struct TPassThrough {
    static constexpr std::size_t Size = 6 + 1 + 6;
    static QByteArray From(const TRoomRecord& r)
    {
        QByteArray b;
        b.append(reinterpret_cast<const char*>(r.Reserved110), sizeof r.Reserved110);
        b.append(static_cast<char>(r.Reserved120));
        b.append(reinterpret_cast<const char*>(r.Reserved130), sizeof r.Reserved130);
        return b;
    }
    static void To(const QByteArray& b, TRoomRecord& r)
    {
        if (static_cast<std::size_t>(b.size()) != Size)
            return;  // a damaged column leaves the bytes zero
        std::memcpy(r.Reserved110, b.constData(), sizeof r.Reserved110);
        r.Reserved120 = static_cast<uint8_t>(b[6]);
        std::memcpy(r.Reserved130, b.constData() + 7, sizeof r.Reserved130);
    }
};

const char* const RoomColumns =
    "id, category_id, name, owner_id, owner_id2, owner_id3, owner_id4, owner_id5, has_password, "
    "password, gift_interval, allow_dice, free_public_mic, free_private_mic, room_closed, "
    "color_words, allow_public_chat, allow_private_chat, allow_temp_notices, show_entrances, passthrough";

TRoomEntry ReadRoom(const QSqlQuery& q)
{
    TRoomEntry e;
    TRoomRecord& r = e.Record;
    r.RoomId = q.value(0).toUInt();
    e.CategoryId = q.value(1).toUInt();
    r.RoomName.Assign(Text(q.value(2)));
    r.OwnerId = q.value(3).toUInt();
    r.OwnerId2 = q.value(4).toUInt();
    r.OwnerId3 = q.value(5).toUInt();
    r.OwnerId4 = q.value(6).toUInt();
    r.OwnerId5 = q.value(7).toUInt();
    r.HasPassword = static_cast<uint8_t>(q.value(8).toUInt());
    r.Password.Assign(Text(q.value(9)));
    r.GiftDisplayInterval = q.value(10).toUInt();
    r.AllowDice = static_cast<uint8_t>(q.value(11).toUInt());
    r.FreePublicMic = static_cast<uint8_t>(q.value(12).toUInt());
    r.FreePrivateMic = static_cast<uint8_t>(q.value(13).toUInt());
    r.RoomClosed = static_cast<uint8_t>(q.value(14).toUInt());
    r.ColorWords = static_cast<uint8_t>(q.value(15).toUInt());
    r.AllowPublicChat = static_cast<uint8_t>(q.value(16).toUInt());
    r.AllowPrivateChat = static_cast<uint8_t>(q.value(17).toUInt());
    r.AllowTempNotices = static_cast<uint8_t>(q.value(18).toUInt());
    r.ShowEntrances = static_cast<uint8_t>(q.value(19).toUInt());
    TPassThrough::To(q.value(20).toByteArray(), r);
    return e;
}

void BindRoomSettings(QSqlQuery& q, const TRoomRecord& r)
{
    q.bindValue(":name", Bytes(r.RoomName.View()));
    q.bindValue(":owner1", r.OwnerId);
    q.bindValue(":owner2", r.OwnerId2);
    q.bindValue(":owner3", r.OwnerId3);
    q.bindValue(":owner4", r.OwnerId4);
    q.bindValue(":owner5", r.OwnerId5);
    q.bindValue(":has_password", r.HasPassword);
    q.bindValue(":password", Bytes(r.Password.View()));
    q.bindValue(":gift_interval", r.GiftDisplayInterval);
    q.bindValue(":allow_dice", r.AllowDice);
    q.bindValue(":free_public_mic", r.FreePublicMic);
    q.bindValue(":free_private_mic", r.FreePrivateMic);
    q.bindValue(":room_closed", r.RoomClosed);
    q.bindValue(":color_words", r.ColorWords);
    q.bindValue(":allow_public_chat", r.AllowPublicChat);
    q.bindValue(":allow_private_chat", r.AllowPrivateChat);
    q.bindValue(":allow_temp_notices", r.AllowTempNotices);
    q.bindValue(":show_entrances", r.ShowEntrances);
    q.bindValue(":passthrough", TPassThrough::From(r));
}

TMember ReadMember(const QSqlQuery& q)
{
    TMember m;
    m.Id = q.value(0).toUInt();
    m.LoginName = q.value(1).isNull() ? std::string() : q.value(1).toString().toStdString();
    m.Nickname = Text(q.value(2));
    m.Face = static_cast<int16_t>(q.value(3).toInt());
    m.Coins = q.value(4).toInt();
    m.Points = q.value(5).toInt();
    m.BankCoins = q.value(6).toInt();
    m.SiteRole = static_cast<int16_t>(q.value(7).toInt());
    m.VipLevel = static_cast<int16_t>(q.value(8).toInt());
    m.WeekStar = static_cast<int16_t>(q.value(9).toInt());
    m.Line = static_cast<int16_t>(q.value(10).toInt());
    m.Visitor = q.value(11).toInt() != 0;
    m.PromotionId = q.value(12).toUInt();
    return m;
}

QVariant LoginNameValue(const std::string& name)
{
    // An empty name is stored as NULL so that any number of members may have none.
    return name.empty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(QString::fromStdString(name));
}

}  // namespace

// Joins an open transaction or starts an immediate one; rolls back unless committed.
class TDevStore::TTransaction {
public:
    explicit TTransaction(TDevStore& store) : FStore(store), FActive(store.Begin()) {}
    ~TTransaction()
    {
        if (FActive)
            FStore.Rollback();
    }
    bool Active() const { return FActive; }
    bool Commit()
    {
        if (!FActive)
            return false;
        FActive = false;
        return FStore.Commit();
    }

private:
    TDevStore& FStore;
    bool FActive;
};

TDevStore::TDevStore(TDevStoreOptions options)
    : FOptions(options),
      FConnection(QStringLiteral("devstore-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

TDevStore::~TDevStore() { Close(); }

bool TDevStore::IsOpen() const
{
    return QSqlDatabase::contains(FConnection) && QSqlDatabase::database(FConnection, false).isOpen();
}

void TDevStore::Close()
{
    if (!QSqlDatabase::contains(FConnection))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(FConnection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(FConnection);
}

bool TDevStore::Fail(const QString& what, const QString& detail)
{
    FLastError = what + QStringLiteral(": ") + detail;
    qWarning("devserver store: %s", qPrintable(FLastError));
    return false;
}

bool TDevStore::Open(const QString& dataDir, QString* error)
{
    Close();
    FIsNew = false;
    FDepth = 0;
    FFailed = false;
    if (OpenConnection(dataDir))
        return true;
    if (error)
        *error = FLastError;
    Close();
    return false;
}

bool TDevStore::OpenConnection(const QString& dataDir)
{
    if (!QDir().mkpath(dataDir))
        return Fail(QStringLiteral("cannot create the data folder"), dataDir);

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnection);
    if (!db.isValid())
        return Fail(QStringLiteral("no SQLite driver"), db.lastError().text());
    db.setDatabaseName(QDir(dataDir).filePath(QString::fromLatin1(FileName)));
    // Writers from other connections wait instead of failing at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
    if (!db.open())
        return Fail(QStringLiteral("cannot open the database"), db.lastError().text());

    QSqlQuery q(db);
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA foreign_keys=ON", "PRAGMA synchronous=NORMAL"})
        if (!q.exec(QString::fromLatin1(pragma)))
            return Fail(QStringLiteral("cannot set up the database"), q.lastError().text());

    // Creating the schema and reading the version happen under one write lock,
    // so two processes starting on a new folder do not both create it.
    if (!Begin())
        return false;
    int version = -1;
    if (q.exec(QStringLiteral("PRAGMA user_version")) && q.next())
        version = q.value(0).toInt();
    q.finish();
    if (version == 0) {
        if (!CreateSchema()) {
            Rollback();
            return false;
        }
        FIsNew = true;
    } else if (version > 0 && version < SchemaVersion) {
        if (!MigrateSchema(version)) {
            Rollback();
            return false;
        }
    } else if (version != SchemaVersion) {
        Rollback();
        return Fail(QStringLiteral("unsupported schema version"), QString::number(version));
    }
    if (!Commit())
        return Fail(QStringLiteral("cannot commit the schema"), FLastError);
    return true;
}

bool TDevStore::CreateSchema()
{
    QSqlQuery q(QSqlDatabase::database(FConnection, false));
    for (const char* statement : SchemaStatements)
        if (!q.exec(QString::fromLatin1(statement)))
            return Fail(QStringLiteral("schema"), q.lastError().text());
    return MigrateSchema(1);
}

bool TDevStore::MigrateSchema(int fromVersion)
{
    QSqlQuery q(QSqlDatabase::database(FConnection, false));
    if (fromVersion < 2)
        for (const char* statement : SchemaStatementsV2)
            if (!q.exec(QString::fromLatin1(statement)))
                return Fail(QStringLiteral("schema version 2"), q.lastError().text());
    if (!q.exec(QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion)))
        return Fail(QStringLiteral("schema version"), q.lastError().text());
    return true;
}

bool TDevStore::Begin()
{
    if (!IsOpen())
        return Fail(QStringLiteral("transaction"), QStringLiteral("the store is not open"));
    if (FDepth++ > 0)
        return true;
    FFailed = false;
    QSqlQuery q(QSqlDatabase::database(FConnection, false));
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        FDepth = 0;
        return Fail(QStringLiteral("begin"), q.lastError().text());
    }
    return true;
}

bool TDevStore::Commit()
{
    if (FDepth <= 0)
        return false;
    if (--FDepth > 0)
        return !FFailed;
    QSqlQuery q(QSqlDatabase::database(FConnection, false));
    if (FFailed) {
        q.exec(QStringLiteral("ROLLBACK"));
        FFailed = false;
        return false;
    }
    if (!q.exec(QStringLiteral("COMMIT"))) {
        Fail(QStringLiteral("commit"), q.lastError().text());
        q.exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    return true;
}

void TDevStore::Rollback()
{
    if (FDepth <= 0)
        return;
    if (--FDepth > 0) {
        FFailed = true;  // the outermost level rolls back
        return;
    }
    FFailed = false;
    QSqlQuery q(QSqlDatabase::database(FConnection, false));
    q.exec(QStringLiteral("ROLLBACK"));
}

namespace {

// Prepares, binds by name and runs one statement of the store's connection.
class TStatement {
public:
    TStatement(const QString& connection, const char* sql)
        : FQuery(QSqlDatabase::database(connection, false)), FSql(sql)
    {
        FPrepared = FQuery.prepare(QString::fromLatin1(sql));
    }
    template <typename T>
    TStatement& Bind(const char* name, const T& value)
    {
        FQuery.bindValue(QString::fromLatin1(name), QVariant::fromValue(value));
        return *this;
    }
    TStatement& Bind(const char* name, std::string_view value)
    {
        FQuery.bindValue(QString::fromLatin1(name), Bytes(value));
        return *this;
    }
    TStatement& Bind(const char* name, const QVariant& value)
    {
        FQuery.bindValue(QString::fromLatin1(name), value);
        return *this;
    }
    bool Run() { return FPrepared && FQuery.exec(); }
    QSqlQuery& Query() { return FQuery; }
    QString Error() const { return QString::fromLatin1(FSql) + QStringLiteral(" -> ") + FQuery.lastError().text(); }

private:
    QSqlQuery FQuery;
    const char* FSql;
    bool FPrepared = false;
};

}  // namespace

// ---------------------------------------------------------------- members

uint32_t TDevStore::CreateMember(const TMember& member, std::string_view digest)
{
    TPasswordHash hash = TPasswordHash::Make(digest, FOptions.HashIterations);
    TTransaction tx(*this);
    if (!tx.Active())
        return 0;
    uint32_t id = member.Id;
    if (id == 0) {
        TStatement next(FConnection, "SELECT COALESCE(MAX(id), 10000) + 1 FROM accounts");
        if (!next.Run() || !next.Query().next())
            return Fail(QStringLiteral("next member number"), next.Error()), 0;
        id = next.Query().value(0).toUInt();
    }
    TStatement s(FConnection,
                 "INSERT INTO accounts(id, login_name, nickname, face, pass_salt, pass_iterations, pass_hash, "
                 "coins, points, bank_coins, site_role, vip_level, week_star, line, visitor, promotion_id, created_at) "
                 "VALUES(:id, :login, :nick, :face, :salt, :iter, :hash, :coins, :points, :bank, :role, :vip, "
                 ":week, :line, :visitor, :promo, :created)");
    s.Bind(":id", id)
        .Bind(":login", LoginNameValue(member.LoginName))
        .Bind(":nick", std::string_view(member.Nickname))
        .Bind(":face", static_cast<int>(member.Face))
        .Bind(":salt", hash.Salt)
        .Bind(":iter", hash.Iterations)
        .Bind(":hash", hash.Hash)
        .Bind(":coins", member.Coins)
        .Bind(":points", member.Points)
        .Bind(":bank", member.BankCoins)
        .Bind(":role", static_cast<int>(member.SiteRole))
        .Bind(":vip", static_cast<int>(member.VipLevel))
        .Bind(":week", static_cast<int>(member.WeekStar))
        .Bind(":line", static_cast<int>(member.Line))
        .Bind(":visitor", member.Visitor ? 1 : 0)
        .Bind(":promo", member.PromotionId)
        .Bind(":created", static_cast<qint64>(Now()));
    if (!s.Run())
        return Fail(QStringLiteral("create member"), s.Error()), 0;
    return tx.Commit() ? id : 0;
}

std::optional<TMember> TDevStore::GetMember(uint32_t id)
{
    TStatement s(FConnection, "SELECT id, login_name, nickname, face, coins, points, bank_coins, site_role, "
                              "vip_level, week_star, line, visitor, promotion_id FROM accounts WHERE id = :id");
    s.Bind(":id", id);
    if (!s.Run())
        return Fail(QStringLiteral("get member"), s.Error()), std::nullopt;
    if (!s.Query().next())
        return std::nullopt;
    return ReadMember(s.Query());
}

std::optional<TMember> TDevStore::GetMemberByLogin(std::string_view loginName)
{
    if (loginName.empty())
        return std::nullopt;
    TStatement s(FConnection, "SELECT id FROM accounts WHERE login_name = :login");
    s.Bind(":login", QString::fromStdString(std::string(loginName)));
    if (!s.Run())
        return Fail(QStringLiteral("get member by name"), s.Error()), std::nullopt;
    if (!s.Query().next())
        return std::nullopt;
    return GetMember(s.Query().value(0).toUInt());
}

bool TDevStore::PutMember(const TMember& m)
{
    TTransaction tx(*this);
    if (!tx.Active())
        return false;
    TStatement s(FConnection,
                 "UPDATE accounts SET login_name = :login, nickname = :nick, face = :face, site_role = :role, "
                 "vip_level = :vip, week_star = :week, line = :line, visitor = :visitor, promotion_id = :promo "
                 "WHERE id = :id");
    s.Bind(":login", LoginNameValue(m.LoginName))
        .Bind(":nick", std::string_view(m.Nickname))
        .Bind(":face", static_cast<int>(m.Face))
        .Bind(":role", static_cast<int>(m.SiteRole))
        .Bind(":vip", static_cast<int>(m.VipLevel))
        .Bind(":week", static_cast<int>(m.WeekStar))
        .Bind(":line", static_cast<int>(m.Line))
        .Bind(":visitor", m.Visitor ? 1 : 0)
        .Bind(":promo", m.PromotionId)
        .Bind(":id", m.Id);
    if (!s.Run())
        return Fail(QStringLiteral("put member"), s.Error());
    if (s.Query().numRowsAffected() != 1)
        return false;
    return tx.Commit();
}

bool TDevStore::SetPasswordDigest(uint32_t id, std::string_view digest)
{
    TPasswordHash hash = TPasswordHash::Make(digest, FOptions.HashIterations);
    TTransaction tx(*this);
    if (!tx.Active())
        return false;
    TStatement s(FConnection,
                 "UPDATE accounts SET pass_salt = :salt, pass_iterations = :iter, pass_hash = :hash WHERE id = :id");
    s.Bind(":salt", hash.Salt).Bind(":iter", hash.Iterations).Bind(":hash", hash.Hash).Bind(":id", id);
    if (!s.Run())
        return Fail(QStringLiteral("set password"), s.Error());
    if (s.Query().numRowsAffected() != 1)
        return false;
    return tx.Commit();
}

std::vector<TMember> TDevStore::WeekStars()
{
    std::vector<TMember> out;
    TStatement s(FConnection, "SELECT id, login_name, nickname, face, coins, points, bank_coins, site_role, "
                              "vip_level, week_star, line, visitor, promotion_id FROM accounts "
                              "WHERE week_star <> 0 ORDER BY week_star, id");
    if (!s.Run()) {
        Fail(QStringLiteral("week stars"), s.Error());
        return out;
    }
    while (s.Query().next())
        out.push_back(ReadMember(s.Query()));
    return out;
}

std::optional<TMember> TDevStore::VerifyLogin(uint32_t id, std::string_view digest)
{
    TStatement s(FConnection, "SELECT pass_salt, pass_iterations, pass_hash FROM accounts WHERE id = :id");
    s.Bind(":id", id);
    if (!s.Run())
        return Fail(QStringLiteral("verify login"), s.Error()), std::nullopt;
    if (!s.Query().next())
        return std::nullopt;
    TPasswordHash hash{s.Query().value(0).toByteArray(), s.Query().value(1).toInt(), s.Query().value(2).toByteArray()};
    if (!hash.Matches(digest))
        return std::nullopt;
    return GetMember(id);
}

std::optional<TMember> TDevStore::VerifyLoginByName(std::string_view loginName, std::string_view digest)
{
    std::optional<TMember> m = GetMemberByLogin(loginName);
    if (!m)
        return std::nullopt;
    return VerifyLogin(m->Id, digest);
}

// ---------------------------------------------------------------- balances

std::optional<TBalances> TDevStore::GetBalances(uint32_t id)
{
    TStatement s(FConnection, "SELECT coins, points, bank_coins FROM accounts WHERE id = :id");
    s.Bind(":id", id);
    if (!s.Run())
        return Fail(QStringLiteral("get balances"), s.Error()), std::nullopt;
    if (!s.Query().next())
        return std::nullopt;
    return TBalances{s.Query().value(0).toInt(), s.Query().value(1).toInt(), s.Query().value(2).toInt()};
}

TAdjustResult TDevStore::ApplyDelta(uint32_t id, const TBalanceDelta& delta)
{
    // Runs inside the caller's transaction, so the read and the write are one step.
    TAdjustResult r;
    FLastError.clear();
    std::optional<TBalances> now = GetBalances(id);
    if (!now) {
        r.Status = FLastError.isEmpty() ? TAdjustStatus::UnknownMember : TAdjustStatus::StoreError;
        return r;
    }
    r.Balances = *now;
    const int64_t coins = int64_t{now->Coins} + delta.Coins;
    const int64_t points = int64_t{now->Points} + delta.Points;
    const int64_t bank = int64_t{now->BankCoins} + delta.BankCoins;
    // The deltas are 64-bit and the balances 32-bit, so the sums cannot wrap.
    if (coins < 0 || points < 0 || bank < 0) {
        r.Status = TAdjustStatus::Insufficient;
        return r;
    }
    if (coins > MaxBalance || points > MaxBalance || bank > MaxBalance) {
        r.Status = TAdjustStatus::Overflow;
        return r;
    }
    TStatement s(FConnection, "UPDATE accounts SET coins = :coins, points = :points, bank_coins = :bank WHERE id = :id");
    s.Bind(":coins", static_cast<qint64>(coins))
        .Bind(":points", static_cast<qint64>(points))
        .Bind(":bank", static_cast<qint64>(bank))
        .Bind(":id", id);
    if (!s.Run()) {
        Fail(QStringLiteral("adjust balances"), s.Error());
        r.Status = TAdjustStatus::StoreError;
        return r;
    }
    r.Balances = TBalances{static_cast<int32_t>(coins), static_cast<int32_t>(points), static_cast<int32_t>(bank)};
    r.Status = TAdjustStatus::Ok;
    return r;
}

TAdjustResult TDevStore::AdjustBalances(uint32_t id, const TBalanceDelta& delta)
{
    TTransaction tx(*this);
    if (!tx.Active())
        return {};
    TAdjustResult r = ApplyDelta(id, delta);
    if (r.Status == TAdjustStatus::StoreError)
        return r;
    // A refusal wrote nothing; ending the transaction normally keeps an
    // enclosing one usable.
    if (!tx.Commit())
        r.Status = TAdjustStatus::StoreError;
    return r;
}

TAdjustResult TDevStore::Transfer(uint32_t fromId, const TBalanceDelta& fromDelta, uint32_t toId,
                                  const TBalanceDelta& toDelta)
{
    TTransaction tx(*this);
    if (!tx.Active())
        return {};
    TAdjustResult from = ApplyDelta(fromId, fromDelta);
    if (!from.Ok()) {
        // Nothing written yet: end normally so an enclosing transaction stays usable.
        if (from.Status != TAdjustStatus::StoreError && !tx.Commit())
            from.Status = TAdjustStatus::StoreError;
        return from;
    }
    if (fromId == toId) {
        // One member on both sides: the second change applies to the first result.
        TAdjustResult both = ApplyDelta(toId, toDelta);
        if (!both.Ok())
            return both;  // rolled back with the first change
        both.OtherBalances = both.Balances;
        if (!tx.Commit())
            both.Status = TAdjustStatus::StoreError;
        return both;
    }
    TAdjustResult to = ApplyDelta(toId, toDelta);
    if (!to.Ok()) {
        TAdjustResult r;
        r.Status = to.Status;
        r.Balances = from.Balances;
        return r;  // the sender's change is rolled back
    }
    from.OtherBalances = to.Balances;
    if (!tx.Commit())
        from.Status = TAdjustStatus::StoreError;
    return from;
}

// ---------------------------------------------------------------- categories and rooms

bool TDevStore::PutCategory(const TCategory& c)
{
    TTransaction tx(*this);
    if (!tx.Active())
        return false;
    TStatement s(FConnection, "INSERT OR REPLACE INTO categories(id, name, kind, picture, sort_order) "
                              "VALUES(:id, :name, :kind, :picture, :order)");
    s.Bind(":id", c.Id)
        .Bind(":name", std::string_view(c.Name))
        .Bind(":kind", c.Kind)
        .Bind(":picture", c.Picture)
        .Bind(":order", c.Order);
    if (!s.Run())
        return Fail(QStringLiteral("put category"), s.Error());
    return tx.Commit();
}

std::vector<TCategory> TDevStore::Categories()
{
    std::vector<TCategory> out;
    TStatement s(FConnection, "SELECT id, name, kind, picture, sort_order FROM categories ORDER BY sort_order, id");
    if (!s.Run()) {
        Fail(QStringLiteral("categories"), s.Error());
        return out;
    }
    while (s.Query().next()) {
        QSqlQuery& q = s.Query();
        out.push_back({q.value(0).toUInt(), Text(q.value(1)), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt()});
    }
    return out;
}

bool TDevStore::PutRoom(const TRoomEntry& room)
{
    TTransaction tx(*this);
    if (!tx.Active())
        return false;
    TStatement s(FConnection,
                 "INSERT INTO rooms(id, category_id, name, owner_id, owner_id2, owner_id3, owner_id4, owner_id5, "
                 "has_password, password, gift_interval, allow_dice, free_public_mic, free_private_mic, room_closed, "
                 "color_words, allow_public_chat, allow_private_chat, allow_temp_notices, show_entrances, passthrough) "
                 "VALUES(:id, :category, :name, :owner1, :owner2, :owner3, :owner4, :owner5, :has_password, :password, "
                 ":gift_interval, :allow_dice, :free_public_mic, :free_private_mic, :room_closed, :color_words, "
                 ":allow_public_chat, :allow_private_chat, :allow_temp_notices, :show_entrances, :passthrough) "
                 "ON CONFLICT(id) DO UPDATE SET category_id = excluded.category_id, name = excluded.name, "
                 "owner_id = excluded.owner_id, owner_id2 = excluded.owner_id2, owner_id3 = excluded.owner_id3, "
                 "owner_id4 = excluded.owner_id4, owner_id5 = excluded.owner_id5, has_password = excluded.has_password, "
                 "password = excluded.password, gift_interval = excluded.gift_interval, "
                 "allow_dice = excluded.allow_dice, free_public_mic = excluded.free_public_mic, "
                 "free_private_mic = excluded.free_private_mic, room_closed = excluded.room_closed, "
                 "color_words = excluded.color_words, allow_public_chat = excluded.allow_public_chat, "
                 "allow_private_chat = excluded.allow_private_chat, allow_temp_notices = excluded.allow_temp_notices, "
                 "show_entrances = excluded.show_entrances, passthrough = excluded.passthrough");
    BindRoomSettings(s.Query(), room.Record);
    s.Bind(":id", room.Record.RoomId).Bind(":category", room.CategoryId);
    if (!s.Run())
        return Fail(QStringLiteral("put room"), s.Error());
    return tx.Commit();
}

std::optional<TRoomEntry> TDevStore::GetRoom(uint32_t roomId)
{
    QString sql = QStringLiteral("SELECT %1 FROM rooms WHERE id = :id").arg(QString::fromLatin1(RoomColumns));
    QByteArray sqlBytes = sql.toLatin1();
    TStatement s(FConnection, sqlBytes.constData());
    s.Bind(":id", roomId);
    if (!s.Run())
        return Fail(QStringLiteral("get room"), s.Error()), std::nullopt;
    if (!s.Query().next())
        return std::nullopt;
    return ReadRoom(s.Query());
}

bool TDevStore::UpdateRoomRecord(const TRoomRecord& record)
{
    TTransaction tx(*this);
    if (!tx.Active())
        return false;
    TStatement s(FConnection,
                 "UPDATE rooms SET name = :name, owner_id = :owner1, owner_id2 = :owner2, owner_id3 = :owner3, "
                 "owner_id4 = :owner4, owner_id5 = :owner5, has_password = :has_password, password = :password, "
                 "gift_interval = :gift_interval, allow_dice = :allow_dice, free_public_mic = :free_public_mic, "
                 "free_private_mic = :free_private_mic, room_closed = :room_closed, color_words = :color_words, "
                 "allow_public_chat = :allow_public_chat, allow_private_chat = :allow_private_chat, "
                 "allow_temp_notices = :allow_temp_notices, show_entrances = :show_entrances, "
                 "passthrough = :passthrough WHERE id = :id");
    BindRoomSettings(s.Query(), record);
    s.Bind(":id", record.RoomId);
    if (!s.Run())
        return Fail(QStringLiteral("update room"), s.Error());
    if (s.Query().numRowsAffected() != 1)
        return false;
    return tx.Commit();
}

std::vector<TRoomEntry> TDevStore::Rooms()
{
    std::vector<TRoomEntry> out;
    QByteArray sql = QStringLiteral("SELECT %1 FROM rooms ORDER BY id").arg(QString::fromLatin1(RoomColumns)).toLatin1();
    TStatement s(FConnection, sql.constData());
    if (!s.Run()) {
        Fail(QStringLiteral("rooms"), s.Error());
        return out;
    }
    while (s.Query().next())
        out.push_back(ReadRoom(s.Query()));
    return out;
}

std::vector<TRoomEntry> TDevStore::RoomsInCategory(uint32_t categoryId)
{
    std::vector<TRoomEntry> out;
    QByteArray sql = QStringLiteral("SELECT %1 FROM rooms WHERE category_id = :category ORDER BY id")
                         .arg(QString::fromLatin1(RoomColumns))
                         .toLatin1();
    TStatement s(FConnection, sql.constData());
    s.Bind(":category", categoryId);
    if (!s.Run()) {
        Fail(QStringLiteral("rooms in category"), s.Error());
        return out;
    }
    while (s.Query().next())
        out.push_back(ReadRoom(s.Query()));
    return out;
}

std::optional<TRoomTexts> TDevStore::GetRoomTexts(uint32_t roomId)
{
    TStatement exists(FConnection, "SELECT 1 FROM rooms WHERE id = :id");
    exists.Bind(":id", roomId);
    if (!exists.Run())
        return Fail(QStringLiteral("room texts"), exists.Error()), std::nullopt;
    if (!exists.Query().next())
        return std::nullopt;
    TRoomTexts texts{};
    TStatement s(FConnection, "SELECT slot, body FROM room_texts WHERE room_id = :id");
    s.Bind(":id", roomId);
    if (!s.Run())
        return Fail(QStringLiteral("room texts"), s.Error()), std::nullopt;
    while (s.Query().next()) {
        int slot = s.Query().value(0).toInt();
        QByteArray body = s.Query().value(1).toByteArray();
        if (slot < 0 || slot >= RoomTextCount)
            continue;
        // Always leave room for the terminating zero.
        std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(body.size()), RoomTextSize - 1);
        std::memcpy(texts.Texts[slot].Text, body.constData(), n);
    }
    return texts;
}

bool TDevStore::PutRoomTexts(uint32_t roomId, const TRoomTexts& texts)
{
    TTransaction tx(*this);
    if (!tx.Active())
        return false;
    TStatement exists(FConnection, "SELECT 1 FROM rooms WHERE id = :id");
    exists.Bind(":id", roomId);
    if (!exists.Run())
        return Fail(QStringLiteral("put room texts"), exists.Error());
    if (!exists.Query().next())
        return false;
    for (int slot = 0; slot < RoomTextCount; ++slot) {
        std::string_view body = texts.Texts[slot].View();
        if (body.size() > RoomTextSize - 1)
            body = body.substr(0, RoomTextSize - 1);  // an unterminated area keeps 500 bytes
        TStatement s(FConnection, "INSERT OR REPLACE INTO room_texts(room_id, slot, body) VALUES(:room, :slot, :body)");
        s.Bind(":room", roomId).Bind(":slot", slot).Bind(":body", body);
        if (!s.Run())
            return Fail(QStringLiteral("put room texts"), s.Error());
    }
    return tx.Commit();
}

// ---------------------------------------------------------------- roles

std::optional<int> TDevStore::RoomRole(uint32_t roomId, uint32_t userId)
{
    TStatement s(FConnection, "SELECT role FROM room_roles WHERE room_id = :room AND user_id = :user");
    s.Bind(":room", roomId).Bind(":user", userId);
    if (!s.Run())
        return Fail(QStringLiteral("room role"), s.Error()), std::nullopt;
    if (!s.Query().next())
        return std::nullopt;
    return s.Query().value(0).toInt();
}

bool TDevStore::SetRoomRole(uint32_t roomId, uint32_t userId, int role)
{
    TTransaction tx(*this);
    if (!tx.Active())
        return false;
    TStatement s(FConnection, "INSERT OR REPLACE INTO room_roles(room_id, user_id, role) VALUES(:room, :user, :role)");
    s.Bind(":room", roomId).Bind(":user", userId).Bind(":role", role);
    if (!s.Run())
        return Fail(QStringLiteral("set room role"), s.Error());
    return tx.Commit();
}

bool TDevStore::ClearRoomRole(uint32_t roomId, uint32_t userId)
{
    TTransaction tx(*this);
    if (!tx.Active())
        return false;
    TStatement s(FConnection, "DELETE FROM room_roles WHERE room_id = :room AND user_id = :user");
    s.Bind(":room", roomId).Bind(":user", userId);
    if (!s.Run())
        return Fail(QStringLiteral("clear room role"), s.Error());
    return tx.Commit();
}

std::vector<std::pair<uint32_t, int>> TDevStore::RoomRoles(uint32_t roomId)
{
    std::vector<std::pair<uint32_t, int>> out;
    TStatement s(FConnection, "SELECT user_id, role FROM room_roles WHERE room_id = :room ORDER BY role DESC, user_id");
    s.Bind(":room", roomId);
    if (!s.Run()) {
        Fail(QStringLiteral("room roles"), s.Error());
        return out;
    }
    while (s.Query().next())
        out.emplace_back(s.Query().value(0).toUInt(), s.Query().value(1).toInt());
    return out;
}

int TDevStore::EffectiveRole(uint32_t roomId, uint32_t userId)
{
    std::optional<TMember> m = GetMember(userId);
    if (!m)
        return 0;
    int role = m->SiteRole;
    if (std::optional<int> inRoom = RoomRole(roomId, userId); inRoom && *inRoom > role)
        role = *inRoom;
    return role;
}

// ---------------------------------------------------------------- black lists

bool TDevStore::AddToBlackList(uint32_t roomId, uint32_t userId, uint32_t addedBy)
{
    TTransaction tx(*this);
    if (!tx.Active())
        return false;
    TStatement s(FConnection, "INSERT OR REPLACE INTO room_black_list(room_id, user_id, added_by, added_at) "
                              "VALUES(:room, :user, :by, :at)");
    s.Bind(":room", roomId).Bind(":user", userId).Bind(":by", addedBy).Bind(":at", static_cast<qint64>(Now()));
    if (!s.Run())
        return Fail(QStringLiteral("black list"), s.Error());
    return tx.Commit();
}

bool TDevStore::RemoveFromBlackList(uint32_t roomId, uint32_t userId)
{
    TTransaction tx(*this);
    if (!tx.Active())
        return false;
    TStatement s(FConnection, "DELETE FROM room_black_list WHERE room_id = :room AND user_id = :user");
    s.Bind(":room", roomId).Bind(":user", userId);
    if (!s.Run())
        return Fail(QStringLiteral("black list"), s.Error());
    return tx.Commit();
}

bool TDevStore::AddAddressToBlackList(uint32_t roomId, std::string_view address, uint32_t addedBy)
{
    if (address.empty())
        return false;
    TTransaction tx(*this);
    if (!tx.Active())
        return false;
    TStatement s(FConnection, "INSERT OR REPLACE INTO room_address_black_list(room_id, address, added_by, added_at) "
                              "VALUES(:room, :address, :by, :at)");
    s.Bind(":room", roomId)
        .Bind(":address", QString::fromStdString(std::string(address)))
        .Bind(":by", addedBy)
        .Bind(":at", static_cast<qint64>(Now()));
    if (!s.Run())
        return Fail(QStringLiteral("address black list"), s.Error());
    return tx.Commit();
}

bool TDevStore::RemoveAddressFromBlackList(uint32_t roomId, std::string_view address)
{
    TTransaction tx(*this);
    if (!tx.Active())
        return false;
    TStatement s(FConnection, "DELETE FROM room_address_black_list WHERE room_id = :room AND address = :address");
    s.Bind(":room", roomId).Bind(":address", QString::fromStdString(std::string(address)));
    if (!s.Run())
        return Fail(QStringLiteral("address black list"), s.Error());
    return tx.Commit();
}

bool TDevStore::IsBlackListed(uint32_t roomId, uint32_t userId, std::string_view address)
{
    TStatement s(FConnection,
                 "SELECT 1 FROM room_black_list WHERE room_id = :room AND user_id = :user "
                 "UNION ALL SELECT 1 FROM room_address_black_list WHERE room_id = :room2 AND address = :address "
                 "LIMIT 1");
    s.Bind(":room", roomId)
        .Bind(":user", userId)
        .Bind(":room2", roomId)
        .Bind(":address", QString::fromStdString(std::string(address)));
    if (!s.Run())
        return Fail(QStringLiteral("black list check"), s.Error());
    return s.Query().next();
}

std::vector<uint32_t> TDevStore::BlackList(uint32_t roomId)
{
    std::vector<uint32_t> out;
    TStatement s(FConnection, "SELECT user_id FROM room_black_list WHERE room_id = :room ORDER BY user_id");
    s.Bind(":room", roomId);
    if (!s.Run()) {
        Fail(QStringLiteral("black list"), s.Error());
        return out;
    }
    while (s.Query().next())
        out.push_back(s.Query().value(0).toUInt());
    return out;
}

// ---------------------------------------------------------------- seals

bool TDevStore::PutSeal(const TSeal& seal)
{
    TTransaction tx(*this);
    if (!tx.Active())
        return false;
    TStatement s(FConnection, "INSERT OR REPLACE INTO seals(user_id, seal, put_by, expires_at) "
                              "VALUES(:user, :seal, :by, :expires)");
    s.Bind(":user", seal.UserId)
        .Bind(":seal", seal.Seal)
        .Bind(":by", seal.PutBy)
        .Bind(":expires", static_cast<qint64>(seal.ExpiresAt));
    if (!s.Run())
        return Fail(QStringLiteral("put seal"), s.Error());
    return tx.Commit();
}

std::optional<TSeal> TDevStore::SealOf(uint32_t userId, int64_t now)
{
    TStatement s(FConnection, "SELECT seal, put_by, expires_at FROM seals WHERE user_id = :user AND expires_at > :now");
    s.Bind(":user", userId).Bind(":now", static_cast<qint64>(now));
    if (!s.Run())
        return Fail(QStringLiteral("seal"), s.Error()), std::nullopt;
    if (!s.Query().next())
        return std::nullopt;
    return TSeal{userId, s.Query().value(0).toInt(), s.Query().value(1).toUInt(), s.Query().value(2).toLongLong()};
}

bool TDevStore::ClearSeal(uint32_t userId)
{
    TTransaction tx(*this);
    if (!tx.Active())
        return false;
    TStatement s(FConnection, "DELETE FROM seals WHERE user_id = :user");
    s.Bind(":user", userId);
    if (!s.Run())
        return Fail(QStringLiteral("clear seal"), s.Error());
    return tx.Commit();
}

std::vector<uint32_t> TDevStore::ExpireSeals(int64_t now)
{
    std::vector<uint32_t> out;
    TTransaction tx(*this);
    if (!tx.Active())
        return out;
    TStatement s(FConnection, "SELECT user_id FROM seals WHERE expires_at <= :now ORDER BY user_id");
    s.Bind(":now", static_cast<qint64>(now));
    if (!s.Run()) {
        Fail(QStringLiteral("expire seals"), s.Error());
        return {};
    }
    while (s.Query().next())
        out.push_back(s.Query().value(0).toUInt());
    TStatement d(FConnection, "DELETE FROM seals WHERE expires_at <= :now");
    d.Bind(":now", static_cast<qint64>(now));
    if (!d.Run()) {
        Fail(QStringLiteral("expire seals"), d.Error());
        return {};
    }
    if (!tx.Commit())
        return {};
    return out;
}

// ---------------------------------------------------------------- favourites

bool TDevStore::AddFavourite(uint32_t userId, uint32_t roomId)
{
    TTransaction tx(*this);
    if (!tx.Active())
        return false;
    TStatement s(FConnection, "INSERT OR IGNORE INTO favourites(user_id, room_id, added_at) VALUES(:user, :room, :at)");
    s.Bind(":user", userId).Bind(":room", roomId).Bind(":at", static_cast<qint64>(Now()));
    if (!s.Run())
        return Fail(QStringLiteral("add favourite"), s.Error());
    bool added = s.Query().numRowsAffected() == 1;
    return tx.Commit() && added;
}

std::vector<uint32_t> TDevStore::Favourites(uint32_t userId)
{
    std::vector<uint32_t> out;
    TStatement s(FConnection, "SELECT room_id FROM favourites WHERE user_id = :user ORDER BY added_at, room_id");
    s.Bind(":user", userId);
    if (!s.Run()) {
        Fail(QStringLiteral("favourites"), s.Error());
        return out;
    }
    while (s.Query().next())
        out.push_back(s.Query().value(0).toUInt());
    return out;
}

// ---------------------------------------------------------------- catalogues

namespace {

TGift ReadGift(const QSqlQuery& q)
{
    TGift g;
    g.Id = q.value(0).toUInt();
    g.Name = Text(q.value(1));
    g.Unit = Text(q.value(2));
    g.Kind = static_cast<int16_t>(q.value(3).toInt());
    g.Price = q.value(4).toInt();
    g.World = q.value(5).toInt() != 0;
    g.Lucky = q.value(6).toInt() != 0;
    return g;
}

TSealKind ReadSealKind(const QSqlQuery& q)
{
    return TSealKind{q.value(0).toInt(), Text(q.value(1)), q.value(2).toInt(), q.value(3).toInt()};
}

}  // namespace

bool TDevStore::PutGift(const TGift& gift)
{
    TTransaction tx(*this);
    if (!tx.Active())
        return false;
    TStatement s(FConnection, "INSERT OR REPLACE INTO gifts(id, name, unit, kind, price, world, lucky) "
                              "VALUES(:id, :name, :unit, :kind, :price, :world, :lucky)");
    s.Bind(":id", gift.Id)
        .Bind(":name", std::string_view(gift.Name))
        .Bind(":unit", std::string_view(gift.Unit))
        .Bind(":kind", static_cast<int>(gift.Kind))
        .Bind(":price", gift.Price)
        .Bind(":world", gift.World ? 1 : 0)
        .Bind(":lucky", gift.Lucky ? 1 : 0);
    if (!s.Run())
        return Fail(QStringLiteral("put gift"), s.Error());
    return tx.Commit();
}

std::optional<TGift> TDevStore::GetGift(uint32_t id)
{
    TStatement s(FConnection, "SELECT id, name, unit, kind, price, world, lucky FROM gifts WHERE id = :id");
    s.Bind(":id", id);
    if (!s.Run())
        return Fail(QStringLiteral("gift"), s.Error()), std::nullopt;
    if (!s.Query().next())
        return std::nullopt;
    return ReadGift(s.Query());
}

std::vector<TGift> TDevStore::Gifts()
{
    std::vector<TGift> out;
    TStatement s(FConnection, "SELECT id, name, unit, kind, price, world, lucky FROM gifts ORDER BY id");
    if (!s.Run()) {
        Fail(QStringLiteral("gifts"), s.Error());
        return out;
    }
    while (s.Query().next())
        out.push_back(ReadGift(s.Query()));
    return out;
}

bool TDevStore::PutSealKind(const TSealKind& kind)
{
    TTransaction tx(*this);
    if (!tx.Active())
        return false;
    TStatement s(FConnection, "INSERT OR REPLACE INTO seal_kinds(number, name, price, minutes) "
                              "VALUES(:number, :name, :price, :minutes)");
    s.Bind(":number", kind.Number)
        .Bind(":name", std::string_view(kind.Name))
        .Bind(":price", kind.Price)
        .Bind(":minutes", kind.Minutes);
    if (!s.Run())
        return Fail(QStringLiteral("put seal kind"), s.Error());
    return tx.Commit();
}

std::optional<TSealKind> TDevStore::GetSealKind(int32_t number)
{
    TStatement s(FConnection, "SELECT number, name, price, minutes FROM seal_kinds WHERE number = :number");
    s.Bind(":number", number);
    if (!s.Run())
        return Fail(QStringLiteral("seal kind"), s.Error()), std::nullopt;
    if (!s.Query().next())
        return std::nullopt;
    return ReadSealKind(s.Query());
}

std::vector<TSealKind> TDevStore::SealKinds()
{
    std::vector<TSealKind> out;
    TStatement s(FConnection, "SELECT number, name, price, minutes FROM seal_kinds ORDER BY number");
    if (!s.Run()) {
        Fail(QStringLiteral("seal kinds"), s.Error());
        return out;
    }
    while (s.Query().next())
        out.push_back(ReadSealKind(s.Query()));
    return out;
}

std::optional<int32_t> TDevStore::AddGiftTotal(uint32_t receiverId, uint32_t giftId, int64_t count)
{
    if (count < 0)
        return std::nullopt;
    TTransaction tx(*this);
    if (!tx.Active())
        return std::nullopt;
    TStatement read(FConnection, "SELECT total FROM gift_totals WHERE receiver_id = :receiver AND gift_id = :gift");
    read.Bind(":receiver", receiverId).Bind(":gift", giftId);
    if (!read.Run())
        return Fail(QStringLiteral("gift total"), read.Error()), std::nullopt;
    const int64_t before = read.Query().next() ? read.Query().value(0).toLongLong() : 0;
    read.Query().finish();
    const int64_t after = std::min<int64_t>(before + count, MaxBalance);
    TStatement write(FConnection, "INSERT OR REPLACE INTO gift_totals(receiver_id, gift_id, total) "
                                  "VALUES(:receiver, :gift, :total)");
    write.Bind(":receiver", receiverId).Bind(":gift", giftId).Bind(":total", static_cast<qint64>(after));
    if (!write.Run())
        return Fail(QStringLiteral("gift total"), write.Error()), std::nullopt;
    if (!tx.Commit())
        return std::nullopt;
    return static_cast<int32_t>(before);
}
