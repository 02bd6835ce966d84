// Serves a TWebSite over HTTP with QHttpServer.
#pragma once

#include <QHostAddress>
#include <QHttpServer>

class TWebSite;

class THttpFrontend {
public:
    explicit THttpFrontend(TWebSite& site);

    // Starts listening; port 0 takes a free one. Returns the port, 0 on failure.
    quint16 Listen(const QHostAddress& address, quint16 port);

private:
    TWebSite& FSite;
    QHttpServer FServer;
};
