#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

#include <qcoro/qcorotask.h>

class CredentialStore;
class PreferencesStore;

// Where firmware images come from: the maker's update service, or image
// files on the computer.
enum class FirmwareUpdateSource { cloud, local };

// "FirmwareUpdateSource.cloud" / "FirmwareUpdateSource.local".
QString firmwareUpdateSourceText(FirmwareUpdateSource source);

enum class ThemeMode { system, light, dark };

// "system", "light" or "dark": the text stored under "themeMode".
QString themeModeName(ThemeMode mode);

// The persisted user settings of the application, one object for the whole
// run. Everything lives in the preferences store except the adapter PIN,
// which lives in the credential store; where that store does not answer, the
// PIN is kept for this run only and never written anywhere else.
//
// changed() fires after every change (and once after load()). Setters that
// save store every key save() covers with the values held at that moment,
// writing only the keys whose stored value differs, and the PIN only when it
// differs from the one in the credential store: a connect, which stores the
// last link, writes nothing when the link is the one already stored.
// There is deliberately no QLocale here: the language code picks the text set
// (l10n/localization.h), and numbers are written with a decimal point in both
// languages (QString::number), never through a German locale.
class AppSettings : public QObject
{
    Q_OBJECT

public:
    // The adapter's factory PIN, a setting of the build.
    static inline const QString defaultPin = QStringLiteral(TARVIK_ADAPTER_FACTORY_PIN);

    AppSettings(PreferencesStore &preferences, CredentialStore &credentials,
                QObject *parent = nullptr);

    // none = never stored; "-" = cleared by the link layer.
    std::optional<QString> lastSerial() const { return m_lastSerial; }
    std::optional<QString> lastBleId() const { return m_lastBleId; }
    std::optional<QString> lastBleName() const { return m_lastBleName; }
    bool autoConnect() const { return m_autoConnect; }
    QString blePin() const { return m_blePin; }
    QString bleDeviceName() const { return m_bleDeviceName; }
    int bleOffSeconds() const { return m_bleOffSeconds; }
    FirmwareUpdateSource firmwareUpdateSource() const { return m_firmwareUpdateSource; }
    QString languageCode() const { return m_languageCode; }
    ThemeMode themeMode() const { return m_themeMode; }
    // False while the PIN lives only in memory because the credential store
    // did not take it.
    bool pinPersisted() const { return !m_pinUnconfirmed; }

    QCoro::Task<void> load();
    QCoro::Task<void> save();

    QCoro::Task<void> setLastSerial(QString name);
    QCoro::Task<void> setLastBle(QString id, QString name);
    QCoro::Task<void> setAutoConnect(bool on);
    QCoro::Task<void> setBlePin(QString pin);
    QCoro::Task<void> setBleDeviceName(QString name);
    QCoro::Task<void> setBleOffSeconds(int seconds);
    QCoro::Task<void> setFirmwareUpdateSource(FirmwareUpdateSource source);
    // An equal code writes and notifies nothing.
    QCoro::Task<void> setLanguageCode(QString code);
    // Notifies at once, then writes.
    QCoro::Task<void> setThemeMode(ThemeMode mode);

signals:
    void changed();

private:
    QCoro::Task<void> loadPin();
    QCoro::Task<void> storePin();
    QCoro::Task<void> saveAndNotify();
    // Writes value under key unless the store holds it already.
    void store(const QString &key, const QVariant &value);

    PreferencesStore &m_preferences;
    CredentialStore &m_credentials;

    std::optional<QString> m_lastSerial;
    std::optional<QString> m_lastBleId;
    std::optional<QString> m_lastBleName;
    bool m_autoConnect = false;
    QString m_blePin = defaultPin;
    QString m_bleDeviceName;
    int m_bleOffSeconds = 0;
    FirmwareUpdateSource m_firmwareUpdateSource = FirmwareUpdateSource::cloud;
    QString m_languageCode = QStringLiteral("de");
    ThemeMode m_themeMode = ThemeMode::system;

    // The PIN that loading would give back from the store: what it holds, or
    // the default while it holds none. Writing is skipped while m_blePin
    // equals it, so unrelated setters never touch the keyring (a write may
    // prompt the user).
    std::optional<QString> m_storedPin;
    // The last PIN offered to the store; a refused PIN is not offered again
    // until it changes, so a refusal does not prompt on every setter.
    std::optional<QString> m_attemptedPin;
    bool m_pinUnconfirmed = false;
    // Counts setBlePin calls, so a load does not undo a PIN set meanwhile.
    int m_pinRevision = 0;
    bool m_pinWriting = false;
};
