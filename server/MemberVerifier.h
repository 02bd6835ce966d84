// Checks a member's password digest against the store's slow hash, and
// remembers each successful check for the life of the process, so that the
// many sign-ins of one member (login, rooms, bank) pay the slow hash once. Only
// a keyed fingerprint of the digest is kept, never the digest, and it is
// compared in constant time. A failed check always runs the slow hash.
#pragma once

#include "server/DevStore.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

class TMemberVerifier {
public:
    explicit TMemberVerifier(TDevStore& store);

    // The member when the digest is its password digest.
    std::optional<TMember> Verify(uint32_t id, std::string_view digest);
    std::optional<TMember> VerifyByName(std::string_view loginName, std::string_view digest);
    // Stores a new password digest; the old one stops working at once.
    bool ChangeDigest(uint32_t id, std::string_view newDigest);

private:
    QByteArray Fingerprint(std::string_view digest) const;
    bool Remembered(uint32_t id, std::string_view digest) const;

    TDevStore& FStore;
    QByteArray FKey;  // random per process
    std::unordered_map<uint32_t, QByteArray> FVerified;
};
