// What the login window keeps per account: the list of accounts used on this
// computer, the remembered password and the fonts of each account's
// "Config.dat", and what a successful sign-in writes back.
#pragma once

#include <QString>
#include <QStringList>

#include <string>

#include "client/context/UserFont.h"

class IPasswordVault;

// The "path" value of an account whose password went to the keychain.
inline constexpr const char* KeychainPathMarker = "keychain";

class TLoginSettings {
public:
    // cipherKey: the key of the enciphered "path" form.
    TLoginSettings(IPasswordVault& vault, std::string cipherKey);

    // Member accounts under "Users" in the file system's order; visitor
    // accounts ("type" = "guest") are left out.
    QStringList ListAccounts() const;

    struct TAccount {
        bool Found = false;     // the account has a "Config.dat"
        bool Remember = false;  // "记住密码" ticked
        QString Password;       // the remembered password, trimmed
        TUserFont Fonts;
    };
    TAccount LoadAccount(const QString& account) const;

    // Writes "lastlogin.dat" and the account's "Config.dat" (created with its
    // font keys when new). Returns the "Config.dat" path, or an empty text when
    // the account text cannot name a folder.
    QString Save(const QString& account, bool visitor, bool remember, const QString& password);

    // The enciphered form of a remembered password and back (errors give "").
    std::string Encipher(const std::string& password) const;
    std::string Decipher(const std::string& stored) const;

private:
    IPasswordVault& FVault;
    std::string FKey;
};

// The key of the enciphered form: "PasswordKey" in the per-user store, "zqv"
// when not set.
std::string RememberedPasswordKey();
