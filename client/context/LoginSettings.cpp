/*
 * Reads and writes what the login window keeps per account in "Users/<account>/Config.dat".
 * ListAccounts scans the account folders, LoadAccount rebuilds the remembered password and fonts,
 * and Save records a sign-in. The "path" key holds one of three things: KeychainPathMarker when
 * the password is in the vault, the enciphered password, or empty. Save tries the vault first and
 * falls back to Encipher. LoadAccount follows the same marker to the vault or to Decipher, and
 * both ciphers use the key given to the constructor.
 */
#include "client/context/LoginSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>

#include <exception>

#include "client/context/LocalFiles.h"
#include "client/context/PasswordVault.h"
#include "shared/AES.h"
#include "shared/GbkText.h"
#include "shared/IniFile.h"
#include "shared/UserRegistry.h"

const std::string& DefaultFontText()
{
    // Built once on the first call; every caller then shares the same converted text.
    static const std::string text = Utf8ToGbk("宋体,9,0,0,0,0");
    return text;
}

std::string RememberedPasswordKey()
{
    // Read again on every call; "zqv" when the key is not in the per-user store.
    return TIniFile(UserRegistryPath()).ReadString(UserRegistrySection, "PasswordKey", "zqv");
}

TLoginSettings::TLoginSettings(IPasswordVault& vault, std::string cipherKey)
    : FVault(vault), FKey(std::move(cipherKey))
{
}

QStringList TLoginSettings::ListAccounts() const
{
    QStringList accounts;
    const QDir users(UsersFolder());
    // Unsorted, so the list follows the file system's order; "." and ".." are never listed.
    const auto entries = users.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString& name : entries) {
        // AccountConfigPath gives an empty path for a folder name that is not a safe account text,
        // so such folders are skipped.
        const QString config = AccountConfigPath(name);
        if (config.isEmpty() || !QFile::exists(config)) continue;
        // A missing "type" reads as "0", so only an exact "guest" leaves an account out.
        if (TIniFile(config).ReadString("user", "type", "0") != "guest") accounts << name;
    }
    return accounts;
}

TLoginSettings::TAccount TLoginSettings::LoadAccount(const QString& account) const
{
    TAccount result;
    const QString config = AccountConfigPath(account);
    // Without a "Config.dat", Found and Remember stay false and the fonts stay empty strings, not
    // the default font text.
    if (config.isEmpty() || !QFile::exists(config)) return result;
    result.Found = true;
    TIniFile ini(config);
    if (ini.ReadString("user", "isp", "0") == "1") {
        const std::string stored = ini.ReadString("user", "path", "");
        std::string password;
        bool have = false;
        // When the marker is stored but the vault has nothing, have stays false and Remember comes
        // back false even though "isp" is "1".
        if (stored == KeychainPathMarker) {
            if (auto fromVault = FVault.Load(account)) {
                password = TrimLowChars(*fromVault);
                have = true;
            }
        } else if (!stored.empty()) {
            // Decipher gives "" on any error, so a damaged value counts as no remembered password.
            password = Decipher(stored);
            have = !password.empty();
        }
        result.Remember = have;
        result.Password = have ? FromGbk(password) : QString();
    }
    // Each font key that is missing falls back to the default text on its own.
    const std::string& def = DefaultFontText();
    result.Fonts.ChatFont = ini.ReadString("Font", "Chat", def);
    result.Fonts.LabaFont = ini.ReadString("Font", "Laba", def);
    result.Fonts.RoomNoticeFont = ini.ReadString("Font", "RoomNotice", def);
    result.Fonts.SystemNoticeFont = ini.ReadString("Font", "SystemNotice", def);
    return result;
}

QString TLoginSettings::Save(const QString& account, bool visitor, bool remember, const QString& password)
{
    // The "Users" folder is made even when the account text is empty or unsafe.
    EnsureUsersFolder();
    if (account.isEmpty()) return {};
    const QString config = AccountConfigPath(account);
    if (config.isEmpty()) return {};
    // "lastlogin.dat" is written before the account folder exists, so it names the account even
    // when the settings below are never written.
    WriteLastAccount(account);

    const QString folder = QFileInfo(config).absolutePath();
    // A file is seeded only with a new folder. An existing folder without "Config.dat" gets none,
    // and the check below then returns the path without writing any settings.
    if (!QDir(folder).exists()) {
        QDir().mkpath(folder);
        TIniFile fresh(config);
        fresh.WriteString("user", "path", "");
        fresh.WriteString("font", "roomfont", DefaultFontText());
        fresh.WriteString("font", "labafont", DefaultFontText());
        fresh.WriteString("font", "notifyfont", DefaultFontText());
    }
    if (!QFile::exists(config)) return config;

    TIniFile ini(config);
    // Only ever sets "guest"; a false visitor leaves an earlier "guest" in place.
    if (visitor) ini.WriteString("user", "type", "guest");
    if (remember) {
        const std::string plain = ToGbk(password);
        // On success only the marker goes to the file; the password itself stays in the vault.
        if (FVault.Store(account, plain)) {
            ini.WriteString("user", "path", KeychainPathMarker);
        } else {
            // Only the owner may read the enciphered form.
            QFile::setPermissions(config, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            ini.WriteString("user", "path", Encipher(plain));
            QFile::setPermissions(config, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        ini.WriteString("user", "isp", "1");
    } else {
        // Forgetting clears both places, so a later LoadAccount finds neither a vault entry nor a
        // cipher.
        FVault.Remove(account);
        ini.WriteString("user", "path", "");
        ini.WriteString("user", "isp", "0");
    }
    return config;
}

std::string TLoginSettings::Encipher(const std::string& password) const
{
    return EncipherText(password, FKey, 0);
}

std::string TLoginSettings::Decipher(const std::string& stored) const
{
    try {
        // Any exception from deciphering becomes "", which LoadAccount treats as nothing
        // remembered.
        return TrimLowChars(DecipherText(stored, FKey, 0));
    } catch (const std::exception&) {
        return {};
    }
}
