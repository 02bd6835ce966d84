// A devserver of a benchmark's own: fresh demo data in a temporary folder, on ports it chooses
// itself, read back from its log. Stopped when the object goes.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>

#include "client/screenshots/ToolSupport.h"
#include "shared/ProgramFolder.h"

class TBenchDevServer {
public:
    TBenchDevServer() = default;
    TBenchDevServer(const TBenchDevServer&) = delete;
    TBenchDevServer& operator=(const TBenchDevServer&) = delete;
    ~TBenchDevServer()
    {
        FProcess.terminate();
        if (!FProcess.waitForFinished(10000)) FProcess.kill();
    }

    // Starts it and waits (the event loop turning) until it names its room port.
    bool Start()
    {
        FProcess.setProcessChannelMode(QProcess::MergedChannels);
        FProcess.start(ProgramFolder() + QStringLiteral("devserver"),
                       {QStringLiteral("--data"), FData.path(), QStringLiteral("--login-port"), QStringLiteral("0"),
                        QStringLiteral("--room-port"), QStringLiteral("0"), QStringLiteral("--http-port"),
                        QStringLiteral("0"), QStringLiteral("--hash-iterations"), QStringLiteral("1000")});
        if (!FProcess.waitForStarted(10000)) return false;
        const QRegularExpression room(QStringLiteral("^devserver: room \\S+ (\\d+)$"),
                                      QRegularExpression::MultilineOption);
        return Wait(
            [&] {
                FLog += FProcess.readAll();
                const QRegularExpressionMatch match = room.match(QString::fromLocal8Bit(FLog));
                if (match.hasMatch()) RoomPort = static_cast<uint16_t>(match.captured(1).toUInt());
                return RoomPort != 0;
            },
            20000, 5);
    }
    long Pid() const { return FProcess.processId(); }
    QByteArray Log() { return FLog + FProcess.readAll(); }

    uint16_t RoomPort = 0;

private:
    QTemporaryDir FData;
    QProcess FProcess;
    QByteArray FLog;
};
