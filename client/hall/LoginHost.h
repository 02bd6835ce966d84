// What the login window needs of the window that owns the login connection.
#pragma once

#include <QString>

class ILoginHost {
public:
    virtual ~ILoginHost() = default;
    // Starts the exchange with the account and password as typed.
    virtual void StartLogin(const QString& account, const QString& password) = 0;
    // True when this process now holds the account's lock.
    virtual bool LockAccount(const QString& account) = 0;
    virtual void UnlockAccount() = 0;
};
