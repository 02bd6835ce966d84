/*
 * Holds the SQL for schema version 1 and for what version 2 adds, and runs it on the store's open
 * connection. CreateStoreSchema runs every version 1 statement and then calls MigrateStoreSchema
 * as if upgrading from 1, so new and upgraded files end with the same tables. Neither function
 * begins or ends a transaction. On failure they return false through Fail, and OpenConnection
 * rolls back the transaction it opened around them, which also discards the tables created so far.
 */
#include "server/StoreSchema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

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

}  // namespace

bool CreateStoreSchema(TStoreConnection& db)
{
    // false means the connection is not opened here; the call reuses the one that Open already
    // opened.
    QSqlQuery q(QSqlDatabase::database(db.Name(), false));
    // Statements run in array order, which matters because the seals_expiry index can only be
    // created after the seals table. The first failing statement stops the loop.
    for (const char* statement : SchemaStatements)
        if (!q.exec(QString::fromLatin1(statement)))
            return db.Fail(QStringLiteral("schema"), q.lastError().text());
    // Reusing the migration adds the version 2 tables and writes user_version, so creation never
    // lists those statements twice.
    return MigrateStoreSchema(db, 1);
}

bool MigrateStoreSchema(TStoreConnection& db, int fromVersion)
{
    QSqlQuery q(QSqlDatabase::database(db.Name(), false));
    // From version 1, the gifts, seal_kinds and gift_totals tables are added. From version 2 or
    // higher, nothing is added and only the version number is rewritten.
    if (fromVersion < 2)
        for (const char* statement : SchemaStatementsV2)
            if (!q.exec(QString::fromLatin1(statement)))
                return db.Fail(QStringLiteral("schema version 2"), q.lastError().text());
    // user_version is written last, inside the same transaction. A file therefore reports the new
    // version only when its new tables are committed along with it.
    if (!q.exec(QStringLiteral("PRAGMA user_version = %1").arg(TStoreConnection::SchemaVersion)))
        return db.Fail(QStringLiteral("schema version"), q.lastError().text());
    return true;
}
