// A stand-in for the room server's media relay in the engine tests: acknowledges JOINs whose
// MAC matches the entry key (or refuses those the test names), forwards RTP from a bound
// sender to the bound receivers of the same stream and records what it saw.
#pragma once

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "protocol/MediaControl.h"

// Bound to a free loopback port when built. Datagrams are handled only in Read, from readyRead, so
// its counters and bindings change only while a test runs the Qt event loop, and tests read the
// public counters after pumping.
class TFakeRelay {
public:
    explicit TFakeRelay(std::string entryKey) : FKey(std::move(entryKey))
    {
        // Port 0 lets the system pick a free port, which Port() then reports. This lets several
        // relays live side by side, as the FEC test makes one per case.
        FSocket.bind(QHostAddress::LocalHost, 0);
        QObject::connect(&FSocket, &QUdpSocket::readyRead, [this] { Read(); });
    }
    uint16_t Port() const { return FSocket.localPort(); }
    // JOINs for this stream owner are refused with reason.
    void Refuse(uint32_t owner, TMediaNakReason reason) { FRefused[owner] = reason; }

    // Counts every JOIN that decodes, whether it is later dropped for its MAC, NAKed or
    // acknowledged.
    int Joins = 0;
    int KeepAlives = 0;
    int Leaves = 0;
    int RtpIn = 0;
    int BadMacs = 0;
    // Every n-th RTP packet is not forwarded (0: none).
    int DropEvery = 0;

private:
    using TAddr = std::pair<quint32, uint16_t>;  // IPv4 address, port
    void Read()
    {
        while (FSocket.hasPendingDatagrams()) {
            const QNetworkDatagram d = FSocket.receiveDatagram();
            const QByteArray data = d.data();
            const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()));
            // Peers are keyed by IPv4 address and port, so two engines in one process stay apart
            // by their ports.
            const TAddr from{d.senderAddress().toIPv4Address(), uint16_t(d.senderPort())};
            if (TMediaControl::Classify(bytes) == TMediaDatagramKind::Rtp) {
                auto it = FSenders.find(from);
                // RTP from an address without an acknowledged Send JOIN is dropped before RtpIn
                // counts it.
                if (it == FSenders.end()) continue;
                ++RtpIn;
                // RtpIn counts dropped packets too, so with DropEvery 7 the 7th, 14th, 21st packet
                // and so on are lost.
                if (DropEvery > 0 && RtpIn % DropEvery == 0) continue;  // a lossy link
                // operator[] gives an empty set for an owner nobody receives, so the packet goes
                // nowhere.
                for (const TAddr& to : FReceivers[it->second]) FSocket.writeDatagram(data, QHostAddress(to.first), to.second);
                continue;
            }
            if (auto join = TMediaControl::DecodeJoin(bytes)) {
                ++Joins;
                // A JOIN with a wrong MAC gets no reply at all, not a NAK.
                if (!TMediaControl::VerifyJoin(*join, FKey)) {
                    ++BadMacs;
                    continue;
                }
                TMediaSignal reply;
                reply.Role = join->Role;
                reply.StreamOwnerId = join->StreamOwnerId;
                reply.Nonce = join->Nonce;
                // Refusal is keyed by stream owner whatever the role, so a sender's JOIN for a
                // refused owner is NAKed too, and a refused JOIN binds nothing.
                if (auto r = FRefused.find(join->StreamOwnerId); r != FRefused.end()) {
                    reply.Type = TMediaControlType::Nak;
                    reply.Reason = r->second;
                } else {
                    reply.Type = TMediaControlType::Ack;
                    // Repeated JOINs are harmless: a sender's address is simply rebound, and the
                    // receiver set ignores duplicates.
                    if (join->Role == TMediaRole::Send) FSenders[from] = join->StreamOwnerId;
                    else FReceivers[join->StreamOwnerId].insert(from);
                }
                Reply(reply, from);
                continue;
            }
            if (auto s = TMediaControl::DecodeSignal(bytes)) {
                if (s->Type == TMediaControlType::KeepAlive) {
                    ++KeepAlives;
                    // A keep-alive is echoed back as an Ack with its role, owner and nonce,
                    // whether or not the address is bound.
                    s->Type = TMediaControlType::Ack;
                    Reply(*s, from);
                } else if (s->Type == TMediaControlType::Leave) {
                    ++Leaves;
                    // Leave unbinds the address from every stream, whatever owner the Leave names.
                    FSenders.erase(from);
                    for (auto& r : FReceivers) r.second.erase(from);
                }
            }
        }
    }
    void Reply(const TMediaSignal& s, const TAddr& to)
    {
        const std::vector<uint8_t> out = TMediaControl::EncodeSignal(s);
        FSocket.writeDatagram(reinterpret_cast<const char*>(out.data()), qint64(out.size()), QHostAddress(to.first), to.second);
    }

    std::string FKey;
    QUdpSocket FSocket;
    std::map<uint32_t, TMediaNakReason> FRefused;
    std::map<TAddr, uint32_t> FSenders;
    std::map<uint32_t, std::set<TAddr>> FReceivers;
};
