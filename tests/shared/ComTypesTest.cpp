/*
 * Checks TakeCreated and QueryAs, the helpers that wrap a created or queried IInterface in a
 * TComPtr that owns one reference. TProbe counts references in a public field and never frees
 * itself, so each test reads the count after every step to see who added or released one. GCreated
 * is one global probe shared by every call of CreateProbe, so each test must leave its count where
 * it found it.
 */
#include <gtest/gtest.h>

#include "shared/ComTypes.h"

namespace {

constexpr GUID IID_IProbe = {0x1F2E3D4C, 0x5B6A, 0x7988, {0x97, 0xA6, 0xB5, 0xC4, 0xD3, 0xE2, 0xF1, 0x00}};
constexpr GUID IID_IOther = {0x0F2E3D4C, 0x5B6A, 0x7988, {0x97, 0xA6, 0xB5, 0xC4, 0xD3, 0xE2, 0xF1, 0x01}};

// A counted object on the test's stack: it counts and never frees itself.
class TProbe final : public IInterface {
public:
    // Follows the COM rule: a successful query adds the reference it hands out; a failed one
    // writes null and returns E_NOINTERFACE.
    int32_t QueryInterface(const GUID& iid, void** out) override
    {
        if (iid == IID_IProbe || iid == IID_IInterface) {
            *out = static_cast<IInterface*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return ++Refs; }
    // The count only falls, and the object is never deleted, because probes live on the stack or
    // as a global.
    uint32_t Release() override { return --Refs; }
    uint32_t Refs = 0;
};

// Its count carries from one test to the next in the same run, so the first test returns it to
// zero.
TProbe GCreated;

// A C export's shape: the out-parameter gets the caller's reference.
void CreateProbe(IInterface** out)
{
    // The export adds the one reference it hands over, so TakeCreated must adopt it without adding
    // another; the test expects a count of 1.
    GCreated.AddRef();
    *out = &GCreated;
}

void CreateNothing(IInterface** out)
{
    *out = nullptr;
}

TEST(ComTypes, TakeCreatedOwnsTheReferenceTheExportHandsOut)
{
    {
        TComPtr<IInterface> created = TakeCreated(&CreateProbe);
        EXPECT_EQ(created.Get(), &GCreated);
        EXPECT_EQ(GCreated.Refs, 1u);
    }
    EXPECT_EQ(GCreated.Refs, 0u) << "released with its owner";

    EXPECT_FALSE(TakeCreated(&CreateNothing));
    // A null export pointer needs the explicit template argument, because there is no function
    // type to deduce it from.
    EXPECT_FALSE(TakeCreated<IInterface>(nullptr)) << "a missing export makes nothing";

    TComPtr<IInterface> kept = TakeCreated(&CreateProbe);
    // Detach empties `kept` without releasing, leaving the count at 1 until the raw release below.
    IInterface* raw = kept.Detach();
    EXPECT_FALSE(kept);
    EXPECT_EQ(GCreated.Refs, 1u) << "detached: the caller releases";
    raw->Release();
}

TEST(ComTypes, QueryAsGivesAnOwnedInterfaceOrNothing)
{
    TProbe probe;
    {
        TComPtr<IInterface> asProbe = QueryAs<IInterface>(&probe, IID_IProbe);
        EXPECT_EQ(asProbe.Get(), &probe);
        EXPECT_EQ(probe.Refs, 1u);
        // Failed and null queries give an empty pointer and add no reference, so only asProbe's
        // release brings the count back to 0.
        EXPECT_FALSE(QueryAs<IInterface>(&probe, IID_IOther));
        EXPECT_FALSE(QueryAs<IInterface>(nullptr, IID_IProbe));
    }
    EXPECT_EQ(probe.Refs, 0u);
}

}  // namespace
