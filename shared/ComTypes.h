// Reference-counted interfaces that cross a library boundary.
// Only integers, pointers and NUL-terminated GBK texts travel through them.
#pragma once

#include <atomic>
#include <utility>
#include <cstdint>
#include <cstring>

#define SOLVANE_EXPORT extern "C" __attribute__((visibility("default")))

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
static_assert(sizeof(GUID) == 16);

inline bool operator==(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }

constexpr int32_t S_OK = 0;
constexpr int32_t E_NOINTERFACE = static_cast<int32_t>(0x80004002u);
constexpr int32_t E_NOTIMPL = static_cast<int32_t>(0x80004001u);
constexpr int32_t E_FAIL = static_cast<int32_t>(0x80004005u);

// {00000000-0000-0000-C000-000000000046}
constexpr GUID IID_IInterface = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// No virtual destructor: objects are freed by their own Release.
class IInterface {
public:
    virtual int32_t QueryInterface(const GUID& iid, void** out) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~IInterface() = default;
};

// The atomic counter behind AddRef/Release of one object.
class TRefCount {
public:
    uint32_t Increment() { return ++FCount; }
    uint32_t Decrement() { return --FCount; }
    uint32_t Value() const { return FCount.load(); }

private:
    std::atomic<uint32_t> FCount{0};
};

// Owning smart reference used inside our own code (never across a boundary).
template <class T>
class TComPtr {
public:
    TComPtr() = default;
    TComPtr(T* p) : FPtr(p) { if (FPtr) FPtr->AddRef(); }
    TComPtr(const TComPtr& o) : TComPtr(o.FPtr) {}
    TComPtr(TComPtr&& o) noexcept : FPtr(o.FPtr) { o.FPtr = nullptr; }
    ~TComPtr() { Reset(); }
    TComPtr& operator=(TComPtr o) noexcept { std::swap(FPtr, o.FPtr); return *this; }
    void Reset() { if (FPtr) { T* p = FPtr; FPtr = nullptr; p->Release(); } }
    // Take a pointer whose reference the caller already owns.
    void Attach(T* p) { Reset(); FPtr = p; }
    T* Get() const { return FPtr; }
    T* operator->() const { return FPtr; }
    explicit operator bool() const { return FPtr != nullptr; }
    T** Out() { Reset(); return &FPtr; }
    // Hands the reference over to the caller, who releases it.
    T* Detach() { return std::exchange(FPtr, nullptr); }

private:
    T* FPtr = nullptr;
};

// C++ callers of a C export that hands out a counted reference through a T** out-parameter
// take it into an owner at once; the export itself stays as it is. Empty when the factory is
// missing or made nothing.
template <class T>
TComPtr<T> TakeCreated(void (*create)(T**))
{
    TComPtr<T> created;
    if (create) create(created.Out());
    return created;
}

// The object's interface `iid` as an owning reference; empty when it has none.
template <class T>
TComPtr<T> QueryAs(IInterface* object, const GUID& iid)
{
    TComPtr<T> result;
    void* raw = nullptr;
    if (object && object->QueryInterface(iid, &raw) == S_OK && raw) result.Attach(static_cast<T*>(raw));
    return result;
}
