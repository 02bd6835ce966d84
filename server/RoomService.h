// The room port: accepts connections, signs members in to any room of the
// store, and hands each request to the desk that handles it after checking
// that the frame is well formed and names its session.
#pragma once

#include "server/ManageDesk.h"
#include "server/MicDesk.h"
#include "server/MoneyDesk.h"
#include "server/RoomHub.h"
#include "server/TalkDesk.h"

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTimer>

#include <memory>
#include <unordered_map>
#include <vector>

class TClientConnection;
class TDevStore;
class TMemberVerifier;
class TRoomRegistry;
struct TEnterRoomFrame;
struct TEnterRoomAckFrame;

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
    void Dispatch(TRoomSession& session, const std::vector<uint8_t>& frame);
    void OnEnterRoom(TRoomSession& session, const TEnterRoomFrame& f);
    void OnEnterRoomAck(TRoomSession& session, const TEnterRoomAckFrame& f);
    void Refuse(TRoomSession& session, std::string_view text);

    TRoomHub FHub;
    TTalkDesk FTalk;
    TMicDesk FMics;
    TManageDesk FManage;
    TMoneyDesk FMoney;
    QTcpServer FServer;
    QTimer FSweep;
    std::unordered_map<TClientConnection*, std::unique_ptr<TRoomSession>> FSessions;
};
