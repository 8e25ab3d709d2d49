#include "ui/pages/firmware/firmware_update_page.h"

#include "device/qvdevice_manager.h"
#include "portal/auth_service.h"
#include "settings/app_settings.h"
#include "settings/l10n/app_localizations.h"
#include "settings/theme.h"
#include "settings/theme_colors.h"
#include "ui/kit/entry_card.h"
#include "ui/kit/icons.h"
#include "ui/kit/prompt_dialog.h"
#include "ui/kit/veil.h"
#include "ui/pages/account/account_settings_screen.h"
#include "ui/pages/account/login_screen.h"
#include "ui/pages/firmware/filter_card.h"
#include "ui/pages/firmware/firmware_context.h"

#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel *heading(QWidget *parent)
{
    auto *label = new QLabel(parent);
    QFont font = label->font();
    font.setPixelSize(17);
    font.setBold(true);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

QPushButton *installButtonFor(QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("install"));
    button->setMinimumHeight(34);
    return button;
}

} // namespace

FirmwareUpdatePage::FirmwareUpdatePage(QvDevice *device, QWidget *parent)
    : DevicePage(device, parent)
    , m_filter(device ? device->getFilterStrategy() : std::make_unique<StandardFirmwareFilter>())
    , m_stack(new QStackedWidget)
    , m_catalogueView(new QWidget)
    , m_localView(new QWidget)
    , m_loadingVeil(new Veil(Veil::Shade::Faint, true, this))
{
    setObjectName(QStringLiteral("firmwareUpdatePage"));
    column()->addWidget(m_stack, 1);
    m_stack->addWidget(m_catalogueView);
    m_stack->addWidget(m_localView);

    // Catalogue view.
    {
        auto *layout = new QVBoxLayout(m_catalogueView);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *top = new QHBoxLayout;
        m_catalogueHeading = heading(m_catalogueView);
        m_accountButton = new QPushButton(m_catalogueView);
        m_accountButton->setObjectName(QStringLiteral("accountSettings"));
        top->addWidget(m_catalogueHeading, 1);
        top->addWidget(m_accountButton);
        layout->addLayout(top);
        m_catalogueFilterSlot = new QVBoxLayout;
        layout->addLayout(m_catalogueFilterSlot);
        m_catalogueList = new QWidget(m_catalogueView);
        m_catalogueList->setObjectName(QStringLiteral("catalogueList"));
        new QVBoxLayout(m_catalogueList);
        layout->addWidget(m_catalogueList, 1);
        m_catalogueInstall = installButtonFor(m_catalogueView);
        layout->addWidget(m_catalogueInstall, 0, Qt::AlignRight);
        connect(m_accountButton, &QPushButton::clicked, this, &FirmwareUpdatePage::openAccountSettings);
        connect(m_catalogueInstall, &QPushButton::clicked, this, [this] { installSelected(); });
    }
    // Local view.
    {
        auto *layout = new QVBoxLayout(m_localView);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *top = new QHBoxLayout;
        m_localHeading = heading(m_localView);
        m_pickButton = new QToolButton(m_localView);
        m_pickButton->setObjectName(QStringLiteral("pickFile"));
        m_pickButton->setIconSize(QSize(26, 26));
        m_pickButton->setAutoRaise(true);
        top->addWidget(m_localHeading, 1);
        top->addWidget(m_pickButton);
        layout->addLayout(top);
        m_dropArea = new QFrame(m_localView);
        m_dropArea->setObjectName(QStringLiteral("dropArea"));
        m_dropArea->setMinimumHeight(220);
        new QVBoxLayout(m_dropArea);
        layout->addWidget(m_dropArea, 1);
        m_localInstall = installButtonFor(m_localView);
        layout->addWidget(m_localInstall, 0, Qt::AlignRight);
        connect(m_pickButton, &QToolButton::clicked, this, &FirmwareUpdatePage::pickLocalFile);
        connect(m_localInstall, &QPushButton::clicked, this, [this] { installLocalFile(); });
    }

    if (FirmwareContext *ctx = context()) {
        if (ctx->settings)
            connect(ctx->settings, &AppSettings::changed, this, &FirmwareUpdatePage::redraw);
        if (localSource())
            m_local.scanFolder(ctx->firmwareFolder);
        else if (ctx->auth && ctx->auth->loggedIn() && ctx->auth->deviceRegistered())
            loadUpdates();
    }
    setIcons();
    retranslate(texts());
}

