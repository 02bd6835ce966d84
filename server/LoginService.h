// The login port: the version and login exchange of the hall, and the
// personal bank's requests, which the hall sends to the same server.
#pragma once

#include "protocol/LoginFrames.h"

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTcpServer>

#include <cstdint>
#include <vector>

class TBankDesk;
class TClientConnection;
class TDevStore;
class TMemberVerifier;

struct TLoginServiceOptions {
    uint32_t RequiredVersion = 0;  // a<<24 | b<<16 | c<<8 | d
    // The room server named in the login reply; empty: the address the client
    // reached the login server on (both listen on the same host).
    QString RoomServerAddress;
};

class TLoginService : public QObject {
public:
    TLoginService(TDevStore& store, TMemberVerifier& verifier, TBankDesk& bank, TLoginServiceOptions options,
                  QObject* parent = nullptr);
    ~TLoginService() override;

    // Starts listening; port 0 takes a free one. Returns the port, 0 on failure.
    quint16 Listen(const QHostAddress& address, quint16 port);

private:
    void OnNewConnection();
    // Reads each frame as its type through the login list's frame-type visitor
    // and answers it; a client frame of the list without an Answer does not compile.
    void OnFrame(TClientConnection& client, const std::vector<uint8_t>& frame);
    std::vector<uint8_t> Answer(const TClientConnection& client, const TVersionQueryFrame& query);
    std::vector<uint8_t> Answer(const TClientConnection& client, const TLoginRequestFrame& request);
    std::vector<uint8_t> Answer(const TClientConnection& client, const TBankRequestFrame& request);

    TDevStore& FStore;
    TMemberVerifier& FVerifier;
    TBankDesk& FBank;
    TLoginServiceOptions FOptions;
    QTcpServer FServer;
};
