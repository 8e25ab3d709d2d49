// The update check on any manifest body the server might send.
//
// Input: byte 0 picks the installed version from a few; the rest is the body.
// Checks: the check always ends; an offered update names a version newer than
// the installed one and a download link only over https; the version
// comparison is an order (antisymmetric) on the texts it sees.

#include "fuzz_target.h"

#include "link/version_checker.h"


namespace {

class BodyFetcher final : public ManifestFetcher
{
public:
    explicit BodyFetcher(QByteArray body) : m_body(std::move(body)) {}
    QCoro::Task<HttpReply> get(QUrl) override { co_return HttpReply{200, m_body}; }

private:
    QByteArray m_body;
};

QCoro::Task<> check(VersionChecker &checker, QString installed, std::optional<VersionInfo> *offered, bool *done)
{
    *offered = co_await checker.availableUpdate(std::move(installed));
    *done = true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureCoreApplication();
    if (size < 1)
        return 0;

    static const QString installedVersions[] = {QStringLiteral("0.1.0"), QStringLiteral("1.2"),
                                                QStringLiteral("1.10.0"), QStringLiteral("2.0.0")};
    const QString installed = installedVersions[data[0] % std::size(installedVersions)];
    BodyFetcher fetcher(QByteArray(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1)));
    VersionChecker checker(fetcher, QUrl(QStringLiteral("https://example.invalid/tarvik.json")));

    std::optional<VersionInfo> offered;
    bool done = false;
    QCoro::Task<> running = check(checker, installed, &offered, &done);
    FUZZ_CHECK(done);
    if (offered) {
        FUZZ_CHECK(VersionChecker::compareVersions(installed, offered->latestVersion) < 0);
        FUZZ_CHECK(VersionChecker::compareVersions(offered->latestVersion, installed) > 0);
        if (const std::optional<QUrl> link = offered->releaseLink())
            FUZZ_CHECK(link->scheme() == QLatin1String("https") && !link->host().isEmpty());
    }

    // The body read as a version text, against itself and the installed one.
    const QString asVersion = QString::fromUtf8(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    FUZZ_CHECK(VersionChecker::compareVersions(asVersion, asVersion) == 0);
    const int forward = VersionChecker::compareVersions(asVersion, installed);
    const int backward = VersionChecker::compareVersions(installed, asVersion);
    FUZZ_CHECK((forward < 0) == (backward > 0) && (forward == 0) == (backward == 0));
    return 0;
}
