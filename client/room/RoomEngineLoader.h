// Where a room window gets its engines: the engine library in the program,
// an engine made in the test's own process in tests. The window keeps the
// address of the loader's engine reference, which stays the same while the
// engine behind it is replaced.
#pragma once

#include <functional>
#include <memory>

#include "client/context/ClientEngineHelper.h"
#include "engine/ClientEngineInf.h"

class IRoomEngineLoader {
public:
    virtual ~IRoomEngineLoader() = default;
    // Closes any engine held and makes a new one: 1 on success, 0 without one.
    virtual int CreateInstance() = 0;
    // Shuts the engine down and releases it. Always true.
    virtual bool CloseInstance() = 0;
    virtual IClientEngine** Engine() = 0;
};

// The engine library "Pellwort", looked for where TLibraryLoader looks.
class TLibraryEngineLoader final : public IRoomEngineLoader {
public:
    int CreateInstance() override { return FHelper.CreateInstance(); }
    bool CloseInstance() override { return FHelper.CloseInstance(); }
    IClientEngine** Engine() override { return FHelper.Engine(); }

private:
    TClientEngineHelper FHelper;
};

using TRoomEngineLoaderFactory = std::function<std::unique_ptr<IRoomEngineLoader>()>;
