#include "portal/auth_service.h"
#include "portal/firmware_catalogue.h"
#include "platform/scheduler.h"
#include "settings/l10n/app_localizations.h"

#include "coro_test.h"
#include "fake_platform.h"
#include "portal_fixture.h"

#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <qcoro/qcorotask.h>

using Reply = PortalStandIn::Reply;
using Setup = std::function<void(PortalStandIn &)>;
Q_DECLARE_METATYPE(Setup)
using Operation = std::function<QCoro::Task<AuthResult>(AuthService &)>;
// The service is a parameter because a data function runs before init() has built the service that
// the row will use.
Q_DECLARE_METATYPE(Operation)

namespace {

// The active account that init() creates for each row.
const QString kLogin = QStringLiteral("pilot@example.com");
// Distinctive enough that finding it in a log message or a preference can only mean that the
// password itself got there.
const QString kPassword = QStringLiteral("Sup3r-Secret!");

// The captured debug output of the test; a secret must never show up in it.
QStringList g_messages;
// Replaces the normal output while installed: messages are kept for cleanupTestCase() and not
// passed on.
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages << message;
}

// A loopback port held bound but not listening: a connection to it is
// refused, and no other program takes it until it is let go.
class RefusingPort
{
public:
    // Lets the kernel choose a free port and reads the choice back. On failure the descriptor is
    // closed and port() stays 0, which is how a caller notices.
    RefusingPort()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Zeroing matters for sin_port: binding to port 0 asks the kernel for a free one.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The order counts: getsockname() learns the chosen port only after bind() has succeeded.
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), length) != 0
            || ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
            release();
            return;
        }
        // The port arrives in network byte order. Port 8080 is 0x1F90; read unconverted on a
        // little-endian machine it would be 0x901F, or 36895.
        m_port = ntohs(address.sin_port);
    }
    ~RefusingPort() { release(); }
    // A copy would own the same descriptor, and its second close could hit an unrelated file that
    // had been given the number since.
    RefusingPort(const RefusingPort &) = delete;
    RefusingPort &operator=(const RefusingPort &) = delete;

    quint16 port() const { return m_port; }
    // Can be called repeatedly: the exchange leaves -1 behind, so the destructor does nothing
    // after an explicit release. port() still returns the number, which the caller needs to listen
    // on it again.
    void release()
    {
        if (m_fd >= 0)
            ::close(std::exchange(m_fd, -1));
    }

private:
    int m_fd = -1;
    quint16 m_port = 0;
};

} // namespace

