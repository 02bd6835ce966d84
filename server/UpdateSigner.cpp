#include "server/UpdateSigner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <openssl/evp.h>
#include <openssl/pem.h>


namespace {

// Not a secret: its public half ships as the client's default update key.
constexpr char DemoKey[] =
    "-----BEGIN PRIVATE KEY-----\n"
    "MC4CAQAwBQYDK2VwBCIEILNzBmdf+sHLhFmJtAYA3mLwezjTCJg5fo3crlnRYxCb\n"
    "-----END PRIVATE KEY-----\n";

EVP_PKEY* ReadKey(const QByteArray& pem)
{
    BIO* bio = BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size()));
    if (!bio) return nullptr;
    EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (key && EVP_PKEY_get_id(key) != EVP_PKEY_ED25519) {
        EVP_PKEY_free(key);
        return nullptr;
    }
    return key;
}

}  // namespace

void TUpdateSigner::TKeyFree::operator()(void* key) const
{
    EVP_PKEY_free(static_cast<EVP_PKEY*>(key));
}

QByteArray TUpdateSigner::DemoKeyPem()
{
    return QByteArray(DemoKey);
}

TUpdateSigner::TUpdateSigner(const QString& dataDir)
{
    QByteArray pem = DemoKeyPem();
    if (!dataDir.isEmpty()) {
        const QString path = QDir(dataDir).filePath(QStringLiteral("update/signing-key.pem"));
        QFile file(path);
        if (file.exists()) {
            if (file.open(QIODevice::ReadOnly)) pem = file.readAll();
        } else {
            QDir().mkpath(QFileInfo(path).absolutePath());
            if (file.open(QIODevice::WriteOnly)) {
                file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                file.write(pem);
                qInfo("devserver: update files are signed with the demo key, written to %s", qPrintable(path));
            }
        }
    }
    FKey.reset(ReadKey(pem));
    if (!FKey) qWarning("devserver: no usable Ed25519 key for update files; they go out unsigned");
}

TUpdateSigner::~TUpdateSigner() = default;

QByteArray TUpdateSigner::Sign(const QByteArray& data) const
{
    if (!FKey) return {};
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (!ctx) return {};
    QByteArray signature(64, '\0');
    size_t length = static_cast<size_t>(signature.size());
    const bool ok =
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, static_cast<EVP_PKEY*>(FKey.get())) == 1 &&
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(data.constData()), static_cast<size_t>(data.size())) == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok || length != 64) return {};
    return signature;
}

QByteArray TUpdateSigner::PublicKey() const
{
    if (!FKey) return {};
    QByteArray raw(32, '\0');
    size_t length = static_cast<size_t>(raw.size());
    if (EVP_PKEY_get_raw_public_key(static_cast<EVP_PKEY*>(FKey.get()), reinterpret_cast<unsigned char*>(raw.data()),
                                    &length) != 1 ||
        length != 32)
        return {};
    return raw;
}
