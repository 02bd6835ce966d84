/*
 * Finds the per-user INI file and reads or writes its NetType value; every call opens the file
 * anew.
 */
#include "shared/UserRegistry.h"

#include "shared/APIUtils.h"
#include "shared/IniFile.h"

#include <QDir>
#include <QStandardPaths>

QString UserRegistryPath()
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/ChatRoom");
    QDir().mkpath(folder);
    return folder + QStringLiteral("/registry.ini");
}

int ReadNetType()
{
    TIniFile store(UserRegistryPath());
    // A missing key is written as 0, so the file holds NetType after the first read.
    if (!store.ValueExists(UserRegistrySection, "NetType")) {
        store.WriteInteger(UserRegistrySection, "NetType", 0);
        return 0;
    }
    return store.ReadInteger(UserRegistrySection, "NetType", 0);
}

void WriteNetType(int value)
{
    TIniFile store(UserRegistryPath());
    store.WriteInteger(UserRegistrySection, "NetType", value);
}
