/*
 * Feeds canned manifest replies to the update check and looks at whether an update is offered and
 * with which fields. Version comparison, manifest parsing and the link filter are also called
 * directly, and one test runs the network fetcher against a local socket. The checks and fetches
 * run as coroutines held in a CoroResult, so a test has to spin until done() before it reads
 * value(). Data-driven tests take their rows from the slot of the same name ending in _data, which
 * Qt Test runs first.
 */
#include "coro_test.h"
#include "fake_manifest_fetcher.h"
#include "manual_scheduler.h"

#include <QJsonDocument>
#include <QTcpServer>
#include <QtTest>

class TstVersionChecker : public QObject
{
    Q_OBJECT

private:
    // An empty result means that nothing was offered or that the check never finished; in the
    // second case the failure is already recorded.
    std::optional<VersionInfo> check(QList<HttpReply> replies, const QString &installed)
    {
        // Locals are destroyed in reverse order, so the fetcher outlives the checker that refers
        // to it, and both outlive the pending result.
        FakeManifestFetcher fetcher;
        fetcher.replies = std::move(replies);
        VersionChecker checker(fetcher, QUrl(QStringLiteral("https://example.test/tarvik.json")));
        CoroResult<std::optional<VersionInfo>> result(checker.availableUpdate(installed));
        // QVERIFY leaves its function with a plain return, which does not compile where a value is
        // returned, so it sits in a void lambda. A failure ends only the lambda, hence the second
        // look at done() below.
        [&] { QVERIFY(spinUntil([&] { return result.done(); })); }();
        return result.done() ? result.value() : std::nullopt;
    }

    static HttpReply ok(const QByteArray &body) { return HttpReply{200, body}; }

private slots:
    // The run ends while the manifest is still asked for: the request ends
    // with the fetcher, with nothing, instead of waiting for ever.
    void fetchEndsWithItsFetcher()
    {
        // Listens on a free port but never answers, so the request stays open until something else
        // ends it.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        ManualScheduler clock;
        auto fetcher = std::make_unique<NetworkManifestFetcher>(clock);
        CoroResult<HttpReply> reply(
            fetcher->get(QUrl(QStringLiteral("http://127.0.0.1:%1/tarvik.json").arg(silent.serverPort()))));
        // Without this wait the fetcher could be gone before the request reached the server, and
        // the test would miss the case it is for.
        QVERIFY(spinUntil([&] { return silent.hasPendingConnections(); }));
        fetcher.reset();
        QVERIFY(spinUntil([&] { return reply.done(); }));
        // Status 0 is also what the "network error" row of decision_data feeds in, where it leads
        // to no offer.
        QCOMPARE(reply.value().status, 0);
    }

