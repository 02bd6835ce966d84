/*
 * Listens for room connections, owns one TRoomSession per connection, and turns each incoming
 * frame into a call on the hub or on one of the talk, mic, management and money desks. Each frame
 * is checked for type and size first. Route then admits it by session state: only EnterRoom while
 * signing in, only the entry ack and keep-alives while awaiting the ack, and everything except the
 * two entry frames once in the room. Entry takes two steps: OnEnterRoom checks the request and
 * replies with a session token and an entry key, and the ack carrying that key makes the hub Join.
 * Once Listen succeeds, a one-second timer drives the hub's Sweep.
 */
#include "server/RoomService.h"

#include "protocol/FrameReader.h"
#include "protocol/ServerFrames.h"
#include "server/ClientConnection.h"
#include "server/DevStore.h"
#include "server/MemberVerifier.h"
#include "server/RoomReplies.h"
#include "server/RoomRequest.h"
#include "server/RoomPermissions.h"

#include <QDateTime>
#include <QTcpSocket>

#include <chrono>
#include <type_traits>

namespace {

constexpr int SweepIntervalMs = 1000;

// Each Random call supplies 32 bits, which is eight hex digits taken lowest nibble first, so 32
// digits use four draws.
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

// A request that does not name the session it arrived on ends the connection.
template <class T>
bool FromSession(TRoomSession& session, const T& f)
{
    if (RequestFromSession(f, session))
        return true;
    session.Connection->Reject(QStringLiteral("%1 for another session").arg(ChatCommandName(static_cast<uint32_t>(T::Command))));
    return false;
}

}  // namespace

// The sweep timer is set up here but does not run until Listen succeeds.
TRoomService::TRoomService(TDevStore& store, TMemberVerifier& verifier, TRoomRegistry& registry, QObject* parent, TMoneyRules money)
    : QObject(parent), FHub(store, verifier, registry), FTalk(FHub), FMics(FHub), FManage(FHub), FMoney(FHub, money)
{
    connect(&FServer, &QTcpServer::newConnection, this, &TRoomService::OnNewConnection);
    FSweep.setInterval(SweepIntervalMs);
    connect(&FSweep, &QTimer::timeout, this,
            [this] { FHub.Sweep(TRoomHub::TClock::now(), QDateTime::currentSecsSinceEpoch()); });
}

// With the handlers cleared, no connection can call back into OnFrame or OnClosed while the
// service is being destroyed.
TRoomService::~TRoomService()
{
    // The connections go down with this object; their sessions first.
    for (auto& [client, session] : FSessions)
        client->SetHandlers(nullptr, nullptr);
}

// Returns 0 when binding fails, otherwise the bound port, which is the chosen port when 0 was
// passed. A wildcard address is advertised as loopback, and an address with no IPv4 form is
// advertised as 0.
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
    // Drains every pending socket. The session exists in FSessions before the handlers are set, so
    // the first frame always finds it.
    while (QTcpSocket* socket = FServer.nextPendingConnection()) {
        auto* client = new TClientConnection(socket, QStringLiteral("room"), this);
        FSessions.emplace(client, std::make_unique<TRoomSession>(*client));
        client->SetHandlers([this](TClientConnection& c, const std::vector<uint8_t>& frame) { OnFrame(c, frame); },
                            [this](TClientConnection& c) { OnClosed(c); });
    }
}

// A connection whose session was already removed is ignored. The session leaves the map before
// Leave runs, and the lambda's captured shared_ptr keeps it alive until the event loop has run
// that lambda.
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

// Frames are checked as the client's outgoing type. A frame that fails the check ends the
// connection with its command name, code, size and reason.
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
    // CheckOutgoingFrame accepted the frame: it has its type's exact size.
    const std::string_view text = ReadTailText(frame.data(), frame.size());
    // VisitFrameType picks the frame struct for the code, so one Route is instantiated for each
    // frame type.
    VisitFrameType<TFrameDirection::Out>(FrameCode(frame.data(), frame.size()), [&](auto type) {
        using T = typename decltype(type)::type;
        Route(s, *FrameAs<T>(frame.data(), frame.size()), text);
    });
}

