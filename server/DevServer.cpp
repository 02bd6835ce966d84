/*
 * Wires the devserver together: Start opens and seeds the store, then builds the verifier, room
 * service, media relay, bank, login service, web site and HTTP front in that order, so each part
 * that needs a port is built after the one that opens it. Start returns false with a message at
 * the first failure, and the parts built before it stay in place. The destructor detaches the
 * rooms from the relay before destroying it.
 */
#include "server/DevServer.h"

#include "server/BankDesk.h"
#include "server/DemoData.h"
#include "server/HttpFrontend.h"
#include "server/LoginService.h"
#include "server/MediaRelayService.h"
#include "server/MemberVerifier.h"
#include "server/RoomMediaRoster.h"
#include "server/RoomService.h"
#include "server/WebSite.h"

namespace {

uint32_t VersionNumber(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return 0;
    return PackVersion(parts[0].toUInt(), parts[1].toUInt(), parts[2].toUInt(), parts[3].toUInt());
}

}  // namespace

TDevServer::TDevServer(TServerOptions options)
    : FOptions(std::move(options)), FStore(TDevStoreOptions{FOptions.HashIterations})
{
}

TDevServer::~TDevServer()
{
    // The rooms outlive the relay: they must stop telling it first.
    if (FRooms)
        FRooms->Hub().SetMediaEvents(nullptr);
    // Resetting FMedia here destroys the relay while the roster and the rooms it was built on
    // still exist.
    FMedia.reset();
}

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

// Needs FRooms from Start: the roster reads the rooms' hub, and the relay's UDP port defaults to
// the room port's number.
bool TDevServer::StartMedia(QString* error)
{
    FMediaRoster = std::make_unique<TRoomMediaRoster>(FRooms->Hub());
    FMedia = std::make_unique<TMediaRelayService>(*FMediaRoster);
    FMediaPort = FMedia->Listen(FOptions.Host, FOptions.MediaPort.value_or(FRoomPort));
    // A room port chosen by the system may be taken for UDP: then any free one will do.
    if (FMediaPort == 0 && !FOptions.MediaPort && FOptions.RoomPort == 0)
        FMediaPort = FMedia->Listen(FOptions.Host, 0);
    if (FMediaPort == 0) {
        *error = QStringLiteral("cannot listen for media on %1 UDP port %2: %3")
                     .arg(FOptions.Host.toString())
                     .arg(FOptions.MediaPort.value_or(FRoomPort))
                     .arg(FMedia->ErrorString());
        return false;
    }
    // The hub learns the port only once listening succeeded, and only then sends its media events
    // to the relay.
    FRooms->Hub().SetMediaPort(FMediaPort);
    FRooms->Hub().SetMediaEvents(&FMedia->Relay());
    return true;
}

bool TDevServer::Start(QString* error)
{
    if (!FStore.Open(FOptions.DataDir, error))
        return false;
    // FSeeded stays false for an existing database, even though the catalogues are still topped up
    // below.
    if (FStore.IsNew()) {
        if (!SeedDemoData(FStore)) {
            *error = QStringLiteral("cannot write the demo data: ") + FStore.LastError();
            return false;
        }
        FSeeded = true;
    }
    // Also a database made before the catalogues (or some of their gifts) existed gets them.
    if (!SeedCatalogues(FStore)) {
        *error = QStringLiteral("cannot write the gift catalogue: ") + FStore.LastError();
        return false;
    }

    FVerifier = std::make_unique<TMemberVerifier>(FStore);
    TMoneyRules money;
    money.LuckyChancePercent = FOptions.LuckyPercent;
    FRooms = std::make_unique<TRoomService>(FStore, *FVerifier, FRegistry, nullptr, money);
    // The room port must be known before StartMedia and the web site, which both use it.
    FRoomPort = FRooms->Listen(FOptions.Host, FOptions.RoomPort);
    if (FRoomPort == 0) {
        *error = QStringLiteral("cannot listen for rooms on %1 port %2").arg(FOptions.Host.toString()).arg(FOptions.RoomPort);
        return false;
    }
    if (!StartMedia(error))
        return false;
    FBank = std::make_unique<TBankDesk>(FStore, *FVerifier);
    TLoginServiceOptions login;
    // An absent or malformed ClientVersion gives RequiredVersion 0.
    login.RequiredVersion = VersionNumber(FOptions.ClientVersion);
    FLogin = std::make_unique<TLoginService>(FStore, *FVerifier, *FBank, login);
    FLoginPort = FLogin->Listen(FOptions.Host, FOptions.LoginPort);
    if (FLoginPort == 0) {
        *error = QStringLiteral("cannot listen for logins on %1 port %2").arg(FOptions.Host.toString()).arg(FOptions.LoginPort);
        return false;
    }

    TWebSiteOptions web;
    web.RoomPort = FRoomPort;
    web.ClientVersion = FOptions.ClientVersion;
    web.DataDir = FOptions.DataDir;
    // The site reads live room counts from the registry through this callback; FRegistry is
    // declared before FSite, so it outlives it.
    FSite = std::make_unique<TWebSite>(FStore, web, [this](uint32_t roomId) { return FRegistry.Count(roomId); });
    FHttp = std::make_unique<THttpFrontend>(*FSite);
    FHttpPort = FHttp->Listen(FOptions.Host, FOptions.HttpPort);
    if (FHttpPort == 0) {
        *error = QStringLiteral("cannot listen for HTTP on %1 port %2").arg(FOptions.Host.toString()).arg(FOptions.HttpPort);
        return false;
    }
    // Set only now, because BaseUrl needs the HTTP port that was just bound.
    FSite->SetBaseUrl(BaseUrl());
    return true;
}
