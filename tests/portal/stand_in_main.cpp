// The stand-in portal as a program, for trying the portal flow by hand; see
// scripts/portal_stand_in.sh, which makes the certificates and starts it.
#include "portal_stand_in.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

// A missing, unreadable or empty file gives an empty array, and the callers below treat all three
// alike.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Recognisable bytes standing in for an image the maker would publish.
QByteArray sampleImage(int seed, int size)
{
    // The bytes depend only on seed and position: seed 1 gives 1, 32, 63 and so on, repeating
    // every 256 bytes. Images with different small seeds differ at each position, so a mix-up
    // shows at once.
    QByteArray image(size, '\0');
    for (int i = 0; i < size; ++i)
        image[i] = char((i * 31 + seed) & 0xff);
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local HTTPS stand-in for the maker's portal (loopback only)."));
    parser.addHelpOption();
    const QCommandLineOption port({"p", "port"}, "Port on 127.0.0.1.", "port", "8443");
    const QCommandLineOption certificates("certificates", "Folder made by scripts/portal_certificates.sh.", "dir");
    const QCommandLineOption login("login", "Login of the account the stand-in knows.", "login", "pilot@example.com");
    const QCommandLineOption passwordFile("password-file", "File holding that account's password.", "file");
    const QCommandLineOption images("images", "Folder whose files are offered as extra firmware images.", "dir");
    parser.addOptions({port, certificates, login, passwordFile, images});
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const QDir dir(parser.value(certificates));
    PortalStandIn standIn;
    // The option is tested first, so no certificate is looked for when no folder was named. Bad
    // options end with status 2, a port that cannot be opened with status 1.
    if (!parser.isSet(certificates)
        || !standIn.setCertificate(readFile(dir.filePath("good.pem")), readFile(dir.filePath("key_a.pem")))) {
        err << "need --certificates with good.pem and key_a.pem\n";
        return 2;
    }
    // Trimming drops the newline that editors put at the end of the file, but also blanks around
    // the password. A missing option or file ends up in the same error as an empty one.
    const QString password = QString::fromUtf8(readFile(parser.value(passwordFile)).trimmed());
    if (password.isEmpty()) {
        err << "need --password-file with the account's password\n";
        return 2;
    }
    standIn.accounts.insert(parser.value(login), {password});
    standIn.accounts.insert(QStringLiteral("new@example.com"), {password, QStringLiteral("unconfirmed")});
    standIn.devices.insert(QStringLiteral("VNP-0001"), {0x3});
    // The entries differ on purpose in shape: features comes as a number, as a string and not at
    // all, and status is either "available" or "done". Version 5.10.0 is newer than 5.9.12 but
    // sorts before it as plain text.
    standIn.catalogue = {
        {QJsonObject{{"id", 101}, {"description", "Firmware v5.10.0"}, {"status", "available"},
                     {"created", "2024-05-01"}, {"features", 0}},
         sampleImage(1, 64 * 1024)},
        {QJsonObject{{"id", 102}, {"description", "Firmware v5.9.12 Tele"}, {"status", "done"},
                     {"created", "2024-03-01"}, {"features", "1"}},
         sampleImage(2, 64 * 1024)},
        {QJsonObject{{"id", 103}, {"description", "Firmware v5.9.2 Rescue"}, {"status", "available"},
                     {"created", "2024-02-01"}, {"features", 4}},
         sampleImage(3, 64 * 1024)},
        {QJsonObject{{"id", 104}, {"description", "Beta build"}, {"status", "done"}, {"created", "2024-06-01"}},
         sampleImage(4, 16 * 1024)},
    };
    // Starts above the built-in ids 101 to 104, so extra images cannot clash with them. Files are
    // taken in name order: the first gets 200, the next 201.
    int nextId = 200;
    if (parser.isSet(images)) {
        const QDir imageDir(parser.value(images));
        for (const QFileInfo &file : imageDir.entryInfoList(QDir::Files, QDir::Name)) {
            // completeBaseName() cuts only the last suffix, so the dots of a version in the file
            // name survive: "fw-5.9.2.bin" is listed as "fw-5.9.2".
            standIn.catalogue.append({QJsonObject{{"id", nextId++}, {"description", file.completeBaseName()},
                                                  {"status", "done"}, {"created", file.lastModified().toString(Qt::ISODate)}},
                                      readFile(file.filePath())});
        }
    }
    if (!standIn.listen(quint16(parser.value(port).toUInt()))) {
        err << "cannot listen on 127.0.0.1:" << parser.value(port) << "\n";
        return 1;
    }
    out << "Portal stand-in on https://localhost:" << standIn.port() << "/1.1/ (account " << parser.value(login)
        << ", device uid VNP-0001)\n";
    // exec() does not return while the server runs, so without the flush the address could stay in
    // the stream's buffer.
    out.flush();
    return app.exec();
}
