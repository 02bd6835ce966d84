#include "server/RoomService.h"

#include "engine/FrameReader.h"
#include "engine/ServerFrames.h"
#include "server/ClientConnection.h"
#include "server/DevStore.h"
#include "server/MemberVerifier.h"
#include "server/RoomReplies.h"
#include "server/RoomRequest.h"
#include "server/RoomRules.h"
#include "shared/Roles.h"

#include <QDateTime>
#include <QTcpSocket>

#include <chrono>

namespace {

constexpr int SweepIntervalMs = 1000;

std::string RandomHex(TRoomHub& hub, int digits)
{
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    uint32_t bits = 0;
    for (int i = 0; i < digits; ++i) {
        if (i % 8 == 0)
            bits = hub.Random();
        out.push_back(Hex[bits & 15]);
        bits >>= 4;
    }
    return out;
}

// Hands a well-formed request of type T that names its session to fn.
template <class T, class F>
void WithRequest(TRoomSession& session, const std::vector<uint8_t>& frame, F&& fn)
{
    const T* f = FrameAs<T>(frame.data(), frame.size());
    if (!f || !RequestFromSession(*f, session)) {
        session.Connection->Reject(QStringLiteral("%1 for another session").arg(ChatCommandName(FrameCode(frame.data(), frame.size()))));
        return;
    }
    fn(*f);
}

}  // namespace

TRoomService::TRoomService(TDevStore& store, TMemberVerifier& verifier, TRoomRegistry& registry, QObject* parent, TMoneyRules money)
    : QObject(parent), FHub(store, verifier, registry), FTalk(FHub), FMics(FHub), FManage(FHub), FMoney(FHub, money)
{
    connect(&FServer, &QTcpServer::newConnection, this, &TRoomService::OnNewConnection);
    FSweep.setInterval(SweepIntervalMs);
    connect(&FSweep, &QTimer::timeout, this,
            [this] { FHub.Sweep(TRoomHub::TClock::now(), QDateTime::currentSecsSinceEpoch()); });
}

TRoomService::~TRoomService()
{
    // The connections go down with this object; their sessions first.
    for (auto& [client, session] : FSessions)
        client->SetHandlers(nullptr, nullptr);
}

quint16 TRoomService::Listen(const QHostAddress& address, quint16 port)
{
    if (!FServer.listen(address, port))
        return 0;
    // Mics are given this server's address; the media relay shares the host.
    QHostAddress media = address;
    if (address == QHostAddress::Any || address == QHostAddress::AnyIPv4 || address == QHostAddress::AnyIPv6)
        media = QHostAddress(QHostAddress::LocalHost);
    bool isIp4 = false;
    const quint32 ip4 = media.toIPv4Address(&isIp4);
    FHub.SetMediaAddress(isIp4 ? MakeIp4(static_cast<uint8_t>(ip4 >> 24), static_cast<uint8_t>(ip4 >> 16),
                                         static_cast<uint8_t>(ip4 >> 8), static_cast<uint8_t>(ip4))
                               : 0,
                         FServer.serverPort());
    FSweep.start();
    return FServer.serverPort();
}

void TRoomService::OnNewConnection()
{
    while (QTcpSocket* socket = FServer.nextPendingConnection()) {
        auto* client = new TClientConnection(socket, QStringLiteral("room"), this);
        FSessions.emplace(client, std::make_unique<TRoomSession>(*client));
        client->SetHandlers([this](TClientConnection& c, const std::vector<uint8_t>& frame) { OnFrame(c, frame); },
                            [this](TClientConnection& c) { OnClosed(c); });
    }
}

void TRoomService::OnClosed(TClientConnection& client)
{
    auto it = FSessions.find(&client);
    if (it == FSessions.end())
        return;
    std::unique_ptr<TRoomSession> session = std::move(it->second);
    FSessions.erase(it);
    FHub.Leave(*session, TLeaveCause::Dropped);
    // A desk may still hold the session on the way out of its request.
    QTimer::singleShot(0, this, [retired = std::shared_ptr<TRoomSession>(std::move(session))] {});
}

