/*
 * Loads the named library, creates the download service through its CreateDownLoadService entry
 * and keeps it in FService. Open first closes any earlier service and unloads the library again
 * when no service results. Close resets the service before unloading the library.
 */
#include "client/bindings/DownloadServiceHelper.h"

#include <utility>

#include "shared/APIUtils.h"

TDownloadServiceHelper::TDownloadServiceHelper(QString libraryName) : FLibrary(std::move(libraryName))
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
    if (!FLibrary.Load())
        return false;
    const auto create = reinterpret_cast<TCreateDownLoadService>(FLibrary.Resolve("CreateDownLoadService"));
    IDownLoadService* service = nullptr;
    // A missing entry and a null service both end in the same failure, with the library unloaded
    // again.
    if (create)
        create(&service);
    if (!service) {
        FLibrary.Unload();
        return false;
    }
    // FService takes over the pointer that the create function handed out.
    FService.Attach(service);
    DebugLine("TDownLoadServiceHelper.CreateInstance successed");
    return true;
}

bool TDownloadServiceHelper::Close()
{
    // The service is reset first, while the library that provides its code is still loaded.
    FService.Reset();
    FLibrary.Unload();
    DebugLine("TDownLoadServiceHelper.CloseInstance() successed");
    return true;
}
