// The desktop host as a pilot meets it, each run a process of its own on the
// offscreen platform: it ends when its window closes, opens where it was
// last time (on a screen that shows it), and an installed copy starts from
// any folder with its library and pictures.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kRunMs = 60000;

// The standard output of a helper program.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(kRunMs);
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct Run {
    int exitCode = -1;
    QMap<QString, QString> facts;
};

} // namespace

class TstHost : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_config;

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config->path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

    // Runs the probe until it ends by itself: the window closed.
    Run runProbe(const QString &program = QStringLiteral(HOST_PROBE), const QString &geometry = {},
                 const QString &folder = QDir::rootPath())
    {
        QProcess probe;
        QProcessEnvironment env = environment();
        if (!geometry.isEmpty())
            env.insert(QStringLiteral("TARVIK_PROBE_GEOMETRY"), geometry);
        probe.setProcessEnvironment(env);
        probe.setWorkingDirectory(folder);
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe.start(program, {});
        Run run;
        if (!probe.waitForFinished(kRunMs)) {
            probe.kill();
            probe.waitForFinished();
            return run;
        }
        run.exitCode = probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1;
        for (const QByteArray &line : probe.readAllStandardOutput().split('\n')) {
            const qsizetype eq = line.indexOf('=');
            if (eq > 0)
                run.facts.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
        }
        return run;
    }

