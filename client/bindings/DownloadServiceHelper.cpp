#include "client/bindings/DownloadServiceHelper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <string_view>

namespace {

// Progress lines of the loader go to the debug console.
void HelperLine(std::string_view line)
{
    if (!QFile::exists(QStringLiteral("Debug.txt")))
        return;
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

TDownloadServiceHelper::TDownloadServiceHelper(QString libraryName) : FLibraryName(std::move(libraryName))
{
    HelperLine("TDownLoadServiceHelper.Create called");
}

TDownloadServiceHelper::~TDownloadServiceHelper()
{
    Close();
    HelperLine("TDownLoadServiceHelper.Destroy called");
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
    HelperLine("TDownLoadServiceHelper.CreateInstance successed");
    return true;
}

bool TDownloadServiceHelper::Close()
{
    FService.Reset();
    if (FLoaded) {
        FLibrary.unload();
        FLoaded = false;
    }
    HelperLine("TDownLoadServiceHelper.CloseInstance() successed");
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
