/*
 * Owns a non-blocking IPv4 UDP socket bound to a port the system picks, plus the relay's address.
 * Send writes datagrams to the relay. After ReadControl, a Qt socket notifier drains the socket on
 * the calling thread and passes only control datagrams from the relay to the handler, dropping the
 * rest.
 */
#include "client/media/MediaLink.h"

#include <gio/gio.h>

#include <QHostAddress>
#include <QSocketNotifier>

#include "client/media/GstSupport.h"
#include "protocol/MediaControl.h"
#include "shared/APIUtils.h"

namespace {

bool SameAddress(GSocketAddress* a, GSocketAddress* b)
{
    // Only internet socket addresses compare equal, and they need the same port and IP; a datagram
    // from the relay's IP on another port does not count.
    if (!G_IS_INET_SOCKET_ADDRESS(a) || !G_IS_INET_SOCKET_ADDRESS(b)) return false;
    auto* ia = G_INET_SOCKET_ADDRESS(a);
    auto* ib = G_INET_SOCKET_ADDRESS(b);
    return g_inet_socket_address_get_port(ia) == g_inet_socket_address_get_port(ib)
           && g_inet_address_equal(g_inet_socket_address_get_address(ia), g_inet_socket_address_get_address(ib));
}

}  // namespace

TMediaLink::TMediaLink(const QHostAddress& relay, uint16_t port, QObject* parent) : QObject(parent)
{
    if (relay.protocol() != QAbstractSocket::IPv4Protocol || port == 0)
        throw TMediaError("media address is not an IPv4 address and port");
    GError* error = nullptr;
    FSocket = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_DATAGRAM, G_SOCKET_PROTOCOL_UDP, &error);
    if (!FSocket) {
        std::string what = error ? error->message : "unknown";
        if (error) g_error_free(error);
        throw TMediaError("media socket cannot be made: " + what);
    }
    // Binding the any-address with port 0 lets the system pick the port, which LocalPort reads
    // back.
    GInetAddress* any = g_inet_address_new_any(G_SOCKET_FAMILY_IPV4);
    GSocketAddress* local = g_inet_socket_address_new(any, 0);
    g_object_unref(any);
    const gboolean bound = g_socket_bind(FSocket, local, FALSE, &error);
    g_object_unref(local);
    if (!bound) {
        std::string what = error ? error->message : "unknown";
        if (error) g_error_free(error);
        g_object_unref(FSocket);
        throw TMediaError("media socket cannot be bound: " + what);
    }
    g_socket_set_blocking(FSocket, FALSE);
    FRelay = g_inet_socket_address_new_from_string(relay.toString().toLatin1().constData(), port);
}

TMediaLink::~TMediaLink()
{
    // The notifier is deleted before the socket is closed, so no read runs against a closed
    // socket.
    delete FNotifier;
    g_socket_close(FSocket, nullptr);
    g_object_unref(FSocket);
    if (FRelay) g_object_unref(FRelay);
}

uint16_t TMediaLink::LocalPort() const
{
    GSocketAddress* local = g_socket_get_local_address(FSocket, nullptr);
    // Returns 0 when the local address cannot be read.
    if (!local) return 0;
    const uint16_t port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(local));
    g_object_unref(local);
    return port;
}

bool TMediaLink::Send(std::span<const uint8_t> datagram)
{
    GError* error = nullptr;
    const gssize sent = g_socket_send_to(FSocket, FRelay, reinterpret_cast<const gchar*>(datagram.data()),
                                         datagram.size(), nullptr, &error);
    // Because the socket is non-blocking, a full send buffer also lands here: it is logged and
    // reported as false.
    if (sent < 0) {
        WriteLog(std::string("Media: control datagram not sent: ") + (error ? error->message : "unknown"));
        if (error) g_error_free(error);
        return false;
    }
    return true;
}

void TMediaLink::ReadControl(std::function<void(std::vector<uint8_t>)> handler)
{
    FHandler = std::move(handler);
    // A second call only replaces the handler; the notifier is made once.
    if (FNotifier) return;
    FNotifier = new QSocketNotifier(g_socket_get_fd(FSocket), QSocketNotifier::Read);
    connect(FNotifier, &QSocketNotifier::activated, this, [this] { ReadPending(); });
}

void TMediaLink::ReadPending()
{
    // A datagram longer than 2048 bytes is cut to that size.
    uint8_t buffer[2048];
    // Reads until the socket has nothing more (a negative result), so one notification empties
    // every queued datagram.
    for (;;) {
        GSocketAddress* from = nullptr;
        const gssize n = g_socket_receive_from(FSocket, &from, reinterpret_cast<gchar*>(buffer), sizeof buffer,
                                               nullptr, nullptr);
        if (n < 0) break;
        const bool fromRelay = from && SameAddress(from, FRelay);
        if (from) g_object_unref(from);
        const std::span<const uint8_t> bytes(buffer, size_t(n));
        if (fromRelay && FHandler && TMediaControl::Classify(bytes) == TMediaDatagramKind::Control)
            FHandler(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
}