// The account session against the stand-in portal over real TLS.
class TestAuthService : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure here makes Qt Test skip every test function, so the tests may rely on the
        // fixture.
        QVERIFY(m_fixture.setUp());
        // Both text sets live for the whole run, because texts() and the data rows hand out plain
        // pointers to them.
        m_en = lookupAppLocalizations("en");
        m_de = lookupAppLocalizations("de");
        qInstallMessageHandler(captureMessage);
    }

    void cleanupTestCase()
    {
        // Ends the capture first, so the list no longer grows while the loop reads it.
        qInstallMessageHandler(nullptr);
        // Nothing of this run wrote a password, a command or a session cookie
        // where it could be read.
        for (const QString &message : std::as_const(g_messages)) {
            for (const QString &secret : {kPassword, QStringLiteral("jsonData"), QStringLiteral("session=")})
                QVERIFY2(!message.contains(secret), qPrintable(message));
        }
    }

    void init()
    {
        // Undoes scripted replies and recorded requests of the row before; the request counts in
        // the tests rely on starting at zero.
        QVERIFY(m_fixture.reset());
        // Set anew for each row because tests alter the accounts: passwordChange() changes the
        // password, and one automaticLogin() row changes the status.
        m_fixture.standIn.accounts = {{kLogin, {kPassword}},
                                      {QStringLiteral("new@example.com"), {kPassword, QStringLiteral("unconfirmed")}}};
        // The stores must exist before makeService(), which dereferences both pointers.
        m_prefs = std::make_unique<InMemoryPreferences>();
        m_store = std::make_unique<InMemoryCredentialStore>();
        m_demo = false;
        m_auth = makeService(m_fixture.endpoint());
    }

    void cleanup()
    {
        // The service goes first, as it refers to the stores that the next init() replaces. After
        // quitWhileOpening() the pointer is already null, which reset() accepts.
        m_auth.reset();
        // No preference ever holds the password.
        const auto all = m_prefs->all();
        // Goes through every value, whatever its key, so a password saved under an unexpected name
        // is found too. A test that plants the password in the preferences must have had it moved
        // out by now.
        for (auto it = all.begin(); it != all.end(); ++it)
            QVERIFY2(!it.value().toString().contains(kPassword), qPrintable(it.key()));
    }

    void loginResults_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("language"); // "en", "de" or "" for no text set
        QTest::addColumn<QString>("message");  // empty: success
        // True only for the rows where the login or password itself is rejected. In
        // automaticLogin_data() the same outcome drops the stored credentials, while other
        // failures keep them.
        QTest::addColumn<bool>("refused");

        const Setup none = [](PortalStandIn &) {};
        // Captures by value, because the returned function runs in loginResults(), long after this
        // data function has returned.
        const auto reply = [](const char *command, Reply r) {
            return Setup([command, r](PortalStandIn &s) { s.setReply(command, r); });
        };
        const QString wrong = QStringLiteral("wrong");
        QTest::newRow("right password") << kLogin << kPassword << none << "en" << "" << false;
        QTest::newRow("right password, no text set") << kLogin << kPassword << none << "" << "" << false;
        for (const auto &[language, text] : {std::pair{"en", "Invalid credentials."}, {"de", "Ungültige Anmeldedaten."},
                                            {"", "Invalid credentials."}})
            QTest::addRow("wrong password %s", language) << kLogin << wrong << none << language << QString::fromUtf8(text) << true;
        // An unknown account gives the same text as a wrong password, so the message doesn't
        // reveal which accounts exist.
        QTest::newRow("unknown account") << "nobody@example.com" << wrong << none << "en" << "Invalid credentials." << true;
        // After a wrong password the outcome also depends on the getUserInformation reply. A user
        // object without a status still means invalid credentials; a reply that isn't JSON, as in
        // the next row, turns into a network error that doesn't count as refused.
        QTest::newRow("account without status")
            << kLogin << wrong << reply("getUserInformation", Reply::json({{"user", QJsonObject{}}})) << "en"
            << "Invalid credentials." << true;
        QTest::newRow("user info not JSON")
            << kLogin << wrong << reply("getUserInformation", Reply::plain(200, "oops", "text/plain")) << "en"
            << "Network error: illegal value" << false;
        // The password is right here, so the inactive account isn't reported as refused
        // credentials.
        for (const auto &[language, text] :
             {std::pair{"en", "Account is not active. Please check your email for activation instructions."},
              {"de", "Account ist nicht aktiv. Bitte überprüfe deine E-Mails für Aktivierungsanweisungen."},
              {"", "Account is not active. Please check your email for activation instructions."}})
            QTest::addRow("unconfirmed %s", language) << "new@example.com" << kPassword << none << language
                                                      << QString::fromUtf8(text) << false;
        // The comparison is exact: the text used without a text set has no full stop at the end,
        // the English one has.
        for (const auto &[language, text] : {std::pair{"en", "Login failed (204)."}, {"de", "Login fehlgeschlagen (204)."},
                                            {"", "Login failed (204)"}})
            QTest::addRow("status 204 %s", language) << kLogin << kPassword << reply("authenticate", Reply::plain(204, {}, {}))
                                                     << language << QString::fromUtf8(text) << false;
        // Only the first part is translated; the detail after the colon stays English in both
        // languages.
        for (const auto &[language, text] : {std::pair{"en", "Network error: HTTP status 500"},
                                            {"de", "Netzwerkfehler: HTTP status 500"}})
            QTest::addRow("server error %s", language) << kLogin << kPassword << reply("authenticate", Reply::json({}, 500))
                                                       << language << QString::fromUtf8(text) << false;
        QTest::newRow("reply not JSON") << kLogin << kPassword << reply("authenticate", Reply::plain(200, "<html>", "text/html"))
                                        << "en" << "Network error: illegal value" << false;
        // The open reply claims success and carries version 1.2.0, yet the login must stop with
        // the text for an unreachable server.
        for (const auto &[language, text] :
             {std::pair{"en", "Server not reachable. Please check your internet connection."},
              {"de", "Server nicht erreichbar. Bitte Internetverbindung prüfen."},
              {"", "Server not reachable. Please check your internet connection."}})
            QTest::addRow("service not usable %s", language)
                << kLogin << kPassword
                << reply("open", Reply::json({{"success", true}, {"version", QJsonObject{{"major", 1}, {"minor", 2}, {"patch", 0}}}}))
                << language << QString::fromUtf8(text) << false;
    }

    void loginResults()
    {
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(Setup, setup);
        QFETCH(QString, language);
        QFETCH(QString, message);
        // The service already exists but has sent nothing yet, so the scripted reply is in place
        // for its first request.
        setup(m_fixture.standIn);
        const AuthResult result = QCoro::waitFor(m_auth->login(login, password, texts(language)));
        // An empty message column stands for success. For "Login failed (204)." the result must
        // not be ok, nobody is logged in, and nothing is saved.
        QCOMPARE(result.ok, message.isEmpty());
        QCOMPARE(result.message.value_or(QString()), message);
        // QTEST compares directly with the column of that name, so no QFETCH is needed.
        QTEST(result.credentialsRefused, "refused");
        QCOMPARE(m_auth->loggedIn(), result.ok);
        // The login and password are remembered only after a successful login; a failed one on a
        // new service leaves both unset.
        QCOMPARE(m_auth->savedLogin(), result.ok ? std::optional<QString>(login) : std::nullopt);
        QCOMPARE(m_auth->savedPassword(), result.ok ? std::optional<QString>(password) : std::nullopt);
    }

    void loginInDemoModeIsNotRemembered()
    {
        // An ordinary login first, so that there are saved credentials the demo login could
        // overwrite.
        QVERIFY(QCoro::waitFor(m_auth->login(kLogin, kPassword, m_en.get())).ok);
        m_fixture.standIn.accounts.insert(QStringLiteral("demo@example.com"), {QStringLiteral("demo")});
        // The running service sees the change, because it was given a callback that reads this
        // member and not a fixed value.
        m_demo = true;
        QVERIFY(QCoro::waitFor(m_auth->login("demo@example.com", "demo", m_en.get())).ok);
        QVERIFY(m_auth->loggedIn());
        // The demo account is logged in, but what is saved is still the account from before.
        QCOMPARE(m_auth->savedLogin(), std::optional<QString>(kLogin));
        QCOMPARE(m_auth->savedPassword(), std::optional<QString>(kPassword));
    }

    void failedInitialisationIsFinal_data()
    {
        QTest::addColumn<bool>("unreachable"); // otherwise the certificate is refused
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        const QString en = QStringLiteral("Server not found. Please check your internet connection and make sure "
                                          "you're using the latest version of Tarvik.");
        const QString de = QString::fromUtf8("Server nicht gefunden. Bitte überprüfe deine Internetverbindung und "
                                             "stelle sicher, dass du die neueste Version von Tarvik verwendest.");
        // Without a text set the message names the certificate. With one, a refused certificate
        // and an unreachable server share the same text, as the German rows show.
        const QString none = QStringLiteral("TLS Certificate Pinning failed. Please check your internet connection and try again.");
        QTest::newRow("unreachable en") << true << "en" << en;
        QTest::newRow("unreachable de") << true << "de" << de;
        QTest::newRow("refused certificate, no text set") << false << "" << none;
        QTest::newRow("refused certificate de") << false << "de" << de;
    }

    void failedInitialisationIsFinal()
    {
        QFETCH(bool, unreachable);
        QFETCH(QString, language);
        QFETCH(QString, message);
        PortalStandIn later;
        // In the unreachable case this server only starts later and so has the good certificate
        // from the beginning. Otherwise it first presents a certificate and key that the service
        // must refuse.
        QVERIFY(later.setCertificate(m_fixture.read(unreachable ? "good.pem" : "swapped.pem"),
                                     m_fixture.read(unreachable ? "key_a.pem" : "key_b.pem")));
        // Unreachable: the port is held without listening until the service
        // comes back on it, so that no other test takes it meanwhile.
        RefusingPort refusing;
        // RefusingPort reports a failed setup only through port 0.
        if (unreachable)
            QVERIFY(refusing.port() != 0);
        else
            QVERIFY(later.listen());
        const quint16 port = unreachable ? refusing.port() : later.port();
        PortalEndpoint endpoint = m_fixture.endpoint();
        endpoint.port = port;
        m_auth = makeService(endpoint);

        AuthResult result = QCoro::waitFor(m_auth->login(kLogin, kPassword, texts(language)));
        QCOMPARE(result.message.value_or(QString()), message);
        // The failure is kept in the service; the later calls must repeat it although the server
        // would now accept them.
        QVERIFY(m_auth->initError().has_value());
        // The service is back, with the right certificate: still nothing is sent.
        QVERIFY(later.setCertificate(m_fixture.read("good.pem"), m_fixture.read("key_a.pem")));
        if (unreachable) {
            // The port has to be given up before the server can listen on the same number.
            refusing.release();
            QVERIFY(later.listen(port));
        }
        // From here on any recorded request means that the service tried again after the failure.
        later.requests.clear();
        result = QCoro::waitFor(m_auth->login(kLogin, kPassword, texts(language)));
        QCOMPARE(result.message.value_or(QString()), message);
        // Expects the English text even in the German rows: the kept failure is put into words
        // with the text set of each call.
        QCOMPARE(QCoro::waitFor(m_auth->requestPasswordReset(kLogin, *m_en)).message,
                 std::optional<QString>(m_en->portalServerNotFound()));
        QVERIFY(later.requests.isEmpty());
    }

    void registration_data()
    {
        QTest::addColumn<Setup>("setup");
        // Empty for success, as in loginResults_data(). Of the scripted replies only status 201
        // with result 0 succeeds; a missing result, a result of 1 or status 202 each fail.
        QTest::addColumn<QString>("message");
        const auto reply = [](Reply r) { return Setup([r](PortalStandIn &s) { s.setReply("createAccount", r); }); };
        QTest::newRow("created") << Setup([](PortalStandIn &) {}) << "";
        QTest::newRow("201 with result 0") << reply(Reply::json({{"result", 0}}, 201)) << "";
        QTest::newRow("200 without result") << reply(Reply::json({})) << "Registration failed. Please try again.";
        QTest::newRow("result 1") << reply(Reply::json({{"result", 1}})) << "Registration failed. Please try again.";
        // The result is 0, as in the successful row, so it is the status alone that makes this
        // fail.
        QTest::newRow("status 202") << reply(Reply::json({{"result", 0}}, 202)) << "Registration failed (202).";
        QTest::newRow("not JSON") << reply(Reply::plain(201, "created", "text/plain")) << "Network error: illegal value";
    }

    void registration()
    {
        QFETCH(Setup, setup);
        QFETCH(QString, message);
        setup(m_fixture.standIn);
        const AuthResult result = QCoro::waitFor(m_auth->registerAccount("fresh@example.com", "pw", *m_en));
        QCOMPARE(result.message.value_or(QString()), message);
        QCOMPARE(result.ok, message.isEmpty());
        // Creating an account doesn't log it in.
        QVERIFY(!m_auth->loggedIn());
        const auto sent = m_fixture.requestsNamed("createAccount");
        // Also guards the next line: QCOMPARE leaves the test on a mismatch, so first() is never
        // called on an empty list.
        QCOMPARE(sent.size(), 1);
        // Compared byte for byte, so the order of the keys and the absence of spaces count too.
        QCOMPARE(sent.first().jsonData, QByteArray(R"({"command":"createAccount","login":"fresh@example.com","password":"pw"})"));
    }

    void statusOnlyOperations_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        // Gives four rows for each of the three commands, twelve in all. Status 202 yields a
        // failed request with its number, while 403 is reported as a network error.
        for (const char *command : {"recoverPassword", "deleteUser", "changePwdForUser"}) {
            QTest::addRow("%s 200", command) << command << 200 << "en" << "";
            QTest::addRow("%s 202 en", command) << command << 202 << "en" << "Request failed (202).";
            QTest::addRow("%s 202 de", command) << command << 202 << "de" << "Anfrage fehlgeschlagen (202).";
            QTest::addRow("%s 403 de", command) << command << 403 << "de" << "Netzwerkfehler: HTTP status 403";
        }
    }

    void statusOnlyOperations()
    {
        QFETCH(QString, command);
        QFETCH(int, status);
        QFETCH(QString, language);
        QFETCH(QString, message);
        // Whatever the body says: only the status counts.
        m_fixture.standIn.setReply(command, Reply::json({{"result", false}}, status));
        // Dereferenced at once, so each row has to name a language; an empty one would make
        // texts() return null.
        const AppLocalizations &t = *texts(language);
        AuthResult result;
        if (command == QLatin1String("recoverPassword"))
            result = QCoro::waitFor(m_auth->requestPasswordReset(kLogin, t));
        else if (command == QLatin1String("deleteUser"))
            result = QCoro::waitFor(m_auth->deleteAccount(kLogin, t));
        else
            result = QCoro::waitFor(m_auth->requestPasswordChange(kLogin, kPassword, "n3w", t));
        QCOMPARE(result.message.value_or(QString()), message);
        // Exactly one request even for the failing statuses: the operation isn't repeated.
        QCOMPARE(m_fixture.requestsNamed(command).size(), 1);
    }

    void passwordChange()
    {
        QVERIFY(QCoro::waitFor(m_auth->login(kLogin, kPassword, m_en.get())).ok);
        // A wrong current password ends the operation before the change is requested, so the
        // account keeps its password for the second attempt.
        AuthResult result = QCoro::waitFor(m_auth->requestPasswordChange(kLogin, "not it", "n3w", *m_de));
        QCOMPARE(result.message, std::optional<QString>(QString::fromUtf8("Ungültige Anmeldedaten.")));
        QVERIFY(m_fixture.requestsNamed("changePwdForUser").isEmpty());

        result = QCoro::waitFor(m_auth->requestPasswordChange(kLogin, kPassword, "n3w", *m_en));
        QVERIFY(result.ok);
        QCOMPARE(m_fixture.requestsNamed("changePwdForUser").first().jsonData,
                 QByteArray(R"({"command":"changePwdForUser","login":"pilot@example.com","password":"n3w"})"));
        QCOMPARE(m_fixture.standIn.accounts.value(kLogin).password, QStringLiteral("n3w"));
        // The change reaches the portal's account, but the service still holds the password used
        // for the login.
        QCOMPARE(m_auth->savedPassword(), std::optional<QString>(kPassword));
    }

    void logoutForgetsClearSessionKeeps()
    {
        // Fills the preferences and the credential store, so that there is something for logout()
        // to remove and for clearSession() to leave alone.
        QCoro::waitFor(m_auth->autoLogin().setAutoLogin(kLogin, kPassword));
        QVERIFY(QCoro::waitFor(m_auth->login(kLogin, kPassword, m_en.get())).ok);
        m_auth->setDeviceRegistered(true);

        // Ends the session on both sides, with one signOff and one close, but keeps the saved
        // login and the automatic login.
        QCoro::waitFor(m_auth->clearSession());
        QVERIFY(!m_auth->loggedIn());
        QVERIFY(!m_auth->network().isOpen());
        QCOMPARE(m_auth->savedLogin(), std::optional<QString>(kLogin));
        QVERIFY(m_auth->autoLogin().isAutoLoginEnabled());
        QCOMPARE(m_fixture.requestsNamed("signOff").size(), 1);
        QCOMPARE(m_fixture.requestsNamed("close").size(), 1);
        // A new login opens the web session again.
        QVERIFY(QCoro::waitFor(m_auth->login(*m_auth->savedLogin(), *m_auth->savedPassword(), m_en.get())).ok);
        // Counts add up over the whole test: one open for the first login and one for the login
        // after clearSession().
        QCOMPARE(m_fixture.requestsNamed("open").size(), 2);

        // Does what clearSession() does and also forgets the credentials, in memory as well as in
        // both stores.
        QCoro::waitFor(m_auth->logout());
        QVERIFY(!m_auth->loggedIn());
        QCOMPARE(m_auth->savedLogin(), std::nullopt);
        QCOMPARE(m_auth->savedPassword(), std::nullopt);
        QVERIFY(!m_auth->autoLogin().isAutoLoginEnabled());
        QVERIFY(m_store->secrets.isEmpty());
        // The device registration isn't part of the credentials and survives the logout.
        QVERIFY(m_auth->deviceRegistered());
        QCOMPARE(m_fixture.requestsNamed("signOff").size(), 2);
    }

    void logoutWithTheServiceGone()
    {
        QVERIFY(QCoro::waitFor(m_auth->login(kLogin, kPassword, m_en.get())).ok);
        // Both closing requests fail, yet the local session has to end all the same; otherwise a
        // user could not log out while the service is down.
        m_fixture.standIn.setReply("signOff", Reply::json({}, 500));
        m_fixture.standIn.setReply("close", Reply::json({}, 500));
        QCoro::waitFor(m_auth->logout());
        QVERIFY(!m_auth->loggedIn());
        QVERIFY(!m_auth->network().isOpen());
    }

    void automaticLogin_data()
    {
        QTest::addColumn<bool>("enabled");
        // No value means that the store has no entry, which differs from an entry with an empty
        // text.
        QTest::addColumn<std::optional<QString>>("stored"); // the password in the store
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("keptAfterwards");

        const Setup none = [](PortalStandIn &) {};
        const std::optional<QString> right = kPassword;
        // The last column isn't looked at in this row, since the test checks it only when
        // automatic login is enabled.
        QTest::newRow("off") << false << right << none << "Auto-login not enabled" << false;
        // A missing password doesn't switch automatic login off; only a refusal by the service
        // does.
        QTest::newRow("no password stored") << true << std::optional<QString>() << none << "No credentials saved" << true;
        QTest::newRow("logs in") << true << right << none << "" << true;
        // An empty text counts as a password: the service refuses it.
        QTest::newRow("empty password") << true << std::optional<QString>("") << none << "Invalid credentials." << false;
        QTest::newRow("password refused") << true << std::optional<QString>("old") << none << "Invalid credentials." << false;
        QTest::newRow("server error keeps them")
            << true << right << Setup([](PortalStandIn &s) { s.setReply("authenticate", Reply::json({}, 503)); })
            << "Network error: HTTP status 503" << true;
        QTest::newRow("service down keeps them")
            << true << right << Setup([](PortalStandIn &s) { s.setReply("open", Reply::json({}, 502)); })
            << "Server not reachable. Please check your internet connection." << true;
        QTest::newRow("inactive account keeps them")
            << true << right << Setup([](PortalStandIn &s) { s.accounts[kLogin].status = "unconfirmed"; })
            << "Account is not active. Please check your email for activation instructions." << true;
    }

    void automaticLogin()
    {
        QFETCH(bool, enabled);
        QFETCH(std::optional<QString>, stored);
        QFETCH(Setup, setup);
        QFETCH(QString, message);
        QFETCH(bool, keptAfterwards);
        if (enabled) {
            // Written directly under the helper's keys and not through setAutoLogin(), which makes
            // states such as enabled without a password possible.
            m_prefs->setValue(AutoLoginHelper::enabledKey, true);
            m_prefs->setValue(AutoLoginHelper::emailKey, kLogin);
        }
        if (stored)
            m_store->secrets.insert(AutoLoginHelper::passwordKey, *stored);
        setup(m_fixture.standIn);
        const AuthResult result = QCoro::waitFor(m_auth->tryAutoLogin());
        QCOMPARE(result.message.value_or(QString()), message);
        QCOMPARE(m_auth->loggedIn(), message.isEmpty());
        if (enabled) {
            QCOMPARE(m_auth->autoLogin().isAutoLoginEnabled(), keptAfterwards);
            // The store can only keep what it had: in the row without a password, keptAfterwards
            // is true but stored is empty, so no entry is expected.
            QCOMPARE(m_store->secrets.contains(AutoLoginHelper::passwordKey), keptAfterwards && stored.has_value());
        }
    }

    void oldPreferencePasswordMoves_data()
    {
        QTest::addColumn<bool>("storeTakesIt");
        QTest::newRow("store takes it") << true;
        QTest::newRow("store refuses it") << false;
    }

    void oldPreferencePasswordMoves()
    {
        QFETCH(bool, storeTakesIt);
        // Has to be set before getAutoLoginData(), since that call moves the password from the
        // preferences to the store.
        m_store->failWrites = !storeTakesIt;
        m_prefs->setValue(AutoLoginHelper::enabledKey, true);
        m_prefs->setValue(AutoLoginHelper::emailKey, kLogin);
        m_prefs->setValue(AutoLoginHelper::passwordKey, kPassword);

        AutoLoginData data = QCoro::waitFor(m_auth->autoLogin().getAutoLoginData());
        QCOMPARE(data.email, std::optional<QString>(kLogin));
        QCOMPARE(data.password, std::optional<QString>(kPassword));
        // The copy in clear is gone in either case.
        QVERIFY(!m_prefs->contains(AutoLoginHelper::passwordKey));
        // value() gives a null string for a missing key, which is what a refused write must leave.
        QCOMPARE(m_store->secrets.value(AutoLoginHelper::passwordKey), storeTakesIt ? kPassword : QString());
        // For the rest of the run the password still serves.
        QVERIFY(QCoro::waitFor(m_auth->tryAutoLogin()).ok);
        // A fresh run without the store's copy has none.
        AutoLoginHelper nextRun(*m_prefs, *m_store);
        // The new helper shares the stores but not the first helper's memory, so it shows what
        // would survive a restart.
        data = QCoro::waitFor(nextRun.getAutoLoginData());
        QCOMPARE(data.password, storeTakesIt ? std::optional<QString>(kPassword) : std::nullopt);
    }

    void setAndClearAutomaticLogin()
    {
        AutoLoginHelper &helper = m_auth->autoLogin();
        QCoro::waitFor(helper.setAutoLogin(kLogin, kPassword));
        QVERIFY(helper.isAutoLoginEnabled());
        QCOMPARE(m_prefs->value(AutoLoginHelper::emailKey).toString(), kLogin);
        QCOMPARE(m_store->secrets.value(AutoLoginHelper::passwordKey), kPassword);
        // Planted after setAutoLogin(), so that clear() is shown to remove a password from the
        // preferences as well as from the store.
        m_prefs->setValue(AutoLoginHelper::passwordKey, "left by an old version");
        QCoro::waitFor(helper.clear());
        QVERIFY(m_prefs->all().isEmpty());
        QVERIFY(m_store->secrets.isEmpty());
        // Asks the same helper again, which would reveal a password still held in memory.
        const AutoLoginData data = QCoro::waitFor(helper.getAutoLoginData());
        QVERIFY(!data.email && !data.password);
    }

    // Quitting destroys the service, and its client with it, while an
    // operation waits for the service to open the web session: the client
    // ends that request as it goes, and the operation ends without touching
    // the service.
    void quitWhileOpening_data()
    {
        QTest::addColumn<Operation>("operation");
        // The rows keep this plain pointer. It is valid because initTestCase() runs before any
        // data function and the texts last as long as the test object.
        const AppLocalizations *en = m_en.get();
        QTest::newRow("automatic login") << Operation([](AuthService &auth) { return auth.tryAutoLogin(); });
        QTest::newRow("login") << Operation([en](AuthService &auth) { return auth.login(kLogin, kPassword, en); });
        QTest::newRow("password reset")
            << Operation([en](AuthService &auth) { return auth.requestPasswordReset(kLogin, *en); });
    }

    void quitWhileOpening()
    {
        QFETCH(Operation, operation);
        // Needed by the automatic login row, which would otherwise end before sending anything;
        // the other operations get their credentials as arguments.
        m_prefs->setValue(AutoLoginHelper::enabledKey, true);
        m_prefs->setValue(AutoLoginHelper::emailKey, kLogin);
        m_store->secrets.insert(AutoLoginHelper::passwordKey, kPassword);
        // No answer ever comes, so the operation stays suspended at its first request.
        m_fixture.standIn.setReply("open", Reply::silence());
        // Starts the operation and holds its result without blocking. QCoro::waitFor would not
        // return here, as only the reset below ends the operation.
        CoroResult<AuthResult> result(operation(*m_auth));
        // Waits until the request has arrived, so that the service is destroyed with the request
        // under way and not before it was sent.
        QVERIFY(spinUntil([&] { return !m_fixture.requestsNamed("open").isEmpty(); }));
        m_auth.reset();
        // The coroutine must finish although its service is gone; only then may its value be read.
        QVERIFY(spinUntil([&] { return result.done(); }));
        QVERIFY(!result.value().ok);
    }

    void fullPortalFlow()
    {
        // Login, device check, catalogue listing and a download, as the firmware page runs them.
        m_fixture.standIn.devices.insert("VNP-0001", {0x3});
        // 13 bytes of text and 4000 filler bytes, 4013 in all.
        const QByteArray image = QByteArray("OSTREL image ") + QByteArray(4000, '\x5a');
        // The features come once as text and once as a number. The first entry, with the text "1",
        // has to survive the listing and the filter below.
        m_fixture.standIn.catalogue = {
            {QJsonObject{{"id", 1}, {"description", "Firmware v5.9.2"}, {"status", "done"}, {"features", "1"}}, image},
            {QJsonObject{{"id", 2}, {"description", "Firmware v5.10.0"}, {"status", "available"}, {"features", 4}}, {}},
        };
        QVERIFY(QCoro::waitFor(m_auth->login(kLogin, kPassword, m_en.get())).ok);
        FWNetwork &net = m_auth->network();
        const auto device = QCoro::waitFor(net.getDeviceInfo("VNP-0001")).jsonObject();
        QVERIFY(device);
        const int features = device->value("device").toObject().value("features").toInt();
        const PortalReply listed = QCoro::waitFor(net.getCustomDataList(7, "VNP-0001"));
        const QList<QVFirmware> entries = QVFirmware::listFromJson(listed.jsonObject()->value("dataList").toArray());
        // The device has features 3, which shares a bit with the first entry (3 & 1 = 1) and none
        // with the second (3 & 4 = 0). One entry is left.
        const QList<QVFirmware> shown = FirmwareCatalogue::filtered(entries, 0, features);
        QCOMPARE(shown.size(), 1);
        // The title is derived from the description: "Firmware v5.9.2" becomes "V5.9.2".
        QCOMPARE(FirmwareCatalogue::rowTitle(StandardFirmwareFilter(), shown.first()), QStringLiteral("V5.9.2"));
        const PortalReply download = QCoro::waitFor(net.getFirmware(shown.first().id, 7, "VNP-0001"));
        QVERIFY(download.ok());
        QCOMPARE(download.body, image);
    }

