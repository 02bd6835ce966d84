// A sound server of the test's own: a private PulseAudio in a temporary folder with a null
// speaker and a null microphone, reached through PULSE_SERVER by everything in the process,
// ended by its own pid. No real device is ever touched.
#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <string>

class TPrivatePulse {
public:
    TPrivatePulse()
    {
        // Without the program, or when it fails to start below, the object stays not ready and
        // PULSE_SERVER is left as it was.
        if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()) return;
        const QString dir = FDir.path();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // HOME and XDG_RUNTIME_DIR inside the temporary folder keep the server's state and socket
        // private; PULSE_SERVER is removed from the child's environment only.
        env.insert(QStringLiteral("HOME"), dir);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir);
        env.remove(QStringLiteral("PULSE_SERVER"));
        FServer.setProcessEnvironment(env);
        FServer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FServer.setStandardOutputFile(QProcess::nullDevice());
        // -n skips the default script, so only these three modules load: the native protocol on a
        // socket in the folder, a null speaker and a null microphone.
        FServer.start(QStringLiteral("pulseaudio"),
                      {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                       QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-level=error"),
                       QStringLiteral("-L"), QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=%1/native").arg(dir),
                       QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=solvane_speaker rate=48000 channels=2"),
                       QStringLiteral("-L"), QStringLiteral("module-null-source source_name=solvane_mic rate=48000 channels=1")});
        if (!FServer.waitForStarted(5000)) return;
        // Set in this process's environment, so pactl and every sound client started afterwards
        // here reach the private server.
        qputenv("PULSE_SERVER", QStringLiteral("unix:%1/native").arg(dir).toUtf8());
        // Polls with pactl info up to 100 times, 100 ms apart, about ten seconds in all.
        for (int i = 0; i < 100 && !FReady; ++i) {
            FReady = Pactl({QStringLiteral("info")}).has_value();
            if (!FReady) QThread::msleep(100);
        }
        if (FReady) {
            // Clients that use the default devices land on the null speaker and microphone.
            Pactl({QStringLiteral("set-default-sink"), QStringLiteral("solvane_speaker")});
            Pactl({QStringLiteral("set-default-source"), QStringLiteral("solvane_mic")});
        }
    }
    ~TPrivatePulse()
    {
        // Asks the server to end, waits up to five seconds, then kills it and waits again.
        if (FServer.state() != QProcess::NotRunning) {
            FServer.terminate();
            if (!FServer.waitForFinished(5000)) FServer.kill();
            FServer.waitForFinished(2000);
        }
    }
    bool Ready() const { return FReady; }

    // pactl's output, or nothing when it failed.
    static std::optional<QString> Pactl(const QStringList& args)
    {
        QProcess p;
        // pactl inherits this process's environment, including PULSE_SERVER; a timeout, crash or
        // non-zero exit gives nullopt.
        p.start(QStringLiteral("pactl"), args);
        if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return std::nullopt;
        return QString::fromUtf8(p.readAllStandardOutput());
    }

private:
    QTemporaryDir FDir;
    QProcess FServer;
    bool FReady = false;
};
