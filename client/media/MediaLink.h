// The one UDP socket of a mic's media: control datagrams and RTP in both directions use it,
// so the relay sees a single address pair (symmetric, passes NAT). While no receiving stream
// reads the socket (the sending side), the link reads the relay's answers itself.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class QHostAddress;
class QSocketNotifier;
typedef struct _GSocket GSocket;
typedef struct _GSocketAddress GSocketAddress;

class TMediaLink : public QObject {
    Q_OBJECT
public:
    // Binds an ephemeral port for the relay at address:port; throws TMediaError.
    TMediaLink(const QHostAddress& relay, uint16_t port, QObject* parent = nullptr);
    ~TMediaLink() override;

    GSocket* Socket() const { return FSocket; }
    GSocketAddress* Relay() const { return FRelay; }
    uint16_t LocalPort() const;
    bool Send(std::span<const uint8_t> datagram);
    // Reads the socket on this thread and hands control datagrams from the relay to handler.
    void ReadControl(std::function<void(std::vector<uint8_t>)> handler);

private:
    void ReadPending();

    GSocket* FSocket = nullptr;
    GSocketAddress* FRelay = nullptr;
    QSocketNotifier* FNotifier = nullptr;
    std::function<void(std::vector<uint8_t>)> FHandler;
};
