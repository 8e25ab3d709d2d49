/*
 * Carries out the portal account operations as coroutines and turns their replies into AuthResult
 * values. An operation that sends an account request first takes its own text set, then passes
 * prepareNetwork(), and only then uses m_network. Transport errors are sorted out before the HTTP
 * status, and the status before the JSON body. The service may be destroyed during a co_await, so
 * a QPointer to it is tested before members are touched again. Login state lives in m_loggedIn and
 * the saved credentials, which login() sets and logout() clears.
 */
#include "portal/auth_service.h"

#include "settings/l10n/app_localizations.h"

#include <QJsonObject>
#include <QPointer>

namespace {

// The automatic login has no text set; these two exist in English only.
const char *const kPinningFailedNoTexts =
    "TLS Certificate Pinning failed. Please check your internet connection and try again.";
const char *const kAutoLoginDisabled = "Auto-login not enabled";
const char *const kNoCredentials = "No credentials saved";

// A text set of the operation's own in the language of the given one, none
// without: the given set is the screen's, which a change of language destroys
// while a request is on its way.
std::unique_ptr<const AppLocalizations> ownTexts(const AppLocalizations *given)
{
    return given ? appLocalizationsForLanguage(given->languageCode()) : nullptr;
}

} // namespace

// Members initialise in declaration order, so the endpoint's host and pins are read for
// m_serviceConfigured before std::move hands the endpoint to FWNetwork.
AuthService::AuthService(PortalEndpoint endpoint, Scheduler &scheduler, PreferencesStore &preferences,
                         CredentialStore &credentials, std::function<bool()> demoMode, QObject *parent)
    : QObject(parent)
    , m_serviceConfigured(!endpoint.host.isEmpty() && endpoint.pins.hasKeysFor(endpoint.host))
    , m_network(new FWNetwork(std::move(endpoint), scheduler, this))
    , m_autoLogin(new AutoLoginHelper(preferences, credentials, this))
    , m_demoMode(std::move(demoMode))
    , m_english(appLocalizationsForLanguage(QStringLiteral("en")))
{
}

// Defined here because the header only forward-declares AppLocalizations, and destroying m_english
// needs the complete type.
AuthService::~AuthService() = default;

// The fallback reference points into m_english, so it is valid only as long as the service is.
const AppLocalizations &AuthService::textsOr(const AppLocalizations *texts) const
{
    return texts ? *texts : *m_english;
}

AuthResult AuthService::failure(const QString &message, bool credentialsRefused)
{
    return AuthResult{false, message, credentialsRefused};
}

AuthResult AuthService::networkError(const QString &error, const AppLocalizations *texts) const
{
    return failure(textsOr(texts).network_error(error));
}

// The reply's own error goes first, as a reply that is not ok has no status worth reporting. After
// that only 200 passes: a 204 ends in the failure text carrying 204.
AuthResult AuthService::statusOnly(const PortalReply &reply, const AppLocalizations &texts) const
{
    if (!reply.ok())
        return networkError(reply.error, &texts);
    if (reply.status != 200)
        return failure(texts.request_failed_status(reply.status));
    return AuthResult{true, std::nullopt};
}

// Returns nullopt when the caller may send its request. Initialisation runs until it has succeeded
// once, while ensureOpen() is awaited for each operation. The raw error is kept in m_initError;
// the user sees only the general text.
QCoro::Task<std::optional<AuthResult>> AuthService::prepareNetwork(const AppLocalizations *texts)
{
    // Both answers are taken now: the client's end (the service's end, as
    // the program quits) resumes this with the service, its English texts
    // included, gone.
    const QString notFound = texts ? texts->portalServerNotFound() : QString::fromUtf8(kPinningFailedNoTexts);
    const QString unreachable = textsOr(texts).portalServerUnreachable();
    if (m_initError)
        co_return failure(notFound);
    QPointer<AuthService> self(this);
    if (!m_networkInitialized) {
        const QString error = co_await m_network->init();
        if (!self)
            co_return failure(notFound);
        if (!error.isEmpty()) {
            m_initError = error;
            co_return failure(notFound);
        }
        m_networkInitialized = true;
    }
    const bool open = co_await m_network->ensureOpen();
    // The self test comes first, and the answer uses only a local string and the static failure(),
    // so it works without the service. Since nullopt is returned only past this test, callers may
    // use m_network right afterwards.
    if (!self || !open)
        co_return failure(unreachable);
    co_return std::nullopt;
}