FirmwareUpdatePage::~FirmwareUpdatePage()
{
    if (m_listening && m_context && m_context->fileDrops)
        m_context->fileDrops->removeListener(this);
    // The web session ends whenever the page goes; the login is remembered.
    if (m_context && m_context->auth)
        (void)m_context->auth->clearSession();
}

FirmwareContext *FirmwareUpdatePage::context()
{
    if (!m_context)
        m_context = FirmwareContext::of(this);
    if (m_context && !m_sink) {
        for (QObject *at = this; at; at = at->parent()) {
            if (dynamic_cast<MessageSink *>(at)) {
                m_sink = at;
                break;
            }
        }
    }
    return m_context;
}

bool FirmwareUpdatePage::localSource()
{
    FirmwareContext *ctx = context();
    return ctx && ctx->settings && ctx->settings->firmwareUpdateSource() == FirmwareUpdateSource::local;
}

FirmwareUpdatePage::View FirmwareUpdatePage::view() const
{
    if (m_account && m_stack->currentWidget() == m_account)
        return View::Account;
    if (m_stack->currentWidget() == m_localView)
        return View::Local;
    if (m_stack->currentWidget() == m_catalogueView)
        return View::Catalogue;
    return View::Login;
}

QPushButton *FirmwareUpdatePage::installButton() const
{
    return view() == View::Local ? m_localInstall : m_catalogueInstall;
}

void FirmwareUpdatePage::tell(const QString &message)
{
    if (auto *sink = dynamic_cast<MessageSink *>(m_sink.data()))
        sink->showMessage(message);
    else
        qDebug().noquote() << message;
}

void FirmwareUpdatePage::retranslate(const AppLocalizations &t)
{
    m_catalogueHeading->setText(t.fwAvailableUpdates());
    m_accountButton->setText(t.accountSettings());
    m_accountButton->setAccessibleName(t.accountSettings());
    m_localHeading->setText(t.fwLocalFiles());
    m_pickButton->setToolTip(t.fwSelectFile());
    m_pickButton->setAccessibleName(t.fwSelectFile());
    for (QPushButton *install : {m_catalogueInstall, m_localInstall}) {
        install->setText(t.fwInstall());
        install->setAccessibleName(t.fwInstall());
    }
    rebuildFilterCard();
    // The lists' rows carry texts of their own.
    redraw();
}

void FirmwareUpdatePage::setIcons()
{
    const QColor ink = palette().color(QPalette::ButtonText);
    m_accountButton->setIcon(lineIcon(QStringLiteral("settings"), ink));
    m_pickButton->setIcon(lineIcon(QStringLiteral("folder"), ink));
    for (QPushButton *install : {m_catalogueInstall, m_localInstall})
        install->setIcon(lineIcon(QStringLiteral("system_update"), ink));
}

void FirmwareUpdatePage::changeEvent(QEvent *event)
{
    DevicePage::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        setIcons();
        redraw();
    }
}

void FirmwareUpdatePage::showEvent(QShowEvent *event)
{
    DevicePage::showEvent(event);
    FirmwareContext *ctx = context();
    if (!m_listening && ctx && ctx->fileDrops) {
        ctx->fileDrops->addListener(this);
        m_listening = true;
    }
}

void FirmwareUpdatePage::hideEvent(QHideEvent *event)
{
    DevicePage::hideEvent(event);
    if (m_listening && m_context && m_context->fileDrops)
        m_context->fileDrops->removeListener(this);
    m_listening = false;
    m_dragging = false;
}

