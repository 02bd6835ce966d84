#include "client/context/ClientEngineHelper.h"

#include <utility>

#include "shared/APIUtils.h"

TClientEngineHelper::TClientEngineHelper(QString libraryName) : FLibrary(std::move(libraryName))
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
    if (!FLibrary.Load())
        return 0;
    TComPtr<IClientEngine> engine =
        TakeCreated(reinterpret_cast<TCreateClientEngine>(FLibrary.Resolve("CreateClientEngine")));
    // No engine (the transport could not be loaded) is a failure, not a success with nothing.
    if (!engine)
        return 0;
    // The window reaches the engine through this variable; CloseInstance releases it.
    FEngine = engine.Detach();
    DebugLine("TClientEngineHelper.CreateInstance successed");
    return 1;
}

bool TClientEngineHelper::CloseInstance()
{
    if (IClientEngine* engine = std::exchange(FEngine, nullptr)) {
        engine->Shutdown();
        engine->Release();
    }
    FLibrary.Unload();
    DebugLine("TClientEngineHelper.CloseInstance() successed");
    return true;
}