QCoro::Task<AuthResult> AuthService::login(QString login, QString password, const AppLocalizations *given)
{
    // The copy is made before the first co_await, while the given set still exists, and lives in
    // the coroutine's frame, so texts stays valid up to the last return.
    const std::unique_ptr<const AppLocalizations> own = ownTexts(given);
    const AppLocalizations *texts = own.get();
    QPointer<AuthService> self(this);
    if (auto failed = co_await prepareNetwork(texts))
        co_return *failed;
    const PortalReply reply = co_await m_network->authenticate(login, password);
    if (!self)
        co_return AuthResult{};
    // An AuthResult{} as above is a failure without a message: the service has gone and there is
    // nothing left to show.
    if (!reply.ok())
        co_return networkError(reply.error, texts);
    // Without a text set the message is built here in English: status 503 gives "Login failed
    // (503)".
    if (reply.status != 200) {
        co_return failure(texts ? texts->login_failed_status(reply.status)
                                : QStringLiteral("Login failed (%1)").arg(reply.status));
    }
    QString why;
    const std::optional<QJsonObject> body = reply.jsonObject(&why);
    if (!body)
        co_return networkError(why, texts);
    // Only the JSON boolean true counts. A missing key, the number 1 or the text "true" compares
    // unequal and is handled as a refusal below.
    if (body->value(QLatin1String("result")) == QJsonValue(true)) {
        m_loggedIn = true;
        // m_loggedIn is set in demo mode too; only the credentials are held back. An empty
        // m_demoMode function counts as not being in demo mode.
        if (!m_demoMode || !m_demoMode()) {
            m_savedLogin = login;
            m_savedPassword = password;
        }
        co_return AuthResult{true, std::nullopt};
    }

    // The refusal alone does not tell a wrong password from an account not yet confirmed, so the
    // user record is fetched to choose the message.
    const PortalReply info = co_await m_network->getUserInfo(login);
    if (!self)
        co_return AuthResult{};
    if (!info.ok())
        co_return networkError(info.error, texts);
    const std::optional<QJsonObject> user = info.jsonObject(&why);
    if (!user)
        co_return networkError(why, texts);
    const QJsonValue account = user->value(QLatin1String("user"));
    // A missing "user" key yields an undefined value, which is no object, so the code falls
    // through to the invalid-credentials answer.
    if (account.isObject() && account.toObject().value(QLatin1String("status")) == QJsonValue(QStringLiteral("unconfirmed")))
        co_return failure(textsOr(texts).accountNotActive());
    // The one place in login() that sets credentialsRefused; tryAutoLogin() relies on it to decide
    // whether the stored credentials are dropped.
    co_return failure(textsOr(texts).invalidCredentials(), true);
}

QCoro::Task<AuthResult> AuthService::tryAutoLogin()
{
    if (!m_autoLogin->isAutoLoginEnabled())
        co_return failure(QString::fromUtf8(kAutoLoginDisabled));
    QPointer<AuthService> self(this);
    const AutoLoginData data = co_await m_autoLogin->getAutoLoginData();
    if (!self)
        co_return AuthResult{};
    if (!data.email || !data.password)
        co_return failure(QString::fromUtf8(kNoCredentials));
    // No text set is passed, so login() answers in English.
    const AuthResult result = co_await login(*data.email, *data.password);
    // The service may have gone during the login, so self is tested before m_autoLogin is used.
    // The result is a local copy and can be returned either way.
    if (self && result.credentialsRefused)
        co_await m_autoLogin->clear();
    co_return result;
}

