/*
 * Presents the application settings and the adapter's configuration in one scrolling column. The
 * constructor creates the widgets without texts and wires them; retranslate() then fills in texts,
 * icons and list entries and ends in refresh(), which copies settings and link state into the
 * widgets. Language, theme, update source and auto-connect are written to the settings as soon as
 * the user changes them. The adapter fields are instead validated by checkedDraft() and handed to
 * the save callback by saveAndRestart(), with m_busy locking the buttons meanwhile.
 */
#include "shell/widgets/settings_view.h"

#include "settings/app_settings.h"
#include "link/adapter_input.h"
#include "link/interface_manager.h"
#include "settings/theme.h"
#include "ui/kit/icons.h"
#include "shell/widgets/scroll_column.h"
#include "settings/l10n/localization.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kDash = QStringLiteral("\u2014");

// Adds the label above its buddy and returns it without text; retranslate() supplies the caption.
QLabel *addCaption(QVBoxLayout *layout, QWidget *parent, QWidget *buddy)
{
    auto *label = new QLabel(parent);
    label->setBuddy(buddy);
    layout->addWidget(label);
    layout->addWidget(buddy);
    return label;
}

// Set the field's maximum length before calling this, because the first count is written at once:
// an empty PIN field limited to 4 starts at "0/4". With counter as the connection's context, the
// update stops when either widget is destroyed.
QLabel *addCounter(QVBoxLayout *layout, QWidget *parent, QLineEdit *field)
{
    auto *counter = new QLabel(parent);
    counter->setAlignment(Qt::AlignRight);
    auto update = [field, counter] { counter->setText(QStringLiteral("%1/%2").arg(field->text().size()).arg(field->maxLength())); };
    QObject::connect(field, &QLineEdit::textChanged, counter, update);
    update();
    layout->addWidget(counter);
    return counter;
}

// A link the link layer cleared is stored as "-"; it reads as none.
bool isStored(const std::optional<QString> &value)
{
    // Unset, empty and "-" are all treated as no link.
    return value && !value->isEmpty() && *value != QLatin1String("-");
}

// Takes the first usable value: a name of "-" with an id of "X1" shows "X1", and if neither is
// stored the dash is shown.
QString lastLinkText(const std::optional<QString> &first, const std::optional<QString> &second = std::nullopt)
{
    if (isStored(first))
        return *first;
    if (isStored(second))
        return *second;
    return kDash;
}

// A value without an entry makes findData() return -1, which clears the selection; the source box
// then shows its placeholder.
void selectData(QComboBox *box, const QVariant &value)
{
    const QSignalBlocker block(box);
    box->setCurrentIndex(box->findData(value));
}

QLabel *makeTileTitle(QWidget *parent)
{
    auto *title = new QLabel(parent);
    QFont font = title->font();
    font.setPointSize(font.pointSize() + 1);
    title->setFont(font);
    return title;
}

} // namespace

