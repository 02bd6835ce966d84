// Where remembered passwords live. The system keychain is preferred; only when
// it is not available does the login window fall back to the enciphered
// "path" value in the account's "Config.dat".
#pragma once

#include <QString>

#include <optional>
#include <string>

class IPasswordVault {
public:
    virtual ~IPasswordVault() = default;
    // False when no keychain could take the password.
    virtual bool Store(const QString& account, const std::string& password) = 0;
    // nullopt when nothing is stored or the keychain cannot be reached.
    virtual std::optional<std::string> Load(const QString& account) = 0;
    virtual void Remove(const QString& account) = 0;
};

// The desktop's secret store through qtkeychain. Calls wait for the answer.
class TKeychainVault : public IPasswordVault {
public:
    explicit TKeychainVault(QString service = QStringLiteral("Solvane"));
    bool Store(const QString& account, const std::string& password) override;
    std::optional<std::string> Load(const QString& account) override;
    void Remove(const QString& account) override;

private:
    QString FService;
};

// A vault that never stores anything: passwords go to "Config.dat".
class TNoVault : public IPasswordVault {
public:
    bool Store(const QString&, const std::string&) override { return false; }
    std::optional<std::string> Load(const QString&) override { return std::nullopt; }
    void Remove(const QString&) override {}
};
