// devserver --data DIR [--host 127.0.0.1] [--login-port 7400] [--room-port 10086] [--http-port 7480]
//           [--media-port PORT]
#include "server/DevServer.h"
#include "server/ServerOptions.h"
#include "server/SignalWatcher.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>

// Exit codes: 2 when the command line does not parse (the parser's message goes to stderr), 1 when
// the server cannot start, and otherwise whatever the event loop returns after quit.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString message;
    std::optional<TServerOptions> options = ParseServerOptions(app.arguments(), &message);
    if (!options) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        return 2;
    }

    // The watcher is in place before the server starts, so SIGINT or SIGTERM at any later point
    // prints one line and ends the event loop through quit instead of ending the process at once.
    TSignalWatcher watcher({SIGINT, SIGTERM});
    QObject::connect(&watcher, &TSignalWatcher::Received, &app, [](int signalNumber) {
        std::printf("devserver: signal %d, shutting down\n", signalNumber);
        std::fflush(stdout);
        QCoreApplication::quit();
    });

    TDevServer server(*options);
    if (!server.Start(&message)) {
        std::fprintf(stderr, "devserver: %s\n", qPrintable(message));
        return 1;
    }
    if (server.Seeded())
        std::printf("devserver: new database in %s, demo data written\n", qPrintable(options->DataDir));
    const QString host = options->Host.toString();
    std::printf("devserver: login %s %u\n", qPrintable(host), server.LoginPort());
    std::printf("devserver: room %s %u\n", qPrintable(host), server.RoomPort());
    std::printf("devserver: http %s %u\n", qPrintable(host), server.HttpPort());
    std::printf("devserver: media %s %u (udp)\n", qPrintable(host), server.MediaPort());
    // Flushed so that the port lines reach a reader on a pipe before exec blocks in the event
    // loop.
    std::fflush(stdout);
    return app.exec();
}
