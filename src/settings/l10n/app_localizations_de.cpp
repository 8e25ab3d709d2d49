/*
 * Supplies the German wording of the catalogue. The plain texts are generated from the list in
 * all.def, while the messages with parameters are written out by hand as methods that join their
 * arguments to fixed wording. No method keeps state, so a result depends on its arguments alone.
 */
#include "settings/l10n/app_localizations_de.h"

QString AppLocalizationsDe::languageCode() const
{
    return QStringLiteral("de");
}

// Expands each list entry into one getter that returns its third argument; the English wording is
// ignored here. QStringLiteral needs a string literal, so an entry cannot name a variable.
#define TEXT(name, en, de) \
    QString AppLocalizationsDe::name() const { return QStringLiteral(de); }
#include "settings/l10n/texts/all.def"
#undef TEXT

QString AppLocalizationsDe::bannerAutoconnectBle(const QString &deviceName) const
{
    return QStringLiteral("Autoconnect: ") + deviceName;
}

QString AppLocalizationsDe::bannerAutoconnectSerial(const QString &portName) const
{
    return QStringLiteral("Autoconnect: Seriell ") + portName;
}

QString AppLocalizationsDe::bannerBleLockedWithFw(int major, int minor) const
{
    // Each arg() call fills the lowest-numbered marker still left, so major must come first: 1 and
    // 7 give "1.7". The numbers are not padded.
    return QStringLiteral("BLE gesperrt %1.%2 – PIN erforderlich").arg(major).arg(minor);
}

QString AppLocalizationsDe::bannerConfigLoadFailed(const QString &detail) const
{
    // Nothing is put between the wording and detail, so any separator has to be part of detail. An
    // empty detail leaves the bare phrase.
    return QStringLiteral("Config laden fehlgeschlagen") + detail;
}

QString AppLocalizationsDe::bannerSetFailed(const QString &detail) const
{
    return QStringLiteral("Setzen fehlgeschlagen") + detail;
}

QString AppLocalizationsDe::noControllerOnPort(const QString &portName) const
{
    // The adjacent literals are joined into one before arg() runs; the space that ends the first
    // piece keeps the words apart.
    return QStringLiteral("Auf %1 hat kein Controller geantwortet. Prüfe, ob der Controller Strom hat und sein "
                          "USB-Kabel steckt, und drücke dann erneut auf das USB-Symbol.")
        .arg(portName);
}

QString AppLocalizationsDe::noControllerViaAdapter(const QString &adapterName) const
{
    return QStringLiteral("Über den Adapter %1 hat kein Controller geantwortet. Prüfe, ob der Controller Strom hat "
                          "und der Adapter an seinem SYS-Anschluss steckt, und drücke dann erneut auf das BLE-Symbol.")
        .arg(adapterName);
}

QString AppLocalizationsDe::portOpenFailed(const QString &portName) const
{
    return QStringLiteral("%1 konnte nicht geöffnet werden.").arg(portName);
}

QString AppLocalizationsDe::drawer_page(int page) const
{
    return QStringLiteral("Seite %1").arg(page);
}

QString AppLocalizationsDe::page_of(int page, int count) const
{
    // Page 2 of 5 gives "2/5". Both values are used as passed, so page has to be counted from one
    // already if the display should start at 1.
    return QStringLiteral("%1/%2").arg(page).arg(count);
}

QString AppLocalizationsDe::network_error(const QString &error) const
{
    return QStringLiteral("Netzwerkfehler: ") + error;
}

QString AppLocalizationsDe::login_failed_status(int status) const
{
    return QStringLiteral("Login fehlgeschlagen (%1).").arg(status);
}

QString AppLocalizationsDe::request_failed_status(int status) const
{
    return QStringLiteral("Anfrage fehlgeschlagen (%1).").arg(status);
}

QString AppLocalizationsDe::registration_failed_status(int status) const
{
    return QStringLiteral("Registrierung fehlgeschlagen (%1).").arg(status);
}

QString AppLocalizationsDe::fw_target_hw(const QString &text) const
{
    return QStringLiteral("Ziel-Hardware: ") + text;
}

QString AppLocalizationsDe::fw_target_fw(const QString &text) const
{
    return QStringLiteral("Firmware: ") + text;
}

QString AppLocalizationsDe::fw_target_data(const QString &text) const
{
    return QStringLiteral("Daten: ") + text;
}

QString AppLocalizationsDe::fw_update_fallback(const QString &detail) const
{
    return QStringLiteral("Firmware-Update fehlgeschlagen: ") + detail;
}

QString AppLocalizationsDe::rudder_rate_above_limit(int heldHz, int limitHz) const
{
    // The held rate fills %1 and the limit %2; swapping the calls would still compile but reverse
    // the statement. With 333 and 200 the text says that 333 Hz is stored and 200 Hz is allowed.
    return QStringLiteral("Das Gerät hat %1 Hz gespeichert, mehr als die %2 Hz, mit denen dieses Heckservo laufen darf. Wähle eine Frequenz, um das zu korrigieren.").arg(heldHz).arg(limitHz);
}
