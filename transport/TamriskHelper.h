// TTamriskHelper: loads libTamrisk by name and keeps one transport object from it.
#pragma once

#include <QLibrary>
#include <QString>

#include "protocol/TamriskInf.h"

// Use on the event-loop thread: the transport it creates lives there.
class TTamriskHelper {
public:
    // `folder` is searched first; empty means the program's own folder (the executable's).
    explicit TTamriskHelper(QString folder = {});
    ~TTamriskHelper();
    TTamriskHelper(const TTamriskHelper&) = delete;
    TTamriskHelper& operator=(const TTamriskHelper&) = delete;

    // Unloads, then loads "Tamrisk" from the folder or else the system's search path, calls
    // its CreateTamrisk and takes a reference to the result. True only when a transport was
    // obtained; otherwise nothing stays loaded.
    bool Load();
    // Releases the transport, unloads the library and clears the reference. Always true.
    bool Unload();
    // Address of the helper's reference (nullptr while none is held); it stays the same for
    // the helper's life, so callers may keep it across a new Load.
    ITamrisk** Transport() { return &FTransport; }

private:
    QString FFolder;
    QLibrary FLibrary;
    ITamrisk* FTransport = nullptr;
};
