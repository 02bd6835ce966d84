// Test fixtures for the transport: the Qt application, a recording sink, loopback servers.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtCore/qtestsupport_core.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "protocol/TamriskInf.h"
#include "transport/FrameCodec.h"

namespace transport_test {

using TBytes = std::vector<uint8_t>;

// Generous: the tests share two cores with parallel builds and tests.
constexpr int WaitMs = 15000;

template <class F>
bool WaitFor(F predicate, int timeoutMs = WaitMs)
{
    return QTest::qWaitFor(predicate, timeoutMs);
}

// One QCoreApplication for the whole test program (the transport refuses to exist without).
class TQtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "transport_test";
        static char* argv[] = {name, nullptr};
        FApp = std::make_unique<QCoreApplication>(argc, argv);
    }
    void TearDown() override { FApp.reset(); }

private:
    std::unique_ptr<QCoreApplication> FApp;
};

inline QByteArray Framed(const TBytes& frame)
{
    const TBytes bytes = TFrameCodec::Encode(frame);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

inline TBytes Bytes(const char* text)
{
    return TBytes(text, text + std::strlen(text));
}

// Records every notification; `Hook` runs after the recording, inside the notification.
class TRecordingSink final : public ITamriskSink {
public:
    enum class TKind { Connected, Received, Closed };
    struct TEvent {
        TKind Kind;
        int32_t Code = 0;  // error of OnConnected, reason of OnClosed
        TBytes Data;       // copy of the frame as delivered
    };

    std::vector<TEvent> Events;
    std::function<void(const TEvent&, uint8_t* data, int32_t len, ITamrisk* sender)> Hook;

    int32_t QueryInterface(const GUID& iid, void** out) override
    {
        if (iid == IID_ITamriskSink || iid == IID_IInterface) {
            *out = static_cast<ITamriskSink*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // A stack object: the count is only observed, never frees it.
    uint32_t AddRef() override { return FCount.Increment(); }
    uint32_t Release() override { return FCount.Decrement(); }
    uint32_t References() const { return FCount.Value(); }

    int32_t OnConnected(int32_t error, int32_t, ITamrisk* sender) override
    {
        return Record({TKind::Connected, error, {}}, nullptr, 0, sender);
    }
    int32_t OnReceive(uint8_t* data, int32_t len, ITamrisk* sender) override
    {
        return Record({TKind::Received, 0, TBytes(data, data + len)}, data, len, sender);
    }
    int32_t OnClosed(ITamrisk* sender, int32_t reason) override
    {
        return Record({TKind::Closed, reason, {}}, nullptr, 0, sender);
    }

    std::vector<TBytes> Frames() const
    {
        std::vector<TBytes> frames;
        for (const TEvent& e : Events)
            if (e.Kind == TKind::Received)
                frames.push_back(e.Data);
        return frames;
    }
    size_t Count(TKind kind) const
    {
        return static_cast<size_t>(std::count_if(Events.begin(), Events.end(), [kind](const TEvent& e) { return e.Kind == kind; }));
    }

private:
    int32_t Record(TEvent event, uint8_t* data, int32_t len, ITamrisk* sender)
    {
        Events.push_back(std::move(event));
        if (Hook)
            Hook(Events.back(), data, len, sender);
        return 0;
    }

    TRefCount FCount;
};

// A loopback listener that keeps every accepted connection.
class TLoopbackServer {
public:
    TLoopbackServer()
    {
        QObject::connect(&FServer, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* peer = FServer.nextPendingConnection())
                FPeers.push_back(peer);
        });
        EXPECT_TRUE(FServer.listen(QHostAddress::LocalHost, 0));
    }

    uint16_t Port() const { return FServer.serverPort(); }

    // The index-th accepted connection, waiting for it.
    QTcpSocket* Peer(size_t index = 0)
    {
        if (!WaitFor([&] { return FPeers.size() > index; }))
            return nullptr;
        return FPeers[index];
    }

    // Waits until `count` bytes arrived on `peer` and returns them.
    static QByteArray Read(QTcpSocket* peer, qint64 count)
    {
        QByteArray data;
        WaitFor([&] {
            data += peer->read(count - data.size());
            return data.size() >= count;
        });
        return data;
    }

    static bool WaitClosedByClient(QTcpSocket* peer)
    {
        return WaitFor([&] {
            peer->readAll();
            return peer->state() == QAbstractSocket::UnconnectedState;
        });
    }

private:
    QTcpServer FServer;
    std::vector<QTcpSocket*> FPeers;
};

// A port where nothing listens.
inline uint16_t ClosedPort()
{
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const uint16_t port = server.serverPort();
    server.close();
    return port;
}

// A listener whose accept queue is full: the kernel drops further handshakes, so a connect
// to it neither succeeds nor fails until the client gives up.
class TSilentListener {
public:
    TSilentListener()
    {
        FListener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        EXPECT_EQ(::bind(FListener, reinterpret_cast<sockaddr*>(&address), size), 0);
        EXPECT_EQ(::listen(FListener, 0), 0);
        EXPECT_EQ(::getsockname(FListener, reinterpret_cast<sockaddr*>(&address), &size), 0);
        FPort = ntohs(address.sin_port);
        // Fills the queue of length 0 (the kernel admits one connection beyond it).
        FFiller = ::socket(AF_INET, SOCK_STREAM, 0);
        EXPECT_EQ(::connect(FFiller, reinterpret_cast<sockaddr*>(&address), size), 0);
    }
    ~TSilentListener()
    {
        ::close(FFiller);
        ::close(FListener);
    }
    uint16_t Port() const { return FPort; }

private:
    int FListener = -1;
    int FFiller = -1;
    uint16_t FPort = 0;
};

}  // namespace transport_test