// settings and link are kept as references and must outlive the screen. The callbacks may be
// empty, as each is tested before it is called.
AppSettingsScreen::AppSettingsScreen(AppSettings &settings, InterfaceManager &link, LoadFn onLoadBleConfig,
                                     SaveFn onSaveBleConfig, QWidget *parent)
    : QWidget(parent), m_settings(settings), m_link(link), m_onLoad(std::move(onLoadBleConfig)),
      m_onSave(std::move(onSaveBleConfig))
{
    setObjectName(QStringLiteral("settingsView"));
    QWidget *body = nullptr;
    QVBoxLayout *column = makeScrollColumn(this, &body);
    body->setMaximumWidth(720);
    column->setSpacing(4);

    m_language = new QComboBox(body);
    m_language->setIconSize(QSize(25, 19));
    m_languageLabel = addCaption(column, body, m_language);
    column->addSpacing(16);
    m_theme = new QComboBox(body);
    m_theme->setIconSize(QSize(20, 20));
    m_themeLabel = addCaption(column, body, m_theme);
    column->addSpacing(16);

    m_lastUsbTitle = makeTileTitle(body);
    m_lastUsb = new QLabel(body);
    m_lastUsb->setTextFormat(Qt::PlainText);
    m_lastBleTitle = makeTileTitle(body);
    m_lastBle = new QLabel(body);
    m_lastBle->setTextFormat(Qt::PlainText);
    for (QLabel *label : {m_lastUsbTitle, m_lastUsb, m_lastBleTitle, m_lastBle})
        column->addWidget(label);
    column->addSpacing(8);
    m_autoConnect = new QCheckBox(body);
    column->addWidget(m_autoConnect);

    auto *divider = new QFrame(body);
    divider->setFrameShape(QFrame::HLine);
    column->addSpacing(15);
    column->addWidget(divider);
    column->addSpacing(15);

    m_adapterBlock = new QWidget(body);
    auto *adapter = new QVBoxLayout(m_adapterBlock);
    adapter->setContentsMargins(0, 0, 0, 0);
    auto *header = new QHBoxLayout;
    m_load = new QToolButton(m_adapterBlock);
    m_load->setObjectName(QStringLiteral("loadConfigButton"));
    m_load->setIconSize(QSize(22, 22));
    m_adapterHeader = new QLabel(m_adapterBlock);
    QFont headerFont = m_adapterHeader->font();
    headerFont.setBold(true);
    headerFont.setPointSize(16);
    m_adapterHeader->setFont(headerFont);
    header->addWidget(m_load);
    header->addWidget(m_adapterHeader, 1);
    adapter->addLayout(header);
    adapter->addSpacing(12);
    m_name = new QLineEdit(m_adapterBlock);
    m_name->setObjectName(QStringLiteral("bleNameField"));
    // The limit is set before addCounter(), which shows it in its first text.
    m_name->setMaxLength(AdapterInput::kMaxNameLength);
    m_nameLabel = addCaption(adapter, m_adapterBlock, m_name);
    m_nameCount = addCounter(adapter, m_adapterBlock, m_name);
    m_off = new QLineEdit(m_adapterBlock);
    m_off->setObjectName(QStringLiteral("offSecondsField"));
    // The hint only steers on-screen keyboards; other text can still be entered, so checkedDraft()
    // parses the value.
    m_off->setInputMethodHints(Qt::ImhDigitsOnly);
    m_offLabel = addCaption(adapter, m_adapterBlock, m_off);
    adapter->addSpacing(12);
    m_pin = new QLineEdit(m_adapterBlock);
    m_pin->setObjectName(QStringLiteral("blePinField"));
    m_pin->setMaxLength(4);
    m_pin->setEchoMode(QLineEdit::Password);
    m_pin->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    m_pinLabel = addCaption(adapter, m_adapterBlock, m_pin);
    m_pinCount = addCounter(adapter, m_adapterBlock, m_pin);
    m_message = new QLabel(m_adapterBlock);
    m_message->setObjectName(QStringLiteral("adapterMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: %1;").arg(currentTheme(this).error.name()));
    m_message->hide();
    adapter->addWidget(m_message);
    column->addWidget(m_adapterBlock);
    column->addSpacing(16);

    m_source = new QComboBox(body);
    m_sourceLabel = addCaption(column, body, m_source);
    column->addSpacing(32);

    m_save = new QPushButton(body);
    m_save->setObjectName(QStringLiteral("saveRestartButton"));
    column->addWidget(m_save, 0, Qt::AlignLeft);
    column->addStretch();

    // activated fires only on a user's choice, unlike currentIndexChanged. Refilling the boxes in
    // retranslate() or selecting in refresh() therefore does not write back to the settings.
    connect(m_language, &QComboBox::activated, this, [this](int index) {
        const QString code = m_language->itemData(index).toString();
        if (!code.isEmpty())
            m_settings.setLanguageCode(code);
    });
    connect(m_theme, &QComboBox::activated, this, [this](int index) {
        const QVariant mode = m_theme->itemData(index);
        if (mode.isValid())
            m_settings.setThemeMode(ThemeMode(mode.toInt()));
    });
    connect(m_source, &QComboBox::activated, this, [this](int index) {
        const QVariant source = m_source->itemData(index);
        if (source.isValid())
            m_settings.setFirmwareUpdateSource(FirmwareUpdateSource(source.toInt()));
    });
    // toggled also fires when code changes the box, so the comparison avoids storing a value the
    // settings already hold.
    connect(m_autoConnect, &QCheckBox::toggled, this, [this](bool on) {
        if (on != m_settings.autoConnect())
            m_settings.setAutoConnect(on);
    });
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle.
    connect(m_load, &QToolButton::clicked, this, [this] {
        if (m_onLoad)
            m_onLoad();
    });
    connect(m_save, &QPushButton::clicked, this, [this] { saveAndRestart(); });
    // textEdited reports only the user's typing, so a setText() from syncField() leaves an error
    // message standing.
    for (QLineEdit *field : {m_name, m_off, m_pin})
        connect(field, &QLineEdit::textEdited, m_message, &QLabel::hide);

    if (auto *l10n = Localization::of(this))
        connect(l10n, &Localization::changed, this, &AppSettingsScreen::retranslate);
    // A theme change needs the full retranslate() because the icons are drawn there in the theme's
    // colours.
    onThemeChanged(this, [this] { retranslate(); });
    // Only settings changes are connected here; a change of link state needs an outside call to
    // refresh().
    connect(&m_settings, &AppSettings::changed, this, &AppSettingsScreen::refresh);
    // This must stay last, as it writes to nearly all of the widgets created above.
    retranslate();
}

