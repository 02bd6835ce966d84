/*
 * Load calls the library's factory and adds the helper's own reference. Unload releases that
 * reference before unloading the library, since Release runs code that lives in the library.
 */
#include "transport/TamriskHelper.h"

#include <utility>

namespace {

const char LibraryName[] = "Tamrisk";
const char FactoryName[] = "CreateTamrisk";

}  // namespace

TTamriskHelper::TTamriskHelper(QString folder) : FLibrary(QLatin1String(LibraryName), std::move(folder)) {}

TTamriskHelper::~TTamriskHelper()
{
    Unload();
}

bool TTamriskHelper::Load()
{
    Unload();
    if (!FLibrary.Load())
        return false;
    const auto create = reinterpret_cast<TCreateTamrisk>(FLibrary.Resolve(FactoryName));
    ITamrisk* transport = create ? create() : nullptr;
    if (!transport) {
        FLibrary.Unload();
        return false;
    }
    transport->AddRef();
    FTransport = transport;
    return true;
}

bool TTamriskHelper::Unload()
{
    if (ITamrisk* transport = std::exchange(FTransport, nullptr))
        transport->Release();
    FLibrary.Unload();
    return true;
}
