// Loads the engine library and keeps one download service from it.
#pragma once

#include <QLibrary>
#include <QString>

#include "shared/ComTypes.h"
#include "shared/DownloadInf.h"

class TDownloadServiceHelper {
public:
    // libraryName is the base name tried in the program folder first, then on the system path.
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

private:
    bool LoadLibrary();

    QString FLibraryName;
    QLibrary FLibrary;
    bool FLoaded = false;
    TComPtr<IDownLoadService> FService;
};
