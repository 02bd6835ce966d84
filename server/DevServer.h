// The devserver process: its store, its live room registry and its services
// (login and bank, rooms, web).
#pragma once

#include "server/DevStore.h"
#include "server/RoomRegistry.h"
#include "server/ServerOptions.h"

#include <memory>

class TBankDesk;
class THttpFrontend;
class TLoginService;
class TMediaRelayService;
class TMemberVerifier;
class TRoomMediaRoster;
class TRoomService;
class TWebSite;

class TDevServer {
public:
    explicit TDevServer(TServerOptions options);
    ~TDevServer();

    // Opens (or creates and seeds) the store and starts listening.
    bool Start(QString* error);

    quint16 HttpPort() const { return FHttpPort; }
    quint16 LoginPort() const { return FLoginPort; }
    quint16 RoomPort() const { return FRoomPort; }
    // The media relay's UDP port, announced to mics with the room server's address.
    quint16 MediaPort() const { return FMediaPort; }
    // The address pages and documents use to point back at this server.
    QString BaseUrl() const;
    bool Seeded() const { return FSeeded; }

    TDevStore& Store() { return FStore; }
    TRoomRegistry& Registry() { return FRegistry; }
    TRoomService& Rooms() { return *FRooms; }
    TMediaRelayService& Media() { return *FMedia; }

private:
    bool StartMedia(QString* error);

    TServerOptions FOptions;
    TDevStore FStore;
    TRoomRegistry FRegistry;
    std::unique_ptr<TMemberVerifier> FVerifier;
    std::unique_ptr<TBankDesk> FBank;
    std::unique_ptr<TLoginService> FLogin;
    std::unique_ptr<TRoomService> FRooms;
    std::unique_ptr<TRoomMediaRoster> FMediaRoster;
    std::unique_ptr<TMediaRelayService> FMedia;
    std::unique_ptr<TWebSite> FSite;
    std::unique_ptr<THttpFrontend> FHttp;
    quint16 FHttpPort = 0;
    quint16 FLoginPort = 0;
    quint16 FRoomPort = 0;
    quint16 FMediaPort = 0;
    bool FSeeded = false;
};
