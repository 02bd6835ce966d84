// One sign-in per account text on this computer: a lock file in the user's
// runtime folder named from "Hall", the home address and the account text.
// The lock dies with its process, so a crashed client does not block the account.
#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

class TAccountLock {
public:
    // folder: where the lock files go; empty means the user's runtime folder.
    explicit TAccountLock(QString folder = {});
    ~TAccountLock();

    // True when this process now holds the account's lock. Any lock held
    // before is released first.
    bool Lock(const QString& account);
    void Unlock();
    bool Held() const { return FLock != nullptr; }

    // The lock file's name for an account text (file-name safe, distinct texts
    // give distinct names).
    static QString LockFileName(const QString& account);

private:
    QString FFolder;
    std::unique_ptr<QLockFile> FLock;
};