void FirmwareUpdatePage::redraw()
{
    FirmwareContext *ctx = context();
    AuthService *auth = ctx ? ctx->auth : nullptr;

    QWidget *shown = nullptr;
    if (localSource()) {
        rebuildLocal();
        shown = m_localView;
    } else if (auth && auth->loggedIn()) {
        rebuildCatalogue();
        shown = m_accountOpen && m_account ? static_cast<QWidget *>(m_account) : m_catalogueView;
    } else {
        if (!m_login && auth) {
            // Made anew each time the page comes back to its login, so the
            // automatic login is tried once per login form.
            m_login = new LoginScreen(*auth, ctx->demoLogin, ctx->demoPassword);
            m_login->onLoginSuccess = [this] { onLoginSuccess(); };
            m_login->onUseLocalFiles = [this] {
                if (FirmwareContext *c = context(); c && c->settings)
                    (void)c->settings->setFirmwareUpdateSource(FirmwareUpdateSource::local);
            };
            m_stack->addWidget(m_login);
        }
        shown = m_login;
    }
    if (m_login && shown != m_login) {
        m_login->deleteLater();
        m_login = nullptr;
    }
    if (m_account && shown != m_account && !(auth && auth->loggedIn())) {
        m_account->deleteLater();
        m_account = nullptr;
        m_accountOpen = false;
    }
    if (shown)
        m_stack->setCurrentWidget(shown);

    const bool idle = !m_loading && !m_installing;
    m_accountButton->setEnabled(!m_loading);
    m_catalogueInstall->setEnabled(m_selectedIndex.has_value() && idle);
    m_localInstall->setEnabled(m_local.selected().has_value() && idle);
    m_pickButton->setEnabled(idle);
    m_loadingVeil->cover(m_loading);
}

// --- Catalogue ------------------------------------------------------------------------------

QList<int> FirmwareUpdatePage::filteredUpdates() const
{
    return FirmwareCatalogue::filteredPositions(m_updates, m_filter->activeFeatureMask(),
                                                device() ? device()->features() : 0);
}

void FirmwareUpdatePage::resetSelectionForFilters()
{
    const QList<int> shown = filteredUpdates();
    m_selectedIndex = shown.isEmpty() ? std::nullopt : std::optional<int>(shown.first());
}

void FirmwareUpdatePage::selectUpdate(int index)
{
    if (index < 0 || index >= m_updates.size())
        return;
    m_selectedIndex = index;
    redraw();
}

void FirmwareUpdatePage::rebuildFilterCard()
{
    if (m_filterCard)
        m_filterCard->deleteLater();
    m_filterCard = buildFilterUI(*m_filter, texts(), [this] {
        resetSelectionForFilters();
        redraw();
    });
    m_catalogueFilterSlot->addWidget(m_filterCard);
}

void FirmwareUpdatePage::rebuildCatalogue()
{
    const AppLocalizations &t = texts();
    QLayout *list = m_catalogueList->layout();
    clearLayout(list);
    const QList<int> shown = filteredUpdates();
    if (m_updates.isEmpty() || shown.isEmpty()) {
        auto *empty = new QLabel(m_updates.isEmpty() ? t.fwNoUpdates() : t.fwNoMatchingUpdates());
        empty->setAlignment(Qt::AlignCenter);
        list->addWidget(empty);
        return;
    }
    for (int position : shown) {
        const QVFirmware &entry = m_updates.at(position);
        auto *created = new QLabel(entry.created.value_or(QString()));
        list->addWidget(entryCard(m_selectedIndex == position, FirmwareCatalogue::rowTitle(*m_filter, entry),
                                  m_filter->decodeFeatures(entry.features.value_or(0)), created,
                                  [this, position] { selectUpdate(position); }));
    }
    static_cast<QVBoxLayout *>(list)->addStretch();
}

