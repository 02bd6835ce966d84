// Loads the engine library and keeps one engine from it for a room window.
#pragma once

#include <QString>

#include "engine/ClientEngineInf.h"
#include "shared/LibraryLoader.h"

class TClientEngineHelper {
public:
    // libraryName: the base name, looked for where TLibraryLoader looks.
    explicit TClientEngineHelper(QString libraryName = QStringLiteral("Pellwort"));
    ~TClientEngineHelper();
    TClientEngineHelper(const TClientEngineHelper&) = delete;
    TClientEngineHelper& operator=(const TClientEngineHelper&) = delete;

    // Closes any engine held, loads the library and creates an engine: 1 on success, 0 when
    // the library, its export or the engine (no transport) could not be had.
    int CreateInstance();
    // Shuts the engine down and releases it, then unloads the library. Always true.
    bool CloseInstance();

    // Address of the helper's engine reference (nil while none is held). It stays the same
    // for the helper's life, so a window that keeps it reaches each new engine through it.
    IClientEngine** Engine() { return &FEngine; }
    // The library file in use; empty while none is loaded.
    QString LibraryFile() const { return FLibrary.FileName(); }

private:
    TLibraryLoader FLibrary;
    IClientEngine* FEngine = nullptr;
};