QCoro::Task<AuthResult> AuthService::registerAccount(QString login, QString password, const AppLocalizations &given)
{
    const std::unique_ptr<const AppLocalizations> own = ownTexts(&given);
    const AppLocalizations &texts = *own;
    QPointer<AuthService> self(this);
    if (auto failed = co_await prepareNetwork(&texts))
        co_return *failed;
    const PortalReply reply = co_await m_network->registerAccount(login, password);
    if (!self)
        co_return AuthResult{};
    if (!reply.ok())
        co_return networkError(reply.error, &texts);
    // Registration accepts 201 as well as 200, unlike the operations that go through statusOnly().
    if (reply.status != 200 && reply.status != 201)
        co_return failure(texts.registration_failed_status(reply.status));
    QString why;
    const std::optional<QJsonObject> body = reply.jsonObject(&why);
    if (!body)
        co_return networkError(why, &texts);
    const QJsonValue result = body->value(QLatin1String("result"));
    if (result.isDouble() && result.toDouble() == 0)
        co_return AuthResult{true, std::nullopt};
    co_return failure(texts.registrationFailedRetry());
}

QCoro::Task<AuthResult> AuthService::requestPasswordReset(QString login, const AppLocalizations &given)
{
    const std::unique_ptr<const AppLocalizations> own = ownTexts(&given);
    const AppLocalizations &texts = *own;
    QPointer<AuthService> self(this);
    if (auto failed = co_await prepareNetwork(&texts))
        co_return *failed;
    const PortalReply reply = co_await m_network->requestPasswordReset(login);
    // statusOnly() is a member that may reach m_english, so it is called only while the service
    // exists.
    co_return self ? statusOnly(reply, texts) : AuthResult{};
}

QCoro::Task<AuthResult> AuthService::requestPasswordChange(QString login, QString currentPassword,
                                                           QString newPassword, const AppLocalizations &given)
{
    const std::unique_ptr<const AppLocalizations> own = ownTexts(&given);
    const AppLocalizations &texts = *own;
    QPointer<AuthService> self(this);
    if (auto failed = co_await prepareNetwork(&texts))
        co_return *failed;
    // The change goes out only when the current password is right.
    const PortalReply check = co_await m_network->authenticate(login, currentPassword);
    if (!self)
        co_return AuthResult{};
    // A transport failure is reported as such, so that it is not taken for a wrong current
    // password.
    if (!check.ok())
        co_return networkError(check.error, &texts);
    const std::optional<QJsonObject> body = check.jsonObject();
    if (check.status != 200 || !body || body->value(QLatin1String("result")) != QJsonValue(true))
        co_return failure(texts.invalidCredentials(), true);
    const PortalReply reply = co_await m_network->requestPasswordChange(login, newPassword);
    co_return self ? statusOnly(reply, texts) : AuthResult{};
}

// Leaves m_loggedIn and the saved credentials as they are, even on success; dropping them takes a
// logout().
QCoro::Task<AuthResult> AuthService::deleteAccount(QString login, const AppLocalizations &given)
{
    const std::unique_ptr<const AppLocalizations> own = ownTexts(&given);
    const AppLocalizations &texts = *own;
    QPointer<AuthService> self(this);
    if (auto failed = co_await prepareNetwork(&texts))
        co_return *failed;
    const PortalReply reply = co_await m_network->deleteAccount(login);
    co_return self ? statusOnly(reply, texts) : AuthResult{};
}

QCoro::Task<void> AuthService::logout()
{
    QPointer<AuthService> self(this);
    // The local state is cleared before the first co_await, so loggedIn() is false at once,
    // whatever the store and the network do later.
    m_loggedIn = false;
    m_savedLogin.reset();
    m_savedPassword.reset();
    co_await m_autoLogin->clear();
    if (self)
        co_await m_network->disconnect();
}

QCoro::Task<void> AuthService::clearSession()
{
    m_loggedIn = false;
    // Nothing of the service is touched after this wait, so no QPointer is needed.
    co_await m_network->disconnect();
}
