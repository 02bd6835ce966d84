#include "transport/Tamrisk.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <utility>

namespace {

// Upper bound of bytes the socket reads ahead of us: beyond it TCP slows the server down.
constexpr qint64 ReadBufferSize = 1024 * 1024;
constexpr qint64 ReadChunk = 64 * 1024;
// Bytes taken from the socket in one turn of the event loop before the rest is left for the
// next turn, so a server that never pauses cannot starve the windows.
constexpr int64_t PumpBudget = 1024 * 1024;
// How long a gracefully closed socket may take to hand its queued bytes to the server.
constexpr int LingerMs = 10000;
constexpr int32_t MaxConnectTimeout = 600000;

int32_t ConnectErrorCode(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return TAMRISK_ERROR_REFUSED;
    case QAbstractSocket::HostNotFoundError:
        return TAMRISK_ERROR_HOST_NOT_FOUND;
    case QAbstractSocket::SocketTimeoutError:
        return TAMRISK_ERROR_TIMED_OUT;
    default:
        return TAMRISK_ERROR_NETWORK;
    }
}

}  // namespace

// Keeps the object alive while it calls out: the callee may drop every reference to it.
class TTamrisk::TKeepAlive {
public:
    explicit TKeepAlive(TTamrisk* owner) : FOwner(owner)
    {
        ++FOwner->FInternalRefs;
        FOwner->FRefCount.Increment();
    }
    ~TKeepAlive()
    {
        --FOwner->FInternalRefs;
        FOwner->Release();
    }
    TKeepAlive(const TKeepAlive&) = delete;
    TKeepAlive& operator=(const TKeepAlive&) = delete;

private:
    TTamrisk* FOwner;
};

TTamrisk::TTamrisk()
{
    FConnectTimer.setSingleShot(true);
    connect(&FConnectTimer, &QTimer::timeout, this, &TTamrisk::ConnectTimeout);
}

TTamrisk::~TTamrisk()
{
    DropSocket(true);
    // Released last: the sink's own clean-up must find this object complete.
    TComPtr<ITamriskSink> sink(std::move(FSink));
}

