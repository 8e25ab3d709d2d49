/*
 * Checks the portal client from its first certificate probe to a firmware download by scripting
 * the answers of a local service and reading back the requests it recorded. The fixture is set up
 * once, and every test row gets a reset fixture and a new client, so no session or cookie carries
 * over. Commands work only after the client's init(), which is why most tests begin with
 * initialise(). QCoro::waitFor runs a call to its end; CoroResult holds one that the test must
 * watch while it is pending. Tests that need other pins, ports, limits or clocks build their own
 * FWNetwork.
 */
#include "portal/fwnetwork.h"
#include "platform/scheduler.h"

#include "coro_test.h"
#include "manual_scheduler.h"
#include "portal_fixture.h"

#include <QJsonDocument>
#include <QNetworkCookieJar>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTest>

#include <qcoro/qcorotask.h>

using Reply = PortalStandIn::Reply;
using Command = std::function<QCoro::Task<PortalReply>(FWNetwork &)>;
// A Command stores a call together with its arguments and receives the client later. The tables
// are filled before init() has built the client for a row, so a row could not hold the client
// itself.
Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(Reply)

namespace {

// The two limits differ so that a body between them shows which one is applied. Only replyBodies()
// sets them; the other tests keep the fixture's values.
constexpr int kCommandLimit = 4 * 1024;
constexpr int kFirmwareLimit = 16 * 1024;

// The answer that opens a session. The openRule rows change one part of it at a time.
const QJsonObject kOpenBody{{"success", true}, {"version", QJsonObject{{"major", 1}, {"minor", 1}, {"patch", 0}}}};

// The content type is HTML whatever the body holds. A JSON body sent this way still opens a
// session in openRule, so the client goes by the body and not by the header.
Reply textReply(int status, const QByteArray &body, QList<QPair<QByteArray, QByteArray>> headers = {})
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    reply.contentType = "text/html";
    reply.headers = std::move(headers);
    return reply;
}

} // namespace