private slots:
    void init()
    {
        m_config = std::make_unique<QTemporaryDir>();
        QVERIFY(m_config->isValid());
    }

    void endsWhenItsWindowCloses()
    {
        const Run run = runProbe();
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.facts.value(QStringLiteral("application")), QStringLiteral("1"));
        QCOMPARE(run.facts.value(QStringLiteral("pictures")), QStringLiteral("1"));
        QCOMPARE(run.facts.value(QStringLiteral("onscreen")), QStringLiteral("1"));
    }

    // The offscreen platform has one screen of 800 by 600.
    void keepsItsFrameAcrossRuns_data()
    {
        QTest::addColumn<QString>("closedAt");
        QTest::addColumn<QString>("opensAt");
        QTest::newRow("on the screen") << QStringLiteral("60,40,740,560") << QStringLiteral("60,40,740,560");
        QTest::newRow("on a screen now gone") << QStringLiteral("2400,1400,740,560") << QString();
        QTest::newRow("hanging off the top") << QStringLiteral("100,-900,740,560") << QString();
    }
    void keepsItsFrameAcrossRuns()
    {
        QFETCH(QString, closedAt);
        QFETCH(QString, opensAt);
        const Run first = runProbe(QStringLiteral(HOST_PROBE), closedAt);
        QCOMPARE(first.exitCode, 0);
        QCOMPARE(first.facts.value(QStringLiteral("geometry")), closedAt);

        const Run second = runProbe();
        QCOMPARE(second.exitCode, 0);
        QCOMPARE(second.facts.value(QStringLiteral("onscreen")), QStringLiteral("1"));
        const QString geometry = second.facts.value(QStringLiteral("geometry"));
        if (!opensAt.isEmpty()) {
            QCOMPARE(geometry, opensAt);
        } else {
            // Its size, wherever it fits.
            QVERIFY2(geometry.endsWith(QStringLiteral(",740,560")), qPrintable(geometry));
        }
    }

    // Without its library (a host copied away alone) the window tells the
    // pilot so, with the loader's reason, and still closes as usual.
    void toldWhenTheLibraryIsMissing()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString probe = QDir(folder.path()).filePath(QStringLiteral("host_probe"));
        QVERIFY(QFile::copy(QStringLiteral(HOST_PROBE), probe));
        QVERIFY(QFile::setPermissions(probe, QFile::permissions(QStringLiteral(HOST_PROBE))));
        const Run run = runProbe(probe);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.facts.value(QStringLiteral("application")), QStringLiteral("0"));
        const QString prefix = QStringLiteral("The application library could not be loaded: ");
        const QString notice = run.facts.value(QStringLiteral("notice"));
        QVERIFY2(notice.startsWith(prefix) && notice.size() > prefix.size(), qPrintable(notice));
    }

    // cmake --install into a fresh prefix: the host, its library in its own
    // folder, the desktop entry and the icons. Started from another folder,
    // the installed host loads the installed library, which brings its
    // pictures along.
    void installedCopyStartsFromAnyFolder()
    {
        QTemporaryDir prefix;
        QVERIFY(prefix.isValid());
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(CMAKE_PROGRAM), {QStringLiteral("--install"), QStringLiteral(BUILD_DIR),
                                                     QStringLiteral("--prefix"), prefix.path()});
        QVERIFY(install.waitForFinished(kRunMs));
        QVERIFY2(install.exitCode() == 0, install.readAll().constData());

        const QDir root(prefix.path());
        const QString host = root.filePath(QStringLiteral("bin/Tarvik_Flow"));
        QVERIFY(QFileInfo(host).isExecutable());
        const QString library = root.filePath(QStringLiteral("lib/tarvik-flow/libApp.so"));
        QVERIFY(QFile::exists(library));
        for (const char *file : {"share/applications/tarvik-flow.desktop", "share/icons/hicolor/256x256/apps/tarvik-flow.png",
                                 "share/icons/hicolor/scalable/apps/tarvik-flow.svg"})
            QVERIFY2(QFile::exists(root.filePath(QLatin1String(file))), file);

        // The probe beside the installed host finds what the host finds.
        const QString probe = root.filePath(QStringLiteral("bin/host_probe"));
        QVERIFY(QFile::copy(QStringLiteral(HOST_PROBE), probe));
        QVERIFY(QFile::setPermissions(probe, QFile::permissions(QStringLiteral(HOST_PROBE))));
        const Run run = runProbe(probe, {}, QDir::tempPath());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.facts.value(QStringLiteral("application")), QStringLiteral("1"));
        QCOMPARE(run.facts.value(QStringLiteral("pictures")), QStringLiteral("1"));

        // The installed host itself: it maps the installed library.
        QProcess started;
        started.setProcessEnvironment(environment());
        started.setWorkingDirectory(QDir::rootPath());
        started.setProcessChannelMode(QProcess::ForwardedChannels);
        started.start(host, {});
        QVERIFY(started.waitForStarted(kRunMs));
        const QString maps = QStringLiteral("/proc/%1/maps").arg(started.processId());
        const QString wanted = QFileInfo(library).canonicalFilePath();
        const bool mapped = QTest::qWaitFor([&] {
            QFile f(maps);
            return f.open(QIODevice::ReadOnly) && f.readAll().contains(wanted.toUtf8());
        }, kRunMs);
        const bool stillRunning = started.state() == QProcess::Running;
        started.terminate();
        started.waitForFinished(kRunMs);
        QVERIFY2(mapped, qPrintable(wanted));
        QVERIFY(stillRunning);
    }

    // The Debian package holds exactly the installed files under /usr and
    // names every library the program needs, the one it loads at run time
    // included.
    void debianPackageListsItsFilesAndDependencies()
    {
        QTemporaryDir out;
        QVERIFY(out.isValid());
        QProcess cpack;
        cpack.setProcessChannelMode(QProcess::MergedChannels);
        cpack.start(QStringLiteral(CPACK_PROGRAM), {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                                                   QStringLiteral(BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), out.path()});
        QVERIFY(cpack.waitForFinished(240000));
        QVERIFY2(cpack.exitCode() == 0, cpack.readAll().constData());
        const QStringList debs = QDir(out.path()).entryList({QStringLiteral("*.deb")});
        QCOMPARE(debs, QStringList{QStringLiteral("tarvik-flow_" PROJECT_VERSION "_amd64.deb")});
        const QString deb = QDir(out.path()).filePath(debs.first());

        const auto dpkgDeb = [](const QStringList &args) { return run(QStringLiteral("dpkg-deb"), args); };
        QStringList files;
        for (const QString &line : dpkgDeb({QStringLiteral("--contents"), deb}).split(u'\n', Qt::SkipEmptyParts)) {
            if (!line.startsWith(u'd'))
                files << line.section(u' ', -1).mid(1);
        }
        files.sort();
        QStringList expected{QStringLiteral("/usr/bin/Tarvik_Flow"), QStringLiteral("/usr/" APP_DIR "/libApp.so"),
                             QStringLiteral("/usr/share/applications/tarvik-flow.desktop"),
                             QStringLiteral("/usr/share/icons/hicolor/256x256/apps/tarvik-flow.png"),
                             QStringLiteral("/usr/share/icons/hicolor/scalable/apps/tarvik-flow.svg")};
        expected.sort();
        QCOMPARE(files, expected);

        QStringList depends;
        for (const QString &d : dpkgDeb({QStringLiteral("--field"), deb, QStringLiteral("Depends")}).split(u','))
            depends << d.trimmed().section(u' ', 0, 0);
        // Every library the two programs link, by the Debian package that
        // holds it; the sanitizers' run-time exists only in the test build.
        QStringList linked;
        for (const char *program : {"Tarvik_Flow", "libApp.so"}) {
            const QString path = QStringLiteral(BUILD_DIR "/bin/") + QLatin1String(program);
            const QString dynamic = run(QStringLiteral("readelf"), {QStringLiteral("-d"), path});
            const QString loaded = run(QStringLiteral("ldd"), {path});
            static const QRegularExpression needed(QStringLiteral("\\(NEEDED\\).*\\[(.+)\\]"));
            for (auto it = needed.globalMatch(dynamic); it.hasNext();) {
                const QString soname = it.next().captured(1);
                if (soname.startsWith(QLatin1String("libasan")) || soname.startsWith(QLatin1String("libubsan")))
                    continue;
                const QRegularExpression where(QRegularExpression::escape(soname) + QStringLiteral(" => (\\S+)"));
                const QString file = where.match(loaded).captured(1);
                QVERIFY2(!file.isEmpty(), qPrintable(soname));
                // Debian 12's package lists name some files below /lib, others below /usr/lib.
                QString package = run(QStringLiteral("dpkg"), {QStringLiteral("-S"), file}).section(u':', 0, 0);
                if (package.isEmpty())
                    package = run(QStringLiteral("dpkg"), {QStringLiteral("-S"), QFileInfo(file).canonicalFilePath()}).section(u':', 0, 0);
                QVERIFY2(!package.isEmpty(), qPrintable(file));
                linked << package;
            }
        }
        // And the serial library, which the application loads itself.
        linked << QStringLiteral("libserialport0");
        linked.removeDuplicates();
        QVERIFY2(linked.contains(QStringLiteral("libqt6widgets6")), qPrintable(linked.join(u' ')));
        for (const QString &package : linked)
            QVERIFY2(depends.contains(package), qPrintable(package + QStringLiteral(" is not declared")));
        const QString recommends = dpkgDeb({QStringLiteral("--field"), deb, QStringLiteral("Recommends")});
        QVERIFY2(recommends.contains(QStringLiteral("bluez")) && recommends.contains(QStringLiteral("gnome-keyring")),
                 qPrintable(recommends));
    }
};

QTEST_GUILESS_MAIN(TstHost)
#include "tst_host.moc"
