// The exports of libPellwort, the only symbols the library shows. Nothing is thrown across them.
#include <new>

#include "shared/ComTypes.h"
#include "shared/DownloadInf.h"
#include "shared/DownloadService.h"

SOLVANE_EXPORT void CreateDownLoadService(IDownLoadService** service)
{
    if (!service)
        return;
    *service = nullptr;
    if (auto* created = new (std::nothrow) TDownLoadService()) {
        created->AddRef();
        *service = created;
    }
}