void FirmwareUpdatePage::openAccountSettings()
{
    FirmwareContext *ctx = context();
    if (m_loading || !ctx || !ctx->auth)
        return;
    if (!m_account) {
        m_account = new AccountSettingsScreen(*ctx->auth);
        m_account->onClose = [this] {
            m_accountOpen = false;
            redraw();
        };
        m_account->onLogout = [this] {
            m_updates.clear();
            m_selectedIndex.reset();
            redraw();
        };
        m_stack->addWidget(m_account);
    }
    m_accountOpen = true;
    redraw();
}

QPointer<FWNetwork> FirmwareUpdatePage::network()
{
    FirmwareContext *ctx = context();
    return ctx && ctx->auth ? &ctx->auth->network() : nullptr;
}

PortalDevice FirmwareUpdatePage::portalDevice() const
{
    if (!device())
        return {};
    return {portalDeviceType(device()->hardware), device()->serial.toLower()};
}

QCoro::Task<void> FirmwareUpdatePage::onLoginSuccess()
{
    QPointer<FirmwareUpdatePage> self(this);
    QPointer<AuthService> auth = context() ? context()->auth : nullptr;
    const bool registered = co_await checkDeviceRegistration();
    if (!self || !auth)
        co_return;
    auth->setDeviceRegistered(registered);
    if (registered) {
        redraw();
        co_await loadUpdates();
    }
}

QCoro::Task<bool> FirmwareUpdatePage::checkDeviceRegistration()
{
    QPointer<FirmwareUpdatePage> self(this);
    const std::optional<DeviceRegistration> found = co_await DevicePortal::registration(network(), portalDevice());
    if (!self || !found)
        co_return false;
    if (found->features && device())
        device()->setFeatures(*found->features);

    const AppLocalizations &t = texts();
    const QString registrationTitle = t.fwDeviceRegistration();
    // The button lists are made here, outside the coroutine's frame, which
    // cannot hold a braced list.
    const auto registrationDialog = [this, registrationTitle](QString text, QString first, QString second) {
        QList<PromptButton> buttons{{first}};
        if (!second.isEmpty())
            buttons.append({second});
        return PromptDialog::ask(this, registrationTitle, text, {}, buttons,
                                 [](PromptDialog &dialog) { dialog.setDismissable(false); });
    };
    if (found->exists && found->selfRegistered)
        co_return true;
    if (found->exists && found->takeOwnership) {
        const QString text = t.fwNotRegistered(), cancel = t.cancel(), reg = t.fwRegister();
        const PromptAnswer answer = co_await registrationDialog(text, cancel, reg);
        if (!self || answer.button != 1)
            co_return false;
        co_return co_await handleTakeOwnership();
    }
    if (found->exists && found->moveRequested) {
        const QString text = t.fwWaitingMove(), ok = t.ok(), none;
        co_await registrationDialog(text, ok, none);
        co_return false;
    }
    if (found->exists && found->requestOwnership) {
        const QString text = t.fwRequestOwnership(), cancel = t.cancel(), request = t.fwRequestRegistration();
        const PromptAnswer answer = co_await registrationDialog(text, cancel, request);
        if (self && answer.button == 1)
            (void)handleRequestOwnership();
        co_return false;
    }
    co_return false;
}

QCoro::Task<bool> FirmwareUpdatePage::handleTakeOwnership()
{
    QPointer<FirmwareUpdatePage> self(this);
    m_loading = true;
    redraw();
    const bool taken = co_await DevicePortal::takeOwnership(network(), portalDevice());
    if (!self)
        co_return false;
    m_loading = false;
    redraw();
    co_return taken;
}

QCoro::Task<void> FirmwareUpdatePage::handleRequestOwnership()
{
    QPointer<FirmwareUpdatePage> self(this);
    m_loading = true;
    redraw();
    const bool received = co_await DevicePortal::requestMovement(network(), portalDevice());
    if (!self)
        co_return;
    m_loading = false;
    redraw();
    if (received)
        tell(texts().fwRequestReceived());
}

