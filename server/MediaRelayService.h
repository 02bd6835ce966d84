// The media relay on its UDP port: reads datagrams into the relay, writes what it sends, and
// ends bindings that were not kept alive.
#pragma once

#include "server/MediaRelay.h"

#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <QUdpSocket>

#include <vector>

class TMediaRelayService : public QObject {
public:
    explicit TMediaRelayService(const IMediaRoster& roster, TMediaRelayLimits limits = {},
                                TMediaRelayClocks clocks = {}, QObject* parent = nullptr);

    // Binds the UDP port; 0 takes a free one. Returns the port, 0 on failure.
    quint16 Listen(const QHostAddress& address, quint16 port);
    QString ErrorString() const { return FSocket.errorString(); }

    TMediaRelay& Relay() { return FRelay; }

private:
    void OnReadyRead();
    void Send(const TMediaEndpoint& to, std::span<const uint8_t> datagram);

    QUdpSocket FSocket;
    TMediaRelay FRelay;
    QTimer FSweep;
    std::vector<uint8_t> FBuffer;
};
