// TTamrisk: the transport object of libTamrisk, one TCP client connection carrying whole frames.
#pragma once

#include <QAbstractSocket>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <vector>

#include "protocol/TamriskInf.h"
#include "transport/FrameCodec.h"

class QTcpSocket;

// Lives on the thread that created it; its socket's signals and the notifications run there.
// Each Connect gets a new socket, and every Close or Connect starts a new generation: work
// queued for an older connection (a connect outcome, frames left in a batch) is dropped.
class TTamrisk final : public QObject, public ITamrisk {
public:
    TTamrisk();
    ~TTamrisk() override;

    int32_t QueryInterface(const GUID& iid, void** out) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    int32_t SetSink(IInterface* sink) override;
    int32_t GetState(int32_t* state) override;
    int32_t GetOption(int32_t option, int32_t* value) override;
    int32_t SetOption(int32_t option, int32_t value) override;
    int32_t GetLocalAddress(char* host, int32_t size, uint16_t* port) override;
    int32_t GetRemoteAddress(char* host, int32_t size, uint16_t* port) override;
    int32_t Connect(const char* host, uint16_t port) override;
    int32_t GetPendingBytes(int32_t* bytes) override;
    int32_t Send(const void* data, int32_t len) override;
    int32_t Close(int32_t mode) override;

private:
    enum class TState { Closed, Connecting, Connected };
    class TKeepAlive;

    bool OnOwnThread() const;
    void StartGeneration();
    void DropSocket(bool graceful);
    void SocketConnected();
    void SocketError(QAbstractSocket::SocketError error);
    void SocketDisconnected();
    void ConnectTimeout();
    void FailConnect(int32_t error);
    void PostConnected(int32_t error);
    void ReportConnected(uint64_t generation, int32_t error);
    void Pump();
    bool PumpStep(int64_t& budget);
    void DeliverFrame(std::vector<uint8_t>& frame);
    void EndConnection(int32_t reason);
    int32_t CopyAddress(bool local, char* host, int32_t size, uint16_t* port) const;
    void Orphaned();

    TRefCount FRefCount;
    uint32_t FInternalRefs = 0;  // references this object holds on itself during a notification
    TComPtr<ITamriskSink> FSink;
    QTcpSocket* FSocket = nullptr;  // the current connection's socket, or none
    QTimer FConnectTimer;
    TFrameCodec FCodec;
    TState FState = TState::Closed;
    uint64_t FGeneration = 0;
    int32_t FConnectTimeout = TAMRISK_DEFAULT_CONNECT_TIMEOUT;
    bool FConnectReported = false;  // OnConnected(0) was made for the current connection
    int32_t FPeerGone = TAMRISK_OK;  // why the server side ended, while frames are still delivered
    bool FPumping = false;
};
