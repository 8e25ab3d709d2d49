#pragma once

#include "platform/platform_services.h"

// The credential store of the desktop: the platform keyring through QtKeychain
// (the Secret Service on Linux). It never falls back to storing secrets in
// clear; where no keyring answers, reads and writes report Unavailable and
// callers keep the secret in memory for the run.
class KeychainCredentialStore final : public CredentialStore
{
public:
    explicit KeychainCredentialStore(QString service = QStringLiteral("Tarvik Flow"));

    QCoro::Task<ReadResult> read(QString key) override;
    QCoro::Task<Result> write(QString key, QString secret) override;
    QCoro::Task<Result> remove(QString key) override;

private:
    QString m_service;
};
