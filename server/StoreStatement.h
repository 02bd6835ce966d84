// What every table of the store uses to talk to SQLite: statements bound by
// name on the store's connection, and the byte and time conversions of its
// columns. Only the store's own units include it.
#pragma once

#include "server/StoreConnection.h"

#include <QByteArray>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <string>
#include <string_view>

// Texts that travel in frames are kept as their GBK bytes.
inline QByteArray Bytes(std::string_view s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string Text(const QVariant& v)
{
    QByteArray b = v.toByteArray();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}
inline int64_t Now() { return QDateTime::currentSecsSinceEpoch(); }

// Prepares, binds by name and runs one statement of the store's connection.
class TStatement {
public:
    TStatement(const TStoreConnection& db, const char* sql)
        : FQuery(QSqlDatabase::database(db.Name(), false)), FSql(sql)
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
