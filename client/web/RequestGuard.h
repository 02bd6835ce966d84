// The last line of defence of our HTML views: every request whose scheme is neither ours
// nor "data:" is blocked, whatever asked for it, and remembered so it can be checked.
#pragma once

#include <QMutex>
#include <QStringList>
#include <QWebEngineUrlRequestInterceptor>

class TRequestGuard : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT

public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

    static bool Allowed(const QUrl& url);
    // Addresses blocked so far, oldest first (the latest 100).
    QStringList Blocked() const;
    int BlockedCount() const;

private:
    mutable QMutex FLock;
    QStringList FBlocked;
    int FBlockedCount = 0;
};
