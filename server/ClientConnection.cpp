/*
 * Wraps one accepted TCP socket of the server. Bytes read go to a frame codec, and each whole
 * frame goes to the frame handler; frames sent are encoded and written. A connection that stays
 * silent, sends too many bad frames or leaves too much unread is cut. Finish is the one way down:
 * it runs the close handler once, then flushes and disconnects or aborts. OnDisconnected schedules
 * the object's deletion exactly once.
 */
#include "server/ClientConnection.h"

#include "protocol/FrameReader.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <stdexcept>

namespace {

// A client that does not take its last frames is cut off after this long.
constexpr int FlushLimitMs = 5000;

}  // namespace

uint64_t TClientConnection::FNextId = 1;

TClientConnection::TClientConnection(QTcpSocket* socket, QString service, QObject* parent)
    : QObject(parent), FSocket(socket), FService(std::move(service)), FId(FNextId++), FIdle(new QTimer(this))
{
    // The connection owns the socket from here, so the socket is deleted with it.
    FSocket->setParent(this);
    FSocket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    const QHostAddress peer = FSocket->peerAddress();
    bool isIp4 = false;
    const quint32 ip4 = peer.toIPv4Address(&isIp4);
    if (isIp4) {
        // An IPv4 peer keeps its address as four bytes, highest first, and as dotted text; any
        // other peer gets the full address text, and FPeerIp4 keeps its prior value.
        FPeerIp4 = MakeIp4(static_cast<uint8_t>(ip4 >> 24), static_cast<uint8_t>(ip4 >> 16),
                           static_cast<uint8_t>(ip4 >> 8), static_cast<uint8_t>(ip4));
        FPeerAddress = QHostAddress(ip4).toString();
    } else {
        FPeerAddress = peer.toString();
    }

    // Single shot, restarted by every whole frame, so a client that sends only part of a frame
    // still times out.
    FIdle->setSingleShot(true);
    FIdle->setInterval(DefaultIdleLimitMs);
    connect(FIdle, &QTimer::timeout, this, [this] { Finish(QStringLiteral("silent for too long"), true); });
    connect(FSocket, &QTcpSocket::readyRead, this, &TClientConnection::OnReadyRead);
    connect(FSocket, &QTcpSocket::disconnected, this, &TClientConnection::OnDisconnected);
    // Errors on a socket that is still open are left to the disconnected signal; only an error
    // that leaves the socket unconnected ends the connection here.
    connect(FSocket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        if (FSocket->state() == QAbstractSocket::UnconnectedState)
            OnDisconnected();
    });
    FIdle->start();
}

TClientConnection::~TClientConnection()
{
    // Nobody hears of a connection that goes down with its owner.
    FSocket->disconnect(this);
    FSocket->abort();
}

void TClientConnection::SetHandlers(TFrameHandler onFrame, TCloseHandler onClosed)
{
    FOnFrame = std::move(onFrame);
    FOnClosed = std::move(onClosed);
}

void TClientConnection::SetIdleLimit(int milliseconds)
{
    // The new limit counts from now; after Finish the timer stays stopped.
    FIdle->setInterval(milliseconds);
    if (!FClosed)
        FIdle->start();
}

QString TClientConnection::LocalAddress() const
{
    const QHostAddress local = FSocket->localAddress();
    bool isIp4 = false;
    const quint32 ip4 = local.toIPv4Address(&isIp4);
    return isIp4 ? QHostAddress(ip4).toString() : local.toString();
}

void TClientConnection::Send(std::span<const uint8_t> frame)
{
    if (FClosed)
        return;
    std::vector<uint8_t> bytes;
    // A frame too long to encode is logged and dropped, and the connection stays up.
    try {
        bytes = TFrameCodec::Encode(frame);
    } catch (const std::length_error& e) {
        qWarning("devserver %s: client %llu: frame not sent: %s", qPrintable(FService),
                 static_cast<unsigned long long>(FId), e.what());
        return;
    }
    FSocket->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    // A client that leaves more than MaxPendingBytes unwritten is aborted rather than buffered
    // without end.
    if (FSocket->bytesToWrite() > MaxPendingBytes)
        Finish(QStringLiteral("does not read what it is sent"), true);
}

void TClientConnection::Close(const QString& reason) { Finish(reason, false); }

// Returns true when the connection is closed, telling the caller to stop using it; an already
// closed connection returns true without counting.
bool TClientConnection::Reject(const QString& reason)
{
    if (FClosed)
        return true;
    ++FBadFrames;
    qWarning("devserver %s: client %llu (%s): bad frame %d: %s", qPrintable(FService),
             static_cast<unsigned long long>(FId), qPrintable(FPeerAddress), FBadFrames, qPrintable(reason));
    if (FBadFrames < MaxBadFrames)
        return false;
    Finish(QStringLiteral("too many bad frames"), true);
    return true;
}

void TClientConnection::OnReadyRead()
{
    if (FClosed) {
        FSocket->readAll();  // ignored: the connection is on its way out
        return;
    }
    const QByteArray data = FSocket->readAll();
    FCodec.Feed(std::span(reinterpret_cast<const uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())));
    std::vector<uint8_t> frame;
    // FClosed is checked on each turn because the frame handler may close the connection.
    while (!FClosed) {
        const TFrameCodec::TStatus status = FCodec.Next(frame);
        if (status == TFrameCodec::TStatus::NeedMore)
            break;
        if (status == TFrameCodec::TStatus::Broken) {
            Finish(QStringLiteral("broken stream: ") + QString::fromStdString(FCodec.Error()), true);
            break;
        }
        FIdle->start();
        if (FOnFrame)
            FOnFrame(*this, frame);
    }
}

void TClientConnection::OnDisconnected()
{
    if (!FClosed)
        Finish(QStringLiteral("closed by the client"), false);
    if (!FDisposing) {
        FDisposing = true;
        deleteLater();
    }
}

void TClientConnection::Finish(const QString& reason, bool abort)
{
    if (FClosed)
        return;
    FClosed = true;
    FIdle->stop();
    qInfo("devserver %s: client %llu (%s) disconnected: %s", qPrintable(FService),
          static_cast<unsigned long long>(FId), qPrintable(FPeerAddress), qPrintable(reason));
    // Both handlers are cleared before the close handler runs, so it runs once and no frame
    // arrives after it.
    TCloseHandler onClosed = std::move(FOnClosed);
    FOnClosed = nullptr;
    FOnFrame = nullptr;
    if (onClosed)
        onClosed(*this);
    if (FSocket->state() == QAbstractSocket::UnconnectedState) {
        OnDisconnected();
        return;
    }
    if (abort) {
        AbortSocket();
        return;
    }
    // Queued writes are flushed first; if the client has not gone within FlushLimitMs, the socket
    // is aborted. The timer is tied to this object, so it cannot fire after deletion.
    FSocket->disconnectFromHost();
    if (FSocket->state() == QAbstractSocket::UnconnectedState)
        OnDisconnected();
    else
        QTimer::singleShot(FlushLimitMs, this, [this] { AbortSocket(); });
}

void TClientConnection::AbortSocket()
{
    FSocket->abort();
    OnDisconnected();  // once more is harmless: it disposes only once
}
