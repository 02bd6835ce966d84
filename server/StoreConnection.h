// The store's one SQLite connection: opening the file (creating or migrating
// its schema), nested immediate transactions and the last error. It belongs
// to the thread that opened it. Several connections (threads or processes)
// may share one file: every write runs in an immediate transaction, so balance
// checks and updates never interleave.
#pragma once

#include <QString>

class TStoreConnection {
public:
    static constexpr int SchemaVersion = 2;
    static constexpr const char* FileName = "devserver.sqlite";

    TStoreConnection();
    ~TStoreConnection();
    TStoreConnection(const TStoreConnection&) = delete;
    TStoreConnection& operator=(const TStoreConnection&) = delete;

    // Opens (and on first start creates) the database in the folder.
    bool Open(const QString& dataDir, QString* error = nullptr);
    void Close();
    bool IsOpen() const;
    // True when Open created the schema (the database has no data yet).
    bool IsNew() const { return FIsNew; }
    // Name of the Qt SQL connection, for statements on it.
    const QString& Name() const { return FConnection; }

    // Starts an immediate transaction, or joins the open one.
    bool Begin();
    // Ends one level; the outermost level commits unless an inner one rolled back.
    bool Commit();
    // Ends one level; an inner level makes the outermost one roll back.
    void Rollback();

    // Records and logs an error; always false.
    bool Fail(const QString& what, const QString& detail);
    QString LastError() const { return FLastError; }
    void ClearError() { FLastError.clear(); }

private:
    bool OpenConnection(const QString& dataDir);

    QString FConnection;
    QString FLastError;
    bool FIsNew = false;
    int FDepth = 0;
    bool FFailed = false;
};

// Joins an open transaction or starts an immediate one; rolls back unless committed.
class TStoreTransaction {
public:
    explicit TStoreTransaction(TStoreConnection& db) : FDb(db), FActive(db.Begin()) {}
    ~TStoreTransaction()
    {
        if (FActive)
            FDb.Rollback();
    }
    TStoreTransaction(const TStoreTransaction&) = delete;
    TStoreTransaction& operator=(const TStoreTransaction&) = delete;
    bool Active() const { return FActive; }
    bool Commit()
    {
        if (!FActive)
            return false;
        FActive = false;
        return FDb.Commit();
    }

private:
    TStoreConnection& FDb;
    bool FActive;
};
