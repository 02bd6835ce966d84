/*
 * Runs the login port. Each accepted socket becomes a TClientConnection whose frames go to
 * OnFrame. OnFrame maps the frame's code to its request type, parses the frame, and sends what the
 * Answer overload for that type returns; a frame it cannot place or parse is rejected. Version
 * queries get the required version, bank requests go to TBankDesk, and logins are checked by
 * TMemberVerifier and answered with the member's data and one room server.
 */
#include "server/LoginService.h"

#include "server/BankDesk.h"
#include "server/ClientConnection.h"
#include "server/DevStore.h"
#include "server/MemberVerifier.h"
#include "server/ServerTexts.h"

#include <QTcpSocket>

#include <string>

TLoginService::TLoginService(TDevStore& store, TMemberVerifier& verifier, TBankDesk& bank,
                             TLoginServiceOptions options, QObject* parent)
    : QObject(parent), FStore(store), FVerifier(verifier), FBank(bank), FOptions(std::move(options))
{
    connect(&FServer, &QTcpServer::newConnection, this, &TLoginService::OnNewConnection);
}

TLoginService::~TLoginService() = default;

quint16 TLoginService::Listen(const QHostAddress& address, quint16 port)
{
    if (!FServer.listen(address, port))
        return 0;
    return FServer.serverPort();
}

void TLoginService::OnNewConnection()
{
    // One newConnection signal can stand for several sockets, so every pending one is taken.
    while (QTcpSocket* socket = FServer.nextPendingConnection()) {
        auto* client = new TClientConnection(socket, QStringLiteral("login"), this);
        client->SetHandlers([this](TClientConnection& c, const std::vector<uint8_t>& frame) { OnFrame(c, frame); },
                            nullptr);
    }
}

void TLoginService::OnFrame(TClientConnection& client, const std::vector<uint8_t>& frame)
{
    const uint32_t code = LoginFrameCode(frame.data(), frame.size());
    bool answered = false;
    // The lambda runs only for a code the visitor knows. answered stays false when it does not run
    // or when the frame fails to parse, and the client is then rejected with the code and the
    // size.
    VisitLoginFrameType<TFrameDirection::Out>(code, [&](auto type) {
        typename decltype(type)::type request{};
        if (!ReadLoginFrame(frame.data(), frame.size(), request))
            return;
        client.Send(Answer(client, request));
        answered = true;
    });
    if (!answered)
        client.Reject(QStringLiteral("command %1, %2 bytes").arg(code).arg(frame.size()));
}

std::vector<uint8_t> TLoginService::Answer(const TClientConnection&, const TVersionQueryFrame&)
{
    return BuildVersionReply(0, FOptions.RequiredVersion);
}

std::vector<uint8_t> TLoginService::Answer(const TClientConnection&, const TBankRequestFrame& request)
{
    return FBank.Answer(request);
}

std::vector<uint8_t> TLoginService::Answer(const TClientConnection& client, const TLoginRequestFrame& request)
{
    // The request also carries the password in clear; only its digest is read.
    std::optional<TMember> member;
    // Only the ByNumber and ByName kinds are checked; any other kind leaves member empty and gets
    // the refusal.
    if (request.Kind == static_cast<uint16_t>(TLoginKind::ByNumber))
        member = FVerifier.Verify(request.MemberNumber, request.PasswordDigest.View());
    else if (request.Kind == static_cast<uint16_t>(TLoginKind::ByName))
        member = FVerifier.VerifyByName(request.AccountName.View(), request.PasswordDigest.View());
    if (!member)
        return BuildLoginRefusal(ServerText(TServerText::LoginRefused));

    auto reply = NewLoginFrame<TLoginReplyFrame>();
    reply.MemberNumber = member->Id;
    reply.Nickname.Assign(member->Nickname);
    reply.Face = member->Face;
    reply.Points = member->Points;
    reply.Coins = member->Coins;
    reply.Role = static_cast<uint16_t>(member->SiteRole);
    reply.VipLevel = static_cast<uint16_t>(member->VipLevel);
    reply.WeekStar = static_cast<uint16_t>(member->WeekStar);
    reply.Line = static_cast<uint16_t>(member->Line);
    // One room server, on the member's own line so the hall tries it first.
    const QString address = FOptions.RoomServerAddress.isEmpty() ? client.LocalAddress() : FOptions.RoomServerAddress;
    const std::string entry = address.toStdString() + "," + std::to_string(member->Line);
    reply.RoomServers[0].Assign(entry);
    return LoginFrameBytes(reply);
}
