// The check of a downloaded update before it may run: an Ed25519 signature of the
// whole file, made by the service with the key whose public half the program
// carries. The public key is a setting ("PublicKey" of section "Update" in the
// program folder's Protected.ini, base64 of the 32 raw key bytes) whose default
// is built in.
#pragma once

#include <QByteArray>
#include <QString>

enum class TUpdateCheck {
    Valid,      // the signature verifies against the key
    Unsigned,   // no signature (missing, empty or not 64 bytes)
    Invalid,    // a signature that does not verify: the file was changed or signed by another key
    Unreadable  // the file or the key could not be read
};

// The 32 raw bytes of the key updates must be signed with.
QByteArray UpdatePublicKey();
// The built-in key (the reference server's demo key).
QByteArray BuiltInUpdatePublicKey();

// Checks `file` against its signature file (64 raw bytes) with `publicKey`.
TUpdateCheck CheckUpdateSignature(const QString& file, const QString& signatureFile, const QByteArray& publicKey);
