// TTamriskHelper: loads libTamrisk by name and keeps one transport object from it.
#pragma once

#include <QString>

#include "protocol/TamriskInf.h"
#include "shared/LibraryLoader.h"

// Use on the event-loop thread: the transport it creates lives there.
class TTamriskHelper {
public:
    // `folder` is searched instead of the program folder when not empty (see TLibraryLoader).
    explicit TTamriskHelper(QString folder = {});
    ~TTamriskHelper();
    TTamriskHelper(const TTamriskHelper&) = delete;
    TTamriskHelper& operator=(const TTamriskHelper&) = delete;

    // Unloads, then loads "Tamrisk" where TLibraryLoader looks, calls
    // its CreateTamrisk and takes a reference to the result. True only when a transport was
    // obtained; otherwise nothing stays loaded.
    bool Load();
    // Releases the transport, unloads the library and clears the reference. Always true.
    bool Unload();
    // Address of the helper's reference (nullptr while none is held); it stays the same for
    // the helper's life, so callers may keep it across a new Load.
    ITamrisk** Transport() { return &FTransport; }
    // The library file in use; empty while none is loaded.
    QString LibraryFile() const { return FLibrary.FileName(); }

private:
    TLibraryLoader FLibrary;
    ITamrisk* FTransport = nullptr;
};
