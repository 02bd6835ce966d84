/*
 * Keeps remembered passwords in the desktop's secret store through qtkeychain. Each call builds
 * one job for the service name and account key and waits for it in a local event loop until the
 * job finishes or ten seconds pass.
 */
#include "client/context/PasswordVault.h"

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace {

// Runs a keychain job to its end. A desktop without a secret service answers
// with an error at once; the time-out only guards a hung one.
bool RunJob(QKeychain::Job& job)
{
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    // The job lives on the stack; auto-delete would free it a second time.
    job.setAutoDelete(false);
    job.start();
    // Other events keep running during the wait, but clicks and keys are held back.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return job.error() == QKeychain::NoError;
}

}  // namespace

TKeychainVault::TKeychainVault(QString service) : FService(std::move(service)) {}

bool TKeychainVault::Store(const QString& account, const std::string& password)
{
    QKeychain::WritePasswordJob job(FService);
    // With no fallback, the library never writes the password elsewhere; a failure here sends the
    // caller to "Config.dat" instead.
    job.setInsecureFallback(false);
    job.setKey(account);
    job.setBinaryData(QByteArray(password.data(), static_cast<qsizetype>(password.size())));
    return RunJob(job);
}

std::optional<std::string> TKeychainVault::Load(const QString& account)
{
    QKeychain::ReadPasswordJob job(FService);
    job.setInsecureFallback(false);
    job.setKey(account);
    // A missing entry and an unreachable store both give nullopt.
    if (!RunJob(job)) return std::nullopt;
    const QByteArray data = job.binaryData();
    return std::string(data.constData(), static_cast<std::size_t>(data.size()));
}

void TKeychainVault::Remove(const QString& account)
{
    QKeychain::DeletePasswordJob job(FService);
    job.setInsecureFallback(false);
    job.setKey(account);
    // The result is ignored: a failed delete is indistinguishable from a successful one.
    RunJob(job);
}