private:
    // The service refers to the scheduler and the current stores, and its callback captures this
    // object, so all of them must outlive it.
    std::unique_ptr<AuthService> makeService(const PortalEndpoint &endpoint)
    {
        return std::make_unique<AuthService>(endpoint, m_scheduler, *m_prefs, *m_store, [this] { return m_demo; });
    }

    // Maps the language column to a text set: empty gives null, "en" English, and any other value
    // German.
    const AppLocalizations *texts(const QString &language) const
    {
        if (language.isEmpty())
            return nullptr;
        return language == QLatin1String("en") ? m_en.get() : m_de.get();
    }

    PortalFixture m_fixture;
    QtScheduler m_scheduler;
    std::unique_ptr<AppLocalizations> m_en;
    std::unique_ptr<AppLocalizations> m_de;
    std::unique_ptr<InMemoryPreferences> m_prefs;
    std::unique_ptr<InMemoryCredentialStore> m_store;
    bool m_demo = false;
    // Declared last and so destroyed first, while the stores, the scheduler and m_demo it depends
    // on still exist.
    std::unique_ptr<AuthService> m_auth;
};

// Creates a QCoreApplication, whose event loop the sockets and coroutines need, without requiring
// a display.
QTEST_GUILESS_MAIN(TestAuthService)
#include "tst_auth_service.moc"
