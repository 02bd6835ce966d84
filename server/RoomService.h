// The room port: accepts connections, signs members in to any room of the
// store, and hands each request to the desk that handles it after checking
// that the frame is well formed and names its session.
#pragma once

#include "server/ManageDesk.h"
#include "server/MicDesk.h"
#include "server/MoneyDesk.h"
#include "server/RoomHub.h"
#include "server/TalkDesk.h"

#include "protocol/ChatFrames.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTimer>

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

class TClientConnection;
class TDevStore;
class TMemberVerifier;
class TRoomRegistry;

class TRoomService : public QObject {
public:
    TRoomService(TDevStore& store, TMemberVerifier& verifier, TRoomRegistry& registry, QObject* parent = nullptr,
                 TMoneyRules money = {});
    ~TRoomService() override;

    // Starts listening; port 0 takes a free one. Returns the port, 0 on failure.
    quint16 Listen(const QHostAddress& address, quint16 port);

    TRoomHub& Hub() { return FHub; }
    // Members signed in or signing in.
    std::size_t SessionCount() const { return FSessions.size(); }

private:
    void OnNewConnection();
    void OnFrame(TClientConnection& client, const std::vector<uint8_t>& frame);
    void OnClosed(TClientConnection& client);
    // Hands an accepted frame to Route with its frame type, through the
    // frame-type visitor generated from the command list.
    void Dispatch(TRoomSession& session, const std::vector<uint8_t>& frame);
    // Applies the session's state: only the entry before signing in, only its
    // acknowledgement and keep-alives while it is pending, and every other
    // request of the session, checked to name it, once in the room.
    template <class T>
    void Route(TRoomSession& session, const T& f, std::string_view text);
    void OnEnterRoom(TRoomSession& session, const TEnterRoomFrame& f);
    void OnEnterRoomAck(TRoomSession& session, const TEnterRoomAckFrame& f);
    void Refuse(TRoomSession& session, std::string_view text);

    // One handler per request a member in the room sends; a client command
    // without one does not compile. `text` is the frame's text tail, if any.
    void Handle(TRoomSession& s, const TKeepAliveFrame& f, std::string_view text);
    void Handle(TRoomSession& s, const TLeaveRoomFrame& f, std::string_view text);
    void Handle(TRoomSession& s, const TChatSendFrame& f, std::string_view text);
    void Handle(TRoomSession& s, const TRoomNoticeSendFrame& f, std::string_view text);
    void Handle(TRoomSession& s, const TSystemMessageSendFrame& f, std::string_view text);
    void Handle(TRoomSession& s, const TWindowShakeOutFrame& f, std::string_view text);
    void Handle(TRoomSession& s, const TFavouriteAddFrame& f, std::string_view text);
    void Handle(TRoomSession& s, const TModifyProfileFrame& f, std::string_view text);
    void Handle(TRoomSession& s, const TMicRequestFrame& f, std::string_view text);
    void Handle(TRoomSession& s, const TMicLeaveFrame& f, std::string_view text);
    void Handle(TRoomSession& s, const TMicInviteFrame& f, std::string_view text);
    void Handle(TRoomSession& s, const TMicRemoveFrame& f, std::string_view text);
    void Handle(TRoomSession& s, const TVideoRequestOutFrame& f, std::string_view text);
    void Handle(TRoomSession& s, const TVideoAnswerOutFrame& f, std::string_view text);
    void Handle(TRoomSession& s, const TPrivateViewerLeaveOutFrame& f, std::string_view text);
    void Handle(TRoomSession& s, const TPrivateViewerDropOutFrame& f, std::string_view text);
    void Handle(TRoomSession& s, const TManageUserFrame& f, std::string_view text);
    void Handle(TRoomSession& s, const TAddTempAdminFrame& f, std::string_view text);
    void Handle(TRoomSession& s, const TRemoveTempAdminFrame& f, std::string_view text);
    void Handle(TRoomSession& s, const TAddAdminFrame& f, std::string_view text);
    void Handle(TRoomSession& s, const TChatBanFrame& f, std::string_view text);
    void Handle(TRoomSession& s, const TRoomSettingsUpdateFrame& f, std::string_view text);
    void Handle(TRoomSession& s, const TRoomTextUpdateFrame& f, std::string_view text);
    void Handle(TRoomSession& s, const TUserInfoQueryFrame& f, std::string_view text);
    void Handle(TRoomSession& s, const TUserIpQueryFrame& f, std::string_view text);
    void Handle(TRoomSession& s, const TGiftSendFrame& f, std::string_view text);
    void Handle(TRoomSession& s, const TChequeSendFrame& f, std::string_view text);
    void Handle(TRoomSession& s, const TLoudspeakerSendFrame& f, std::string_view text);
    void Handle(TRoomSession& s, const TSealPutFrame& f, std::string_view text);
    void Handle(TRoomSession& s, const TSealClearFrame& f, std::string_view text);
    void Handle(TRoomSession& s, const TDiceThrowFrame& f, std::string_view text);
    void Handle(TRoomSession& s, const TExchangePointsFrame& f, std::string_view text);

    TRoomHub FHub;
    TTalkDesk FTalk;
    TMicDesk FMics;
    TManageDesk FManage;
    TMoneyDesk FMoney;
    QTcpServer FServer;
    QTimer FSweep;
    std::unordered_map<TClientConnection*, std::unique_ptr<TRoomSession>> FSessions;
};
