#include "server/DevServer.h"

#include "server/DemoData.h"
#include "server/HttpFrontend.h"
#include "server/WebSite.h"

TDevServer::TDevServer(TServerOptions options)
    : FOptions(std::move(options)), FStore(TDevStoreOptions{FOptions.HashIterations})
{
}

TDevServer::~TDevServer() = default;

QString TDevServer::BaseUrl() const
{
    QHostAddress host = FOptions.Host;
    // A server on every address is reached here through the loopback address.
    if (host == QHostAddress::Any || host == QHostAddress::AnyIPv4)
        host = QHostAddress(QHostAddress::LocalHost);
    else if (host == QHostAddress::AnyIPv6)
        host = QHostAddress(QHostAddress::LocalHostIPv6);
    const QString text = host.protocol() == QAbstractSocket::IPv6Protocol ? QStringLiteral("[%1]").arg(host.toString())
                                                                           : host.toString();
    return QStringLiteral("http://%1:%2").arg(text).arg(FHttpPort);
}

bool TDevServer::Start(QString* error)
{
    if (!FStore.Open(FOptions.DataDir, error))
        return false;
    if (FStore.IsNew()) {
        if (!SeedDemoData(FStore)) {
            *error = QStringLiteral("cannot write the demo data: ") + FStore.LastError();
            return false;
        }
        FSeeded = true;
    }

    TWebSiteOptions web;
    web.RoomPort = FOptions.RoomPort;
    web.ClientVersion = FOptions.ClientVersion;
    web.DataDir = FOptions.DataDir;
    FSite = std::make_unique<TWebSite>(FStore, web, [this](uint32_t roomId) { return FRegistry.Count(roomId); });
    FHttp = std::make_unique<THttpFrontend>(*FSite);
    FHttpPort = FHttp->Listen(FOptions.Host, FOptions.HttpPort);
    if (FHttpPort == 0) {
        *error = QStringLiteral("cannot listen for HTTP on %1 port %2").arg(FOptions.Host.toString()).arg(FOptions.HttpPort);
        return false;
    }
    FSite->SetBaseUrl(BaseUrl());
    return true;
}