// The checks by frame type are resolved at compile time with if constexpr, so each instantiation
// holds only the branches for its own type.
template <class T>
void TRoomService::Route(TRoomSession& s, const T& f, std::string_view text)
{
    constexpr bool isEntry = std::is_same_v<T, TEnterRoomFrame>;
    constexpr bool isEntryAck = std::is_same_v<T, TEnterRoomAckFrame>;
    TClientConnection& client = *s.Connection;
    const QString name = QString::fromLatin1(ChatCommandName(static_cast<uint32_t>(T::Command)));
    switch (s.State) {
    case TRoomSession::TState::SigningIn:
        if constexpr (isEntry)
            OnEnterRoom(s, f);
        else
            client.Reject(QStringLiteral("%1 before signing in").arg(name));
        return;
    // Frames other than the ack and keep-alives are dropped without closing the connection.
    case TRoomSession::TState::AwaitingAck:
        if constexpr (isEntryAck) {
            if (FromSession(s, f))
                OnEnterRoomAck(s, f);
        } else if constexpr (std::is_same_v<T, TKeepAliveFrame>) {
            if (FromSession(s, f))
                Handle(s, f, text);
        }
        // Anything else waits for the entry to complete and is dropped.
        return;
    case TRoomSession::TState::InRoom:
        if constexpr (isEntry || isEntryAck) {
            client.Reject(QStringLiteral("%1 after signing in").arg(name));
        } else {
            if (FromSession(s, f))
                Handle(s, f, text);
        }
        return;
    }
}

void TRoomService::Handle(TRoomSession& s, const TKeepAliveFrame&, std::string_view) { s.Send(BuildKeepAliveAck()); }

// The InRoom state guarantees that s.Room is set. A leave naming another room is ignored, and
// Leave resets the state to SigningIn before the connection closes.
void TRoomService::Handle(TRoomSession& s, const TLeaveRoomFrame& f, std::string_view)
{
    if (f.RoomId != s.Room->Id())
        return;
    FHub.Leave(s, TLeaveCause::Left);
    s.Connection->Close(QStringLiteral("left the room"));
}

// Talk.
void TRoomService::Handle(TRoomSession& s, const TChatSendFrame& f, std::string_view text) { FTalk.OnChatSend(s, f, text); }
void TRoomService::Handle(TRoomSession& s, const TRoomNoticeSendFrame& f, std::string_view text) { FTalk.OnRoomNoticeSend(s, f, text); }
void TRoomService::Handle(TRoomSession& s, const TSystemMessageSendFrame& f, std::string_view) { FTalk.OnSystemMessageSend(s, f); }
void TRoomService::Handle(TRoomSession& s, const TWindowShakeOutFrame& f, std::string_view) { FTalk.OnWindowShake(s, f); }
void TRoomService::Handle(TRoomSession& s, const TFavouriteAddFrame& f, std::string_view) { FTalk.OnFavouriteAdd(s, f); }
void TRoomService::Handle(TRoomSession& s, const TModifyProfileFrame& f, std::string_view) { FTalk.OnModifyProfile(s, f); }

// Mics and viewing.
void TRoomService::Handle(TRoomSession& s, const TMicRequestFrame& f, std::string_view) { FMics.OnMicRequest(s, f); }
void TRoomService::Handle(TRoomSession& s, const TMicLeaveFrame&, std::string_view) { FMics.OnMicLeave(s); }
void TRoomService::Handle(TRoomSession& s, const TMicInviteFrame& f, std::string_view) { FMics.OnMicInvite(s, f); }
void TRoomService::Handle(TRoomSession& s, const TMicRemoveFrame& f, std::string_view) { FMics.OnMicRemove(s, f); }
void TRoomService::Handle(TRoomSession& s, const TVideoRequestOutFrame& f, std::string_view) { FMics.OnVideoRequest(s, f); }
void TRoomService::Handle(TRoomSession& s, const TVideoAnswerOutFrame& f, std::string_view) { FMics.OnVideoAnswer(s, f); }
void TRoomService::Handle(TRoomSession& s, const TPrivateViewerLeaveOutFrame& f, std::string_view) { FMics.OnPrivateViewerLeave(s, f); }
void TRoomService::Handle(TRoomSession& s, const TPrivateViewerDropOutFrame& f, std::string_view) { FMics.OnPrivateViewerDrop(s, f); }