    void compareVersions_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("sign");
        QTest::newRow("short equals padded") << "1.2" << "1.2.0" << 0;
        // As text "10" sorts before "9"; as numbers 10 beats 9.
        QTest::newRow("numeric not textual") << "1.10.0" << "1.9.9" << 1;
        QTest::newRow("major decides") << "2.0.0" << "1.9.9" << 1;
        QTest::newRow("older patch") << "1.2.3" << "1.2.4" << -1;
        // Dropping "x" leaves 1 and 3, padded to 1.3.0. Counting it as zero would give 1.0.3 and a
        // sign of -1.
        QTest::newRow("non-numeric piece dropped") << "1.x.3" << "1.3.0" << 0;
        QTest::newRow("fourth piece ignored") << "1.2.3.9" << "1.2.3.1" << 0;
        QTest::newRow("empty is zero") << "" << "0.0.0" << 0;
        QTest::newRow("0.9 against default") << "0.9" << "1.0.0" << -1;
    }
    void compareVersions()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, sign);
        const int result = VersionChecker::compareVersions(first, second);
        // Only the sign is pinned, so the size of the result may change freely.
        QCOMPARE(result > 0 ? 1 : result < 0 ? -1 : 0, sign);
    }

    void decision_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("installed");
        QTest::addColumn<bool>("offered");
        // Newer than the 1.2.0 installed in the rows that use it, so there the status alone
        // decides.
        const QByteArray newer = R"({"latestVersion":"1.3.0","minimumVersion":"1.0.0","releaseNotes":"x","releaseUrl_mac":"https://example.test/d"})";
        QTest::newRow("newer offered") << 200 << newer << "1.2.0" << true;
        QTest::newRow("equal not offered") << 200 << QByteArray(R"({"latestVersion":"1.2.0"})") << "1.2" << false;
        QTest::newRow("installed newer") << 200 << QByteArray(R"({"latestVersion":"1.9.9"})") << "2.0.0" << false;
        QTest::newRow("missing latest defaults to 1.0.0") << 200 << QByteArray("{}") << "0.9" << true;
        QTest::newRow("status 204") << 204 << newer << "1.2.0" << false;
        QTest::newRow("redirect not ending in 200") << 302 << newer << "1.2.0" << false;
        QTest::newRow("network error") << 0 << QByteArray() << "1.2.0" << false;
        QTest::newRow("not json") << 200 << QByteArray("<html>") << "1.2.0" << false;
        QTest::newRow("json array") << 200 << QByteArray("[1,2]") << "1.2.0" << false;
        QTest::newRow("number where text belongs") << 200 << QByteArray(R"({"latestVersion":2})") << "1.0.0" << false;
        // 3.0.0 would be offered on its own; the malformed minimum spoils the whole manifest.
        QTest::newRow("minimum not a text") << 200 << QByteArray(R"({"latestVersion":"3.0.0","minimumVersion":[1]})") << "1.0.0" << false;
        // Unlike a wrong type, null counts as missing: the latest version becomes 1.0.0, which
        // beats 0.5.
        QTest::newRow("null keys take defaults") << 200 << QByteArray(R"({"latestVersion":null,"releaseNotes":null})") << "0.5" << true;
        // Long release notes fill the body up to the cap, or one byte past it.
        const auto padded = [](qsizetype size) {
            QByteArray body = R"({"latestVersion":"9.0.0","releaseNotes":""})";
            // Two bytes from the end is just inside the empty quotes of releaseNotes, so the body
            // stays valid JSON. The fill brings it to exactly the given size, which must not be
            // below the unpadded length.
            body.insert(body.size() - 2, QByteArray(size - body.size(), 'n'));
            return body;
        };
        QTest::newRow("body at the size cap") << 200 << padded(kManifestMaxBytes) << "1.0.0" << true;
        QTest::newRow("body over the size cap") << 200 << padded(kManifestMaxBytes + 1) << "1.0.0" << false;
    }
    void decision()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, installed);
        QFETCH(bool, offered);
        QCOMPARE(check({HttpReply{status, body}}, installed).has_value(), offered);
    }

    void decisionAndDialogRestOnOneReply()
    {
        // A second reply that differs must not matter: one fetch decides and is shown.
        FakeManifestFetcher fetcher;
        // The second reply would withdraw the offer, as 1.0.0 is older than the installed 1.2.0.
        fetcher.replies = {ok(R"({"latestVersion":"1.5.0","releaseNotes":"first"})"), ok(R"({"latestVersion":"1.0.0"})")};
        VersionChecker checker(fetcher, QUrl(QStringLiteral("https://example.test/tarvik.json")));
        CoroResult<std::optional<VersionInfo>> result(checker.availableUpdate(QStringLiteral("1.2.0")));
        QVERIFY(spinUntil([&] { return result.done(); }));
        QVERIFY(result.value().has_value());
        QCOMPARE(result.value()->latestVersion, QStringLiteral("1.5.0"));
        QCOMPARE(result.value()->releaseNotes, QStringLiteral("first"));
        // The fields alone would also match if a second reply were fetched and dropped; the count
        // rules that out.
        QCOMPARE(fetcher.requested.size(), 1);
    }

    void fieldsAndDefaults()
    {
        const auto info = VersionInfo::fromJson(QJsonDocument::fromJson(R"({"releaseNotes":"n"})").object());
        QVERIFY(info);
        QCOMPARE(info->latestVersion, QStringLiteral("1.0.0"));
        QCOMPARE(info->releaseNotes, QStringLiteral("n"));
        QCOMPARE(info->releaseUrlMac, QString());
    }

    void releaseLinkOnlyHttps_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("usable");
        QTest::newRow("https") << "https://example.test/tarvik-1.3.dmg" << true;
        QTest::newRow("http") << "http://example.test/tarvik.dmg" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("relative") << "tarvik.dmg" << false;
        QTest::newRow("empty") << "" << false;
    }
    void releaseLinkOnlyHttps()
    {
        QFETCH(QString, address);
        QFETCH(bool, usable);
        VersionInfo info;
        // Set directly, so the link filter is tested apart from the parsing.
        info.releaseUrlMac = address;
        QCOMPARE(info.releaseLink().has_value(), usable);
    }

    void noUsableAddressNoRequest_data()
    {
        QTest::addColumn<QUrl>("address");
        QTest::newRow("none") << QUrl();
        QTest::newRow("http") << QUrl(QStringLiteral("http://example.test/tarvik.json"));
        QTest::newRow("file") << QUrl(QStringLiteral("file:///tmp/tarvik.json"));
        QTest::newRow("relative") << QUrl(QStringLiteral("tarvik.json"));
    }
    void noUsableAddressNoRequest()
    {
        QFETCH(QUrl, address);
        FakeManifestFetcher fetcher;
        // A newer release is ready to be served, so only the manifest address can hold the offer
        // back.
        fetcher.replies = {ok("{\"latestVersion\":\"9.0.0\",\"releaseUrl_mac\":\"https://example.test/d\"}")};
        VersionChecker checker(fetcher, address);
        CoroResult<std::optional<VersionInfo>> result(checker.checkForUpdates());
        QVERIFY(spinUntil([&] { return result.done(); }));
        QVERIFY(!result.value());
        // An empty result could also come from a discarded reply; this shows that no request went
        // out.
        QVERIFY(fetcher.requested.isEmpty());
    }
};

// Needs no display, but still gives the event loop that the socket test depends on.
QTEST_GUILESS_MAIN(TstVersionChecker)
#include "tst_version_checker.moc"
