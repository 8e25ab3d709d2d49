#pragma once

#include "portal/auto_login_helper.h"
#include "portal/fwnetwork.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class AppLocalizations;

// The outcome of an account operation; message is the text to show on failure.
struct AuthResult {
    bool ok = false;
    std::optional<QString> message;
    // The service refused the login name and password themselves (not a
    // network failure, a server error or an inactive account).
    bool credentialsRefused = false;
};

// The one record of the user's login at the maker's portal for the run, and
// the account operations. It owns the run's FWNetwork, whose cookies are the
// session, and the automatic-login store. No operation throws: each ends in an
// AuthResult whose text follows the given text set (English for "en", German
// otherwise); without a text set (automatic login) the texts are English. An
// operation keeps no hold on the given set: it takes one of its own in that
// language before it sends anything, as a change of language destroys the
// screen's set while a request is on its way.
//
// A failed initialisation of the network (host not reachable or certificate
// refused) is final for the run: every later operation answers "Server not
// found" at once and sends nothing.
class AuthService : public QObject
{
    Q_OBJECT

public:
    // demoMode tells whether the run is in demo mode, where a login is not
    // remembered.
    AuthService(PortalEndpoint endpoint, Scheduler &scheduler, PreferencesStore &preferences,
                CredentialStore &credentials, std::function<bool()> demoMode, QObject *parent = nullptr);
    ~AuthService() override;

    FWNetwork &network() { return *m_network; }
    // Whether the build names the service's host and a key it may present.
    // Without one every connection is refused, so the screens offer the
    // local images instead of a login that cannot succeed.
    bool serviceConfigured() const { return m_serviceConfigured; }
    AutoLoginHelper &autoLogin() { return *m_autoLogin; }

    bool loggedIn() const { return m_loggedIn; }
    bool networkInitialized() const { return m_networkInitialized; }
    const std::optional<QString> &initError() const { return m_initError; }
    // The registration check of the firmware page; only that page reads it.
    bool deviceRegistered() const { return m_deviceRegistered; }
    void setDeviceRegistered(bool registered) { m_deviceRegistered = registered; }
    // The last successful login outside demo mode, for this run only.
    const std::optional<QString> &savedLogin() const { return m_savedLogin; }
    const std::optional<QString> &savedPassword() const { return m_savedPassword; }

    QCoro::Task<AuthResult> login(QString login, QString password, const AppLocalizations *texts = nullptr);
    // Logs in with the stored automatic-login credentials. Only a refusal of
    // those credentials clears them; a failure of the network or the server
    // keeps them for the next attempt.
    QCoro::Task<AuthResult> tryAutoLogin();
    QCoro::Task<AuthResult> registerAccount(QString login, QString password, const AppLocalizations &texts);
    QCoro::Task<AuthResult> requestPasswordReset(QString login, const AppLocalizations &texts);
    QCoro::Task<AuthResult> requestPasswordChange(QString login, QString currentPassword, QString newPassword,
                                                  const AppLocalizations &texts);
    QCoro::Task<AuthResult> deleteAccount(QString login, const AppLocalizations &texts);
    // Forgets the login and the automatic login, then ends the web session.
    QCoro::Task<void> logout();
    // Ends the web session; the remembered credentials stay.
    QCoro::Task<void> clearSession();

private:
    // None when the session is open; otherwise the failure to return.
    QCoro::Task<std::optional<AuthResult>> prepareNetwork(const AppLocalizations *texts);
    // Static: also the answer of an operation whose service has gone.
    static AuthResult failure(const QString &message, bool credentialsRefused = false);
    AuthResult networkError(const QString &error, const AppLocalizations *texts) const;
    // Status 200 succeeds whatever the body says.
    AuthResult statusOnly(const PortalReply &reply, const AppLocalizations &texts) const;
    const AppLocalizations &textsOr(const AppLocalizations *texts) const;

    // Before m_network, which takes the endpoint.
    bool m_serviceConfigured;
    FWNetwork *m_network;
    AutoLoginHelper *m_autoLogin;
    std::function<bool()> m_demoMode;
    std::unique_ptr<AppLocalizations> m_english;
    bool m_loggedIn = false;
    bool m_deviceRegistered = false;
    bool m_networkInitialized = false;
    std::optional<QString> m_initError;
    std::optional<QString> m_savedLogin;
    std::optional<QString> m_savedPassword;
};