// Safe to repeat: the boxes are emptied before they are filled. That loses their selection, which
// the closing refresh() restores from the settings. Typed drafts are not touched by the texts set
// here.
void AppSettingsScreen::retranslate()
{
    const AppLocalizations &texts = *AppLocalizations::of(this);
    const ThemeData &theme = currentTheme(this);
    m_languageLabel->setText(texts.language());
    m_themeLabel->setText(texts.theme());
    m_language->clear();
    m_language->addItem(QIcon(assetPixmap(QStringLiteral("flags/de.svg"), QSize(25, 19), 2.0)), texts.languageGerman(),
                        QStringLiteral("de"));
    m_language->addItem(QIcon(assetPixmap(QStringLiteral("flags/gb.svg"), QSize(25, 19), 2.0)),
                        texts.languageEnglish(), QStringLiteral("en"));
    m_language->setAccessibleName(texts.language());
    m_theme->clear();
    // The mode is stored as an int, the form in which selectData() looks it up and the activated
    // handler casts it back.
    m_theme->addItem(lineIcon(QStringLiteral("light_mode"), theme.icon, 20), texts.themeLight(), int(ThemeMode::light));
    m_theme->addItem(lineIcon(QStringLiteral("dark_mode"), theme.icon, 20), texts.themeDark(), int(ThemeMode::dark));
    m_theme->addItem(lineIcon(QStringLiteral("brightness_auto"), theme.icon, 20), texts.themeSystem(),
                     int(ThemeMode::system));
    m_theme->setAccessibleName(texts.theme());
    m_lastUsbTitle->setText(texts.lastConnectedUsb());
    m_lastBleTitle->setText(texts.lastConnectedBle());
    m_autoConnect->setText(texts.autoconnect());
    m_autoConnect->setAccessibleName(texts.autoconnect());
    m_load->setIcon(lineIcon(QStringLiteral("download"), theme.icon));
    m_load->setToolTip(texts.loadConfiguration());
    m_load->setAccessibleName(texts.loadConfiguration());
    m_adapterHeader->setText(texts.trenlokConfiguration());
    m_nameLabel->setText(texts.bleName());
    m_name->setAccessibleName(texts.bleName());
    m_offLabel->setText(texts.autoPowerOffSeconds());
    m_off->setAccessibleName(texts.autoPowerOffSeconds());
    m_pinLabel->setText(texts.pinFourDigits());
    m_pin->setAccessibleName(texts.pinFourDigits());
    m_sourceLabel->setText(texts.firmwareUpdateSourceLabel());
    m_source->clear();
    m_source->setPlaceholderText(texts.chooseUpdateSource());
    m_source->addItem(texts.sourceCloud(), int(FirmwareUpdateSource::cloud));
    m_source->addItem(texts.sourceLocal(), int(FirmwareUpdateSource::local));
    m_source->setAccessibleName(texts.firmwareUpdateSourceLabel());
    m_save->setIcon(lineIcon(QStringLiteral("save"), theme.onPrimary));
    // "&" is shown, not taken as a shortcut marker.
    m_save->setText(QString(texts.saveAndRestart()).replace(QLatin1Char('&'), QStringLiteral("&&")));
    m_save->setAccessibleName(texts.saveAndRestart());
    // An open message would still be in the previous language, so it is hidden rather than
    // translated.
    m_message->hide();
    refresh();
}

// Compares with the value last put into the field, not with the field's text. If "Shop" is stored
// and the user types "Van", a refresh keeps "Van"; once the stored name becomes "Depot", the field
// is overwritten and the draft is lost.
void AppSettingsScreen::syncField(QLineEdit *field, QString &shown, const QString &stored)
{
    if (stored == shown)
        return;
    shown = stored;
    field->setText(stored);
}

