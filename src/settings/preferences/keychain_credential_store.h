#pragma once

#include "platform/platform_services.h"

#include <chrono>

// The credential store of the desktop: the platform keyring through QtKeychain
// (the Secret Service on Linux). It never falls back to storing secrets in
// clear; where no keyring answers (also within answerTimeout), reads and
// writes report Unavailable and callers keep the secret in memory for the run.
class KeychainCredentialStore final : public CredentialStore
{
public:
    // Long enough for the user to answer the keyring's unlock prompt.
    static constexpr std::chrono::milliseconds kAnswerTimeout{60000};

    explicit KeychainCredentialStore(QString service = QStringLiteral("Tarvik Flow"),
                                     std::chrono::milliseconds answerTimeout = kAnswerTimeout);

    QCoro::Task<ReadResult> read(QString key) override;
    QCoro::Task<Result> write(QString key, QString secret) override;
    QCoro::Task<Result> remove(QString key) override;

private:
    QString m_service;
    std::chrono::milliseconds m_answerTimeout;
};
