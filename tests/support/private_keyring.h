#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// Why a test that needs the private Secret Service of
// tests/settings/with_keyring.sh cannot run here; none when it can. Never the
// user's own keyring.
inline std::optional<QByteArray> privateKeyringMissing()
{
    const QByteArray reason = qgetenv("TARVIK_NO_KEYRING");
    if (!reason.isEmpty())
        return reason;
    if (qEnvironmentVariableIsEmpty("TARVIK_TEST_KEYRING"))
        return QByteArray("needs the private keyring of with_keyring.sh (run it through ctest)");
    return std::nullopt;
}
