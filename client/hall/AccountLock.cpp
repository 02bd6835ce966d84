/*
 * Keeps at most one QLockFile at a time. The constructor settles the folder. Lock first releases
 * any earlier lock, creates the folder and tries once without waiting. Unlock and the destructor
 * release it.
 */
#include "client/hall/AccountLock.h"

#include <QDir>
#include <QStandardPaths>

#include "shared/ConstUtils.h"

TAccountLock::TAccountLock(QString folder) : FFolder(std::move(folder))
{
    if (FFolder.isEmpty()) {
        FFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (FFolder.isEmpty()) FFolder = QDir::tempPath();
    }
}

TAccountLock::~TAccountLock()
{
    Unlock();
}

QString TAccountLock::LockFileName(const QString& account)
{
    const QByteArray name = QByteArray("Hall") + QByteArray::fromStdString(ProtectedString(0)) + account.toUtf8();
    // Percent-encoding keeps letters, digits and "-._~" and makes everything
    // else (separators included) an escape, so the name is one safe component.
    return QString::fromLatin1(name.toPercentEncoding()).replace(QLatin1Char('%'), QLatin1Char('=')) +
           QStringLiteral(".lock");
}

bool TAccountLock::Lock(const QString& account)
{
    Unlock();
    QDir().mkpath(FFolder);
    auto lock = std::make_unique<QLockFile>(FFolder + QLatin1Char('/') + LockFileName(account));
    // A stale time of zero turns off age-based takeover, so only a lock whose owning process has
    // gone counts as stale.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) return false;
    FLock = std::move(lock);
    return true;
}

void TAccountLock::Unlock()
{
    if (FLock) FLock->unlock();
    FLock.reset();
}
