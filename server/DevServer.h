// The devserver process: its store, its live room registry and its services.
// The login and room services join here next to the web server.
#pragma once

#include "server/DevStore.h"
#include "server/RoomRegistry.h"
#include "server/ServerOptions.h"

#include <memory>

class TWebSite;
class THttpFrontend;

class TDevServer {
public:
    explicit TDevServer(TServerOptions options);
    ~TDevServer();

    // Opens (or creates and seeds) the store and starts listening.
    bool Start(QString* error);

    quint16 HttpPort() const { return FHttpPort; }
    // The address pages and documents use to point back at this server.
    QString BaseUrl() const;
    bool Seeded() const { return FSeeded; }

    TDevStore& Store() { return FStore; }
    TRoomRegistry& Registry() { return FRegistry; }

private:
    TServerOptions FOptions;
    TDevStore FStore;
    TRoomRegistry FRegistry;
    std::unique_ptr<TWebSite> FSite;
    std::unique_ptr<THttpFrontend> FHttp;
    quint16 FHttpPort = 0;
    bool FSeeded = false;
};
