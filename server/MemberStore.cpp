/*
 * Keeps members in the accounts table through TStatement and TStoreTransaction. Each write runs in
 * a transaction that commits only after its statement succeeded, and for updates only after
 * exactly one row changed. Lookups report query failures to FDb.Fail and return nullopt, the same
 * as for a missing row. Password digests are not stored: TPasswordHash turns them into salt,
 * iterations and hash, and checks use each row's own values. ReadMember relies on the column order
 * of the SELECTs in GetMember and WeekStars.
 */
#include "server/MemberStore.h"

#include "server/PasswordHash.h"
#include "server/StoreStatement.h"

namespace {

// Reads columns by position in SELECT order, from 0 for id to 12 for promotion_id. A NULL login
// name becomes an empty string.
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

uint32_t TMemberStore::CreateMember(const TMember& member, std::string_view digest)
{
    // The hash is made before the transaction opens; its cost grows with FHashIterations.
    TPasswordHash hash = TPasswordHash::Make(digest, FHashIterations);
    TStoreTransaction tx(FDb);
    if (!tx.Active())
        return 0;
    // With id 0, COALESCE gives 10000 on an empty table, so the first member is 10001; otherwise
    // the id is the maximum plus one, e.g. 10042 gives 10043. The read runs in the same
    // transaction as the insert.
    uint32_t id = member.Id;
    if (id == 0) {
        TStatement next(FDb, "SELECT COALESCE(MAX(id), 10000) + 1 FROM accounts");
        if (!next.Run() || !next.Query().next())
            return FDb.Fail(QStringLiteral("next member number"), next.Error()), 0;
        id = next.Query().value(0).toUInt();
    }
    TStatement s(FDb,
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
    // A failed insert returns 0 without committing.
    if (!s.Run())
        return FDb.Fail(QStringLiteral("create member"), s.Error()), 0;
    // A failed commit also returns 0.
    return tx.Commit() ? id : 0;
}

std::optional<TMember> TMemberStore::GetMember(uint32_t id)
{
    TStatement s(FDb, "SELECT id, login_name, nickname, face, coins, points, bank_coins, site_role, "
                              "vip_level, week_star, line, visitor, promotion_id FROM accounts WHERE id = :id");
    s.Bind(":id", id);
    if (!s.Run())
        return FDb.Fail(QStringLiteral("get member"), s.Error()), std::nullopt;
    if (!s.Query().next())
        return std::nullopt;
    return ReadMember(s.Query());
}

std::optional<TMember> TMemberStore::GetMemberByLogin(std::string_view loginName)
{
    // An empty name never matches, since empty names are stored as NULL.
    if (loginName.empty())
        return std::nullopt;
    TStatement s(FDb, "SELECT id FROM accounts WHERE login_name = :login");
    s.Bind(":login", QString::fromStdString(std::string(loginName)));
    if (!s.Run())
        return FDb.Fail(QStringLiteral("get member by name"), s.Error()), std::nullopt;
    if (!s.Query().next())
        return std::nullopt;
    // A second query loads the full profile by id.
    return GetMember(s.Query().value(0).toUInt());
}

bool TMemberStore::PutMember(const TMember& m)
{
    TStoreTransaction tx(FDb);
    if (!tx.Active())
        return false;
    // Balances and password columns are not in the SET, so they keep their values.
    TStatement s(FDb,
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
        return FDb.Fail(QStringLiteral("put member"), s.Error());
    // When no row has that id, the method returns false without committing.
    if (s.Query().numRowsAffected() != 1)
        return false;
    return tx.Commit();
}

bool TMemberStore::SetPasswordDigest(uint32_t id, std::string_view digest)
{
    // The new salt and hash use the current FHashIterations and replace the row's earlier values.
    TPasswordHash hash = TPasswordHash::Make(digest, FHashIterations);
    TStoreTransaction tx(FDb);
    if (!tx.Active())
        return false;
    TStatement s(FDb,
                 "UPDATE accounts SET pass_salt = :salt, pass_iterations = :iter, pass_hash = :hash WHERE id = :id");
    s.Bind(":salt", hash.Salt).Bind(":iter", hash.Iterations).Bind(":hash", hash.Hash).Bind(":id", id);
    if (!s.Run())
        return FDb.Fail(QStringLiteral("set password"), s.Error());
    if (s.Query().numRowsAffected() != 1)
        return false;
    return tx.Commit();
}

std::vector<TMember> TMemberStore::WeekStars()
{
    std::vector<TMember> out;
    TStatement s(FDb, "SELECT id, login_name, nickname, face, coins, points, bank_coins, site_role, "
                              "vip_level, week_star, line, visitor, promotion_id FROM accounts "
                              "WHERE week_star <> 0 ORDER BY week_star, id");
    // On a query failure the list comes back empty, the same as when no member holds a title.
    if (!s.Run()) {
        FDb.Fail(QStringLiteral("week stars"), s.Error());
        return out;
    }
    while (s.Query().next())
        out.push_back(ReadMember(s.Query()));
    return out;
}

std::optional<TMember> TMemberStore::VerifyLogin(uint32_t id, std::string_view digest)
{
    TStatement s(FDb, "SELECT pass_salt, pass_iterations, pass_hash FROM accounts WHERE id = :id");
    s.Bind(":id", id);
    if (!s.Run())
        return FDb.Fail(QStringLiteral("verify login"), s.Error()), std::nullopt;
    if (!s.Query().next())
        return std::nullopt;
    // The row's own iteration count is used, so hashes made with other settings still verify.
    TPasswordHash hash{s.Query().value(0).toByteArray(), s.Query().value(1).toInt(), s.Query().value(2).toByteArray()};
    // An unknown id and a wrong digest both give nullopt; the profile is loaded only after a
    // match.
    if (!hash.Matches(digest))
        return std::nullopt;
    return GetMember(id);
}

std::optional<TMember> TMemberStore::VerifyLoginByName(std::string_view loginName, std::string_view digest)
{
    // The name is resolved to an id, then checked by VerifyLogin, so on success the profile is
    // read twice.
    std::optional<TMember> m = GetMemberByLogin(loginName);
    if (!m)
        return std::nullopt;
    return VerifyLogin(m->Id, digest);
}
