/*
 * Implements the fake transport's reference counting and interface lookup, records each Connect,
 * Send and Close instead of touching a network, and plays the server by calling the registered
 * sink's notifications directly on the caller's thread. The connected flag is set by
 * DeliverConnected and cleared by Connect, Close and DeliverClosed, so GetState reports what the
 * test last played. SentWithCode filters the recorded frames by the 32-bit command code read from
 * bytes 4 to 7.
 */
#include "tests/engine/FakeTransport.h"

#include <cstring>

int32_t TFakeTransport::QueryInterface(const GUID& iid, void** out)
{
    // Both the base interface and ITamrisk resolve to this object, and each successful lookup adds
    // a reference the caller must release.
    if (iid == IID_IInterface || iid == IID_ITamrisk) {
        *out = static_cast<ITamrisk*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

uint32_t TFakeTransport::Release()
{
    uint32_t n = FRefs.Decrement();
    // On the last release the sink reference is dropped before the object is deleted, so the sink
    // is not left counted by a deleted transport.
    if (n == 0) {
        SetSink(nullptr);
        delete this;
    }
    return n;
}

int32_t TFakeTransport::SetSink(IInterface* sink)
{
    ITamriskSink* next = nullptr;
    // A sink that does not offer ITamriskSink clears the current one instead of keeping it, and
    // the call then reports E_NOINTERFACE; passing null simply clears it with S_OK.
    if (sink && sink->QueryInterface(IID_ITamriskSink, reinterpret_cast<void**>(&next)) != S_OK)
        next = nullptr;
    ITamriskSink* old = FSink;
    FSink = next;
    if (old)
        old->Release();
    return sink && !next ? E_NOINTERFACE : S_OK;
}

int32_t TFakeTransport::GetState(int32_t* state)
{
    *state = Connected ? TAMRISK_STATE_CONNECTED : TAMRISK_STATE_CLOSED;
    return S_OK;
}

int32_t TFakeTransport::Connect(const char* host, uint16_t port)
{
    Connects.push_back({host ? host : "", port});
    // Connect only records the call; the transport stays disconnected until a test plays
    // DeliverConnected with TAMRISK_OK.
    Connected = false;
    return S_OK;
}

int32_t TFakeTransport::GetPendingBytes(int32_t* bytes)
{
    *bytes = 0;
    return S_OK;
}

int32_t TFakeTransport::Send(const void* data, int32_t len)
{
    // Null data or a length of zero or less is rejected and nothing is recorded.
    if (!data || len <= 0)
        return TAMRISK_E_INVALID_ARG;
    const auto* p = static_cast<const uint8_t*>(data);
    Sent.emplace_back(p, p + len);
    return S_OK;
}

int32_t TFakeTransport::Close(int32_t mode)
{
    Closes.push_back(mode);
    Connected = false;
    return S_OK;
}

int32_t TFakeTransport::DeliverConnected(int32_t error)
{
    // Any error code other than TAMRISK_OK leaves the transport disconnected, even when no sink is
    // set.
    Connected = error == TAMRISK_OK;
    if (!FSink)
        return -1;
    ITamriskSink* sink = FSink;
    // The sink is held for the call, so it survives even if its handler clears the transport's
    // sink.
    sink->AddRef();
    int32_t r = sink->OnConnected(error, 0, this);
    sink->Release();
    return r;
}

int32_t TFakeTransport::DeliverFrame(std::vector<uint8_t> frame)
{
    if (!FSink)
        return -1;
    ITamriskSink* sink = FSink;
    sink->AddRef();
    // The frame is owned by this call, so the buffer the sink reads stays valid until it returns.
    int32_t r = sink->OnReceive(frame.data(), static_cast<int32_t>(frame.size()), this);
    sink->Release();
    return r;
}

int32_t TFakeTransport::DeliverClosed(int32_t reason)
{
    Connected = false;
    if (!FSink)
        return -1;
    ITamriskSink* sink = FSink;
    sink->AddRef();
    int32_t r = sink->OnClosed(this, reason);
    sink->Release();
    return r;
}

std::vector<std::vector<uint8_t>> TFakeTransport::SentWithCode(uint32_t code) const
{
    std::vector<std::vector<uint8_t>> out;
    for (const auto& f : Sent) {
        uint32_t c = 0;
        // Frames shorter than 8 bytes have no code and count as code 0, so asking for code 0
        // returns them too; the code is read in host byte order.
        if (f.size() >= 8)
            std::memcpy(&c, f.data() + 4, 4);
        if (c == code)
            out.push_back(f);
    }
    return out;
}
