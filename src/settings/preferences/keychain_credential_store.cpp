#include "settings/preferences/keychain_credential_store.h"

#include <QLoggingCategory>

#include <qt6keychain/keychain.h>
#include <qcoro/qcorosignal.h>

#include <memory>

Q_LOGGING_CATEGORY(lcCredentials, "tarvik.credentials")

namespace {

// Runs the job to its end, or until the keyring has kept it waiting too long
// (an unlock prompt nobody answers, a service that never replies). Some
// backends finish inside start(), before a signal could be awaited, hence the
// flag. A job given up is handed over to delete itself once it ends: the
// keyring may still call back into it.
template<typename JobType>
QCoro::Task<CredentialStore::Result> run(std::unique_ptr<JobType> &owned, QString key,
                                         std::chrono::milliseconds timeout)
{
    QKeychain::Job &job = *owned;
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(key);
    bool finished = false;
    const QMetaObject::Connection early =
        QObject::connect(&job, &QKeychain::Job::finished, &job, [&finished] { finished = true; });
    job.start();
    QObject::disconnect(early);
    if (!finished && !co_await qCoro(&job, &QKeychain::Job::finished, timeout)) {
        qCWarning(lcCredentials) << "Keyring gave no answer for" << key;
        owned.release()->setAutoDelete(true);
        co_return CredentialStore::Result::Unavailable;
    }

    switch (job.error()) {
    case QKeychain::NoError:
        co_return CredentialStore::Result::Ok;
    case QKeychain::EntryNotFound:
        co_return CredentialStore::Result::NotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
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

KeychainCredentialStore::KeychainCredentialStore(QString service, std::chrono::milliseconds answerTimeout)
    : m_service(std::move(service))
    , m_answerTimeout(answerTimeout)
{
}

QCoro::Task<CredentialStore::ReadResult> KeychainCredentialStore::read(QString key)
{
    auto job = std::make_unique<QKeychain::ReadPasswordJob>(m_service);
    const Result result = co_await run(job, key, m_answerTimeout);
    co_return ReadResult{result, result == Result::Ok ? job->textData() : QString()};
}

QCoro::Task<CredentialStore::Result> KeychainCredentialStore::write(QString key, QString secret)
{
    auto job = std::make_unique<QKeychain::WritePasswordJob>(m_service);
    job->setTextData(secret);
    co_return co_await run(job, key, m_answerTimeout);
}

QCoro::Task<CredentialStore::Result> KeychainCredentialStore::remove(QString key)
{
    auto job = std::make_unique<QKeychain::DeletePasswordJob>(m_service);
    const Result result = co_await run(job, key, m_answerTimeout);
    // Removing what is not there leaves the store as asked.
    co_return result == Result::NotFound ? Result::Ok : result;
}
