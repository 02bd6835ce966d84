// The sign-in exchange with a login server, owned by the hall for the whole
// run: connect to the first login server that answers, ask for the version the
// server requires, then send the login request. Failed servers leave the list
// until it runs empty; the next attempt then reads the list file again.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "protocol/LoginFrames.h"
#include "transport/TamriskHelper.h"

class TLoginSink;

class TLoginExchange : public QObject {
    Q_OBJECT

public:
    // transportFolder: where libTamrisk is looked for first (empty: program folder).
    explicit TLoginExchange(QString transportFolder = {}, QObject* parent = nullptr);
    ~TLoginExchange() override;

    // Loads the transport and attaches the exchange as its sink.
    bool LoadTransport();
    // Detaches and unloads the transport (the login connection ends).
    void UnloadTransport();

    // Reads "dat/vio.gif" into the server list. False when the file is damaged
    // (the list is then empty).
    bool ReadServerList();
    const std::vector<std::string>& ServerList() const { return FServerList; }
    uint16_t ServerPort() const { return FServerPort; }
    // Replaces the list (the servers are dotted addresses).
    void SetServerList(std::vector<std::string> servers, uint16_t port);

    // Starts a sign-in with the account and password as typed (the account
    // untrimmed; it is trimmed where the frames need it).
    void StartLogin(const QString& account, const QString& password);
    bool LoginPending() const { return FLoginPending != 0; }
    // The connection of an accepted sign-in is still open.
    bool SignedInConnection() const { return FSignedIn; }

    // The version this program reports, packed as a<<24|b<<16|c<<8|d.
    static uint32_t OwnVersionNumber();
    // "a.b.c.d" packed; 0 (and a line in the error log) when the text does not
    // split into four numbers.
    static uint32_t ParseVersionNumber(const std::string& text);

    // Time allowed for a login server that connected to answer.
    void SetAnswerTimeout(int milliseconds) { FAnswerTimer.setInterval(milliseconds); }

    // The transport's notifications (through the sink).
    void OnConnected(int32_t error);
    void OnReceive(const uint8_t* data, int32_t len);
    void OnClosed(int32_t reason);

    ITamrisk* Transport() const;

signals:
    // The sign-in failed; the text is for the member.
    void LoginFailed(const QString& text);
    // The server requires another version of the program.
    void UpdateRequired();
    // The server accepted the sign-in.
    void LoginAccepted(const TLoginReplyFrame& reply);
    // The connection of an accepted sign-in was ended by the server or the
    // network; the next sign-in connects afresh.
    void ConnectionLost();

private:
    void ConnectFirst();
    void SendVersionQuery();
    void SendLoginRequest();
    void Fail(const QString& text);
    void Send(const std::vector<uint8_t>& frame);

    TTamriskHelper FTransport;
    TLoginSink* FSink = nullptr;
    std::vector<std::string> FServerList;
    uint16_t FServerPort = 7400;
    uint16_t FLoginPending = 0;
    bool FSignedIn = false;
    QString FAccount;
    QString FPassword;
    uint32_t FStoredVersionValue = 0;
    QTimer FAnswerTimer;
};
