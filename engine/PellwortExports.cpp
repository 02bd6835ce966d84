// The exports of libPellwort, the only symbols the library shows. Nothing is thrown across them.
#include <QCoreApplication>

#include <memory>
#include <new>

#include "engine/ClientEngine.h"
#include "engine/ClientEngineInf.h"
#include "engine/SoundPlayer.h"
#include "engine/TransportLoader.h"
#include "shared/ComTypes.h"
#include "shared/DownloadInf.h"
#include "engine/DownloadService.h"

namespace {
// The host's application object while it has lent it to the library.
QCoreApplication* HostApplication = nullptr;
}  // namespace

// Qt keeps one application object per process, shared by the program and every library it
// loads, so the library has no application of its own to swap: its engines' timers and
// transports already run in the host's event loop once the host has created its
// application. The library remembers what it was lent and forgets it again on nil.
SOLVANE_EXPORT void SetApplication(void* application)
{
    HostApplication = static_cast<QCoreApplication*>(application);
}

SOLVANE_EXPORT void CreateClientEngine(IClientEngine** engine)
{
    if (!engine)
        return;
    *engine = nullptr;
    try {
        // The created engine comes with the caller's reference.
        *engine = TClientEngine::Create(std::make_unique<TTamriskLoader>(), std::make_unique<TSoundPlayer>());
    } catch (...) {
        *engine = nullptr;
    }
}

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
