// Salted slow hash of a member's password digest. The server never keeps the
// digest itself: a leaked database must not let anyone sign in.
#pragma once

#include <QByteArray>
#include <string_view>

struct TPasswordHash {
    QByteArray Salt;
    int Iterations = 0;
    QByteArray Hash;

    // PBKDF2-HMAC-SHA256 over the digest text with a fresh random salt.
    static TPasswordHash Make(std::string_view digest, int iterations);
    // Recomputes with this record's salt and iteration count; constant-time compare.
    bool Matches(std::string_view digest) const;
};

// MD5 of the bytes as 32 lower-case hexadecimal digits, as the client sends it.
std::string PasswordDigest(std::string_view password);
