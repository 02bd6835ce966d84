// A transport that records every frame sent and lets a test play the server:
// it calls the sink's notifications directly, on the test's thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/TamriskInf.h"

class TFakeTransport final : public ITamrisk {
public:
    struct TConnectCall {
        std::string Host;
        uint16_t Port;
    };

    // Frames handed to Send, in order, as sent.
    std::vector<std::vector<uint8_t>> Sent;
    std::vector<TConnectCall> Connects;
    std::vector<int32_t> Closes;
    bool Connected = false;

    int32_t QueryInterface(const GUID& iid, void** out) override;
    uint32_t AddRef() override { return FRefs.Increment(); }
    uint32_t Release() override;

    int32_t SetSink(IInterface* sink) override;
    int32_t GetState(int32_t* state) override;
    int32_t GetOption(int32_t, int32_t*) override { return E_NOTIMPL; }
    int32_t SetOption(int32_t, int32_t) override { return E_NOTIMPL; }
    int32_t GetLocalAddress(char*, int32_t, uint16_t*) override { return E_NOTIMPL; }
    int32_t GetRemoteAddress(char*, int32_t, uint16_t*) override { return E_NOTIMPL; }
    int32_t Connect(const char* host, uint16_t port) override;
    int32_t GetPendingBytes(int32_t* bytes) override;
    int32_t Send(const void* data, int32_t len) override;
    int32_t Close(int32_t mode) override;

    // Playing the server. Each returns the sink's result (or -1 without a sink).
    int32_t DeliverConnected(int32_t error);
    int32_t DeliverFrame(std::vector<uint8_t> frame);
    int32_t DeliverClosed(int32_t reason);

    ITamriskSink* Sink() const { return FSink; }
    uint32_t RefCount() const { return FRefs.Value(); }
    // Frames sent with the given command code.
    std::vector<std::vector<uint8_t>> SentWithCode(uint32_t code) const;

private:
    TRefCount FRefs;
    ITamriskSink* FSink = nullptr;  // counted reference while set
};
