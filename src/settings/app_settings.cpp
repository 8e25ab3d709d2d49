#include "settings/app_settings.h"

#include "platform/platform_services.h"

#include <QPointer>

#include <array>

namespace {

const QString kLastSerial = QStringLiteral("last_serial_port");
const QString kLastBleId = QStringLiteral("last_ble_id");
const QString kLastBleName = QStringLiteral("last_ble_name");
const QString kAutoConnect = QStringLiteral("auto_connect");
const QString kBleName = QStringLiteral("ble_cfg_name");
const QString kBleOffSeconds = QStringLiteral("ble_cfg_off_seconds");
const QString kFirmwareSource = QStringLiteral("fw_update_source");
const QString kLanguage = QStringLiteral("app_locale");
const QString kThemeMode = QStringLiteral("themeMode");
// The preference an earlier version kept the PIN under; also the PIN's key in
// the credential store.
const QString kPin = QStringLiteral("ble_pin");

constexpr std::array kThemeModes{ThemeMode::system, ThemeMode::light, ThemeMode::dark};

std::optional<QString> optionalText(const PreferencesStore &store, const QString &key)
{
    const QVariant v = store.value(key);
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

} // namespace

QString firmwareUpdateSourceText(FirmwareUpdateSource source)
{
    return source == FirmwareUpdateSource::local ? QStringLiteral("FirmwareUpdateSource.local")
                                                 : QStringLiteral("FirmwareUpdateSource.cloud");
}

QString themeModeName(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::light:
        return QStringLiteral("light");
    case ThemeMode::dark:
        return QStringLiteral("dark");
    case ThemeMode::system:
        break;
    }
    return QStringLiteral("system");
}

