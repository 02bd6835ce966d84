/*
 * Reads the update key and verifies a downloaded file against a detached Ed25519 signature with
 * OpenSSL. UpdatePublicKey prefers the base64 key in the protected settings file and falls back to
 * the built-in one only when that file or setting is absent. A setting that is present but
 * malformed yields an empty key instead. CheckUpdateSignature reads the signature first, then the
 * file and key, and maps each failure onto a TUpdateCheck value.
 */
#include "client/security/UpdateSignature.h"

#include <QFile>

#include <memory>

#include <openssl/evp.h>

#include "shared/APIUtils.h"
#include "shared/ConstUtils.h"
#include "shared/IniFile.h"
#include "shared/ProgramFolder.h"

namespace {

constexpr int KeySize = 32;
constexpr int SignatureSize = 64;
// The largest update read for the check; far above any real updater.
constexpr qint64 MaxUpdateSize = 512LL * 1024 * 1024;

constexpr char BuiltInKey[] = "fvyHDr4P1qYdM8hiJq7YCx8Charqn3vq1x2zty0iszQ=";

// Files over the limit are refused before reading, and the size comparison after readAll turns a
// short read into a failure.
bool ReadAll(const QString& path, QByteArray& out, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > limit) return false;
    out = file.readAll();
    return out.size() == file.size();
}

}  // namespace

QByteArray BuiltInUpdatePublicKey()
{
    return QByteArray::fromBase64(BuiltInKey);
}

QByteArray UpdatePublicKey()
{
    const QString path = ResolveProgramPath(QString::fromLatin1(ProtectedSettingsFile));
    if (path.isEmpty()) return BuiltInUpdatePublicKey();
    const std::string text = TIniFile(path).ReadString("Update", "PublicKey", "");
    if (text.empty()) return BuiltInUpdatePublicKey();
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        QByteArray::fromStdString(text), QByteArray::AbortOnBase64DecodingErrors);
    if (decoded && decoded.decoded.size() == KeySize) return decoded.decoded;
    // A damaged setting must not turn the check off: nothing verifies against it.
    WriteLog(std::string(ProtectedSettingsFile) + ": [Update] PublicKey is not a base64 Ed25519 key");
    // An empty key fails the 32-byte size check, so CheckUpdateSignature then answers Unreadable
    // for any signed file.
    return {};
}

TUpdateCheck CheckUpdateSignature(const QString& file, const QString& signatureFile, const QByteArray& publicKey)
{
    QByteArray signature;
    // A limit of 65 bytes still reads a slightly oversized signature so the size test can classify
    // it as Unsigned, without loading a large file.
    if (!ReadAll(signatureFile, signature, SignatureSize + 1) || signature.size() != SignatureSize)
        return TUpdateCheck::Unsigned;
    QByteArray data;
    if (publicKey.size() != KeySize || !ReadAll(file, data, MaxUpdateSize)) return TUpdateCheck::Unreadable;

    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char*>(publicKey.constData()), KeySize),
        &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!key || !context) return TUpdateCheck::Unreadable;
    // Ed25519 takes no separate digest, so a null digest is passed and the whole file is verified
    // in one EVP_DigestVerify call.
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return TUpdateCheck::Unreadable;
    const int verified =
        EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()), SignatureSize,
                         reinterpret_cast<const unsigned char*>(data.constData()), static_cast<size_t>(data.size()));
    // Both 0 (mismatch) and negative (error) results from EVP_DigestVerify count as Invalid.
    return verified == 1 ? TUpdateCheck::Valid : TUpdateCheck::Invalid;
}
