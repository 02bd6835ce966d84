// The personal bank's own connection to the login server: one transport
// object from libTamrisk, whose notifications become signals. Bank replies
// arrive read; other frames are dropped.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <vector>

#include "client/bank/BankFrames.h"
#include "transport/TamriskHelper.h"

class TBankSink;

class TBankConnection : public QObject {
    Q_OBJECT

public:
    // transportFolder: where libTamrisk is looked for first (empty: the program folder).
    explicit TBankConnection(QString transportFolder = {}, QObject* parent = nullptr);
    ~TBankConnection() override;

    // Drops any connection and starts a new one; the outcome arrives as
    // Connected, even when no transport could be loaded.
    void Open(const QString& host, uint16_t port);
    // Ends the connection without a Lost.
    void Close();
    bool IsConnected() const;
    // False when the frame could not be handed to a connection.
    bool Send(const std::vector<uint8_t>& frame);

signals:
    // ok: the connection stands.
    void Connected(bool ok);
    void Answered(const TBankAnswer& answer);
    // The server or the network ended the connection.
    void Lost();

private:
    friend class TBankSink;
    ITamrisk* Transport() const;
    bool EnsureTransport();
    void Release();

    TTamriskHelper FTransport;
    TBankSink* FSink = nullptr;
};
