// Signed updates: only the whole file signed with the program's update key
// verifies; the key is a setting with a built-in default, which is the public
// half of the key devserver signs with unless its data folder holds another.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

#include "client/security/UpdateSignature.h"
#include "server/UpdateSigner.h"
#include "tests/client/security/TestUpdateKey.h"
#include "tests/engine/DownloadTestSupport.h"
#include "tests/shared/TempProgramFolder.h"

namespace {

TEST(UpdateSignature, OnlyTheWholeFileSignedWithTheKeyVerifies)
{
    TTempProgramFolder folder;
    const TTestKey key;
    const TTestKey other;
    const QByteArray file = TTestHttpServer::Body(5000);
    WriteWholeFile(folder.Path(QStringLiteral("update.exe")), file);
    const QString exe = folder.Path(QStringLiteral("update.exe"));
    const QString sig = folder.Path(QStringLiteral("update.exe.sig"));

    struct TCase {
        const char* Name;
        QByteArray Signature;  // null: no signature file
        QByteArray Key;
        TUpdateCheck Expected;
    };
    QByteArray flipped = key.Sign(file);
    flipped[10] = static_cast<char>(flipped[10] ^ 1);
    const TCase cases[] = {
        {"good", key.Sign(file), key.PublicKey(), TUpdateCheck::Valid},
        {"another key", other.Sign(file), key.PublicKey(), TUpdateCheck::Invalid},
        {"another file", key.Sign(file + "x"), key.PublicKey(), TUpdateCheck::Invalid},
        {"damaged signature", flipped, key.PublicKey(), TUpdateCheck::Invalid},
        {"no signature", QByteArray(), key.PublicKey(), TUpdateCheck::Unsigned},
        {"empty signature", QByteArray(""), key.PublicKey(), TUpdateCheck::Unsigned},
        {"short signature", key.Sign(file).left(63), key.PublicKey(), TUpdateCheck::Unsigned},
        {"no key", key.Sign(file), QByteArray(), TUpdateCheck::Unreadable},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QFile::remove(sig);
        if (!c.Signature.isNull()) WriteWholeFile(sig, c.Signature);
        EXPECT_EQ(CheckUpdateSignature(exe, sig, c.Key), c.Expected);
    }
}

TEST(UpdateSignature, TheKeyIsASettingWithABuiltInDefault)
{
    EnsureApplication();
    TTempProgramFolder folder;
    EXPECT_EQ(UpdatePublicKey(), BuiltInUpdatePublicKey());
    EXPECT_EQ(BuiltInUpdatePublicKey().size(), 32);

    const TTestKey key;
    folder.Write(QStringLiteral("Protected.ini"),
                 "[Update]\r\nPublicKey=" + key.PublicKey().toBase64().toStdString() + "\r\n");
    EXPECT_EQ(UpdatePublicKey(), key.PublicKey());
    // A damaged setting turns nothing off: no key, so nothing verifies.
    folder.Write(QStringLiteral("Protected.ini"), "[Update]\r\nPublicKey=not a key\r\n");
    EXPECT_TRUE(UpdatePublicKey().isEmpty());
}

TEST(UpdateSignature, DevserverSignsWithTheKeyOfItsDataFolder)
{
    QTemporaryDir data;
    // A new data folder gets the demo key, whose public half the program carries.
    {
        const TUpdateSigner signer(data.path());
        EXPECT_EQ(signer.PublicKey(), BuiltInUpdatePublicKey());
        const QString keyFile = data.filePath(QStringLiteral("update/signing-key.pem"));
        ASSERT_TRUE(QFileInfo::exists(keyFile));
        EXPECT_EQ(QFile::permissions(keyFile) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    }
    // Its own key replaces it.
    EVP_PKEY* own = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    BIO* bio = BIO_new(BIO_s_mem());
    ASSERT_EQ(PEM_write_bio_PrivateKey(bio, own, nullptr, nullptr, 0, nullptr, nullptr), 1);
    char* pem = nullptr;
    const long size = BIO_get_mem_data(bio, &pem);
    WriteWholeFile(data.filePath(QStringLiteral("update/signing-key.pem")), QByteArray(pem, static_cast<int>(size)));
    BIO_free(bio);
    QByteArray ownPublic(32, '\0');
    size_t length = 32;
    EVP_PKEY_get_raw_public_key(own, reinterpret_cast<unsigned char*>(ownPublic.data()), &length);
    EVP_PKEY_free(own);
    const TUpdateSigner signer(data.path());
    EXPECT_EQ(signer.PublicKey(), ownPublic);
    EXPECT_NE(signer.PublicKey(), BuiltInUpdatePublicKey());
}

}  // namespace