QCoro::Task<void> FirmwareUpdatePage::loadUpdates()
{
    QPointer<FirmwareUpdatePage> self(this);
    m_loading = true;
    redraw();
    const std::optional<QList<QVFirmware>> entries = co_await DevicePortal::catalogue(network(), portalDevice());
    if (!self)
        co_return;
    if (entries) {
        m_updates = *entries;
        resetSelectionForFilters();
    }
    m_loading = false;
    redraw();
}

// --- Local files ----------------------------------------------------------------------------

void FirmwareUpdatePage::rebuildLocal()
{
    const AppLocalizations &t = texts();
    const ThemeData &theme = currentTheme(this);
    m_dropArea->setStyleSheet(QStringLiteral("#dropArea { border: %1px solid %2; border-radius: 10px; }")
                                  .arg(m_dragging ? 2 : 1)
                                  .arg((m_dragging ? theme.primary : palette().color(QPalette::Mid)).name()));
    QLayout *list = m_dropArea->layout();
    clearLayout(list);
    if (m_local.paths().isEmpty()) {
        auto *icon = new QLabel;
        QColor faded = theme.primary;
        faded.setAlphaF(0.5f);
        icon->setPixmap(lineIcon(QStringLiteral("upload_file"), faded).pixmap(72, 72));
        icon->setAlignment(Qt::AlignCenter);
        auto *hint = new QLabel(t.fwDropHint());
        hint->setObjectName(QStringLiteral("dropHint"));
        hint->setAlignment(Qt::AlignCenter);
        static_cast<QVBoxLayout *>(list)->addStretch();
        list->addWidget(icon);
        list->addWidget(hint);
        static_cast<QVBoxLayout *>(list)->addStretch();
        return;
    }
    for (int i = 0; i < m_local.paths().size(); ++i) {
        const QString path = m_local.paths().at(i);
        auto *remove = new QToolButton;
        remove->setAutoRaise(true);
        remove->setIcon(lineIcon(QStringLiteral("delete_outline"), palette().color(QPalette::ButtonText)));
        remove->setToolTip(t.fwRemoveFile());
        remove->setAccessibleName(t.fwRemoveFile() + QStringLiteral(": ") + QFileInfo(path).fileName());
        remove->setEnabled(!m_installing);
        connect(remove, &QToolButton::clicked, this, [this, i] { removeLocalFile(i); });
        list->addWidget(entryCard(m_local.selected() == i, path.section(QLatin1Char('/'), -1), path, remove,
                                  [this, i] { selectLocalFile(i); }));
    }
    static_cast<QVBoxLayout *>(list)->addStretch();
}

void FirmwareUpdatePage::selectLocalFile(int index)
{
    m_local.select(index);
    redraw();
}

void FirmwareUpdatePage::removeLocalFile(int index)
{
    if (m_installing)
        return;
    m_local.remove(index);
    redraw();
}

void FirmwareUpdatePage::pickLocalFile()
{
    FirmwareContext *ctx = context();
    if (!ctx || !ctx->filePicker || m_installing || m_loading)
        return;
    QPointer<FirmwareUpdatePage> self(this);
    const AppLocalizations &t = texts();
    ctx->filePicker->pickFiles(t.fwSelectFile(), {t.fwPickerFilter()}, [self](QStringList files) {
        if (!self || files.isEmpty())
            return;
        self->m_local.add(files);
        self->redraw();
    });
}

void FirmwareUpdatePage::fileDragHover(bool over)
{
    if (m_dragging == over)
        return;
    m_dragging = over;
    if (view() == View::Local)
        redraw();
}

void FirmwareUpdatePage::filesDropped(const QStringList &paths)
{
    m_dragging = false;
    if (view() != View::Local)
        return;
    if (!m_installing)
        m_local.add(paths);
    redraw();
}
