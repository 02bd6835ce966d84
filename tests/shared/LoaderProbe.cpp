// A library for the loader's tests: one export that says which copy answered.
extern "C" __attribute__((visibility("default"))) const char* LoaderProbe()
{
    return "probe";
}
