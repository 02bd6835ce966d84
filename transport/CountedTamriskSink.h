// A transport sink that counts its references and frees itself at the last Release, so the
// transport may hold it past its owner's life. The owner detaches it when it goes; the
// transport's calls after that reach nobody. Derived sinks forward the three calls to Owner().
#pragma once

#include <atomic>
#include <cstdint>

#include "protocol/TamriskInf.h"

template <class TOwner>
class TCountedTamriskSink : public ITamriskSink {
public:
    explicit TCountedTamriskSink(TOwner* owner) : FOwner(owner) {}
    TCountedTamriskSink(const TCountedTamriskSink&) = delete;
    TCountedTamriskSink& operator=(const TCountedTamriskSink&) = delete;

    void Detach() { FOwner = nullptr; }

    int32_t QueryInterface(const GUID& iid, void** out) override
    {
        if (!out) return E_NOINTERFACE;
        if (iid == IID_IInterface || iid == IID_ITamriskSink) {
            *out = static_cast<ITamriskSink*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    uint32_t AddRef() override { return ++FRefs; }
    uint32_t Release() override
    {
        const uint32_t left = --FRefs;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~TCountedTamriskSink() = default;
    // nullptr once detached.
    TOwner* Owner() const { return FOwner; }

private:
    std::atomic<uint32_t> FRefs{0};
    TOwner* FOwner;
};
