/*
 * Makes and checks salted PBKDF2-HMAC-SHA256 records of a password digest, and computes that
 * digest as lowercase hex MD5 of the password. Make draws a 16-byte salt from RAND_bytes and
 * stores the salt, the iteration count and the 32-byte result. Matches recomputes the hash with
 * the stored salt and count. OpenSSL failures throw std::runtime_error, and a non-positive count
 * given to Make throws std::invalid_argument.
 */
#include "server/PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <string>

namespace {

constexpr int SaltSize = 16;
constexpr int HashSize = 32;

QByteArray Derive(std::string_view digest, const QByteArray& salt, int iterations)
{
    QByteArray out(HashSize, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(digest.data(), static_cast<int>(digest.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), salt.size(),
                          iterations, EVP_sha256(), HashSize,
                          reinterpret_cast<unsigned char*>(out.data())) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

}  // namespace

TPasswordHash TPasswordHash::Make(std::string_view digest, int iterations)
{
    if (iterations < 1)
        throw std::invalid_argument("iteration count must be positive");
    TPasswordHash h;
    h.Salt.resize(SaltSize);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(h.Salt.data()), SaltSize) != 1)
        throw std::runtime_error("no random bytes for the salt");
    h.Iterations = iterations;
    h.Hash = Derive(digest, h.Salt, iterations);
    return h;
}

bool TPasswordHash::Matches(std::string_view digest) const
{
    // Malformed records are rejected before any derivation, so a record with no salt, the wrong
    // hash size or a non-positive count never matches.
    if (Iterations < 1 || Hash.size() != HashSize || Salt.isEmpty())
        return false;
    QByteArray candidate = Derive(digest, Salt, Iterations);
    // The compare covers all 32 bytes in constant time.
    return CRYPTO_memcmp(candidate.constData(), Hash.constData(), HashSize) == 0;
}

std::string PasswordDigest(std::string_view password)
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(password.data(), password.size(), md, &len, EVP_md5(), nullptr) != 1)
        throw std::runtime_error("MD5 failed");
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(len * 2);
    // Each byte becomes two hex digits, high nibble first: 0xab gives ab, so MD5's 16 bytes give
    // 32 characters.
    for (unsigned int i = 0; i < len; ++i) {
        out.push_back(Hex[md[i] >> 4]);
        out.push_back(Hex[md[i] & 15]);
    }
    return out;
}