int32_t TTamrisk::QueryInterface(const GUID& iid, void** out)
{
    if (!out)
        return TAMRISK_E_INVALID_ARG;
    if (iid == IID_ITamrisk || iid == IID_IInterface) {
        *out = static_cast<ITamrisk*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

uint32_t TTamrisk::AddRef()
{
    return FRefCount.Increment();
}

uint32_t TTamrisk::Release()
{
    const uint32_t count = FRefCount.Decrement();
    if (count == 0)
        delete this;
    else if (count == FInternalRefs)
        Orphaned();
    return count;
}

// Every outside reference is gone while a notification runs: the object only waits for the
// notification to return, so it stops there as if it were freed.
void TTamrisk::Orphaned()
{
    DropSocket(true);
    StartGeneration();
}

bool TTamrisk::OnOwnThread() const
{
    return QThread::currentThread() == thread();
}

int32_t TTamrisk::SetSink(IInterface* sink)
{
    if (!OnOwnThread())
        return TAMRISK_E_WRONG_THREAD;
    // Letting go of the old sink may drop the last reference to this object.
    TKeepAlive keep(this);
    ITamriskSink* next = nullptr;
    int32_t result = S_OK;
    if (sink) {
        result = sink->QueryInterface(IID_ITamriskSink, reinterpret_cast<void**>(&next));
        if (result != S_OK || !next) {
            next = nullptr;
            if (result == S_OK)
                result = E_NOINTERFACE;
        }
    }
    TComPtr<ITamriskSink> previous(std::move(FSink));
    FSink.Attach(next);
    return result;
}

int32_t TTamrisk::GetState(int32_t* state)
{
    if (!OnOwnThread())
        return TAMRISK_E_WRONG_THREAD;
    if (!state)
        return TAMRISK_E_INVALID_ARG;
    switch (FState) {
    case TState::Closed:
        *state = TAMRISK_STATE_CLOSED;
        break;
    case TState::Connecting:
        *state = TAMRISK_STATE_CONNECTING;
        break;
    case TState::Connected:
        *state = FPeerGone ? TAMRISK_STATE_CLOSED : TAMRISK_STATE_CONNECTED;
        break;
    }
    return S_OK;
}

int32_t TTamrisk::GetOption(int32_t option, int32_t* value)
{
    if (!OnOwnThread())
        return TAMRISK_E_WRONG_THREAD;
    if (!value || option != TAMRISK_OPTION_CONNECT_TIMEOUT)
        return TAMRISK_E_INVALID_ARG;
    *value = FConnectTimeout;
    return S_OK;
}

int32_t TTamrisk::SetOption(int32_t option, int32_t value)
{
    if (!OnOwnThread())
        return TAMRISK_E_WRONG_THREAD;
    if (option != TAMRISK_OPTION_CONNECT_TIMEOUT || value < 1 || value > MaxConnectTimeout)
        return TAMRISK_E_INVALID_ARG;
    FConnectTimeout = value;
    return S_OK;
}

int32_t TTamrisk::GetLocalAddress(char* host, int32_t size, uint16_t* port)
{
    return CopyAddress(true, host, size, port);
}

int32_t TTamrisk::GetRemoteAddress(char* host, int32_t size, uint16_t* port)
{
    return CopyAddress(false, host, size, port);
}

int32_t TTamrisk::CopyAddress(bool local, char* host, int32_t size, uint16_t* port) const
{
    if (!OnOwnThread())
        return TAMRISK_E_WRONG_THREAD;
    if (size < 0 || (!host && size != 0))
        return TAMRISK_E_INVALID_ARG;
    if (FState != TState::Connected || FPeerGone)
        return TAMRISK_E_NOT_CONNECTED;
    const QHostAddress address = local ? FSocket->localAddress() : FSocket->peerAddress();
    const QByteArray text = address.toString().toLatin1();
    if (host) {
        if (text.size() >= size)
            return TAMRISK_E_BUFFER_TOO_SMALL;
        std::memcpy(host, text.constData(), static_cast<size_t>(text.size()) + 1);
    }
    if (port)
        *port = local ? FSocket->localPort() : FSocket->peerPort();
    return S_OK;
}

int32_t TTamrisk::GetPendingBytes(int32_t* bytes)
{
    if (!OnOwnThread())
        return TAMRISK_E_WRONG_THREAD;
    if (!bytes)
        return TAMRISK_E_INVALID_ARG;
    const qint64 pending = FSocket ? FSocket->bytesToWrite() : 0;
    *bytes = static_cast<int32_t>(std::min<qint64>(pending, std::numeric_limits<int32_t>::max()));
    return S_OK;
}

void TTamrisk::StartGeneration()
{
    ++FGeneration;
    FState = TState::Closed;
    FCodec.Reset();
    FConnectReported = false;
    FPeerGone = TAMRISK_OK;
}

int32_t TTamrisk::Connect(const char* host, uint16_t port)
{
    if (!OnOwnThread())
        return TAMRISK_E_WRONG_THREAD;
    DropSocket(true);
    StartGeneration();
    if (!host || !*host || port == 0) {
        PostConnected(TAMRISK_ERROR_INVALID_ADDRESS);
        return S_OK;
    }
    FState = TState::Connecting;
    FSocket = new QTcpSocket(this);
    FSocket->setReadBufferSize(ReadBufferSize);
    connect(FSocket, &QTcpSocket::connected, this, &TTamrisk::SocketConnected);
    connect(FSocket, &QTcpSocket::errorOccurred, this, &TTamrisk::SocketError);
    connect(FSocket, &QTcpSocket::disconnected, this, &TTamrisk::SocketDisconnected);
    connect(FSocket, &QTcpSocket::readyRead, this, &TTamrisk::Pump);
    FConnectTimer.start(FConnectTimeout);
    FSocket->connectToHost(QString::fromUtf8(host), port);
    return S_OK;
}

int32_t TTamrisk::Send(const void* data, int32_t len)
{
    if (!OnOwnThread())
        return TAMRISK_E_WRONG_THREAD;
    if (!data || len <= 0 || !TFrameCodec::IsValidLength(static_cast<size_t>(len)))
        return TAMRISK_E_INVALID_ARG;
    if (FState != TState::Connected || FPeerGone)
        return TAMRISK_E_NOT_CONNECTED;
    try {
        const std::vector<uint8_t> bytes =
            TFrameCodec::Encode({static_cast<const uint8_t*>(data), static_cast<size_t>(len)});
        const qint64 written = FSocket->write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qint64>(bytes.size()));
        return written == static_cast<qint64>(bytes.size()) ? S_OK : E_FAIL;
    } catch (const std::exception&) {  // out of memory: nothing may leave the library
        return E_FAIL;
    }
}

int32_t TTamrisk::Close(int32_t mode)
{
    if (!OnOwnThread())
        return TAMRISK_E_WRONG_THREAD;
    DropSocket(mode == TAMRISK_CLOSE_GRACEFUL);
    StartGeneration();
    return S_OK;
}

// Detaches the current socket from this object. A socket may be dropped from inside one of
// its own signals, so it is never deleted at once. A graceful drop lets the socket outlive
// this object until its queued bytes are out (bounded by LingerMs).
void TTamrisk::DropSocket(bool graceful)
{
    FConnectTimer.stop();
    QTcpSocket* socket = std::exchange(FSocket, nullptr);
    if (!socket)
        return;
    socket->disconnect(this);
    socket->setParent(nullptr);
    if (graceful && socket->state() == QAbstractSocket::ConnectedState) {
        socket->disconnectFromHost();
        if (socket->state() != QAbstractSocket::UnconnectedState) {
            connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
            QTimer::singleShot(LingerMs, socket, &QObject::deleteLater);
            return;
        }
    } else if (socket->state() != QAbstractSocket::UnconnectedState) {
        socket->abort();
    }
    socket->deleteLater();
}

void TTamrisk::SocketConnected()
{
    if (FState != TState::Connecting)
        return;
    FConnectTimer.stop();
    FState = TState::Connected;
    PostConnected(TAMRISK_OK);
}

void TTamrisk::SocketError(QAbstractSocket::SocketError error)
{
    if (FState == TState::Connecting) {
        FailConnect(ConnectErrorCode(error));
    } else if (FState == TState::Connected) {
        if (!FPeerGone)
            FPeerGone = error == QAbstractSocket::RemoteHostClosedError ? TAMRISK_ERROR_PEER_CLOSED
                                                                         : TAMRISK_ERROR_NETWORK;
        Pump();
    }
}

void TTamrisk::SocketDisconnected()
{
    if (FState != TState::Connected)
        return;
    if (!FPeerGone)
        FPeerGone = TAMRISK_ERROR_PEER_CLOSED;
    Pump();
}

void TTamrisk::ConnectTimeout()
{
    if (FState == TState::Connecting)
        FailConnect(TAMRISK_ERROR_TIMED_OUT);
}

void TTamrisk::FailConnect(int32_t error)
{
    DropSocket(false);
    FState = TState::Closed;
    PostConnected(error);
}

// The outcome of a Connect always reaches the sink from the event loop, never from inside the
// Connect call (a sink commonly calls Connect again from OnConnected).
void TTamrisk::PostConnected(int32_t error)
{
    const uint64_t generation = FGeneration;
    QMetaObject::invokeMethod(
        this, [this, generation, error] { ReportConnected(generation, error); }, Qt::QueuedConnection);
}

void TTamrisk::ReportConnected(uint64_t generation, int32_t error)
{
    if (generation != FGeneration)
        return;
    TKeepAlive keep(this);
    if (error == TAMRISK_OK)
        FConnectReported = true;
    if (TComPtr<ITamriskSink> sink = FSink)
        sink->OnConnected(error, 0, this);
    // Frames (or the server's close) that came before the report follow it now.
    if (error == TAMRISK_OK)
        Pump();
}

// Delivers frames, and then the server's close, in arrival order. Re-entered from a nested
// event loop (a sink showing a dialog), it returns at once: the outer run carries on, so the
// order holds. Each step looks at the current connection afresh, so a Close or Connect made
// by the sink stops the frames of the old connection.
void TTamrisk::Pump()
{
    if (FPumping)
        return;
    TKeepAlive keep(this);
    FPumping = true;
    int64_t budget = PumpBudget;
    while (PumpStep(budget)) {
    }
    FPumping = false;
}

bool TTamrisk::PumpStep(int64_t& budget)
{
    if (FState != TState::Connected || !FConnectReported)
        return false;
    std::vector<uint8_t> frame;
    switch (FCodec.Next(frame)) {
    case TFrameCodec::TStatus::Frame:
        DeliverFrame(frame);
        return true;
    case TFrameCodec::TStatus::Broken:
        qWarning("Tamrisk: closing the connection to %s:%u: %s",
                 qPrintable(FSocket->peerAddress().toString()), unsigned(FSocket->peerPort()),
                 FCodec.Error().c_str());
        EndConnection(TAMRISK_ERROR_BAD_FRAME);
        return true;
    case TFrameCodec::TStatus::NeedMore:
        break;
    }
    if (FSocket->bytesAvailable() > 0) {
        if (budget <= 0) {
            QMetaObject::invokeMethod(this, &TTamrisk::Pump, Qt::QueuedConnection);
            return false;
        }
        const QByteArray chunk = FSocket->read(ReadChunk);
        budget -= chunk.size();
        FCodec.Feed({reinterpret_cast<const uint8_t*>(chunk.constData()), static_cast<size_t>(chunk.size())});
        return true;
    }
    if (FPeerGone) {
        EndConnection(FPeerGone);
        return true;
    }
    return false;
}

void TTamrisk::DeliverFrame(std::vector<uint8_t>& frame)
{
    // The sink owns the bytes for the call: it may change them, and a Close it makes cannot
    // free them under it.
    if (TComPtr<ITamriskSink> sink = FSink)
        sink->OnReceive(frame.data(), static_cast<int32_t>(frame.size()), this);
}

void TTamrisk::EndConnection(int32_t reason)
{
    DropSocket(false);
    StartGeneration();
    if (TComPtr<ITamriskSink> sink = FSink)
        sink->OnClosed(this, reason);
}

SOLVANE_EXPORT ITamrisk* CreateTamrisk()
{
    // Notifications need the application's event loop.
    if (!QCoreApplication::instance())
        return nullptr;
    try {
        return new TTamrisk();
    } catch (const std::exception&) {
        return nullptr;
    }
}
