// A library named like the transport that lacks its export.
extern "C" __attribute__((visibility("default"))) int NotTheFactory()
{
    return 0;
}