void AppSettingsScreen::refresh()
{
    // Any language code other than "en" selects German.
    selectData(m_language, m_settings.languageCode() == QLatin1String("en") ? QStringLiteral("en") : QStringLiteral("de"));
    selectData(m_theme, int(m_settings.themeMode()));
    selectData(m_source, int(m_settings.firmwareUpdateSource()));
    {
        // Without the blocker, setChecked() would emit toggled and run the handler that writes the
        // setting.
        const QSignalBlocker block(m_autoConnect);
        m_autoConnect->setChecked(m_settings.autoConnect());
    }
    m_lastUsb->setText(lastLinkText(m_settings.lastSerial()));
    // Reads the title's text, so retranslate() has to set the titles before it calls refresh().
    m_lastUsb->setAccessibleName(m_lastUsbTitle->text() + QLatin1Char(' ') + m_lastUsb->text());
    m_lastBle->setText(lastLinkText(m_settings.lastBleName(), m_settings.lastBleId()));
    m_lastBle->setAccessibleName(m_lastBleTitle->text() + QLatin1Char(' ') + m_lastBle->text());

    syncField(m_name, m_shownName, m_settings.bleDeviceName());
    syncField(m_off, m_shownOff, QString::number(m_settings.bleOffSeconds()));
    syncField(m_pin, m_shownPin, m_settings.blePin());

    // Three link states act separately. Unlocked decides whether the adapter block and the save
    // button are visible, config mode whether the fields can be edited, and a connection is needed
    // to load. Saving needs both connection and config mode, and a save in progress disables both
    // buttons.
    const bool unlocked = m_link.bleUnlocked();
    const bool connected = m_link.isBLEConnected();
    const bool configMode = m_link.configMode();
    m_adapterBlock->setVisible(unlocked);
    m_save->setVisible(unlocked);
    m_load->setEnabled(connected && !m_busy);
    for (QLineEdit *field : {m_name, m_off, m_pin})
        field->setEnabled(configMode);
    m_save->setEnabled(connected && configMode && !m_busy);
    // The header label stays enabled, so its greyed look is set by hand. The colours come from the
    // screen's own palette, not from the label's, which an earlier refresh has already changed.
    QPalette headerPalette = m_adapterHeader->palette();
    headerPalette.setColor(QPalette::WindowText,
                           configMode ? palette().color(QPalette::WindowText)
                                      : palette().color(QPalette::Disabled, QPalette::WindowText));
    m_adapterHeader->setPalette(headerPalette);
}

// Checks name, off time and PIN in that order and stops at the first failure, so one reason is
// shown at a time. Surrounding spaces are dropped: " Van " gives "Van". An empty name or PIN
// passes and stays unset in the draft, whereas the off time must parse.
std::optional<AdapterDraft> AppSettingsScreen::checkedDraft()
{
    const AppLocalizations &texts = *AppLocalizations::of(this);
    // Returning an empty optional lets each check show its reason and leave in one statement.
    auto refuse = [this](const QString &why) -> std::optional<AdapterDraft> {
        m_message->setText(why);
        m_message->setAccessibleName(why);
        m_message->show();
        return std::nullopt;
    };
    AdapterDraft draft;
    const QString name = m_name->text().trimmed();
    if (!name.isEmpty()) {
        if (!AdapterInput::isValidName(name))
            return refuse(texts.adapterNameInvalid());
        draft.name = name;
    }
    const std::optional<int> off = AdapterInput::parseOffSeconds(m_off->text().trimmed());
    if (!off)
        return refuse(texts.adapterOffTimeInvalid());
    draft.offSeconds = *off;
    const QString pin = m_pin->text().trimmed();
    if (!pin.isEmpty()) {
        if (!AdapterInput::isValidPin(pin))
            return refuse(texts.adapterPinInvalid());
        draft.pin = pin;
    }
    m_message->hide();
    return draft;
}

// Runs one save at a time: a second call while m_busy is set ends at once, as does a call without
// a save callback or with an invalid draft. Nothing is written to the settings here; the
// callback's result only decides whether the failure message appears.
QCoro::Task<void> AppSettingsScreen::saveAndRestart()
{
    if (m_busy || !m_onSave)
        co_return;
    const std::optional<AdapterDraft> draft = checkedDraft();
    if (!draft)
        co_return;
    // The screen can be destroyed while the save is awaited. The guard is taken before suspending
    // and tested on resuming, before any member is touched.
    QPointer<AppSettingsScreen> self = this;
    m_busy = true;
    // Called right after m_busy is set so that the load and save buttons are disabled during the
    // wait.
    refresh();
    const bool taken = co_await m_onSave(*draft);
    if (!self)
        co_return;
    // Cleared before the final refresh(), which would otherwise leave the buttons disabled. That
    // refresh does not hide the failure message.
    m_busy = false;
    if (!taken) {
        const QString why = AppLocalizations::of(this)->adapterApplyFailed();
        m_message->setText(why);
        m_message->setAccessibleName(why);
        m_message->show();
    }
    refresh();
}

// Returns what the label shows, so the result is a dash, not an empty string, when no serial is
// stored.
QString AppSettingsScreen::lastUsbText() const
{
    return m_lastUsb->text();
}

QString AppSettingsScreen::lastBleText() const
{
    return m_lastBle->text();
}