AppSettings::AppSettings(PreferencesStore &preferences, CredentialStore &credentials,
                         QObject *parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_credentials(credentials)
{
}

QCoro::Task<void> AppSettings::load()
{
    QPointer<AppSettings> self(this);
    m_lastSerial = optionalText(m_preferences, kLastSerial);
    m_lastBleId = optionalText(m_preferences, kLastBleId);
    m_lastBleName = optionalText(m_preferences, kLastBleName);
    m_autoConnect = m_preferences.value(kAutoConnect).toBool();

    co_await loadPin();
    if (!self)
        co_return;

    m_bleDeviceName = m_preferences.value(kBleName).toString();
    m_bleOffSeconds = m_preferences.value(kBleOffSeconds).toInt();
    m_firmwareUpdateSource = m_preferences.value(kFirmwareSource).toString() == QLatin1String("local")
        ? FirmwareUpdateSource::local
        : FirmwareUpdateSource::cloud;
    if (const auto language = optionalText(m_preferences, kLanguage))
        m_languageCode = *language;
    const QString theme = m_preferences.value(kThemeMode).toString();
    m_themeMode = ThemeMode::system;
    for (ThemeMode mode : kThemeModes) {
        if (themeModeName(mode) == theme) {
            m_themeMode = mode;
            break;
        }
    }
    emit changed();
}

QCoro::Task<void> AppSettings::loadPin()
{
    // A PIN of this run that the store refused, or is still taking, stays:
    // the store would hand back an older one.
    if (m_pinUnconfirmed || m_pinWriting)
        co_return;
    QPointer<AppSettings> self(this);
    const int revision = m_pinRevision;
    const CredentialStore::ReadResult stored = co_await m_credentials.read(kPin);
    // A PIN set while the store was reading is newer than its answer.
    if (!self || revision != m_pinRevision)
        co_return;
    const std::optional<QString> oldPin = optionalText(m_preferences, kPin);

    switch (stored.result) {
    case CredentialStore::Result::Ok:
        m_blePin = stored.secret;
        m_storedPin = stored.secret;
        // A copy in clear left beside the stored PIN has no use; drop it.
        if (oldPin)
            m_preferences.remove(kPin);
        co_return;
    case CredentialStore::Result::NotFound:
        if (!oldPin || oldPin->isEmpty()) {
            m_blePin = defaultPin;
            m_storedPin = defaultPin;
            co_return;
        }
        m_blePin = *oldPin;
        // The old preference goes only once the store holds the PIN, so a
        // refused write loses nothing; the next load tries again.
        if (co_await m_credentials.write(kPin, *oldPin) == CredentialStore::Result::Ok && self) {
            m_storedPin = *oldPin;
            m_preferences.remove(kPin);
        }
        co_return;
    case CredentialStore::Result::Unavailable:
    case CredentialStore::Result::Failed:
        // No keyring: an old preference still serves; otherwise keep what this
        // run holds.
        if (oldPin && !oldPin->isEmpty())
            m_blePin = *oldPin;
        co_return;
    }
}

QCoro::Task<void> AppSettings::save()
{
    // The preferences first, all in one go, so the store writes its file once.
    if (m_lastSerial)
        store(kLastSerial, *m_lastSerial);
    if (m_lastBleId)
        store(kLastBleId, *m_lastBleId);
    if (m_lastBleName)
        store(kLastBleName, *m_lastBleName);
    store(kAutoConnect, m_autoConnect);
    store(kBleName, m_bleDeviceName);
    store(kBleOffSeconds, m_bleOffSeconds);
    store(kFirmwareSource, m_firmwareUpdateSource == FirmwareUpdateSource::local ? QStringLiteral("local")
                                                                                 : QStringLiteral("cloud"));
    co_await storePin();
}

void AppSettings::store(const QString &key, const QVariant &value)
{
    // A file store hands every value back as text, so text is what is compared.
    const QVariant held = m_preferences.value(key);
    if (held.isValid() && held.toString() == value.toString())
        return;
    m_preferences.setValue(key, value);
}

QCoro::Task<void> AppSettings::storePin()
{
    // One write at a time; the running one goes on until the newest PIN is
    // offered, so quick changes end with the last PIN stored.
    if (m_pinWriting)
        co_return;
    QPointer<AppSettings> self(this);
    m_pinWriting = true;
    while (m_blePin != m_storedPin && m_blePin != m_attemptedPin) {
        const QString pin = m_blePin;
        m_attemptedPin = pin;
        const CredentialStore::Result result = co_await m_credentials.write(kPin, pin);
        if (!self)
            co_return;
        if (result == CredentialStore::Result::Ok)
            m_storedPin = pin;
    }
    m_pinUnconfirmed = m_blePin != m_storedPin;
    m_pinWriting = false;
}

QCoro::Task<void> AppSettings::saveAndNotify()
{
    QPointer<AppSettings> self(this);
    co_await save();
    if (self)
        emit changed();
}

QCoro::Task<void> AppSettings::setLastSerial(QString name)
{
    m_lastSerial = std::move(name);
    return saveAndNotify();
}

QCoro::Task<void> AppSettings::setLastBle(QString id, QString name)
{
    m_lastBleId = std::move(id);
    m_lastBleName = std::move(name);
    return saveAndNotify();
}

QCoro::Task<void> AppSettings::setAutoConnect(bool on)
{
    m_autoConnect = on;
    return saveAndNotify();
}

QCoro::Task<void> AppSettings::setBlePin(QString pin)
{
    m_blePin = std::move(pin);
    ++m_pinRevision;
    return saveAndNotify();
}

QCoro::Task<void> AppSettings::setBleDeviceName(QString name)
{
    m_bleDeviceName = std::move(name);
    return saveAndNotify();
}

QCoro::Task<void> AppSettings::setBleOffSeconds(int seconds)
{
    m_bleOffSeconds = seconds;
    return saveAndNotify();
}

QCoro::Task<void> AppSettings::setFirmwareUpdateSource(FirmwareUpdateSource source)
{
    m_firmwareUpdateSource = source;
    return saveAndNotify();
}

QCoro::Task<void> AppSettings::setLanguageCode(QString code)
{
    if (code == m_languageCode)
        co_return;
    m_languageCode = std::move(code);
    store(kLanguage, m_languageCode);
    emit changed();
}

QCoro::Task<void> AppSettings::setThemeMode(ThemeMode mode)
{
    m_themeMode = mode;
    emit changed();
    store(kThemeMode, themeModeName(mode));
    co_return;
}
