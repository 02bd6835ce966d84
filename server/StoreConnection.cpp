/*
 * Wraps one uniquely named Qt SQLite connection. Open resets the state, opens the file in the data
 * folder and, inside one immediate transaction, creates or migrates the schema according to
 * user_version. Begin, Commit and Rollback share a depth counter and a failed flag. Only the
 * outermost level sends SQL, and a rollback at any inner level turns the final commit into a
 * rollback.
 */
#include "server/StoreConnection.h"

#include "server/StoreSchema.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

// The UUID makes the connection name unique, so several stores in one process never share a Qt
// connection.
TStoreConnection::TStoreConnection()
    : FConnection(QStringLiteral("devstore-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

TStoreConnection::~TStoreConnection() { Close(); }

bool TStoreConnection::IsOpen() const
{
    return QSqlDatabase::contains(FConnection) && QSqlDatabase::database(FConnection, false).isOpen();
}

// The handle is scoped so that no copy of it is alive when removeDatabase runs; Qt warns if a
// connection is still in use.
void TStoreConnection::Close()
{
    if (!QSqlDatabase::contains(FConnection))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(FConnection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(FConnection);
}

bool TStoreConnection::Fail(const QString& what, const QString& detail)
{
    FLastError = what + QStringLiteral(": ") + detail;
    qWarning("devserver store: %s", qPrintable(FLastError));
    return false;
}

bool TStoreConnection::Open(const QString& dataDir, QString* error)
{
    Close();
    FIsNew = false;
    FDepth = 0;
    FFailed = false;
    if (OpenConnection(dataDir))
        return true;
    if (error)
        *error = FLastError;
    // A failed open removes the half-opened connection, so IsOpen then reports false.
    Close();
    return false;
}

bool TStoreConnection::OpenConnection(const QString& dataDir)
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
    // 0 means a new file, which gets created. 1 up to SchemaVersion-1 gets migrated; with
    // SchemaVersion 2, a file at 1 migrates from 1. A file equal to SchemaVersion needs nothing.
    // Anything else is refused.
    if (version == 0) {
        if (!CreateStoreSchema(*this)) {
            Rollback();
            return false;
        }
        FIsNew = true;
    } else if (version > 0 && version < SchemaVersion) {
        if (!MigrateStoreSchema(*this, version)) {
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

bool TStoreConnection::Begin()
{
    if (!IsOpen())
        return Fail(QStringLiteral("transaction"), QStringLiteral("the store is not open"));
    // Nested: Begin, Begin leaves depth at 2, and only the first call sent BEGIN IMMEDIATE.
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

bool TStoreConnection::Commit()
{
    if (FDepth <= 0)
        return false;
    // Trace: Begin, Begin, Rollback (depth 1, failed set), then Commit brings depth to 0, sends
    // ROLLBACK and returns false.
    if (--FDepth > 0)
        return !FFailed;
    QSqlQuery q(QSqlDatabase::database(FConnection, false));
    if (FFailed) {
        q.exec(QStringLiteral("ROLLBACK"));
        FFailed = false;
        return false;
    }
    // The ROLLBACK after a failed COMMIT ensures that no transaction stays open. Depth is already
    // 0 at this point.
    if (!q.exec(QStringLiteral("COMMIT"))) {
        Fail(QStringLiteral("commit"), q.lastError().text());
        q.exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    return true;
}

void TStoreConnection::Rollback()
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
