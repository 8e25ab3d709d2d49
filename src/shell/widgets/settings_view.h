#pragma once

#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class AppSettings;
class InterfaceManager;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// What the user typed for the TRENLOK adapter; none leaves a value unchanged.
struct AdapterDraft {
    std::optional<QString> name;
    int offSeconds = 0;
    std::optional<QString> pin;
};

// The settings pane: language, theme, the last links, auto-connect, the
// firmware source and, while the adapter is unlocked, its configuration.
// The adapter's name, power-off time and PIN stay a draft in the pane until
// the adapter has taken them; only then does the home screen store them.
class AppSettingsScreen : public QWidget
{
    Q_OBJECT
public:
    using LoadFn = std::function<QCoro::Task<void>()>;
    // True when the adapter took the draft.
    using SaveFn = std::function<QCoro::Task<bool>(AdapterDraft)>;

    AppSettingsScreen(AppSettings &settings, InterfaceManager &link, LoadFn onLoadBleConfig, SaveFn onSaveBleConfig,
                      QWidget *parent = nullptr);

    // Reads settings and link state again; the home screen calls it on every
    // change of either. Fields the user is editing keep their draft unless the
    // stored value itself changed (e.g. just loaded from the adapter).
    void refresh();

    // The checked draft, or none with the reason shown under the fields.
    std::optional<AdapterDraft> checkedDraft();
    QCoro::Task<void> saveAndRestart();

    QComboBox *languageBox() const { return m_language; }
    QComboBox *themeBox() const { return m_theme; }
    QLineEdit *nameField() const { return m_name; }
    QLineEdit *offField() const { return m_off; }
    QLineEdit *pinField() const { return m_pin; }
    QPushButton *saveButton() const { return m_save; }
    QCheckBox *autoConnectBox() const { return m_autoConnect; }
    QToolButton *loadButton() const { return m_load; }
    QWidget *adapterBlock() const { return m_adapterBlock; }
    QLabel *adapterMessage() const { return m_message; }
    QString lastUsbText() const;
    QString lastBleText() const;

private:
    void retranslate();
    void syncField(QLineEdit *field, QString &shown, const QString &stored);

    AppSettings &m_settings;
    InterfaceManager &m_link;
    LoadFn m_onLoad;
    SaveFn m_onSave;
    bool m_busy = false;

    QLabel *m_languageLabel;
    QComboBox *m_language;
    QLabel *m_themeLabel;
    QComboBox *m_theme;
    QLabel *m_lastUsbTitle;
    QLabel *m_lastUsb;
    QLabel *m_lastBleTitle;
    QLabel *m_lastBle;
    QCheckBox *m_autoConnect;
    QWidget *m_adapterBlock;
    QToolButton *m_load;
    QLabel *m_adapterHeader;
    QLabel *m_nameLabel;
    QLineEdit *m_name;
    QLabel *m_nameCount;
    QLabel *m_offLabel;
    QLineEdit *m_off;
    QLabel *m_pinLabel;
    QLineEdit *m_pin;
    QLabel *m_pinCount;
    QLabel *m_message;
    QLabel *m_sourceLabel;
    QComboBox *m_source;
    QPushButton *m_save;

    // The stored values last put into the fields.
    QString m_shownName;
    QString m_shownOff;
    QString m_shownPin;
};
