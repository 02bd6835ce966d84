// Loads the engine library and keeps one download service from it.
#pragma once

#include <QString>

#include "shared/ComTypes.h"
#include "shared/DownloadInf.h"
#include "shared/LibraryLoader.h"

class TDownloadServiceHelper {
public:
    // libraryName: the base name, looked for where TLibraryLoader looks.
    explicit TDownloadServiceHelper(QString libraryName = QStringLiteral("Pellwort"));
    ~TDownloadServiceHelper();
    TDownloadServiceHelper(const TDownloadServiceHelper&) = delete;
    TDownloadServiceHelper& operator=(const TDownloadServiceHelper&) = delete;

    // Frees any previous service, loads the library and creates a service; false when the
    // library or its export is missing (the helper then has no service).
    bool Open();
    // Releases the service (which cancels its downloads and waits for them) and unloads the library.
    bool Close();

    // The service while open, else nullptr.
    IDownLoadService* Service() const { return FService.Get(); }
    // The library file in use; empty while none is loaded.
    QString LibraryFile() const { return FLibrary.FileName(); }

private:
    TLibraryLoader FLibrary;
    TComPtr<IDownLoadService> FService;
};
