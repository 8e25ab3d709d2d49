/*
 * Checks how language codes and locales select the German or English text set, how messages with
 * arguments read in both, and how Localization announces a change and is found through the object
 * tree. Table tests come in pairs: the function ending in _data fills the rows, and its namesake
 * runs once for each row and fetches the columns by name. A Localization begins in German, which
 * several expected values and signal counts rely on. The last two tests tie it to the stored
 * language setting and to Qt's own standard texts.
 */
#include "settings/app_settings.h"
#include "settings/l10n/app_localizations.h"
#include "settings/l10n/localization.h"
#include "settings/l10n/qt_translations.h"

#include "fake_platform.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <stdexcept>

using Message = std::function<QString(const AppLocalizations &)>;
// Lets a Message be held in a test table column and fetched again with QFETCH. Rows wrap each
// lambda in Message(...) because a column takes only its declared type.
Q_DECLARE_METATYPE(Message)

class TestAppLocalizations : public QObject
{
    Q_OBJECT

private slots:
    // Codes are compared exactly: "en" gives English, and the other rows, even "EN" and "en_US",
    // end in German. Nothing is rejected here, unlike in lookup().
    void languageRule_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << "en" << "en";
        QTest::newRow("de") << "de" << "de";
        QTest::newRow("empty") << "" << "de";
        QTest::newRow("french") << "fr" << "de";
        QTest::newRow("english with country") << "en_US" << "de";
        QTest::newRow("upper case") << "EN" << "de";
    }
    void languageRule()
    {
        QFETCH(QString, code);
        QFETCH(QString, language);
        // The free function and the Localization object have to apply the same rule, so both are
        // asked with the same code.
        QCOMPARE(appLocalizationsForLanguage(code)->languageCode(), language);
        Localization l10n;
        l10n.setLanguageCode(code);
        QCOMPARE(l10n.languageCode(), language);
    }

    // A locale is reduced to its language first, with "_" or "-" before the country: "de_AT" gives
    // "de" and "en-GB" gives "en". An unsupported language has no German fallback on this path.
    void lookup_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("language"); // empty: unsupported
        QTest::newRow("de") << "de" << "de";
        QTest::newRow("en") << "en" << "en";
        QTest::newRow("country ignored") << "de_AT" << "de";
        QTest::newRow("dash form") << "en-GB" << "en";
        QTest::newRow("french") << "fr" << "";
        QTest::newRow("empty") << "" << "";
    }
    void lookup()
    {
        QFETCH(QString, locale);
        QFETCH(QString, language);
        QCOMPARE(isSupportedLocale(locale), !language.isEmpty());
        if (!language.isEmpty()) {
            QCOMPARE(lookupAppLocalizations(locale)->languageCode(), language);
            return;
        }
        // The lookup has to throw for an unsupported locale, and the text must name the locale as
        // it was passed, so "fr" appears in quotes at the end. Another exception type is not
        // caught here and would fail the test.
        try {
            lookupAppLocalizations(locale);
            QFAIL("an unsupported locale gave a text set");
        } catch (const std::invalid_argument &e) {
            QCOMPARE(QString::fromStdString(e.what()),
                     QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\"")
                         .arg(locale));
        }
    }

    // Each row holds a function instead of a finished text, so that one row can be run against
    // both text sets and compared with two expected strings.
    void messages_data()
    {
        QTest::addColumn<Message>("message");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("german");
        const QString name = QStringLiteral("TRENLOK1");
        // The name is captured by value because this function has returned, and its local is gone,
        // by the time messages() calls the lambda.
        QTest::newRow("autoconnect ble")
            << Message([=](const AppLocalizations &t) { return t.bannerAutoconnectBle(name); })
            << "Autoconnect: TRENLOK1" << "Autoconnect: TRENLOK1";
        QTest::newRow("autoconnect serial")
            << Message([](const AppLocalizations &t) { return t.bannerAutoconnectSerial("/dev/ttyUSB0"); })
            << "Autoconnect: Serial /dev/ttyUSB0" << "Autoconnect: Seriell /dev/ttyUSB0";
        // The two numbers are joined by a dot, so 2 and 14 read "2.14". The dash lies outside
        // ASCII, hence fromUtf8 for the expected texts.
        QTest::newRow("lock notice, en dash")
            << Message([](const AppLocalizations &t) { return t.bannerBleLockedWithFw(2, 14); })
            << QString::fromUtf8("BLE locked 2.14 \u2013 PIN required")
            << QString::fromUtf8("BLE gesperrt 2.14 \u2013 PIN erforderlich");
        // The detail brings its own ": ", so the message adds no separator. That is how the next
        // row, with a null detail, can end without a dangling colon.
        QTest::newRow("config load failed with detail")
            << Message([](const AppLocalizations &t) { return t.bannerConfigLoadFailed(": timeout"); })
            << "Config load failed: timeout" << "Config laden fehlgeschlagen: timeout";
        QTest::newRow("set failed without detail")
            << Message([](const AppLocalizations &t) { return t.bannerSetFailed(QString()); })
            << "Set failed" << "Setzen fehlgeschlagen";
        QTest::newRow("drawer page")
            << Message([](const AppLocalizations &t) { return t.drawer_page(12); })
            << "Page 12" << "Seite 12";
        QTest::newRow("page of")
            << Message([](const AppLocalizations &t) { return t.page_of(3, 5); }) << "3/5" << "3/5";
        QTest::newRow("network error")
            << Message([](const AppLocalizations &t) { return t.network_error("host not found"); })
            << "Network error: host not found" << "Netzwerkfehler: host not found";
        // Four-digit numbers show that no digit grouping creeps in.
        QTest::newRow("login failed")
            << Message([](const AppLocalizations &t) { return t.login_failed_status(1401); })
            << "Login failed (1401)." << "Login fehlgeschlagen (1401).";
        QTest::newRow("request failed")
            << Message([](const AppLocalizations &t) { return t.request_failed_status(500); })
            << "Request failed (500)." << "Anfrage fehlgeschlagen (500).";
        QTest::newRow("registration failed")
            << Message([](const AppLocalizations &t) { return t.registration_failed_status(409); })
            << "Registration failed (409)." << "Registrierung fehlgeschlagen (409).";
        QTest::newRow("target hardware")
            << Message([](const AppLocalizations &t) { return t.fw_target_hw("VX2"); })
            << "Target hardware: VX2" << "Ziel-Hardware: VX2";
        QTest::newRow("target firmware")
            << Message([](const AppLocalizations &t) { return t.fw_target_fw("5.3.1"); })
            << "Firmware: 5.3.1" << "Firmware: 5.3.1";
        QTest::newRow("target data")
            << Message([](const AppLocalizations &t) { return t.fw_target_data("x.bin"); })
            << "Data: x.bin" << "Daten: x.bin";
        // The argument looks like placeholders itself. Inserted text must not be scanned for
        // places again, or "%1 %2" would be altered.
        QTest::newRow("argument with a percent sign stays as given")
            << Message([](const AppLocalizations &t) { return t.network_error("%1 %2"); })
            << "Network error: %1 %2" << "Netzwerkfehler: %1 %2";
    }
    void messages()
    {
        QFETCH(Message, message);
        QFETCH(QString, english);
        QFETCH(QString, german);
        QCOMPARE(message(*lookupAppLocalizations("en")), english);
        QCOMPARE(message(*lookupAppLocalizations("de")), german);
    }

    void plainTextsFollowTheLanguage()
    {
        QCOMPARE(lookupAppLocalizations("en")->cancel(), QStringLiteral("Cancel"));
        QCOMPARE(lookupAppLocalizations("de")->close(), QString::fromUtf8("Schließen"));
    }

    // The count follows the resulting language, not the calls: "fr" and "" both stay German and
    // give 0, while "en", "en", "de" gives 1 + 0 + 1 = 2.
    void changedOnlyWhenTheLanguageChanges_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<int>("changes");
        QTest::newRow("german again") << QStringList{"de"} << 0;
        QTest::newRow("another code still German") << QStringList{"fr", ""} << 0;
        QTest::newRow("to English") << QStringList{"en"} << 1;
        QTest::newRow("to English and back") << QStringList{"en", "en", "de"} << 2;
    }
    void changedOnlyWhenTheLanguageChanges()
    {
        QFETCH(QStringList, codes);
        QFETCH(int, changes);
        Localization l10n;
        QSignalSpy spy(&l10n, &Localization::changed);
        for (const QString &code : codes)
            l10n.setLanguageCode(code);
        QCOMPARE(spy.count(), changes);
    }

    void foundFromAnyObjectBelowTheRoot()
    {
        // The root is declared first so that it is destroyed last: page and deep then leave its
        // child list before it deletes its remaining children. In another order it would delete
        // objects that live on the stack.
        QObject root;
        auto *l10n = new Localization(&root);
        QObject page(&root);
        QObject deep(&page);
        QObject outside;
        // The Localization is no ancestor of deep, only a child of the root they share, so
        // following parents alone would not reach it.
        QCOMPARE(Localization::of(&deep), l10n);
        QCOMPARE(Localization::of(l10n), l10n);
        // Compares addresses: the caller gets the very text set the Localization holds.
        QCOMPARE(AppLocalizations::of(&deep), &l10n->texts());
        QCOMPARE(AppLocalizations::of(&outside), nullptr);
        QCOMPARE(AppLocalizations::of(nullptr), nullptr);
    }

    void followsTheLanguageSetting()
    {
        InMemoryPreferences prefs;
        InMemoryCredentialStore credentials;
        AppSettings settings(prefs, credentials);
        Localization l10n;
        l10n.follow(&settings);
        QSignalSpy spy(&l10n, &Localization::changed);
        QCoro::waitFor(settings.setLanguageCode("en"));
        QCOMPARE(l10n.texts().help(), QStringLiteral("Help"));
        QCoro::waitFor(settings.setAutoConnect(true));
        // Still one signal, from the change to English; changing auto-connect must not be passed
        // on as a language change.
        QCOMPARE(spy.count(), 1);
    }

    void qtStandardTextsInGermanOnly()
    {
        Localization l10n;
        // German is the starting language, so the translations are expected to be active right
        // after construction, provided the package is there.
        QtTranslations qt(&l10n);
        if (!qt.germanInstalled())
            QSKIP("Qt's German translations (qt6-translations-l10n) are not installed");
        // Translates at each call, so the second comparison sees the translators installed after
        // the switch. Without a German one, the source text "Cancel" comes back.
        const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
        QCOMPARE(cancel(), QStringLiteral("Abbrechen"));
        l10n.setLanguageCode("en");
        QVERIFY(!qt.germanInstalled());
        QCOMPARE(cancel(), QStringLiteral("Cancel"));
    }
};

// A core application without a GUI is enough here. The moc include below is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestAppLocalizations)
#include "tst_app_localizations.moc"
