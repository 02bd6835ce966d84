// Loads the engine library and keeps one engine from it for a room window.
#pragma once

#include <QLibrary>
#include <QString>

#include "engine/ClientEngineInf.h"

class TClientEngineHelper {
public:
    // libraryName is the base name tried in the program folder first, then on the system path.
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

private:
    bool LoadLibrary();

    QString FLibraryName;
    QLibrary FLibrary;
    IClientEngine* FEngine = nullptr;
};
