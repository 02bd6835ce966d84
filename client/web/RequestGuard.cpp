/*
 * Blocks every web request whose scheme is neither ours nor data, and keeps a running count plus
 * the latest blocked addresses for inspection.
 */
#include "client/web/RequestGuard.h"

#include "client/web/SecureScheme.h"
#include "shared/APIUtils.h"
#include "shared/GbkText.h"

#include <QMutexLocker>
#include <QWebEngineUrlRequestInfo>

namespace {
constexpr qsizetype KeptBlocked = 100;
}

bool TRequestGuard::Allowed(const QUrl& url)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String(SecureSchemeName) || scheme == QLatin1String("data");
}

void TRequestGuard::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    if (Allowed(info.requestUrl())) return;
    info.block(true);
    const QString address = info.requestUrl().toString();
    {
        // The mutex lets Blocked and BlockedCount read while requests are being recorded.
        QMutexLocker lock(&FLock);
        ++FBlockedCount;
        FBlocked.append(address);
        // The oldest entry is dropped past 100, so the list stays bounded while FBlockedCount
        // keeps counting every block.
        if (FBlocked.size() > KeptBlocked) FBlocked.removeFirst();
    }
    DebugLine("Blocked request: " + ToGbk(address));
}

QStringList TRequestGuard::Blocked() const
{
    QMutexLocker lock(&FLock);
    return FBlocked;
}

int TRequestGuard::BlockedCount() const
{
    QMutexLocker lock(&FLock);
    return FBlockedCount;
}
