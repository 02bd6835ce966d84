// Signs the update files the server hands out (Ed25519). The key is
// "update/signing-key.pem" in the data folder; a data folder without one gets
// the demo key, whose public half is the client's built-in update key, so a
// demo installation updates out of the box. A real deployment puts its own key
// there and gives its clients the public half.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class TUpdateSigner {
public:
    // dataDir empty: the demo key, kept in memory only.
    explicit TUpdateSigner(const QString& dataDir);
    ~TUpdateSigner();
    TUpdateSigner(const TUpdateSigner&) = delete;
    TUpdateSigner& operator=(const TUpdateSigner&) = delete;

    // The 64-byte signature of `data`; empty when there is no usable key.
    QByteArray Sign(const QByteArray& data) const;
    // The 32 raw bytes of the public key; empty without a key.
    QByteArray PublicKey() const;
    bool Ready() const { return static_cast<bool>(FKey); }

    // The demo key in PEM form.
    static QByteArray DemoKeyPem();

private:
    struct TKeyFree {
        void operator()(void* key) const;
    };
    std::unique_ptr<void, TKeyFree> FKey;  // EVP_PKEY
};
