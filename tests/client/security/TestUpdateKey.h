// A fresh Ed25519 key of a test, to sign update files with.
#pragma once

#include <QByteArray>

#include <openssl/evp.h>

#include <memory>

// Holds one Ed25519 key pair made at construction and freed through EVP_PKEY_free when the object
// dies; PublicKey gives its raw 32 bytes and Sign a 64-byte signature of the whole data.
class TTestKey {
public:
    TTestKey() : FKey(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free) {}

    QByteArray PublicKey() const
    {
        QByteArray raw(32, '\0');
        size_t length = 32;
        EVP_PKEY_get_raw_public_key(FKey.get(), reinterpret_cast<unsigned char*>(raw.data()), &length);
        return raw;
    }
    QByteArray Sign(const QByteArray& data) const
    {
        QByteArray signature(64, '\0');
        size_t length = 64;
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        // No digest is named: Ed25519 signs the message itself, so signing is one-shot through
        // EVP_DigestSign rather than update/final.
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, FKey.get());
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(data.constData()), static_cast<size_t>(data.size()));
        EVP_MD_CTX_free(ctx);
        return signature;
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> FKey;
};
