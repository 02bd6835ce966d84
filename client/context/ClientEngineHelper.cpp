#include "client/context/ClientEngineHelper.h"


#include <utility>

#include "shared/APIUtils.h"
#include "shared/ProgramFolder.h"

TClientEngineHelper::TClientEngineHelper(QString libraryName) : FLibraryName(std::move(libraryName))
{
    DebugLine("TClientEngineHelper.Create called");
}

TClientEngineHelper::~TClientEngineHelper()
{
    CloseInstance();
    DebugLine("TClientEngineHelper.Destroy called");
}

int TClientEngineHelper::CreateInstance()
{
    CloseInstance();
    if (!LoadLibrary())
        return 0;
    const auto create = reinterpret_cast<TCreateClientEngine>(FLibrary.resolve("CreateClientEngine"));
    if (!create)
        return 0;
    IClientEngine* engine = nullptr;
    create(&engine);
    // No engine (the transport could not be loaded) is a failure, not a success with nothing.
    if (!engine)
        return 0;
    FEngine = engine;
    DebugLine("TClientEngineHelper.CreateInstance successed");
    return 1;
}

bool TClientEngineHelper::CloseInstance()
{
    if (IClientEngine* engine = std::exchange(FEngine, nullptr)) {
        engine->Shutdown();
        engine->Release();
    }
    if (FLibrary.isLoaded())
        FLibrary.unload();
    DebugLine("TClientEngineHelper.CloseInstance() successed");
    return true;
}

bool TClientEngineHelper::LoadLibrary()
{
    FLibrary.setFileName(ProgramFolder() + FLibraryName);
    if (FLibrary.load())
        return true;
    FLibrary.setFileName(FLibraryName);
    return FLibrary.load();
}
