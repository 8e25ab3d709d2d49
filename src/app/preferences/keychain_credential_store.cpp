/*
 * Reads, writes and deletes secrets by key in the platform keyring. Each operation builds a
 * QtKeychain job of its own for the service name; run() then configures the job, starts it, waits
 * for its end and maps its error to a Result. The operations are coroutines, so the event loop
 * goes on while the keyring answers.
 */
#include "app/preferences/keychain_credential_store.h"

#include <QLoggingCategory>

#include <qt6keychain/keychain.h>
#include <qcoro/qcorosignal.h>

#include <memory>

Q_LOGGING_CATEGORY(lcCredentials, "tarvik.credentials")

namespace {

// Runs the job to its end. Some backends finish inside start(), before a
// signal could be awaited, hence the flag.
QCoro::Task<CredentialStore::Result> run(QKeychain::Job &job, QString key)
{
    // The caller's unique_ptr owns the job and read() takes the text from it after the wait, so
    // the job must not delete itself when it finishes.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(key);
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &job, [&finished] { finished = true; });
    job.start();
    // A signal already emitted does not come again: awaiting it here would suspend the coroutine
    // for good.
    if (!finished)
        co_await qCoro(&job, &QKeychain::Job::finished);

    switch (job.error()) {
    case QKeychain::NoError:
        co_return CredentialStore::Result::Ok;
    case QKeychain::EntryNotFound:
        co_return CredentialStore::Result::NotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        // A machine without a keyring is logged as information, a refusal by one as a warning.
        // Both lines carry the key and the error text, not the secret.
        qCInfo(lcCredentials) << "No keyring for" << key << ":" << job.errorString();
        co_return CredentialStore::Result::Unavailable;
    case QKeychain::CouldNotDeleteEntry:
    case QKeychain::AccessDeniedByUser:
    case QKeychain::AccessDenied:
    case QKeychain::OtherError:
        break;
    }
    qCWarning(lcCredentials) << "Keyring refused" << key << ":" << job.errorString();
    co_return CredentialStore::Result::Failed;
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service)
    : m_service(std::move(service))
{
}

QCoro::Task<CredentialStore::ReadResult> KeychainCredentialStore::read(QString key)
{
    auto job = std::make_unique<QKeychain::ReadPasswordJob>(m_service);
    const Result result = co_await run(*job, key);
    // The text counts only after Ok; with any other result the caller gets a null string.
    co_return ReadResult{result, result == Result::Ok ? job->textData() : QString()};
}

QCoro::Task<CredentialStore::Result> KeychainCredentialStore::write(QString key, QString secret)
{
    auto job = std::make_unique<QKeychain::WritePasswordJob>(m_service);
    job->setTextData(secret);
    co_return co_await run(*job, key);
}

QCoro::Task<CredentialStore::Result> KeychainCredentialStore::remove(QString key)
{
    auto job = std::make_unique<QKeychain::DeletePasswordJob>(m_service);
    const Result result = co_await run(*job, key);
    // Removing what is not there leaves the store as asked.
    co_return result == Result::NotFound ? Result::Ok : result;
}