void TRoomService::OnFrame(TClientConnection& client, const std::vector<uint8_t>& frame)
{
    auto it = FSessions.find(&client);
    if (it == FSessions.end())
        return;
    const TFrameCheck check = CheckOutgoingFrame(frame.data(), frame.size());
    if (!check.Accepted()) {
        client.Reject(QStringLiteral("%1 (%2, %3 bytes): %4")
                          .arg(QString::fromLatin1(ChatCommandName(check.Code)))
                          .arg(check.Code)
                          .arg(frame.size())
                          .arg(QString::fromStdString(check.Reason)));
        return;
    }
    Dispatch(*it->second, frame);
}

void TRoomService::Dispatch(TRoomSession& s, const std::vector<uint8_t>& frame)
{
    const auto code = static_cast<TChatCommand>(FrameCode(frame.data(), frame.size()));
    TClientConnection& client = *s.Connection;
    switch (s.State) {
    case TRoomSession::TState::SigningIn:
        if (code == TChatCommand::EnterRoom) {
            if (const auto* f = FrameAs<TEnterRoomFrame>(frame.data(), frame.size()))
                OnEnterRoom(s, *f);
        } else {
            client.Reject(QStringLiteral("%1 before signing in").arg(QString::fromLatin1(ChatCommandName(static_cast<uint32_t>(code)))));
        }
        return;
    case TRoomSession::TState::AwaitingAck:
        if (code == TChatCommand::EnterRoomAck)
            WithRequest<TEnterRoomAckFrame>(s, frame, [&](const auto& f) { OnEnterRoomAck(s, f); });
        else if (code == TChatCommand::KeepAlive)
            WithRequest<TKeepAliveFrame>(s, frame, [&](const auto&) { s.Send(BuildKeepAliveAck()); });
        // Anything else waits for the entry to complete and is dropped.
        return;
    case TRoomSession::TState::InRoom:
        break;
    }

    const std::string_view text = ReadTailText(frame.data(), frame.size());
    switch (code) {
    case TChatCommand::KeepAlive:
        WithRequest<TKeepAliveFrame>(s, frame, [&](const auto&) { s.Send(BuildKeepAliveAck()); });
        break;
    case TChatCommand::LeaveRoom:
        WithRequest<TLeaveRoomFrame>(s, frame, [&](const auto& f) {
            if (f.RoomId != s.Room->Id())
                return;
            FHub.Leave(s, TLeaveCause::Left);
            client.Close(QStringLiteral("left the room"));
        });
        break;
    case TChatCommand::ChatSend:
        WithRequest<TChatSendFrame>(s, frame, [&](const auto& f) { FTalk.OnChatSend(s, f, text); });
        break;
    case TChatCommand::RoomNoticeSend:
        WithRequest<TRoomNoticeSendFrame>(s, frame, [&](const auto& f) { FTalk.OnRoomNoticeSend(s, f, text); });
        break;
    case TChatCommand::SystemMessageSend:
        WithRequest<TSystemMessageSendFrame>(s, frame, [&](const auto& f) { FTalk.OnSystemMessageSend(s, f); });
        break;
    case TChatCommand::WindowShake:
        WithRequest<TWindowShakeOutFrame>(s, frame, [&](const auto& f) { FTalk.OnWindowShake(s, f); });
        break;
    case TChatCommand::FavouriteAdd:
        WithRequest<TFavouriteAddFrame>(s, frame, [&](const auto& f) { FTalk.OnFavouriteAdd(s, f); });
        break;
    case TChatCommand::ModifyProfile:
        WithRequest<TModifyProfileFrame>(s, frame, [&](const auto& f) { FTalk.OnModifyProfile(s, f); });
        break;
    case TChatCommand::MicRequest:
        WithRequest<TMicRequestFrame>(s, frame, [&](const auto& f) { FMics.OnMicRequest(s, f); });
        break;
    case TChatCommand::MicLeave:
        WithRequest<TMicLeaveFrame>(s, frame, [&](const auto&) { FMics.OnMicLeave(s); });
        break;
    case TChatCommand::MicInvite:
        WithRequest<TMicInviteFrame>(s, frame, [&](const auto& f) { FMics.OnMicInvite(s, f); });
        break;
    case TChatCommand::MicRemove:
        WithRequest<TMicRemoveFrame>(s, frame, [&](const auto& f) { FMics.OnMicRemove(s, f); });
        break;
    case TChatCommand::VideoRequest:
        WithRequest<TVideoRequestOutFrame>(s, frame, [&](const auto& f) { FMics.OnVideoRequest(s, f); });
        break;
    case TChatCommand::VideoAnswer:
        WithRequest<TVideoAnswerOutFrame>(s, frame, [&](const auto& f) { FMics.OnVideoAnswer(s, f); });
        break;
    case TChatCommand::PrivateViewerLeave:
        WithRequest<TPrivateViewerLeaveOutFrame>(s, frame, [&](const auto& f) { FMics.OnPrivateViewerLeave(s, f); });
        break;
    case TChatCommand::PrivateViewerDrop:
        WithRequest<TPrivateViewerDropOutFrame>(s, frame, [&](const auto& f) { FMics.OnPrivateViewerDrop(s, f); });
        break;
    case TChatCommand::ManageUser:
        WithRequest<TManageUserFrame>(s, frame, [&](const auto& f) { FManage.OnManageUser(s, f); });
        break;
    case TChatCommand::AddTempAdmin:
        WithRequest<TAddTempAdminFrame>(s, frame, [&](const auto& f) { FManage.OnAddTempAdmin(s, f); });
        break;
    case TChatCommand::RemoveTempAdmin:
        WithRequest<TRemoveTempAdminFrame>(s, frame, [&](const auto& f) { FManage.OnRemoveTempAdmin(s, f); });
        break;
    case TChatCommand::AddAdmin:
        WithRequest<TAddAdminFrame>(s, frame, [&](const auto& f) { FManage.OnAddAdmin(s, f); });
        break;
    case TChatCommand::ChatBan:
        WithRequest<TChatBanFrame>(s, frame, [&](const auto& f) { FManage.OnChatBan(s, f); });
        break;
    case TChatCommand::RoomSettingsUpdate:
        WithRequest<TRoomSettingsUpdateFrame>(s, frame, [&](const auto& f) { FManage.OnRoomSettingsUpdate(s, f); });
        break;
    case TChatCommand::RoomTextUpdate:
        WithRequest<TRoomTextUpdateFrame>(s, frame, [&](const auto& f) { FManage.OnRoomTextUpdate(s, f, text); });
        break;
    case TChatCommand::UserInfoQuery:
        WithRequest<TUserInfoQueryFrame>(s, frame, [&](const auto& f) { FManage.OnUserInfoQuery(s, f); });
        break;
    case TChatCommand::UserIpQuery:
        WithRequest<TUserIpQueryFrame>(s, frame, [&](const auto& f) { FManage.OnUserIpQuery(s, f); });
        break;
    case TChatCommand::GiftSend:
        WithRequest<TGiftSendFrame>(s, frame, [&](const auto& f) { FMoney.OnGiftSend(s, f, text); });
        break;
    case TChatCommand::ChequeSend:
        WithRequest<TChequeSendFrame>(s, frame, [&](const auto& f) { FMoney.OnChequeSend(s, f); });
        break;
    case TChatCommand::LoudspeakerSend:
        WithRequest<TLoudspeakerSendFrame>(s, frame, [&](const auto& f) { FMoney.OnLoudspeakerSend(s, f); });
        break;
    case TChatCommand::SealPut:
        WithRequest<TSealPutFrame>(s, frame, [&](const auto& f) { FMoney.OnSealPut(s, f); });
        break;
    case TChatCommand::SealClear:
        WithRequest<TSealClearFrame>(s, frame, [&](const auto& f) { FMoney.OnSealClear(s, f); });
        break;
    case TChatCommand::DiceThrow:
        WithRequest<TDiceThrowFrame>(s, frame, [&](const auto& f) { FMoney.OnDiceThrow(s, f); });
        break;
    case TChatCommand::ExchangePoints:
        WithRequest<TExchangePointsFrame>(s, frame, [&](const auto& f) { FMoney.OnExchangePoints(s, f); });
        break;
    default:
        // EnterRoom and EnterRoomAck again.
        client.Reject(QStringLiteral("%1 after signing in").arg(QString::fromLatin1(ChatCommandName(static_cast<uint32_t>(code)))));
        break;
    }
}

