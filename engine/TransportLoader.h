// Where an engine gets its transport. The engine keeps the address of the
// loader's transport reference and calls through its current content, so the
// loader decides what sits behind it: libTamrisk in the product, a fake in tests.
#pragma once

#include <QString>
#include <utility>

#include "protocol/TamriskInf.h"
#include "transport/TamriskHelper.h"

class ITransportLoader {
public:
    virtual ~ITransportLoader() = default;
    // Obtains a transport and holds one reference to it; false when none could be had.
    virtual bool Load() = 0;
    // Releases the transport and whatever was loaded for it.
    virtual void Unload() = 0;
    // Address of the held reference (nil while none is held); stable for the loader's life.
    virtual ITamrisk** Transport() = 0;
};

// libTamrisk, looked for where TLibraryLoader looks.
class TTamriskLoader final : public ITransportLoader {
public:
    explicit TTamriskLoader(QString folder = {}) : FHelper(std::move(folder)) {}

    bool Load() override { return FHelper.Load(); }
    void Unload() override { FHelper.Unload(); }
    ITamrisk** Transport() override { return FHelper.Transport(); }

private:
    TTamriskHelper FHelper;
};
