#include "client/context/DownloadServiceHelper.h"

#include <QCoreApplication>
#include <QDir>

#include "shared/APIUtils.h"

TDownloadServiceHelper::TDownloadServiceHelper(QString libraryName) : FLibraryName(std::move(libraryName))
{
    DebugLine("TDownLoadServiceHelper.Create called");
}

TDownloadServiceHelper::~TDownloadServiceHelper()
{
    Close();
    DebugLine("TDownLoadServiceHelper.Destroy called");
}

bool TDownloadServiceHelper::Open()
{
    Close();
    if (!LoadLibrary())
        return false;
    const auto create = reinterpret_cast<TCreateDownLoadService>(FLibrary.resolve("CreateDownLoadService"));
    IDownLoadService* service = nullptr;
    if (create)
        create(&service);
    if (!service) {
        FLibrary.unload();
        FLoaded = false;
        return false;
    }
    FService.Attach(service);
    DebugLine("TDownLoadServiceHelper.CreateInstance successed");
    return true;
}

bool TDownloadServiceHelper::Close()
{
    FService.Reset();
    if (FLoaded) {
        FLibrary.unload();
        FLoaded = false;
    }
    DebugLine("TDownLoadServiceHelper.CloseInstance() successed");
    return true;
}

bool TDownloadServiceHelper::LoadLibrary()
{
    const QString programFolder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (!programFolder.isEmpty()) {
        FLibrary.setFileName(QDir(programFolder).filePath(FLibraryName));
        FLoaded = FLibrary.load();
    }
    if (!FLoaded) {
        FLibrary.setFileName(FLibraryName);
        FLoaded = FLibrary.load();
    }
    return FLoaded;
}
