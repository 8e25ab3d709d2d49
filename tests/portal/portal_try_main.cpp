// Runs the portal flow by hand against the service the build is pointed at
// (TARVIK_PORTAL_HOST, _PORT and _PINNED_DIGESTS): login, device features,
// the filtered catalogue, and optionally one download. The password is read
// from standard input, never from the command line.
#include "platform/scheduler.h"
#include "portal/auth_service.h"
#include "portal/firmware_catalogue.h"

#include "fake_platform.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QTextStream>

namespace {

// The references stay valid because main() owns both objects and blocks until this coroutine ends.
// The password is taken by value and so lives in the coroutine's frame. The returned number
// becomes the exit status: 0 for success, 1 for a failed login, catalogue or download.
QCoro::Task<int> run(AuthService &auth, QCommandLineParser &parser, QString password)
{
    QTextStream out(stdout);
    const QString uid = parser.value(QStringLiteral("uid"));
    const int deviceType = parser.value(QStringLiteral("device-type")).toInt();
    out << "Portal " << PortalEndpoint::fromBuild().commandUrl().toString() << "\n";
    const AuthResult login = co_await auth.login(parser.value(QStringLiteral("login")), password);
    if (!login.ok) {
        out << "Login failed: " << login.message.value_or(QString()) << "\n";
        co_return 1;
    }
    out << "Logged in.\n";
    FWNetwork &net = auth.network();
    const PortalReply device = co_await net.getDeviceInfo(uid);
    // A failed reply or one without a JSON object counts as no features, and the run goes on.
    // Going through QVariant accepts the number both as a JSON number and as a string, so 1 and
    // "1" give the same result.
    const qint64 features = device.ok() && device.jsonObject()
        ? device.jsonObject()->value("device").toObject().value("features").toVariant().toLongLong()
        : 0;
    const StandardFirmwareFilter filter;
    out << "Device " << uid << " features: " << filter.decodeFeatures(features) << "\n";

    const PortalReply listed = co_await net.getCustomDataList(deviceType, uid);
    if (!listed.ok() || !listed.jsonObject()) {
        out << "Catalogue failed: " << listed.error << "\n";
        co_return 1;
    }
    // Base 0 lets the prefix choose the number system: "0x1" and "1" both give 1, and text that is
    // no number gives 0.
    const QList<QVFirmware> entries = FirmwareCatalogue::filtered(
        QVFirmware::listFromJson(listed.jsonObject()->value("dataList").toArray()),
        parser.value(QStringLiteral("mask")).toLongLong(nullptr, 0), features);
    for (const QVFirmware &entry : entries) {
        out << "  " << FirmwareCatalogue::rowTitle(filter, entry) << "  [" << entry.status.value_or("-") << ", id "
            << entry.id << "] " << filter.decodeFeatures(entry.features.value_or(0)) << "\n";
    }
    if (parser.isSet(QStringLiteral("download")) && !entries.isEmpty()) {
        int dataId = entries.first().id;
        // An entry marked "available" has to be commissioned first, and the id from that reply
        // replaces the catalogue id in the download request. Other entries are fetched by their
        // own id.
        if (entries.first().status == QLatin1String("available")) {
            const PortalReply commissioned = co_await net.commissionCatalogEntry(dataId, deviceType, uid);
            dataId = commissioned.ok() && commissioned.jsonObject()
                ? commissioned.jsonObject()->value("customDataId").toInt()
                : 0;
        }
        const PortalReply image = co_await net.getFirmware(dataId, deviceType, uid);
        QFile file(parser.value(QStringLiteral("download")));
        // The order matters: the target file is opened, and thereby emptied, only once the image
        // has arrived, so a failed request leaves an existing file alone. A short write counts as
        // a failure too.
        if (!image.ok() || !file.open(QIODevice::WriteOnly) || file.write(image.body) != image.body.size()) {
            out << "Download failed: " << image.error << "\n";
            co_return 1;
        }
        out << "Downloaded " << image.body.size() << " bytes, SHA-256 "
            << QCryptographicHash::hash(image.body, QCryptographicHash::Sha256).toHex() << "\n";
    }
    co_await auth.clearSession();
    co_return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Tries login, catalogue and download against the built-in portal."));
    parser.addHelpOption();
    parser.addOptions({{"login", "Login name.", "login", "pilot@example.com"},
                       {"uid", "Device serial.", "uid", "VNP-0001"},
                       {"device-type", "Device type number.", "n", "2"},
                       {"mask", "Ticked feature bits (for example 0x1).", "bits", "0"},
                       {"download", "Download the first listed image to this file.", "file"}});
    // Handles --help and unknown options itself by ending the program, so the password is read
    // only after valid options.
    parser.process(app);

    QTextStream in(stdin);
    const QString password = in.readLine();
    // The scheduler and both stores are declared before auth, which is built on them, so they are
    // destroyed after it.
    QtScheduler scheduler;
    InMemoryPreferences preferences;
    InMemoryCredentialStore credentials;
    AuthService auth(PortalEndpoint::fromBuild(), scheduler, preferences, credentials, [] { return false; });
    // Spins an event loop until the coroutine finishes; the network replies and timers it waits
    // for need that loop.
    return QCoro::waitFor(run(auth, parser, password));
}
