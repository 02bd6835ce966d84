// A hand-written HTTP server on loopback and a recording window for the download service tests.
#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QMap>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "shared/DownloadInf.h"

inline void EnsureApplication()
{
    // Creates an application only if none exists. argc and argv are static because
    // QCoreApplication needs them to stay valid for its whole lifetime. The application is never
    // deleted and lives until the process exits.
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "download_test";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

inline QByteArray ReadWholeFile(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file reads as <missing>, which no expected content equals, so
    // comparisons fail visibly instead of matching an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline void WriteWholeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // Truncate makes shorter contents fully replace longer ones. A failed open writes nothing and
    // reports nothing.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(data);
}

// Routes (the query part is ignored for routing, so one route can serve several addresses):
//   /file/<n>       200 with n bytes of Body(n)
//   /status/<code>  that status with a short body
//   /redirect       302 to /file/5000
//   /drop           announces 100000 bytes, sends 1000 and closes
//   /stall          announces 10 MB and sends 4 KiB every 5 ms, so events keep coming
//   /gate           announces 50000 bytes, sends 10000 and the rest on OpenGate()
//   anything given to Serve: 200 with that body and content type
// It runs in a thread of its own, so it keeps sending while the test's thread is blocked.
class TTestHttpServer {
public:
    static constexpr qint64 GateSize = 50000;

    TTestHttpServer()
    {
        // The thread runs before the core moves into it. Listen runs there, and the blocking call
        // returns only once Port is set, so Url works right after construction.
        FThread.start();
        FCore = new TCore;
        FCore->moveToThread(&FThread);
        QMetaObject::invokeMethod(FCore, [core = FCore] { core->Listen(); }, Qt::BlockingQueuedConnection);
    }

    ~TTestHttpServer()
    {
        // The core is deleted in its own thread before the thread stops. It takes the listening
        // server with it as a child, along with the sockets the server created and their timers.
        QMetaObject::invokeMethod(FCore, [core = FCore] { delete core; }, Qt::BlockingQueuedConnection);
        FThread.quit();
        FThread.wait();
    }

    QByteArray Url(const QByteArray& target) const
    {
        // Port is atomic because it is written in the server thread and read here in the test's
        // thread.
        return "http://127.0.0.1:" + QByteArray::number(FCore->Port.load()) + target;
    }

    static QByteArray Body(qint64 size)
    {
        // Byte i is (i*7 + i/251) & 0xFF, so the content at any offset can be recomputed. For i =
        // 251: 1757 + 1 = 1758, and 1758 & 0xFF = 222. The i/251 term keeps the bytes from
        // repeating every 256.
        QByteArray body(size, Qt::Uninitialized);
        for (qint64 i = 0; i < size; ++i)
            body[i] = char((i * 7 + i / 251) & 0xFF);
        return body;
    }

    // How many requests asked for exactly this target (path and query).
    int Requests(const QByteArray& target) const
    {
        // The counters are written in the server thread, so reads take the same mutex.
        std::lock_guard lock(FCore->Lock);
        return FCore->RequestCount.value(target);
    }
    // How many connections that asked for this target are closed by now.
    int Closed(const QByteArray& target) const
    {
        std::lock_guard lock(FCore->Lock);
        return FCore->ClosedCount.value(target);
    }

    void OpenGate()
    {
        // Blocking, so the remaining writes and closes have been issued before the test continues.
        QMetaObject::invokeMethod(FCore, [core = FCore] { core->OpenGate(); }, Qt::BlockingQueuedConnection);
    }
    // Answers `path` with this body from now on.
    void Serve(const QByteArray& path, const QByteArray& body,
               const QByteArray& contentType = "application/octet-stream")
    {
        std::lock_guard lock(FCore->Lock);
        // Only takes the lock, with no thread hop. Answer reads Served under the same lock for
        // each new request.
        FCore->Served[path] = {body, contentType};
    }

private:
    class TCore : public QObject {
    public:
        std::atomic<quint16> Port{0};
        std::mutex Lock;
        QMap<QByteArray, int> RequestCount;
        QMap<QByteArray, int> ClosedCount;
        QMap<QByteArray, std::pair<QByteArray, QByteArray>> Served;  // path: body, content type

        void Listen()
        {
            FServer = new QTcpServer(this); // created here so it lives in the server's thread
            FServer->listen(QHostAddress::LocalHost, 0);
            Port = FServer->serverPort();
            QObject::connect(FServer, &QTcpServer::newConnection, this, [this] { Accept(); });
        }

        void OpenGate()
        {
            // exchange empties FGated before the loop, so the disconnected handler removing
            // sockets from it cannot alter the list being iterated. Each socket gets
            // Body(GateSize) from offset 10000 onward, completing the 50000 announced bytes, and
            // is then closed.
            for (QTcpSocket* socket : std::exchange(FGated, {})) {
                socket->write(Body(GateSize).mid(10000));
                socket->disconnectFromHost();
            }
        }

    private:
        void Accept()
        {
            while (QTcpSocket* socket = FServer->nextPendingConnection()) {
                auto buffer = std::make_shared<QByteArray>();
                // A request is answered once: after a target is recorded, further data is ignored.
                // Data accumulates until the blank line that ends the headers. The target is the
                // second word of the request line, so "GET /stall?n=2 HTTP/1.1" gives
                // "/stall?n=2".
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    if (socket->property("target").isValid())
                        return;
                    buffer->append(socket->readAll());
                    if (!buffer->contains("\r\n\r\n"))
                        return;
                    const QByteArray target = buffer->left(buffer->indexOf("\r\n")).split(' ').value(1);
                    socket->setProperty("target", target);
                    {
                        std::lock_guard lock(Lock);
                        ++RequestCount[target];
                    }
                    Answer(socket, target);
                });
                // The close is counted under the target recorded from the request. A connection
                // closed before a full request arrives counts under an empty target. deleteLater
                // is used because the socket is still emitting this signal.
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                    {
                        std::lock_guard lock(Lock);
                        ++ClosedCount[socket->property("target").toByteArray()];
                    }
                    FGated.removeAll(socket);
                    socket->deleteLater();
                });
            }
        }

        static QByteArray Head(const QByteArray& status, qint64 length, const QByteArray& extra = {},
                               const QByteArray& contentType = "application/octet-stream")
        {
            // Every answer sends Connection: close, so each request has its own connection and
            // Closed counts one per request. extra must end in \r\n itself; the final \r\n ends
            // the headers.
            return "HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(length) +
                   "\r\nContent-Type: " + contentType + "\r\nConnection: close\r\n" + extra + "\r\n";
        }

        void Answer(QTcpSocket* socket, const QByteArray& target)
        {
            // Routing ignores the query, so "/gate?other" is answered as "/gate", while
            // RequestCount keeps the full target.
            const qsizetype query = target.indexOf('?');
            const QByteArray path = query < 0 ? target : target.left(query);
            std::optional<std::pair<QByteArray, QByteArray>> served;
            {
                std::lock_guard lock(Lock);
                // Bodies given to Serve take priority over the built-in routes.
                if (Served.contains(path)) served = Served.value(path);
            }
            if (served) {
                socket->write(Head("200 OK", served->first.size(), {}, served->second) + served->first);
                socket->disconnectFromHost();
            } else if (path.startsWith("/file/")) {
                // The digits after "/file/" give the size, so "/file/200000" sends 200000 bytes.
                const qint64 size = path.mid(6).toLongLong();
                socket->write(Head("200 OK", size) + Body(size));
                socket->disconnectFromHost();
            } else if (path.startsWith("/status/")) {
                // The status code is whatever follows "/status/" and the reason phrase is fixed,
                // so "/status/404" gives "404 Trouble".
                socket->write(Head(path.mid(8) + " Trouble", 10) + "error body");
                socket->disconnectFromHost();
            } else if (path == "/redirect") {
                socket->write(Head("302 Found", 0, "Location: /file/5000\r\n"));
                socket->disconnectFromHost();
            } else if (path == "/drop") {
                // The server closes after 1000 of the 100000 announced bytes, so the client sees
                // the connection end before the body is complete.
                socket->write(Head("200 OK", 100000) + Body(1000));
                socket->disconnectFromHost();
            } else if (path == "/stall") {
                // The timer is a child of the socket, so it stops when the socket is deleted. The
                // server never closes this connection itself. At 4096 bytes every 5 ms, the 10 MB
                // announced would take 2560 ticks, about 12.8 s.
                socket->write(Head("200 OK", 10 * 1024 * 1024) + Body(4096));
                auto* timer = new QTimer(socket);
                QObject::connect(timer, &QTimer::timeout, socket, [socket] { socket->write(Body(4096)); });
                timer->start(5);
            } else if (path == "/gate") {
                // Only the first 10000 bytes go out; the socket then waits in FGated until
                // OpenGate sends the rest.
                socket->write(Head("200 OK", GateSize) + Body(GateSize).left(10000));
                FGated.append(socket);
            } else {
                socket->write(Head("404 Not Found", 0));
                socket->disconnectFromHost();
            }
        }

        QTcpServer* FServer = nullptr;
        // Sockets still waiting for OpenGate. The list is used only in the server thread, so it
        // takes no lock.
        QList<QTcpSocket*> FGated;
    };

    QThread FThread;
    TCore* FCore = nullptr;
};

struct TDownloadRecord {
    uint32_t Message;
    uint32_t TaskId;
    // Param2 carries the byte counts, 64-bit so large sizes fit. TaskId is filled from the event's
    // Param1.
    int64_t Param2;
};

// Plays the caller's window: records every download event; OnEvent runs inside the handler.
class TEventRecorder : public QObject {
public:
    std::vector<TDownloadRecord> Events;
    std::function<void(const TDownloadRecord&)> OnEvent;

    size_t Count(uint32_t message) const
    {
        return size_t(std::count_if(Events.begin(), Events.end(),
                                    [message](const TDownloadRecord& r) { return r.Message == message; }));
    }
    bool Has(uint32_t message) const { return Count(message) > 0; }

protected:
    bool event(QEvent* event) override
    {
        // Every other event goes to QObject's default handling; returning true marks a download
        // event as handled.
        if (event->type() != DownloadEventType)
            return QObject::event(event);
        const auto& download = static_cast<const TDownloadEvent&>(*event);
        // The event is recorded before OnEvent runs, so a handler already sees it in Events and
        // Count.
        Events.push_back({download.Message(), download.Param1(), download.Param2()});
        if (OnEvent)
            OnEvent(Events.back());
        return true;
    }
};
