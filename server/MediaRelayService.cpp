/*
 * Runs the relay on a QUdpSocket. readyRead drains every pending datagram into
 * TMediaRelay::OnDatagram, the relay's send callback writes back through the same socket, and a
 * one-second timer calls Sweep once Listen has bound the port.
 */
#include "server/MediaRelayService.h"

namespace {

constexpr int SweepIntervalMs = 1000;

}  // namespace

TMediaRelayService::TMediaRelayService(const IMediaRoster& roster, TMediaRelayLimits limits,
                                       TMediaRelayClocks clocks, QObject* parent)
    : QObject(parent),
      FRelay(roster, [this](const TMediaEndpoint& to, std::span<const uint8_t> d) { Send(to, d); }, std::move(clocks),
             limits),
      FBuffer(limits.MaxDatagram)
{
    connect(&FSocket, &QUdpSocket::readyRead, this, &TMediaRelayService::OnReadyRead);
    FSweep.setInterval(SweepIntervalMs);
    connect(&FSweep, &QTimer::timeout, this, [this] { FRelay.Sweep(); });
}

quint16 TMediaRelayService::Listen(const QHostAddress& address, quint16 port)
{
    if (!FSocket.bind(address, port))
        return 0;
    // Sweeping starts only after the port is bound.
    FSweep.start();
    return FSocket.localPort();
}

void TMediaRelayService::OnReadyRead()
{
    while (FSocket.hasPendingDatagrams()) {
        QHostAddress address;
        quint16 port = 0;
        // The size is taken before reading because readDatagram cuts the datagram to the buffer; a
        // pending size larger than what was read marks a cut datagram.
        const qint64 pending = FSocket.pendingDatagramSize();
        const qint64 size = FSocket.readDatagram(reinterpret_cast<char*>(FBuffer.data()),
                                                 static_cast<qint64>(FBuffer.size()), &address, &port);
        // A negative size is a read error, and that datagram is skipped.
        if (size < 0)
            continue;
        if (pending > size) {  // cut to the buffer: too large to be ours
            FRelay.CountOversized();
            continue;
        }
        FRelay.OnDatagram({address, port}, std::span<const uint8_t>(FBuffer.data(), static_cast<size_t>(size)));
    }
}

void TMediaRelayService::Send(const TMediaEndpoint& to, std::span<const uint8_t> datagram)
{
    FSocket.writeDatagram(reinterpret_cast<const char*>(datagram.data()), static_cast<qint64>(datagram.size()),
                          to.Address, to.Port);
}
