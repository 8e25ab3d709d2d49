/*
 * Checks how AppSettings loads, changes and saves its values through two stores: a preference
 * store for ordinary settings and a credential store for the PIN. Most setters are coroutines
 * driven by QCoro::waitFor, which runs the event loop until the task ends; the overlap tests keep
 * the task instead and finish it later. In-memory stores count or list writes, so the tests can
 * also prove that nothing was written. Other tests use a real settings file, where leaving a scope
 * ends the store and a second one reads what reached the disk. Stores are declared before the
 * AppSettings that uses them, so they outlive it.
 */
#include "settings/app_settings.h"
#include "settings/preferences/qsettings_preferences.h"

#include "fake_platform.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorosignal.h>

Q_DECLARE_METATYPE(ThemeMode)
Q_DECLARE_METATYPE(FirmwareUpdateSource)

namespace {

// The same key names the PIN in the credential store and in the old clear-text preference, which
// is why the migration tests use it on both sides.
const QString kPinKey = QStringLiteral("ble_pin");

// A credential store whose writes wait until the test opens the gate, so
// changes can overlap a running write.
class GatedCredentialStore final : public QObject, public CredentialStore
{
    Q_OBJECT

public:
    // Reads do not wait for the gate, so a load can finish while a write is still held back, and
    // it then sees the old secret.
    QCoro::Task<ReadResult> read(QString key) override
    {
        co_return ReadResult{secrets.contains(key) ? Result::Ok : Result::NotFound,
                             secrets.value(key)};
    }
    // Key and secret are taken by value, so they live in the coroutine and stay valid across the
    // wait. The secret is stored only after the gate opens.
    QCoro::Task<Result> write(QString key, QString secret) override
    {
        ++pending;
        // One opened() signal resumes the writes waiting at that moment. It is not remembered: a
        // write that starts afterwards needs another signal.
        co_await qCoro(this, &GatedCredentialStore::opened);
        --pending;
        secrets.insert(key, secret);
        co_return Result::Ok;
    }
    QCoro::Task<Result> remove(QString key) override
    {
        secrets.remove(key);
        co_return Result::Ok;
    }

    QHash<QString, QString> secrets;
    // Number of writes now held at the gate; tests check it before opening, so that the signal is
    // not sent too early.
    int pending = 0;

signals:
    void opened();
};

// Preferences in memory that list every key written, in order.
class RecordingPreferences final : public PreferencesStore
{
public:
    QVariant value(const QString &key) const override { return values.value(key); }
    // The key is listed even if the value is unchanged, so an empty list proves that AppSettings
    // itself skipped the write.
    void setValue(const QString &key, const QVariant &value) override
    {
        written.append(key);
        values.insert(key, value);
    }
    void remove(const QString &key) override
    {
        written.append(key);
        values.remove(key);
    }

    QHash<QString, QVariant> values;
    QStringList written;
};

using Values = QHash<QString, QVariant>;

// Settings over in-memory stores, loaded once.
struct Fixture {
    // Members are built in this order and destroyed in reverse, so both stores exist for the whole
    // life of the settings. Tests also change them directly, behind the settings' back.
    InMemoryPreferences prefs;
    InMemoryCredentialStore credentials;
    AppSettings settings{prefs, credentials};

    void load() { QCoro::waitFor(settings.load()); }
};

} // namespace

class TestAppSettings : public QObject
{
    Q_OBJECT

private slots:
    // With both stores empty, loading still notifies once but writes no default back. A link that
    // was never set is nullopt, which differs from the stored dash of a cleared one.
    void firstRunDefaults()
    {
        Fixture f;
        QSignalSpy spy(&f.settings, &AppSettings::changed);
        f.load();
        const AppSettings &s = f.settings;
        QCOMPARE(spy.count(), 1);
        QCOMPARE(s.lastSerial(), std::nullopt);
        QCOMPARE(s.lastBleId(), std::nullopt);
        QCOMPARE(s.lastBleName(), std::nullopt);
        QCOMPARE(s.autoConnect(), false);
        QCOMPARE(s.blePin(), QStringLiteral("5806"));
        QCOMPARE(s.bleDeviceName(), QString());
        QCOMPARE(s.bleOffSeconds(), 0);
        QCOMPARE(s.firmwareUpdateSource(), FirmwareUpdateSource::cloud);
        QCOMPARE(s.languageCode(), QStringLiteral("de"));
        QCOMPARE(s.themeMode(), ThemeMode::system);
        QCOMPARE(f.prefs.writes, 0);
        QCOMPARE(f.credentials.writes, 0);
    }