// FWNetwork against the stand-in portal over real TLS on loopback.
class TestFWNetwork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // When this fails, QTest runs none of the test functions.
        QVERIFY(m_fixture.setUp());
    }

    void init()
    {
        QVERIFY(m_fixture.reset());
        // Built after the reset and not yet initialised, so a test can still choose another
        // certificate before the probe runs.
        m_network = std::make_unique<FWNetwork>(m_fixture.endpoint(), m_scheduler);
    }

    void cleanup() { m_network.reset(); }

    // The expected JSON is compared byte for byte, so the order of the keys and the absence of
    // blanks are part of what is checked.
    void commandBodies_data()
    {
        QTest::addColumn<Command>("command");
        QTest::addColumn<QByteArray>("json");

        // The characters &, =, + and the blank have a meaning in form encoding, the quote needs a
        // JSON escape, and ö takes two bytes in UTF-8. A mistake in either encoding changes this
        // password.
        const QString odd = QString::fromUtf8("p&ss=w\"ö+ d");
        QTest::newRow("open") << Command([](FWNetwork &n) { return n.open(); }) << QByteArray(R"({"command":"open"})");
        QTest::newRow("close") << Command([](FWNetwork &n) { return n.close(); }) << QByteArray(R"({"command":"close"})");
        QTest::newRow("signOff") << Command([](FWNetwork &n) { return n.signOff(); })
                                 << QByteArray(R"({"command":"signOff"})");
        // Only the quote gains a backslash. The other characters appear plainly because the
        // comparison uses the field after form decoding.
        QTest::newRow("authenticate") << Command([odd](FWNetwork &n) { return n.authenticate("pilot@example.com", odd); })
                                      << QByteArray("{\"command\":\"authenticate\",\"login\":\"pilot@example.com\",\"password\":\"p&ss=w\\\"ö+ d\"}");
        // This command sends the account under "name", while the other account commands use
        // "login".
        QTest::newRow("getUserInformation") << Command([](FWNetwork &n) { return n.getUserInfo("a@b"); })
                                            << QByteArray(R"({"command":"getUserInformation","name":"a@b"})");
        QTest::newRow("createAccount") << Command([](FWNetwork &n) { return n.registerAccount("a@b", "pw"); })
                                       << QByteArray(R"({"command":"createAccount","login":"a@b","password":"pw"})");
        QTest::newRow("recoverPassword") << Command([](FWNetwork &n) { return n.requestPasswordReset("a@b"); })
                                         << QByteArray(R"({"command":"recoverPassword","login":"a@b"})");
        QTest::newRow("changePwdForUser") << Command([](FWNetwork &n) { return n.requestPasswordChange("a@b", "new"); })
                                          << QByteArray(R"({"command":"changePwdForUser","login":"a@b","password":"new"})");
        QTest::newRow("deleteUser") << Command([](FWNetwork &n) { return n.deleteAccount("a@b"); })
                                    << QByteArray(R"({"command":"deleteUser","login":"a@b"})");
        QTest::newRow("checkDeviceRegistration") << Command([](FWNetwork &n) { return n.checkDevice(7, "SN-1"); })
                                                 << QByteArray(R"({"command":"checkDeviceRegistration","deviceTypeId":7,"uid":"SN-1"})");
        QTest::newRow("getDeviceInformation") << Command([](FWNetwork &n) { return n.getDeviceInfo("SN-1"); })
                                              << QByteArray(R"({"command":"getDeviceInformation","uid":"SN-1"})");
        QTest::newRow("takeDeviceOwnership") << Command([](FWNetwork &n) { return n.takeDeviceOwnership(7, "SN-1"); })
                                             << QByteArray(R"({"command":"takeDeviceOwnership","deviceTypeId":7,"uid":"SN-1"})");
        QTest::newRow("requestDeviceMovement") << Command([](FWNetwork &n) { return n.requestDeviceMovement(7, "SN-1"); })
                                               << QByteArray(R"({"command":"requestDeviceMovement","deviceTypeId":7,"uid":"SN-1"})");
        // requestTypes stands before deviceTypeId. A QJsonObject sorts its keys and would write
        // them the other way round.
        QTest::newRow("getDataList") << Command([](FWNetwork &n) { return n.getCustomDataList(7, "SN-1"); })
                                     << QByteArray(R"({"command":"getDataList","requestTypes":["custom"],"deviceTypeId":7,"uid":"SN-1","filterTypes":["firmware","fwLatest"]})");
        // forceFree is sent as false although the caller passes no such argument.
        QTest::newRow("commissionCatalogEntry") << Command([](FWNetwork &n) { return n.commissionCatalogEntry(42, 7, "SN-1"); })
                                                << QByteArray(R"({"command":"commissionCatalogEntry","catalogId":42,"deviceTypeId":7,"uid":"SN-1","forceFree":false})");
        // dataId is not the catalogId of the row above. It is the customDataId that commissioning
        // returns, as firmwareArrivesAsRawBytes() shows.
        QTest::newRow("getData") << Command([](FWNetwork &n) { return n.getFirmware(9, 7, "SN-1"); })
                                 << QByteArray(R"({"command":"getData","type":"custom","dataId":9,"deviceTypeId":7,"uid":"SN-1"})");
    }

    void commandBodies()
    {
        QFETCH(Command, command);
        QFETCH(QByteArray, json);
        QVERIFY(initialise());
        // Every command gets an answer, so that only the request is looked at.
        m_fixture.standIn.setHandler(QJsonDocument::fromJson(json).object().value("command").toString(),
                                     [](const PortalStandIn::Request &) { return Reply::json({{"result", true}}); });
        const PortalReply reply = QCoro::waitFor(command(*m_network));
        QVERIFY2(reply.ok(), qPrintable(reply.error));
        // The count is one although init() has already connected, so the certificate probe sends
        // no HTTP request of its own.
        QCOMPARE(m_fixture.standIn.requests.size(), 1);
        const PortalStandIn::Request &request = m_fixture.standIn.requests.first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QByteArray("/1.1/"));
        QCOMPARE(request.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
        // One field and nothing else: every & and = of the JSON is encoded.
        QVERIFY(request.body.startsWith("jsonData="));
        QCOMPARE(request.body.count('&'), 0);
        QCOMPARE(request.body.count('='), 1);
        QCOMPARE(request.jsonData, json);
    }

    // A session opens when the status is no error and the body is a JSON object with success as
    // boolean true, minor equal to 1, and major and patch present as numbers. The posts column
    // tells whether a redirect was followed.
    void openRule_data()
    {
        QTest::addColumn<Reply>("first");
        QTest::addColumn<Reply>("second"); // the answer at /1.1/next/
        QTest::addColumn<int>("posts");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("ensured");

        const Reply open = Reply::json(kOpenBody);
        // success is a QJsonValue so that a row can pass the text "true", which must not count as
        // the boolean.
        const auto versioned = [](QJsonObject version, QJsonValue success = true) {
            return Reply::json({{"success", success}, {"version", version}});
        };
        // Used as the second answer where no second request is expected; if one were sent, it
        // would get an error.
        const Reply none = Reply::json({}, 500);
        const QByteArray next = "/1.1/next/";
        const auto redirect = [](const QByteArray &location) {
            return textReply(302, "moved", {{"Location", location}});
        };
        QTest::newRow("1.1.0 opens") << open << none << 1 << true << true;
        QTest::newRow("major and patch any value") << versioned({{"major", 7}, {"minor", 1}, {"patch", 99}}) << none << 1 << true << true;
        QTest::newRow("minor 2") << versioned({{"major", 1}, {"minor", 2}, {"patch", 0}}) << none << 1 << false << false;
        // The value of patch does not matter, but it has to be there.
        QTest::newRow("no patch") << versioned({{"major", 1}, {"minor", 1}}) << none << 1 << false << false;
        QTest::newRow("minor as text") << versioned({{"major", 1}, {"minor", "1"}, {"patch", 0}}) << none << 1 << false << false;
        QTest::newRow("success false") << versioned({{"major", 1}, {"minor", 1}, {"patch", 0}}, false) << none << 1 << false << false;
        QTest::newRow("success as text") << versioned({{"major", 1}, {"minor", 1}, {"patch", 0}}, "true") << none << 1 << false << false;
        QTest::newRow("text body with leading blanks")
            << textReply(200, " \n\t " + QJsonDocument(kOpenBody).toJson(QJsonDocument::Compact)) << none << 1 << true << true;
        QTest::newRow("not JSON") << textReply(200, "<html>maintenance</html>") << none << 1 << false << false;
        QTest::newRow("JSON array") << textReply(200, "[1,2]") << none << 1 << false << false;
        QTest::newRow("302 to a path of the service") << redirect(next) << open << 2 << true << true;
        // The port is read while the table is filled, before init() resets the fixture, so the row
        // relies on the service keeping its port across resets.
        QTest::newRow("302 to the full address")
            << redirect("https://localhost:" + QByteArray::number(m_fixture.standIn.port()) + next) << open << 2 << true << true;
        // Both requests are sent, but the failed one is discarded. The first answer stays the
        // result, and having no version it opens nothing.
        QTest::newRow("302 whose target fails keeps the first")
            << redirect(next) << Reply::json({}, 404) << 2 << false << false;
        QTest::newRow("302 without location") << textReply(302, "moved") << open << 1 << false << false;
        // A redirect must keep https, the host and the port. In the rows that are not followed the
        // target would open the session, so following it by mistake would show in posts and in
        // opened. The http row changes only the scheme and the last one only the port.
        QTest::newRow("302 to another host is not followed")
            << redirect("https://portal.example.net/1.1/next/") << open << 1 << false << false;
        QTest::newRow("302 to plain http is not followed")
            << redirect("http://localhost:" + QByteArray::number(m_fixture.standIn.port()) + next) << open << 1 << false << false;
        QTest::newRow("302 to another port is not followed")
            << redirect("https://localhost:1" + next) << open << 1 << false << false;
        // The body alone would open the session, so here the status decides.
        QTest::newRow("404 is an error") << Reply::json(kOpenBody, 404) << none << 1 << false << false;
        // 1e300 is a valid JSON number and would pass a mere type check. "Any value" for major
        // still means one that fits 64 bits.
        QTest::newRow("major beyond 64 bits") << versioned({{"major", 1e300}, {"minor", 1}, {"patch", 0}}) << none << 1
                                              << false << false;
        QTest::newRow("minor beyond 64 bits") << versioned({{"major", 1}, {"minor", -1e300}, {"patch", 0}}) << none
                                              << 1 << false << false;
    }

    void openRule()
    {
        QFETCH(Reply, first);
        QFETCH(Reply, second);
        QVERIFY(initialise());
        // Both requests carry the command "open", so the handler tells them apart by path.
        m_fixture.standIn.setHandler("open", [first, second](const PortalStandIn::Request &request) {
            return request.path == "/1.1/next/" ? second : first;
        });
        QFETCH(bool, ensured);
        QCOMPARE(QCoro::waitFor(m_network->ensureOpen()), ensured);
        QTEST(m_network->isOpen(), "opened");
        const auto posts = m_fixture.requestsNamed("open");
        QTEST(int(posts.size()), "posts");
        // The request after a redirect must again be a POST with the same body. HTTP clients
        // commonly turn a POST into a GET on a 302, which would lose the command.
        for (const auto &post : posts)
            QCOMPARE(post.jsonData, QByteArray(R"({"command":"open"})"));
    }

    // A 302 without a target is a reply like any other: ok() is true although no session opens. A
    // caller of open() therefore has to ask isOpen() and not rely on ok().
    void openReplyReachesTheCaller()
    {
        QVERIFY(initialise());
        m_fixture.standIn.setReply("open", textReply(302, "moved"));
        const PortalReply reply = QCoro::waitFor(m_network->open());
        QVERIFY(reply.ok());
        QCOMPARE(reply.status, 302);
        QCOMPARE(reply.body, QByteArray("moved"));
        // The body is the one that opens a session, yet the 404 makes the reply an error that
        // names the status.
        m_fixture.standIn.setReply("open", Reply::json(kOpenBody, 404));
        const PortalReply missing = QCoro::waitFor(m_network->open());
        QVERIFY(!missing.ok());
        QVERIFY2(missing.error.contains("404"), qPrintable(missing.error));
    }

    void ensureOpenOnAnOpenSessionSendsNothing()
    {
        QVERIFY(initialise());
        QVERIFY(QCoro::waitFor(m_network->ensureOpen()));
        QVERIFY(QCoro::waitFor(m_network->ensureOpen()));
        // One request for two calls: the second found the session open and answered without the
        // network.
        QCOMPARE(m_fixture.standIn.requests.size(), 1);
    }

    // The session ends on the client's side whatever the service answers. Otherwise a failed close
    // would leave ensureOpen() relying on a session the caller has given up.
    void closeClearsTheSessionEvenWhenItFails()
    {
        QVERIFY(initialise());
        QVERIFY(QCoro::waitFor(m_network->ensureOpen()));
        m_fixture.standIn.setReply("close", Reply::json({}, 500));
        QVERIFY(!QCoro::waitFor(m_network->close()).ok());
        QVERIFY(!m_network->isOpen());
    }

    void disconnectWithTheServiceUnreachable()
    {
        // A separate service on its own port, so that stopping it leaves the fixture's service
        // running for later tests.
        PortalStandIn other;
        // It shows the same certificate as the fixture, because init() below has to pass the pins.
        QVERIFY(other.setCertificate(m_fixture.read("good.pem"), m_fixture.read("key_a.pem")));
        QVERIFY(other.listen());
        PortalEndpoint endpoint = m_fixture.endpoint();
        endpoint.port = other.port();
        FWNetwork network(endpoint, m_scheduler);
        QCOMPARE(QCoro::waitFor(network.init()), QString());
        QVERIFY(QCoro::waitFor(network.ensureOpen()));
        // Stopped only once the session is open, so that disconnect() has something to end and
        // cannot reach the service.
        other.stop();
        QCoro::waitFor(network.disconnect());
        QVERIFY(!network.isOpen());
    }

    // A sign-off still on its way when the client ends (the firmware page's
    // sign-off at the end of a run) ends with it: nothing waits for ever.
    void requestOnItsWayEndsWithTheClient()
    {
        QVERIFY(initialise());
        QVERIFY(QCoro::waitFor(m_network->ensureOpen()));
        m_fixture.standIn.setReply("signOff", Reply::silence());
        // The client is passed as a parameter and not captured. The lambda object is gone at the
        // end of this statement while the coroutine still runs; parameters live on in the
        // coroutine frame, captures do not.
        CoroResult<bool> disconnected([](FWNetwork &network) -> QCoro::Task<bool> {
            co_await network.disconnect();
            co_return true;
        }(*m_network));
        // Waits until the request has arrived, so that the client is destroyed with a reply
        // pending and not before anything was sent.
        QVERIFY(spinUntil([&] { return !m_fixture.requestsNamed("signOff").isEmpty(); }));
        QVERIFY(!disconnected.done());
        m_network.reset();
        // No event loop turn lies between the reset and this check, so the destruction itself has
        // to finish the waiting coroutine.
        QVERIFY(disconnected.done());
        // The disconnect resumed by the destruction must not go on to send "close". The pause
        // gives such a request time to arrive before the check.
        QTest::qWait(50);
        QVERIFY(m_fixture.requestsNamed("close").isEmpty());
    }

    // init() is left out here. Both calls must fail on the client's side, without a request
    // reaching the service.
    void commandsBeforeInitFail()
    {
        const PortalReply reply = QCoro::waitFor(m_network->authenticate("a", "b"));
        QCOMPARE(reply.error, FWNetwork::notInitialisedText());
        QVERIFY(!QCoro::waitFor(m_network->ensureOpen()));
        QVERIFY(m_fixture.standIn.requests.isEmpty());
    }

    void probeRefuses_data()
    {
        QTest::addColumn<QString>("certificate");
        QTest::addColumn<QStringList>("pins");
        QTest::newRow("wrong key") << "good.pem" << QStringList{m_fixture.digestB};
        QTest::newRow("wrong subject") << "other.pem" << QStringList{m_fixture.digestA};
        QTest::newRow("expired") << "expired.pem" << QStringList{m_fixture.digestA};
        QTest::newRow("not yet valid") << "future.pem" << QStringList{m_fixture.digestA};
        // An empty list trusts nobody. good.pem passes elsewhere with its pin, so this row shows
        // that having no pins does not switch the check off.
        QTest::newRow("empty pin list") << "good.pem" << QStringList{};
    }

    void probeRefuses()
    {
        QFETCH(QString, certificate);
        QFETCH(QStringList, pins);
        QVERIFY(m_fixture.show(certificate));
        // The pins are part of the endpoint given at construction, so the row needs its own
        // client.
        FWNetwork network(m_fixture.endpoint(pins), m_scheduler);
        // All the rows give the same text: it names the host but not which check failed.
        QCOMPARE(QCoro::waitFor(network.init()),
                 QString::fromUtf8("TLS Certificate Pinning Fehler: localhost ist nicht vertrauenswürdig"));
        QVERIFY(!network.isInitialised());
        QVERIFY(network.trustedHosts().isEmpty());
        // A failed init() leaves the client as if it had never been called, and commands are
        // refused with the same text as before initialisation.
        QCOMPARE(QCoro::waitFor(network.authenticate("a", "b")).error, FWNetwork::notInitialisedText());
        QVERIFY(m_fixture.standIn.requests.isEmpty());
    }

    void probeAcceptsThePinnedKey_data()
    {
        QTest::addColumn<QString>("certificate");
        QTest::newRow("host") << "good.pem";
        QTest::newRow("www. before the host") << "www.pem";
    }

    void probeAcceptsThePinnedKey()
    {
        QFETCH(QString, certificate);
        QVERIFY(m_fixture.show(certificate));
        QCOMPARE(QCoro::waitFor(m_network->init()), QString());
        QCOMPARE(m_network->trustedHosts(), QSet<QString>{"localhost"});
        QVERIFY(QCoro::waitFor(m_network->ensureOpen()));
    }

    void probeOfAnUnreachableHost()
    {
        PortalEndpoint endpoint = m_fixture.endpoint();
        endpoint.port = 1; // nothing listens there
        FWNetwork network(endpoint, m_scheduler);
        // Only the presence of an error text is checked, not its wording.
        QVERIFY(!QCoro::waitFor(network.init()).isEmpty());
    }

    // The probe passed; a later connection shows another certificate.
    void laterConnectionRefused_data()
    {
        QTest::addColumn<QString>("certificate");
        QTest::newRow("key swapped") << "swapped.pem";
        QTest::newRow("wrong subject") << "other.pem";
        QTest::newRow("expired") << "expired.pem";
    }

    void laterConnectionRefused()
    {
        QFETCH(QString, certificate);
        QVERIFY(initialise());
        QVERIFY(QCoro::waitFor(m_network->ensureOpen()));
        // The certificate changes after init() and an open session, so a check made only in the
        // probe would miss it.
        QVERIFY(m_fixture.show(certificate));
        const PortalReply refused = QCoro::waitFor(m_network->signOff());
        // The wording is spelled out once here; the second refusal below compares with the
        // function that returns it.
        QCOMPARE(refused.error, QString::fromUtf8("Konnte keine sichere Verbindung zum Server aufbauen (TLS Pinning fehlgeschlagen)."));
        // The refusal comes during the handshake, so the command and its content have not left the
        // client.
        QCOMPARE(m_fixture.requestsNamed("signOff").size(), 0);
        // Refusing one connection takes nothing back: the right certificate passes again.
        QVERIFY(m_fixture.show(QStringLiteral("good.pem")));
        QVERIFY(QCoro::waitFor(m_network->signOff()).ok());
        QVERIFY(m_fixture.show(certificate));
        QCOMPARE(QCoro::waitFor(m_network->signOff()).error, FWNetwork::secureConnectionFailedText());
        // Three sign-offs were tried and only the one under the right certificate arrived.
        QCOMPARE(m_fixture.requestsNamed("signOff").size(), 1);
    }

    void everyConnectionIsChecked()
    {
        // Dropped connections make every request open a new one.
        QVERIFY(initialise());
        for (int i = 0; i < 3; ++i) {
            m_fixture.standIn.dropConnections();
            QVERIFY(QCoro::waitFor(m_network->signOff()).ok());
        }
        // Without this, a connection kept from the last round could carry the request with no new
        // handshake, and the swapped certificate would go unseen.
        m_fixture.standIn.dropConnections();
        QVERIFY(m_fixture.show(QStringLiteral("swapped.pem")));
        QCOMPARE(QCoro::waitFor(m_network->signOff()).error, FWNetwork::secureConnectionFailedText());
    }

    void sessionCookieIsKeptAndSent()
    {
        QVERIFY(initialise());
        m_fixture.standIn.accounts.insert("pilot@example.com", {"secret"});
        // The 403 shows that the service demands a session for this command, so the success after
        // the login can only come from the cookie.
        QCOMPARE(QCoro::waitFor(m_network->getCustomDataList(7, "SN-1")).error, QStringLiteral("HTTP status 403"));
        QVERIFY(QCoro::waitFor(m_network->authenticate("pilot@example.com", "secret")).ok());
        const PortalReply list = QCoro::waitFor(m_network->getCustomDataList(7, "SN-1"));
        QVERIFY2(list.ok(), qPrintable(list.error));
        QVERIFY(m_fixture.standIn.requests.last().headers.value("cookie").startsWith("session="));
        // Ending the session keeps the store; the service forgets the session.
        QCoro::waitFor(m_network->disconnect());
        // Asked for the command address because a cookie jar returns only the cookies that match
        // the host and path of a URL.
        QCOMPARE(m_network->cookieJar()->cookiesForUrl(m_fixture.endpoint().commandUrl()).size(), 1);
    }

    void firmwareArrivesAsRawBytes()
    {
        QVERIFY(initialise());
        m_fixture.standIn.accounts.insert("pilot@example.com", {"secret"});
        QByteArray image(300 * 1024, '\0');
        for (int i = 0; i < image.size(); ++i)
            image[i] = char((quint32(i) * 7919u) >> 3);
        m_fixture.standIn.catalogue = {{QJsonObject{{"id", 31}, {"status", "available"}}, image}};
        QVERIFY(QCoro::waitFor(m_network->authenticate("pilot@example.com", "secret")).ok());
        const PortalReply commissioned = QCoro::waitFor(m_network->commissionCatalogEntry(31, 7, "SN-1"));
        const int dataId = commissioned.jsonObject()->value("customDataId").toInt();
        // toInt() gives 0 when the field is missing, so this also catches a reply without it.
        QVERIFY(dataId > 0);
        const PortalReply download = QCoro::waitFor(m_network->getFirmware(dataId, 7, "SN-1"));
        QVERIFY2(download.ok(), qPrintable(download.error));
        // Comparing the sizes first tells a short download apart from one with changed bytes.
        QCOMPARE(download.body.size(), image.size());
        QVERIFY(download.body == image);
    }

    // Replies that must not reach the caller as a reply, whatever their
    // status line: cut off on the way, or larger than the limit for them.
    void replyBodies_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<bool>("firmware");  // getData, else signOff
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("error");  // expected text, empty: any

        // announced sets a length that differs from the body sent. Left out, the length is not
        // overridden.
        const auto bytes = [](int n, std::optional<int> announced = std::nullopt) {
            Reply reply = Reply::plain(200, QByteArray(n, 'x'), "application/octet-stream");
            reply.announcedLength = announced;
            return reply;
        };
        const QString tooLargeCommand = FWNetwork::replyTooLargeText(kCommandLimit);
        const QString tooLargeImage = FWNetwork::replyTooLargeText(kFirmwareLimit);
        QTest::newRow("cut off: 10 of 1000 bytes") << bytes(10, 1000) << false << false << QString();
        // 3000 bytes stay below both limits, so the refusal can only come from the missing part.
        QTest::newRow("image cut off") << bytes(1000, 3000) << true << false << QString();
        // The limit itself is still allowed: 4096 bytes pass and 4097 are refused.
        QTest::newRow("command reply at its limit") << bytes(kCommandLimit) << false << true << QString();
        QTest::newRow("command reply over its limit") << bytes(kCommandLimit + 1) << false << false << tooLargeCommand;
        // 16384 bytes are four times the command limit and still pass, since getData is measured
        // against the firmware limit alone.
        QTest::newRow("image over the command limit") << bytes(kFirmwareLimit) << true << true << QString();
        QTest::newRow("image over its limit") << bytes(kFirmwareLimit + 1) << true << false << tooLargeImage;
        // Ten bytes come with an announced length of 65536. The error must be "too large" and not
        // "cut off", so the announced length is judged as well as the bytes received.
        QTest::newRow("a short body announced over the limit")
            << bytes(10, kFirmwareLimit * 4) << true << false << tooLargeImage;
    }

    void replyBodies()
    {
        QFETCH(Reply, reply);
        QFETCH(bool, firmware);
        QFETCH(bool, ok);
        QFETCH(QString, error);
        PortalEndpoint endpoint = m_fixture.endpoint();
        endpoint.maxReplyBytes = kCommandLimit;
        endpoint.maxFirmwareBytes = kFirmwareLimit;
        FWNetwork network(endpoint, m_scheduler);
        QCOMPARE(QCoro::waitFor(network.init()), QString());
        m_fixture.standIn.setReply(firmware ? "getData" : "signOff", reply);
        // Only the chosen branch of the conditional is evaluated, so one request is sent.
        const PortalReply got = QCoro::waitFor(firmware ? network.getFirmware(9001, 7, "SN-1") : network.signOff());
        QCOMPARE(got.ok(), ok);
        if (ok)
            QCOMPARE(got.body, reply.body);
        else
            QVERIFY(got.body.isEmpty());
        if (!error.isEmpty())
            QCOMPARE(got.error, error);
        // The client goes on working.
        m_fixture.standIn.clearReplies();
        QVERIFY(QCoro::waitFor(network.signOff()).ok());
    }

    // A handshake's certificate errors are passed over only for a peer
    // certificate that passes the pins: never without one, whatever
    // certificate the errors name.
    void handshakeNeedsThePeerCertificate_data()
    {
        QTest::addColumn<QString>("peer");  // empty: none
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("pinned key") << "good.pem" << "localhost" << true;
        QTest::newRow("no peer certificate") << "" << "localhost" << false;
        QTest::newRow("swapped key") << "swapped.pem" << "localhost" << false;
        // The certificate is the right one, but trust belongs to a host that init() has probed,
        // and this host was not.
        QTest::newRow("host never probed") << "good.pem" << "portal.example.net" << false;
    }

    void handshakeNeedsThePeerCertificate()
    {
        QFETCH(QString, peer);
        QFETCH(QString, host);
        QVERIFY(initialise());
        const QSslCertificate certificate =
            peer.isEmpty() ? QSslCertificate() : QSslCertificate(m_fixture.read(peer), QSsl::Pem);
        // A file that cannot be read gives a null certificate. It would be refused like a missing
        // one, and the "swapped key" row would pass for the wrong reason.
        QVERIFY(peer.isEmpty() || !certificate.isNull());
        QTEST(m_network->acceptsHandshake(host, certificate), "accepted");
    }

    // HTTP/1.1 only, even where the service offers HTTP/2: an abort must end
    // its own request and no other.
    void neverAsksForHttp2()
    {
        QVERIFY(initialise());
        CoroResult<PortalReply> reply(m_network->authenticate("a", "b"));
        QVERIFY(spinUntil([&] { return reply.done(); }));
        const auto heard = m_fixture.requestsNamed("authenticate");
        QCOMPARE(heard.size(), 1);
        QCOMPARE_NE(heard.first().protocol, QByteArray(QSslConfiguration::ALPNProtocolHTTP2));

        // The stand-in does agree to HTTP/2 with a client that asks for it.
        QSslSocket asking;
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        // Only the negotiated protocol matters here, so the handshake may complete without a check
        // of the certificate.
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        tls.setAllowedNextProtocols({QByteArray(QSslConfiguration::ALPNProtocolHTTP2)});
        asking.setSslConfiguration(tls);
        asking.connectToHostEncrypted(QStringLiteral("localhost"), m_fixture.standIn.port());
        QVERIFY(spinUntil([&] { return asking.isEncrypted(); }));
        QCOMPARE(asking.sslConfiguration().nextNegotiatedProtocol(), QByteArray(QSslConfiguration::ALPNProtocolHTTP2));
    }

    void silenceAbortsAfterTenSeconds()
    {
        // Time moves only through advance(), so the test reaches the limit without waiting for it.
        // The shared client runs on the real clock, hence a client of its own.
        ManualScheduler manual;
        FWNetwork network(m_fixture.endpoint(), manual);
        CoroResult<QString> initialised(network.init());
        QVERIFY(spinUntil([&] {
            // Advancing by 0 moves no time, so waiting for init() uses up none of its idle limit.
            manual.advance(0);
            return initialised.done();
        }));
        QCOMPARE(initialised.value(), QString());
        m_fixture.standIn.setReply("authenticate", Reply::silence());
        CoroResult<PortalReply> reply(network.authenticate("a", "b"));
        // The clock stands still until the request has arrived, so the whole idle time falls while
        // the client waits for an answer.
        QVERIFY(spinUntil([&] { return !m_fixture.requestsNamed("authenticate").isEmpty(); }));
        manual.advance(FWNetwork::idleTimeoutMs - 1);
        // Lets queued events run, so that an abort one millisecond early would be noticed by the
        // next check.
        QTest::qWait(20);
        QVERIFY(!reply.done());
        // This completes idleTimeoutMs exactly, so the abort is due at the limit and not after it.
        manual.advance(1);
        QVERIFY(spinUntil([&] { return reply.done(); }));
        QVERIFY(!reply.value().ok());
        QVERIFY(!reply.value().error.isEmpty());
    }

private:
    // init() returns an error text, and an empty one means success.
    bool initialise() { return QCoro::waitFor(m_network->init()).isEmpty(); }

    // Members are destroyed in reverse order. The client comes last because it was given the
    // scheduler, which has to outlive it.
    PortalFixture m_fixture;
    QtScheduler m_scheduler;
    std::unique_ptr<FWNetwork> m_network;
};

QTEST_GUILESS_MAIN(TestFWNetwork)
#include "tst_fwnetwork.moc"
