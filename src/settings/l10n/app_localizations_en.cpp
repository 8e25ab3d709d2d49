/*
 * Supplies the English wording of the catalogue, with getters generated from all.def and
 * hand-written methods for messages that carry values. Values are either appended to a fixed
 * prefix or placed at numbered markers inside a sentence. The methods do not check their
 * arguments, so an empty name or an unusual number appears in the text as it is.
 */
#include "settings/l10n/app_localizations_en.h"

QString AppLocalizationsEn::languageCode() const
{
    // This is the exact spelling that appLocalizationsForLanguage recognises as English, so
    // passing the result back selects the same language.
    return QStringLiteral("en");
}

// Takes the second argument of each entry, so both languages share one list and a getter's two
// wordings sit side by side. The macro has to be undefined afterwards because the same name gets a
// different body elsewhere.
#define TEXT(name, en, de) \
    QString AppLocalizationsEn::name() const { return QStringLiteral(en); }
#include "settings/l10n/texts/all.def"
#undef TEXT

QString AppLocalizationsEn::bannerAutoconnectBle(const QString &deviceName) const
{
    return QStringLiteral("Autoconnect: ") + deviceName;
}

QString AppLocalizationsEn::bannerAutoconnectSerial(const QString &portName) const
{
    return QStringLiteral("Autoconnect: Serial ") + portName;
}

QString AppLocalizationsEn::bannerBleLockedWithFw(int major, int minor) const
{
    // Major and then minor fill %1 and %2, so 2 and 10 read "2.10", not a decimal fraction.
    return QStringLiteral("BLE locked %1.%2 – PIN required").arg(major).arg(minor);
}

QString AppLocalizationsEn::bannerConfigLoadFailed(const QString &detail) const
{
    return QStringLiteral("Config load failed") + detail;
}

QString AppLocalizationsEn::bannerSetFailed(const QString &detail) const
{
    // The detail follows the last letter directly: ": timeout" gives "Set failed: timeout", while
    // "timeout" alone would run into the word.
    return QStringLiteral("Set failed") + detail;
}

QString AppLocalizationsEn::noControllerOnPort(const QString &portName) const
{
    return QStringLiteral("No controller answered on %1. Check that the controller is powered and its USB cable "
                          "is plugged in, then press the USB button again.")
        .arg(portName);
}

QString AppLocalizationsEn::noControllerViaAdapter(const QString &adapterName) const
{
    // The marker lies in the first literal, but arg() works on the joined text, so wording can
    // move between the pieces as long as the space at the break stays.
    return QStringLiteral("No controller answered through the adapter %1. Check that the controller is powered and "
                          "the adapter is plugged into its SYS port, then press the BLE button again.")
        .arg(adapterName);
}

QString AppLocalizationsEn::portOpenFailed(const QString &portName) const
{
    return QStringLiteral("Could not open %1.").arg(portName);
}

QString AppLocalizationsEn::drawer_page(int page) const
{
    return QStringLiteral("Page %1").arg(page);
}

QString AppLocalizationsEn::page_of(int page, int count) const
{
    return QStringLiteral("%1/%2").arg(page).arg(count);
}

QString AppLocalizationsEn::network_error(const QString &error) const
{
    return QStringLiteral("Network error: ") + error;
}

QString AppLocalizationsEn::login_failed_status(int status) const
{
    // The status is printed as a plain decimal number, so 401 gives "Login failed (401)."
    return QStringLiteral("Login failed (%1).").arg(status);
}

QString AppLocalizationsEn::request_failed_status(int status) const
{
    return QStringLiteral("Request failed (%1).").arg(status);
}

QString AppLocalizationsEn::registration_failed_status(int status) const
{
    return QStringLiteral("Registration failed (%1).").arg(status);
}

QString AppLocalizationsEn::fw_target_hw(const QString &text) const
{
    return QStringLiteral("Target hardware: ") + text;
}

QString AppLocalizationsEn::fw_target_fw(const QString &text) const
{
    return QStringLiteral("Firmware: ") + text;
}

QString AppLocalizationsEn::fw_target_data(const QString &text) const
{
    return QStringLiteral("Data: ") + text;
}

QString AppLocalizationsEn::fw_update_fallback(const QString &detail) const
{
    return QStringLiteral("Firmware update failed: ") + detail;
}

QString AppLocalizationsEn::rudder_rate_above_limit(int heldHz, int limitHz) const
{
    // The order of the arguments carries the meaning: heldHz is what the device has, limitHz what
    // is permitted. The method does not compare them, so the caller decides when the message
    // applies.
    return QStringLiteral("The device holds %1 Hz, above the %2 Hz this rudder servo may run at. Choose a rate to correct it.").arg(heldHz).arg(limitHz);
}