// Room management.
void TRoomService::Handle(TRoomSession& s, const TManageUserFrame& f, std::string_view) { FManage.OnManageUser(s, f); }
void TRoomService::Handle(TRoomSession& s, const TAddTempAdminFrame& f, std::string_view) { FManage.OnAddTempAdmin(s, f); }
void TRoomService::Handle(TRoomSession& s, const TRemoveTempAdminFrame& f, std::string_view) { FManage.OnRemoveTempAdmin(s, f); }
void TRoomService::Handle(TRoomSession& s, const TAddAdminFrame& f, std::string_view) { FManage.OnAddAdmin(s, f); }
void TRoomService::Handle(TRoomSession& s, const TChatBanFrame& f, std::string_view) { FManage.OnChatBan(s, f); }
void TRoomService::Handle(TRoomSession& s, const TRoomSettingsUpdateFrame& f, std::string_view) { FManage.OnRoomSettingsUpdate(s, f); }
void TRoomService::Handle(TRoomSession& s, const TRoomTextUpdateFrame& f, std::string_view text) { FManage.OnRoomTextUpdate(s, f, text); }
void TRoomService::Handle(TRoomSession& s, const TUserInfoQueryFrame& f, std::string_view) { FManage.OnUserInfoQuery(s, f); }
void TRoomService::Handle(TRoomSession& s, const TUserIpQueryFrame& f, std::string_view) { FManage.OnUserIpQuery(s, f); }

// Money.
void TRoomService::Handle(TRoomSession& s, const TGiftSendFrame& f, std::string_view text) { FMoney.OnGiftSend(s, f, text); }
void TRoomService::Handle(TRoomSession& s, const TChequeSendFrame& f, std::string_view) { FMoney.OnChequeSend(s, f); }
void TRoomService::Handle(TRoomSession& s, const TLoudspeakerSendFrame& f, std::string_view) { FMoney.OnLoudspeakerSend(s, f); }
void TRoomService::Handle(TRoomSession& s, const TSealPutFrame& f, std::string_view) { FMoney.OnSealPut(s, f); }
void TRoomService::Handle(TRoomSession& s, const TSealClearFrame& f, std::string_view) { FMoney.OnSealClear(s, f); }
void TRoomService::Handle(TRoomSession& s, const TDiceThrowFrame& f, std::string_view) { FMoney.OnDiceThrow(s, f); }
void TRoomService::Handle(TRoomSession& s, const TExchangePointsFrame& f, std::string_view) { FMoney.OnExchangePoints(s, f); }

// The reply carries token 0, the text and empty records. The session stays SigningIn while the
// connection closes.
void TRoomService::Refuse(TRoomSession& session, std::string_view text)
{
    session.Send(BuildEnterRoomReply(0, text, TRoomRecord{}, TSessionRecord{}));
    session.Connection->Close(QStringLiteral("sign-in refused"));
}

// The order is room, password digest, black list, lock, then capacity. The first check that fails
// sends its own refusal text. Loading the room comes first, so it reads the store even for
// requests that are later refused.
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
    if (ManagementRank(role) < 235 && store.IsBlackListed(room->Id(), member->Id, address)) {
        // A second lookup with user 0 tells an address ban from a ban on the member, only to
        // choose the text.
        const bool byAddress = store.IsBlackListed(room->Id(), 0, address);
        Refuse(s, ServerText(byAddress ? TServerText::RoomAddressBlackListed : TServerText::RoomBlackListed));
        return;
    }
    // Rank 49 and up skips both the room password and the closed flag, but the capacity check
    // below still applies.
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
    // Uses the site role, not the room role, and is granted only when the member asks for it.
    s.Hidden = f.Hidden && MayEnterHidden(member->SiteRole, member->VipLevel) ? 1 : 0;
    s.Camera = f.Camera ? 1 : 0;
    std::optional<TSeal> seal = store.SealOf(member->Id, QDateTime::currentSecsSinceEpoch());
    s.Seal = seal ? seal->Seal : -1;
    // Zero is never handed out because RequestFromSession lets a TAddAdminFrame pass with token 0.
    do
        s.SessionToken = FHub.Random();
    while (s.SessionToken == 0);
    s.RouteId = static_cast<uint32_t>(s.Connection->Id());
    // Truncated to 16 bits: room 70000 becomes 4464.
    s.RouteSub = static_cast<uint16_t>(room->Id());
    s.EntryKey = RandomHex(FHub, 32);
    // The room is set but the member is not yet in its list or its head count, so a drop now only
    // clears Room.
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

// Only the entry key sent in the reply is accepted; any other key ends the connection before Join.
void TRoomService::OnEnterRoomAck(TRoomSession& s, const TEnterRoomAckFrame& f)
{
    if (f.EntryKey.View() != s.EntryKey) {
        s.Connection->Reject(QStringLiteral("wrong entry key"));
        return;
    }
    FHub.Join(s);
}