void TRoomService::Refuse(TRoomSession& session, std::string_view text)
{
    session.Send(BuildEnterRoomReply(0, text, TRoomRecord{}, TSessionRecord{}));
    session.Connection->Close(QStringLiteral("sign-in refused"));
}

void TRoomService::OnEnterRoom(TRoomSession& s, const TEnterRoomFrame& f)
{
    TLiveRoom* room = FHub.Room(f.RoomId);
    if (!room) {
        Refuse(s, ServerText(TServerText::RoomUnknown));
        return;
    }
    std::optional<TMember> member = FHub.Verifier().Verify(f.UserId, f.PasswordDigest.View());
    if (!member) {
        Refuse(s, ServerText(TServerText::RoomSignInRefused));
        return;
    }
    TDevStore& store = FHub.Store();
    const int role = FHub.RoleIn(*room, member->Id);
    const std::string address = s.Connection->PeerAddress().toStdString();
    // The site's staff are never locked out.
    if (ManagementRank(role) < RoleCustomerService && store.IsBlackListed(room->Id(), member->Id, address)) {
        const bool byAddress = store.IsBlackListed(room->Id(), 0, address);
        Refuse(s, ServerText(byAddress ? TServerText::RoomAddressBlackListed : TServerText::RoomBlackListed));
        return;
    }
    if (!EntersLockedRooms(role)) {
        if (room->Record.HasPassword && f.RoomPassword.View() != room->Record.Password.View()) {
            Refuse(s, ServerText(TServerText::RoomPasswordWrong));
            return;
        }
        if (room->Record.RoomClosed) {
            Refuse(s, ServerText(TServerText::RoomClosed));
            return;
        }
    }
    if (room->Members().size() >= TLiveRoom::MaxMembers) {
        Refuse(s, ServerText(TServerText::RoomFull));
        return;
    }

    s.UserId = member->Id;
    s.Name = member->Nickname;
    s.Face = member->Face;
    s.Role = role;
    s.VipLevel = member->VipLevel;
    s.WeekStar = member->WeekStar;
    s.Visitor = member->Visitor;
    s.Hidden = f.Hidden && MayEnterHidden(member->SiteRole, member->VipLevel) ? 1 : 0;
    s.Camera = f.Camera ? 1 : 0;
    std::optional<TSeal> seal = store.SealOf(member->Id, QDateTime::currentSecsSinceEpoch());
    s.Seal = seal ? seal->Seal : -1;
    do
        s.SessionToken = FHub.Random();
    while (s.SessionToken == 0);
    s.RouteId = static_cast<uint32_t>(s.Connection->Id());
    s.RouteSub = static_cast<uint16_t>(room->Id());
    s.EntryKey = RandomHex(FHub, 32);
    s.Room = room;
    s.State = TRoomSession::TState::AwaitingAck;

    TSessionRecord record{};
    record.UserId = s.UserId;
    record.Name.Assign(s.Name);
    record.EntryKey.Assign(s.EntryKey);
    record.Face = s.Face;
    record.Points = member->Points;
    record.Coins = member->Coins;
    record.Role = static_cast<int16_t>(s.Role);
    record.VipLevel = s.VipLevel;
    record.RouteId = s.RouteId;
    record.RouteSub = s.RouteSub;
    record.MicType = -1;
    record.MicIndex = -1;
    record.ChatBanned = room->IsBanned(s.UserId, TLiveRoom::TClock::now()) ? 1 : 0;
    record.SessionToken = s.SessionToken;
    // The room password goes only to those who may change the room.
    TRoomRecord roomRecord = room->Record;
    if (!MayChangeRoom(s.Role, room->IsOwner(s.UserId)))
        roomRecord.Password = {};
    s.Send(BuildEnterRoomReply(s.SessionToken, {}, roomRecord, record));
}

void TRoomService::OnEnterRoomAck(TRoomSession& s, const TEnterRoomAckFrame& f)
{
    if (f.EntryKey.View() != s.EntryKey) {
        s.Connection->Reject(QStringLiteral("wrong entry key"));
        return;
    }
    FHub.Join(s);
}
