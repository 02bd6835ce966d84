// One client of the login or the room port: whole frames in and out of a
// QTcpSocket with the shared length framing. Bad input is counted; a broken
// stream, repeated bad frames, a peer that stops reading or a silent peer end
// the connection, with one line in the log.
//
// The owner learns of frames and of the end through two callbacks. After
// OnClosed has run no further frame arrives and the object deletes itself once
// its socket is down: the owner must drop every pointer to it.
#pragma once

#include "transport/FrameCodec.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class QTcpSocket;
class QTimer;

class TClientConnection : public QObject {
    Q_OBJECT
public:
    // Bad frames a client may send before it is disconnected.
    static constexpr int MaxBadFrames = 5;
    // Bytes queued for a client that does not read before it is disconnected.
    static constexpr qint64 MaxPendingBytes = 16 * 1024 * 1024;
    // A client that sends nothing for this long is gone (keep-alives come every 30 s).
    static constexpr int DefaultIdleLimitMs = 150000;

    using TFrameHandler = std::function<void(TClientConnection&, const std::vector<uint8_t>&)>;
    using TCloseHandler = std::function<void(TClientConnection&)>;

    // Takes ownership of the connected socket. service names the port in the log.
    TClientConnection(QTcpSocket* socket, QString service, QObject* parent = nullptr);
    ~TClientConnection() override;

    void SetHandlers(TFrameHandler onFrame, TCloseHandler onClosed);
    void SetIdleLimit(int milliseconds);

    uint64_t Id() const { return FId; }
    bool IsOpen() const { return !FClosed; }
    // The peer's IPv4 address as the frames carry it (first octet at the lowest
    // address); 0 for a peer that is not IPv4.
    uint32_t PeerIp4() const { return FPeerIp4; }
    // The peer's address as text, for the log and the address black lists.
    const QString& PeerAddress() const { return FPeerAddress; }
    // The local address the client reached, as text.
    QString LocalAddress() const;

    // Queues one frame; ignored once closed.
    void Send(std::span<const uint8_t> frame);
    // Sends what is queued, then disconnects. The reason goes to the log.
    void Close(const QString& reason);
    // Logs a bad frame; disconnects after MaxBadFrames of them. True when that
    // closed the connection.
    bool Reject(const QString& reason);

private:
    void OnReadyRead();
    void OnDisconnected();
    void Finish(const QString& reason, bool abort);
    void AbortSocket();

    static uint64_t FNextId;

    QTcpSocket* FSocket;
    QString FService;
    uint64_t FId;
    uint32_t FPeerIp4 = 0;
    QString FPeerAddress;
    TFrameCodec FCodec;
    QTimer* FIdle;
    TFrameHandler FOnFrame;
    TCloseHandler FOnClosed;
    int FBadFrames = 0;
    bool FClosed = false;
    bool FDisposing = false;
};