    // Names must match exactly: "Dark", an unknown word and the printed enum form all fall back to
    // system.
    void themeModeFromStore_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<ThemeMode>("mode");
        QTest::newRow("absent") << QVariant() << ThemeMode::system;
        QTest::newRow("light") << QVariant("light") << ThemeMode::light;
        QTest::newRow("dark") << QVariant("dark") << ThemeMode::dark;
        QTest::newRow("system") << QVariant("system") << ThemeMode::system;
        QTest::newRow("other case") << QVariant("Dark") << ThemeMode::system;
        QTest::newRow("unknown") << QVariant("sepia") << ThemeMode::system;
        QTest::newRow("printed enum") << QVariant("ThemeMode.dark") << ThemeMode::system;
    }
    void themeModeFromStore()
    {
        QFETCH(QVariant, stored);
        QFETCH(ThemeMode, mode);
        Fixture f;
        // Starts from dark so that the held mode differs from the fallback. If loading merely kept
        // the held value, the absent and unknown rows would give dark instead of system.
        QCoro::waitFor(f.settings.setThemeMode(ThemeMode::dark));
        // An invalid QVariant stands for a missing key. It has to be removed here because the
        // setter above has just stored one.
        if (stored.isValid())
            f.prefs.setValue("themeMode", stored);
        else
            f.prefs.remove("themeMode");
        f.load();
        QCOMPARE(f.settings.themeMode(), mode);
    }

    // The stored text is neither trimmed nor folded to lower case: " local" and "LOCAL" both give
    // cloud, as does a missing key.
    void firmwareSourceFromStore_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<FirmwareUpdateSource>("source");
        QTest::newRow("absent") << QVariant() << FirmwareUpdateSource::cloud;
        QTest::newRow("local") << QVariant("local") << FirmwareUpdateSource::local;
        QTest::newRow("cloud") << QVariant("cloud") << FirmwareUpdateSource::cloud;
        QTest::newRow("upper case") << QVariant("LOCAL") << FirmwareUpdateSource::cloud;
        QTest::newRow("padded") << QVariant(" local") << FirmwareUpdateSource::cloud;
        QTest::newRow("empty") << QVariant("") << FirmwareUpdateSource::cloud;
    }
    void firmwareSourceFromStore()
    {
        QFETCH(QVariant, stored);
        QFETCH(FirmwareUpdateSource, source);
        Fixture f;
        if (stored.isValid())
            f.prefs.setValue("fw_update_source", stored);
        f.load();
        QCOMPARE(f.settings.firmwareUpdateSource(), source);
    }

    // Unlike the theme, a missing language keeps the one already held. Loading also does not check
    // the code, so "fr" is kept as it is; choosing a text set for it happens in Localization.
    void languageFromStore_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("code");
        // The code held before loading is "en".
        QTest::newRow("absent keeps the held code") << QVariant() << "en";
        QTest::newRow("de") << QVariant("de") << "de";
        QTest::newRow("any text is taken") << QVariant("fr") << "fr";
    }
    void languageFromStore()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, code);
        Fixture f;
        // Moves the held code away from the default "de"; otherwise keeping it and resetting it
        // would look the same.
        QCoro::waitFor(f.settings.setLanguageCode("en"));
        if (stored.isValid())
            f.prefs.setValue("app_locale", stored);
        else
            f.prefs.remove("app_locale");
        f.load();
        QCOMPARE(f.settings.languageCode(), code);
    }

    // Here a missing key does reset the held value, in contrast to the language. Only the removed
    // key is affected: the BLE id and name are still stored and come back.
    void absentLastLinkClearsTheHeldOne()
    {
        Fixture f;
        QCoro::waitFor(f.settings.setLastSerial("/dev/ttyACM0"));
        QCoro::waitFor(f.settings.setLastBle("AA:BB", "TRENLOK"));
        f.prefs.remove("last_serial_port");
        f.load();
        QCOMPARE(f.settings.lastSerial(), std::nullopt);
        QCOMPARE(f.settings.lastBleId(), QStringLiteral("AA:BB"));
        QCOMPARE(f.settings.lastBleName(), QStringLiteral("TRENLOK"));
    }

    // The dash is an ordinary stored text that loading returns unchanged. It means a key is
    // present, while nullopt means there is none.
    void clearedLastSerialIsStoredAsDash()
    {
        Fixture f;
        QCoro::waitFor(f.settings.setLastSerial("-"));
        QCOMPARE(f.prefs.value("last_serial_port"), QVariant("-"));
        f.load();
        QCOMPARE(f.settings.lastSerial(), QStringLiteral("-"));
    }

    void settingTheSameLanguageWritesAndNotifiesNothing()
    {
        Fixture f;
        QSignalSpy spy(&f.settings, &AppSettings::changed);
        // Fresh settings already hold "de", even without a load, so this is no change.
        QCoro::waitFor(f.settings.setLanguageCode("de"));
        QCOMPARE(spy.count(), 0);
        QCOMPARE(f.prefs.writes, 0);

        QCoro::waitFor(f.settings.setLanguageCode("en"));
        QCOMPARE(spy.count(), 1);
        // Compares the whole store: the language setter writes its own key and does not save the
        // other settings along with it.
        QCOMPARE(f.prefs.all(), (QHash<QString, QVariant>{{"app_locale", "en"}}));
    }

    // The mode starts as system, so light is a real change. Only the theme key may appear in the
    // store, with the bare name as its value.
    void themeModeIsWrittenByName()
    {
        Fixture f;
        QSignalSpy spy(&f.settings, &AppSettings::changed);
        QCoro::waitFor(f.settings.setThemeMode(ThemeMode::light));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(f.prefs.all(), (QHash<QString, QVariant>{{"themeMode", "light"}}));
    }

    void eachSavingSetterRewritesEveryKey()
    {
        Fixture f;
        f.load();
        QCoro::waitFor(f.settings.setAutoConnect(true));
        QCoro::waitFor(f.settings.setBleDeviceName("HELI"));
        QCoro::waitFor(f.settings.setBleOffSeconds(300));
        QCoro::waitFor(f.settings.setFirmwareUpdateSource(FirmwareUpdateSource::local));
        QCoro::waitFor(f.settings.setLastBle("AA:BB", "HELI"));

        // Empties the store in place while the settings keep their values. All stored values now
        // differ from the held ones, so the single PIN change below has to write them all again.
        f.prefs = InMemoryPreferences();
        QSignalSpy spy(&f.settings, &AppSettings::changed);
        QCoro::waitFor(f.settings.setBlePin("1234"));
        QCOMPARE(spy.count(), 1);
        // No last serial port yet, and language and theme have their own setters.
        const QHash<QString, QVariant> expected{
            {"last_ble_id", "AA:BB"},  {"last_ble_name", "HELI"},
            {"auto_connect", true},    {"ble_cfg_name", "HELI"},
            {"ble_cfg_off_seconds", 300}, {"fw_update_source", "local"},
        };
        // Equality over the whole map also shows that the PIN did not end up among the
        // preferences; it is checked in the credential store next.
        QCOMPARE(f.prefs.all(), expected);
        QCOMPARE(f.credentials.secrets.value(kPinKey), QStringLiteral("1234"));
    }

    // A connect stores the last link through two setters; a disk write on
    // that path delays the reading of the device's answers, so only what
    // differs from the store goes out.
    void savingWritesOnlyWhatChanged_data()
    {
        QTest::addColumn<Values>("stored");
        QTest::addColumn<QString>("serialPort");
        QTest::addColumn<QStringList>("written");
        // As the file hands them back after a restart: every value as text.
        const Values connectedBefore{
            {"last_serial_port", "/dev/ttyUSB0"}, {"last_ble_id", "-"}, {"last_ble_name", "-"},
            {"auto_connect", "true"}, {"ble_cfg_name", ""}, {"ble_cfg_off_seconds", "0"},
            {"fw_update_source", "cloud"}, {"app_locale", "en"}, {"themeMode", "dark"},
        };
        // Nothing may be written although the store holds "true" and "0" as text while the
        // settings hold a bool and an int. Counting that difference in type as a change would
        // rewrite the file on the first connect after each restart.
        QTest::newRow("the stored port again") << connectedBefore << "/dev/ttyUSB0" << QStringList{};
        QTest::newRow("another port") << connectedBefore << "/dev/ttyUSB1" << QStringList{"last_serial_port"};
        Values afterBle = connectedBefore;
        afterBle.insert("last_serial_port", "-");
        afterBle.insert("last_ble_id", "AA:BB");
        afterBle.insert("last_ble_name", "HELI");
        // The list is in order of writing: setLastSerial replaces the dash with the port, then
        // setLastBle replaces id and name with dashes.
        QTest::newRow("after the adapter")
            << afterBle << "/dev/ttyUSB0" << QStringList{"last_serial_port", "last_ble_id", "last_ble_name"};
        // With an empty store the first setter saves the port and four defaults. The BLE id and
        // name are still unset then and are left out, so they follow last, from the second setter.
        QTest::newRow("first run")
            << Values{} << "/dev/ttyUSB0"
            << QStringList{"last_serial_port", "auto_connect", "ble_cfg_name", "ble_cfg_off_seconds",
                           "fw_update_source", "last_ble_id", "last_ble_name"};
    }
    void savingWritesOnlyWhatChanged()
    {
        QFETCH(Values, stored);
        QFETCH(QString, serialPort);
        QFETCH(QStringList, written);
        RecordingPreferences prefs;
        // Filled directly instead of through setValue, so that the list of written keys starts
        // empty.
        prefs.values = stored;
        InMemoryCredentialStore credentials;
        AppSettings settings(prefs, credentials);
        QCoro::waitFor(settings.load());
        QCoro::waitFor(settings.setLastSerial(serialPort));
        QCoro::waitFor(settings.setLastBle("-", "-"));
        QCOMPARE(prefs.written, written);
        // Two full saves, yet the PIN was not changed and is not offered to the credential store.
        QCOMPARE(credentials.writes, 0);
        QCOMPARE(prefs.values.value("last_serial_port").toString(), serialPort);
        QCOMPARE(prefs.values.value("last_ble_name").toString(), QStringLiteral("-"));
    }

    // The file store answers from memory and writes the file on a thread of
    // its own, once for the changes of one turn of the event loop; what it
    // wrote is on disk without the store being ended (a crash after a
    // connect keeps the last port).
    void fileStoreWritesATurnsChangesAfterTheTurn()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("prefs.ini");
        {
            // The scope ends this QSettings, which writes the file before the store under test
            // opens it.
            QSettings seed(file, QSettings::IniFormat);
            seed.setValue("themeMode", "dark");
            seed.setValue("ble_pin", "1234");
        }
        QSettingsPreferences prefs(file);
        QCOMPARE(prefs.value("themeMode").toString(), QStringLiteral("dark"));
        // Taken before the first change, to compare with the file's time at the end of the same
        // turn.
        const QDateTime before = QFileInfo(file).lastModified();
        prefs.setValue("last_serial_port", "/dev/ttyUSB0");
        prefs.setValue("auto_connect", true);
        prefs.remove("ble_pin");
        // Changes can be read back at once, before they are on disk, and a removed key already
        // answers with an invalid value.
        QCOMPARE(prefs.value("last_serial_port").toString(), QStringLiteral("/dev/ttyUSB0"));
        QVERIFY(!prefs.value("ble_pin").isValid());
        // Nothing reached the file within the turn.
        QCOMPARE(QSettings(file, QSettings::IniFormat).value("last_serial_port"), QVariant());
        QCOMPARE(QFileInfo(file).lastModified(), before);

        // Waiting runs the event loop, which ends the turn and lets the write happen. Each attempt
        // opens the file anew.
        QTRY_COMPARE(QSettings(file, QSettings::IniFormat).value("last_serial_port").toString(),
                     QStringLiteral("/dev/ttyUSB0"));
        // The other changes are checked without further waiting: once the port is on disk, they
        // must be there too, as they belong to the same write. The untouched theme has to survive
        // it.
        QSettings written(file, QSettings::IniFormat);
        QCOMPARE(written.value("auto_connect").toBool(), true);
        QVERIFY(!written.contains("ble_pin"));
        QCOMPARE(written.value("themeMode").toString(), QStringLiteral("dark"));
    }

    // A write that fails is kept and written with the next one, or when the
    // store ends; its failure is logged once. A folder standing where the
    // file must go refuses the write even to root.
    void aFailedWriteIsWrittenLater_data()
    {
        QTest::addColumn<bool>("unblock");     // the folder goes after the first failure
        QTest::addColumn<bool>("changeAgain"); // a later change saves again
        QTest::newRow("with the next write") << true << true;
        QTest::newRow("when the store ends") << true << false;
        QTest::newRow("never possible") << false << true;
    }
    void aFailedWriteIsWrittenLater()
    {
        QFETCH(bool, unblock);
        QFETCH(bool, changeAgain);
        // Static because a message handler is a plain function pointer and its lambda cannot
        // capture. Atomic because the store writes on another thread and may log from there. Each
        // row starts again from zero.
        static QAtomicInt failures;
        failures = 0;
        // Installed once for all rows. A second installation would return this very handler as the
        // previous one, and forwarding a message would then call itself without end.
        static const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
                if (type == QtWarningMsg && qstrcmp(context.category, "tarvik.preferences") == 0)
                    ++failures;
                else
                    previous(type, context, message);
            });

        QTemporaryDir dir;
        const QString file = dir.filePath("prefs.ini");
        // The temporary QSettings ends with this statement and writes the file, so the load below
        // finds the first port.
        QSettings(file, QSettings::IniFormat).setValue("last_serial_port", "/dev/ttyUSB0");
        InMemoryCredentialStore credentials;
        {
            QSettingsPreferences prefs(file);
            AppSettings settings(prefs, credentials);
            QCoro::waitFor(settings.load());
            // The swap comes after the load, so reading succeeds and only the later writes meet
            // the folder.
            QVERIFY(QFile::remove(file));
            QVERIFY(QDir().mkdir(file));

            QCoro::waitFor(settings.setLastSerial("/dev/ttyUSB1"));
            // Waits for the first write to fail before the folder goes; removed earlier, the write
            // could succeed and nothing would be left to retry.
            QTRY_COMPARE(failures.loadRelaxed(), 1);
            if (unblock)
                QVERIFY(QDir().rmdir(file));
            if (changeAgain) {
                // This save skips the port: the store already answers it.
                QCoro::waitFor(settings.setAutoConnect(true));
                // The port can reach the file only from the kept failed write. In the blocked row
                // there is nothing to wait for.
                if (unblock)
                    QTRY_VERIFY(QFileInfo(file).isFile());
            }
        }
        // The store has ended by now, with its last chance to write. Even where further attempts
        // failed as well, the warning was logged just once.
        QCOMPARE(failures.loadRelaxed(), 1);
        if (!unblock) {
            QVERIFY(QFileInfo(file).isDir());
            return;
        }
        // The file itself: a QSettings in this process would answer from
        // Qt's cache of it.
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().split('\n').contains("last_serial_port=/dev/ttyUSB1"));
    }

    // The clear-text PIN goes only once the credential store has taken it. If that store refuses
    // or is unavailable, the preference remains the only lasting copy.
    void oldPinPreferenceIsMoved_data()
    {
        QTest::addColumn<bool>("keyring");
        QTest::addColumn<bool>("writeRefused");
        QTest::addColumn<bool>("preferenceKept");
        QTest::newRow("moved") << true << false << false;
        QTest::newRow("refused write keeps the preference") << true << true << true;
        QTest::newRow("no keyring keeps the preference") << false << false << true;
    }
    void oldPinPreferenceIsMoved()
    {
        QFETCH(bool, keyring);
        QFETCH(bool, writeRefused);
        QFETCH(bool, preferenceKept);
        Fixture f;
        f.prefs.setValue(kPinKey, "4321");
        f.credentials.available = keyring;
        f.credentials.failWrites = writeRefused;
        f.load();
        // The old PIN is in use after the load in all three rows, whether or not it could be
        // moved.
        QCOMPARE(f.settings.blePin(), QStringLiteral("4321"));
        QCOMPARE(f.prefs.contains(kPinKey), preferenceKept);
        QCOMPARE(f.credentials.secrets.value(kPinKey), preferenceKept ? QString() : "4321");
    }

    // The first load leaves the preference in place because the write fails; the second finds it
    // there and completes the move. A failure must not be remembered in a way that blocks this.
    void failedMoveIsRetriedOnTheNextLoad()
    {
        Fixture f;
        f.prefs.setValue(kPinKey, "4321");
        f.credentials.failWrites = true;
        f.load();
        f.credentials.failWrites = false;
        f.load();
        QVERIFY(!f.prefs.contains(kPinKey));
        QCOMPARE(f.credentials.secrets.value(kPinKey), QStringLiteral("4321"));
    }

    // When both stores hold a PIN, the credential store wins. The clear copy is deleted even
    // though its value differs.
    void clearCopyBesideAStoredPinIsDropped()
    {
        Fixture f;
        f.credentials.secrets.insert(kPinKey, "1111");
        f.prefs.setValue(kPinKey, "4321");
        f.load();
        QCOMPARE(f.settings.blePin(), QStringLiteral("1111"));
        QVERIFY(!f.prefs.contains(kPinKey));
    }

    void withoutKeyringThePinLivesForThisRunOnly()
    {
        Fixture f;
        f.credentials.available = false;
        f.load();
        QCoro::waitFor(f.settings.setBlePin("2468"));
        QCOMPARE(f.settings.blePin(), QStringLiteral("2468"));
        // The PIN is held and usable, but callers can tell that it will not outlast this run.
        QVERIFY(!f.settings.pinPersisted());
        // Auto-connect loads again: the PIN of this run must survive that.
        f.load();
        QCOMPARE(f.settings.blePin(), QStringLiteral("2468"));
        // Searches the values and not just the PIN's key, so a clear-text copy under another name
        // would be found as well.
        for (const QVariant &v : f.prefs.all())
            QVERIFY(!v.toString().contains("2468"));

        // A fresh run starts from the default.
        AppSettings next(f.prefs, f.credentials);
        QCoro::waitFor(next.load());
        QCOMPARE(next.blePin(), QStringLiteral("5806"));
    }

    // The expected number counts attempts, refused ones included. With "1111" stored, "2222", "",
    // "2222" makes one attempt, since the repeat is skipped; "2222", "1111" makes two, since the
    // stored PIN has changed in between.
    void credentialWrites_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("pins"); // "" stands for an unrelated setter
        QTest::addColumn<int>("writes");
        QTest::newRow("unrelated setters") << false << QStringList{"", ""} << 0;
        QTest::newRow("same PIN again") << false << QStringList{"1111"} << 0;
        QTest::newRow("new PIN once") << false << QStringList{"2222", "", "2222"} << 1;
        QTest::newRow("back to the stored PIN") << false << QStringList{"2222", "1111"} << 2;
        QTest::newRow("refused PIN is not offered again") << true << QStringList{"2222", "", "2222"} << 1;
        QTest::newRow("another PIN after a refusal") << true << QStringList{"2222", "3333"} << 2;
    }
    void credentialWrites()
    {
        QFETCH(bool, refused);
        QFETCH(QStringList, pins);
        QFETCH(int, writes);
        Fixture f;
        // Put in place directly, so that the stored PIN does not count as a write.
        f.credentials.secrets.insert(kPinKey, "1111");
        f.load();
        // Refusal starts after the load, so it affects only the setters that follow.
        f.credentials.failWrites = refused;
        for (const QString &pin : pins) {
            if (pin.isEmpty())
                QCoro::waitFor(f.settings.setAutoConnect(true));
            else
                QCoro::waitFor(f.settings.setBlePin(pin));
        }
        QCOMPARE(f.credentials.writes, writes);
        // The PIN counts as not persisted only if a write was tried and refused. Without an
        // attempt the stored one is still current.
        QCOMPARE(f.settings.pinPersisted(), !refused || writes == 0);
    }

    void defaultPinIsNotWrittenToTheKeyring()
    {
        Fixture f;
        f.load();
        // Saves explicitly while the default PIN is in use and the keyring is empty; a default
        // must not turn into a stored secret.
        QCoro::waitFor(f.settings.save());
        QCOMPARE(f.credentials.writes, 0);
    }

    void quickPinChangesEndWithTheLastStored()
    {
        InMemoryPreferences prefs;
        GatedCredentialStore credentials;
        AppSettings settings(prefs, credentials);
        QCoro::waitFor(settings.load());
        // Both tasks run at once up to their first wait. The first stops inside the write of
        // "1111"; the second changes the held PIN but starts no write of its own, hence one
        // pending write and not two.
        auto first = settings.setBlePin("1111");
        auto second = settings.setBlePin("2222");
        QCOMPARE(credentials.pending, 1);
        emit credentials.opened();
        // The first write ends and the running save offers the newer PIN.
        QTRY_COMPARE(credentials.secrets.value(kPinKey), QStringLiteral("1111"));
        // The newer PIN is now waiting at the gate in its turn. Opening before it waits would lose
        // the signal, and the tasks would never end.
        QCOMPARE(credentials.pending, 1);
        emit credentials.opened();
        QCoro::waitFor(first);
        // Both tasks have to finish, including the one whose PIN was stored by the other's save.
        QCoro::waitFor(second);
        QCOMPARE(credentials.pending, 0);
        QCOMPARE(credentials.secrets.value(kPinKey), QStringLiteral("2222"));
        QVERIFY(settings.pinPersisted());
    }

    // While the write waits, the store still answers "1111". The load must not take that older PIN
    // over the one just set.
    void loadDuringAPinWriteKeepsTheNewPin()
    {
        InMemoryPreferences prefs;
        GatedCredentialStore credentials;
        credentials.secrets.insert(kPinKey, "1111");
        AppSettings settings(prefs, credentials);
        QCoro::waitFor(settings.load());
        auto change = settings.setBlePin("2222");
        // Auto-connect loads while the keyring is still taking the new PIN.
        QCoro::waitFor(settings.load());
        QCOMPARE(settings.blePin(), QStringLiteral("2222"));
        emit credentials.opened();
        QCoro::waitFor(change);
        QCOMPARE(credentials.secrets.value(kPinKey), QStringLiteral("2222"));
        // Checked again after the write, so that neither the store nor the held value has fallen
        // back to "1111".
        QCOMPARE(settings.blePin(), QStringLiteral("2222"));
    }

    // Values come back from the file as text and must regain their types: a bool, a number and two
    // enums. The inner scope ends the first store, so its changes are on disk before the second
    // reads them.
    void survivesARoundTripThroughQSettings()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("prefs.ini");
        InMemoryCredentialStore credentials;
        {
            QSettingsPreferences prefs(file);
            AppSettings settings(prefs, credentials);
            QCoro::waitFor(settings.setLastSerial("/dev/ttyUSB0"));
            QCoro::waitFor(settings.setAutoConnect(true));
            QCoro::waitFor(settings.setBleOffSeconds(120));
            QCoro::waitFor(settings.setFirmwareUpdateSource(FirmwareUpdateSource::local));
            QCoro::waitFor(settings.setThemeMode(ThemeMode::dark));
            QCoro::waitFor(settings.setLanguageCode("en"));
        }
        QSettingsPreferences prefs(file);
        AppSettings settings(prefs, credentials);
        QCoro::waitFor(settings.load());
        QCOMPARE(settings.lastSerial(), QStringLiteral("/dev/ttyUSB0"));
        // No BLE link was set, and the saves in between must not have stored a placeholder for it.
        QCOMPARE(settings.lastBleId(), std::nullopt);
        QCOMPARE(settings.autoConnect(), true);
        QCOMPARE(settings.bleOffSeconds(), 120);
        QCOMPARE(settings.firmwareUpdateSource(), FirmwareUpdateSource::local);
        QCOMPARE(settings.themeMode(), ThemeMode::dark);
        QCOMPARE(settings.languageCode(), QStringLiteral("en"));

        prefs.remove("auto_connect");
        QVERIFY(!prefs.value("auto_connect").isValid());
    }

    // The printed form carries the type name, whereas the store holds the bare "cloud" or "local";
    // the two must not be exchanged.
    void printedNames()
    {
        QCOMPARE(firmwareUpdateSourceText(FirmwareUpdateSource::cloud), QStringLiteral("FirmwareUpdateSource.cloud"));
        QCOMPARE(firmwareUpdateSourceText(FirmwareUpdateSource::local), QStringLiteral("FirmwareUpdateSource.local"));
    }
};

// The moc include below covers both Q_OBJECT classes defined here, the gated store and the test
// class.
QTEST_GUILESS_MAIN(TestAppSettings)
#include "tst_app_settings.moc"
