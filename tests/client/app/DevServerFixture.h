// A real devserver for end-to-end tests: started on free loopback ports with
// a fresh database in a temporary folder, and the client's addresses pointed
// at it.
#pragma once

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <memory>

#include "tests/client/app/ShellTestSupport.h"

class TDevServer {
public:
    uint16_t HttpPort = 0;
    uint16_t LoginPort = 0;
    uint16_t RoomPort = 0;

    // extra: more devserver options (for example "--lucky-percent", "100").
    explicit TDevServer(QStringList extra = {}) : FExtra(std::move(extra))
    {
        HttpPort = FreePort();
        LoginPort = FreePort();
        RoomPort = FreePort();
        FRunning = Start();
    }
    ~TDevServer() { Stop(); }

    // Starts the server again on the same ports and data (after Stop).
    bool Start()
    {
        FProcess = std::make_unique<QProcess>();
        FProcess->setProcessChannelMode(QProcess::MergedChannels);
        const QStringList arguments{QStringLiteral("--data"),       FData.path(),
                                    QStringLiteral("--http-port"),  QString::number(HttpPort),
                                    QStringLiteral("--login-port"), QString::number(LoginPort),
                                    QStringLiteral("--room-port"),  QString::number(RoomPort),
                                    QStringLiteral("--hash-iterations"), QStringLiteral("1000")};
        FProcess->start(BinFolder() + QStringLiteral("devserver"), arguments + FExtra);
        return FProcess->waitForStarted(10000) &&
               WaitFor([this] { return Answers(HttpPort) && Answers(RoomPort); }, 20000);
    }
    void Stop()
    {
        if (!FProcess) return;
        FProcess->terminate();
        if (!FProcess->waitForFinished(10000)) FProcess->kill();
        FProcess.reset();
    }
    bool Running() const { return FRunning; }
    QString Output() { return FProcess ? QString::fromLocal8Bit(FProcess->readAll()) : QString(); }
    QString WebBase() const { return QStringLiteral("http://127.0.0.1:%1/").arg(HttpPort); }
    // The server's data folder (its database lives there).
    QString DataPath() const { return FData.path(); }

    // Points a program folder's addresses and login server list at this server.
    void Configure(TTempProgramFolder& folder) const
    {
        PointServiceAt(folder, WebBase());
        WriteServerList(folder, {"127.0.0.1"}, LoginPort);
    }

private:
    static uint16_t FreePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }
    static bool Answers(uint16_t port)
    {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, port);
        return s.waitForConnected(200);
    }

    QStringList FExtra;
    QTemporaryDir FData;
    std::unique_ptr<QProcess> FProcess;
    bool FRunning = false;
};
