/*
 * Gives tests a raw client of the server's framed ports, built on a QTcpSocket on the loopback
 * address. Send wraps a frame with TFrameCodec. OnReadyRead feeds whatever bytes came into the
 * codec and appends each complete frame to FReceived, with a matching false flag in FTaken.
 * WaitFor and Collect look only at frames not yet taken and mark the ones they return. Frames
 * arrive only while Qt's event loop runs, so a test reads replies through these waiting calls, not
 * right after Send.
 */
#include "tests/server/FrameClient.h"

#include "protocol/FrameReader.h"
#include "tests/server/QtTestApp.h"

#include <QHostAddress>

TFrameClient::TFrameClient()
{
    // The lambda runs from the event loop, so frames only come in while a wait such as WaitUntil
    // is running.
    QObject::connect(&FSocket, &QTcpSocket::readyRead, [this] { OnReadyRead(); });
}

// abort drops the connection at once, without writing out bytes that are still queued.
TFrameClient::~TFrameClient() { FSocket.abort(); }

bool TFrameClient::Connect(quint16 port)
{
    FSocket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    // Blocks for up to ten seconds; false when the connection is not made by then.
    return FSocket.waitForConnected(10000);
}

void TFrameClient::Send(const TBytes& frame)
{
    const TBytes bytes = TFrameCodec::Encode(frame);
    FSocket.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    // flush pushes the bytes to the socket now, so the server can see them before the test starts
    // waiting for its answer.
    FSocket.flush();
}

void TFrameClient::SendRaw(const QByteArray& bytes)
{
    FSocket.write(bytes);
    FSocket.flush();
}

void TFrameClient::Disconnect()
{
    FSocket.disconnectFromHost();
    // disconnectFromHost may already have closed the socket when nothing was left to write;
    // waiting is only needed otherwise.
    if (FSocket.state() != QAbstractSocket::UnconnectedState)
        FSocket.waitForDisconnected(5000);
}

bool TFrameClient::Connected() const { return FSocket.state() == QAbstractSocket::ConnectedState; }

void TFrameClient::OnReadyRead()
{
    const QByteArray data = FSocket.readAll();
    // One read may hold part of a frame or several frames; the codec keeps the rest until the next
    // read completes it.
    FCodec.Feed(std::span(reinterpret_cast<const uint8_t*>(data.constData()), static_cast<std::size_t>(data.size())));
    TBytes frame;
    while (FCodec.Next(frame) == TFrameCodec::TStatus::Frame) {
        FReceived.push_back(frame);
        // FTaken keeps the same length as FReceived, so index i flags frame i.
        FTaken.push_back(false);
    }
}

std::optional<TBytes> TFrameClient::WaitFor(uint32_t code, int timeoutMs)
{
    std::optional<TBytes> found;
    WaitUntil(
        [&] {
            for (std::size_t i = 0; i < FReceived.size(); ++i)
                if (!FTaken[i] && FrameCode(FReceived[i].data(), FReceived[i].size()) == code) {
                    FTaken[i] = true;
                    found = FReceived[i];
                    return true;
                }
            return false;
        },
        timeoutMs);
    return found;
}

std::vector<TBytes> TFrameClient::Collect(uint32_t code, int waitMs)
{
    // The predicate is never true, so this waits the whole waitMs and lets every frame that
    // arrives in that time be read.
    WaitUntil([] { return false; }, waitMs);
    std::vector<TBytes> out;
    for (std::size_t i = 0; i < FReceived.size(); ++i)
        if (!FTaken[i] && FrameCode(FReceived[i].data(), FReceived[i].size()) == code) {
            FTaken[i] = true;
            out.push_back(FReceived[i]);
        }
    return out;
}

bool TFrameClient::WaitClosed(int timeoutMs)
{
    return WaitUntil([this] { return FSocket.state() == QAbstractSocket::UnconnectedState; }, timeoutMs);
}

std::vector<uint32_t> TFrameClient::Codes() const
{
    std::vector<uint32_t> out;
    for (const TBytes& f : FReceived)
        out.push_back(FrameCode(f.data(), f.size()));
    return out;
}

std::string ShortText(const TBytes& frame, std::size_t offset)
{
    // Example: with offset 4 and byte 3 there, the result is bytes 5 to 7; an offset past the end,
    // or a length that runs past the end, gives an empty text.
    if (offset >= frame.size())
        return {};
    const std::size_t n = frame[offset];
    if (offset + 1 + n > frame.size())
        return {};
    return std::string(reinterpret_cast<const char*>(frame.data()) + offset + 1, n);
}
