/*
 * Loads the library, creates a download service from its CreateDownLoadService export and holds it
 * in a TComPtr. Open calls Close first, so reopening releases the old service and unloads before
 * loading again.
 */
#include "client/context/DownloadServiceHelper.h"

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
    FService = TakeCreated(reinterpret_cast<TCreateDownLoadService>(FLibrary.Resolve("CreateDownLoadService")));
    if (!FService) {
        // On failure the library is unloaded, so no library stays loaded without a service.
        FLibrary.Unload();
        return false;
    }
    DebugLine("TDownLoadServiceHelper.CreateInstance successed");
    return true;
}

bool TDownloadServiceHelper::Close()
{
    // Reset comes before Unload, since the service was created by code in the library.
    FService.Reset();
    FLibrary.Unload();
    DebugLine("TDownLoadServiceHelper.CloseInstance() successed");
    return true;
}
