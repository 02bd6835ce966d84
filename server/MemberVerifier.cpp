/*
 * Checks a member's password digest, first against a per-process memory of past successes and
 * otherwise through the store's VerifyLogin. A success is remembered as an HMAC-SHA256 of the
 * digest, keyed by a random key made at construction. ChangeDigest keeps that memory in step with
 * the store's stored digest.
 */
#include "server/MemberVerifier.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <openssl/crypto.h>

TMemberVerifier::TMemberVerifier(TDevStore& store) : FStore(store), FKey(32, Qt::Uninitialized)
{
    // The 32-byte key is filled as eight 32-bit words from the system generator and lives only in
    // this object, so fingerprints mean nothing to another process.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(FKey.data()), FKey.size() / 4);
}

QByteArray TMemberVerifier::Fingerprint(std::string_view digest) const
{
    return QMessageAuthenticationCode::hash(QByteArray(digest.data(), static_cast<qsizetype>(digest.size())), FKey,
                                            QCryptographicHash::Sha256);
}

bool TMemberVerifier::Remembered(uint32_t id, std::string_view digest) const
{
    auto it = FVerified.find(id);
    if (it == FVerified.end())
        return false;
    const QByteArray candidate = Fingerprint(digest);
    // The size check comes first because CRYPTO_memcmp compares a fixed length. The compare itself
    // takes the same time wherever the bytes differ.
    return candidate.size() == it->second.size() &&
           CRYPTO_memcmp(candidate.constData(), it->second.constData(), static_cast<std::size_t>(candidate.size())) == 0;
}

std::optional<TMember> TMemberVerifier::Verify(uint32_t id, std::string_view digest)
{
    if (id == 0)
        return std::nullopt;
    if (Remembered(id, digest))
        return FStore.GetMember(id);
    std::optional<TMember> member = FStore.VerifyLogin(id, digest);
    if (member)
        FVerified[id] = Fingerprint(digest);
    return member;
}

std::optional<TMember> TMemberVerifier::VerifyByName(std::string_view loginName, std::string_view digest)
{
    std::optional<TMember> member = FStore.GetMemberByLogin(loginName);
    if (!member)
        return std::nullopt;
    return Verify(member->Id, digest);
}

bool TMemberVerifier::ChangeDigest(uint32_t id, std::string_view newDigest)
{
    // The fingerprint is dropped before the store write, so if SetPasswordDigest fails, no old
    // fingerprint lets the old digest pass without the slow hash.
    FVerified.erase(id);
    if (!FStore.SetPasswordDigest(id, newDigest))
        return false;
    FVerified[id] = Fingerprint(newDigest);
    return true;
}
