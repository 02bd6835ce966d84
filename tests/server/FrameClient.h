// A test-side client of the login and room ports: the shared length framing
// over a QTcpSocket, every received frame kept in order, and helpers to read
// fields at byte offsets.
#pragma once

#include "protocol/ChatData.h"
#include "protocol/FrameReader.h"
#include "transport/FrameCodec.h"

#include <QByteArray>
#include <QTcpSocket>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

using TBytes = std::vector<uint8_t>;

class TFrameClient {
public:
    TFrameClient();
    ~TFrameClient();
    TFrameClient(const TFrameClient&) = delete;
    TFrameClient& operator=(const TFrameClient&) = delete;

    bool Connect(quint16 port);
    void Send(const TBytes& frame);
    // Bytes as they are, without the length prefix.
    void SendRaw(const QByteArray& bytes);
    void Disconnect();

    // Waits for the next not yet taken frame of the code and takes it.
    std::optional<TBytes> WaitFor(uint32_t code, int timeoutMs = 10000);
    template <class E>
    std::optional<TBytes> WaitFor(E code, int timeoutMs = 10000)
    {
        return WaitFor(static_cast<uint32_t>(code), timeoutMs);
    }
    // Runs the event loop for a while and takes every frame of the code that arrived.
    std::vector<TBytes> Collect(uint32_t code, int waitMs = 300);
    template <class E>
    std::vector<TBytes> Collect(E code, int waitMs = 300)
    {
        return Collect(static_cast<uint32_t>(code), waitMs);
    }
    // Marks every frame received so far as taken.
    void Forget() { FTaken.assign(FTaken.size(), true); }
    // True when the server closed the connection within the time.
    bool WaitClosed(int timeoutMs = 10000);
    bool Connected() const;

    // Every frame received so far, in order (taken ones too).
    const std::vector<TBytes>& Received() const { return FReceived; }
    // Codes of the frames received so far, in order.
    std::vector<uint32_t> Codes() const;

private:
    void OnReadyRead();

    QTcpSocket FSocket;
    TFrameCodec FCodec;
    std::vector<TBytes> FReceived;
    std::vector<bool> FTaken;
};

// Field readers at byte offsets of a frame.
template <class T>
T At(const TBytes& frame, std::size_t offset)
{
    T value{};
    if (offset + sizeof(T) <= frame.size())
        std::memcpy(&value, frame.data() + offset, sizeof(T));
    return value;
}
// A str[N] field: the length byte at offset, the text after it.
std::string ShortText(const TBytes& frame, std::size_t offset);
