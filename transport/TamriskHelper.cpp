#include "transport/TamriskHelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <utility>

namespace {

const char LibraryName[] = "Tamrisk";
const char FactoryName[] = "CreateTamrisk";

QString ProgramFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

}  // namespace

TTamriskHelper::TTamriskHelper(QString folder) : FFolder(std::move(folder)) {}

TTamriskHelper::~TTamriskHelper()
{
    Unload();
}

bool TTamriskHelper::Load()
{
    Unload();
    const QString folder = FFolder.isEmpty() ? ProgramFolder() : FFolder;
    FLibrary.setFileName(QDir(folder).filePath(QLatin1String(LibraryName)));
    if (!FLibrary.load()) {
        FLibrary.setFileName(QLatin1String(LibraryName));
        if (!FLibrary.load())
            return false;
    }
    const auto create = reinterpret_cast<TCreateTamrisk>(FLibrary.resolve(FactoryName));
    ITamrisk* transport = create ? create() : nullptr;
    if (!transport) {
        FLibrary.unload();
        return false;
    }
    transport->AddRef();
    FTransport = transport;
    return true;
}

bool TTamriskHelper::Unload()
{
    if (ITamrisk* transport = std::exchange(FTransport, nullptr))
        transport->Release();
    if (FLibrary.isLoaded())
        FLibrary.unload();
    return true;
}
