/*
 * Runs the firmware page as a small state machine: m_activity says what is going on, and showState
 * derives from it, the source setting and the login which view is on top, which buttons work and
 * whether the veil is up. Portal requests are coroutines, and a page destroyed during a wait is
 * noticed through a QPointer before it is touched again. A login leads to the registration check
 * and, when that succeeds, to loadUpdates, which refills m_updates, resets the selection and
 * redraws the rows. The selection is a position in m_updates, not in the filtered list.
 */
#include "ui/pages/firmware/firmware_update_page.h"

#include "device/qvdevice_manager.h"
#include "portal/auth_service.h"
#include "settings/app_settings.h"
#include "settings/l10n/app_localizations.h"
#include "ui/kit/prompt_dialog.h"
#include "ui/kit/veil.h"
#include "ui/pages/firmware/catalogue_view.h"
#include "ui/pages/firmware/firmware_context.h"
#include "ui/pages/firmware/local_image_view.h"

#include <QStackedWidget>
#include <QVBoxLayout>

// Without a device the standard filter stands in, so m_filter is not null for the catalogue view,
// which gets a reference to it.
FirmwareUpdatePage::FirmwareUpdatePage(QvDevice *device, QWidget *parent)
    : DevicePage(device, parent)
    , m_filter(device ? device->getFilterStrategy() : std::make_unique<StandardFirmwareFilter>())
    , m_stack(new QStackedWidget)
    , m_loadingVeil(new Veil(Veil::Shade::Faint, true, this))
{
    setObjectName(QStringLiteral("firmwareUpdatePage"));
    column()->addWidget(m_stack, 1);
    m_catalogueView = new CatalogueView(*m_filter, m_stack);
    m_localView = new LocalImageView(m_stack);
    m_stack->addWidget(m_catalogueView);
    m_stack->addWidget(m_localView);
    connect(m_catalogueView, &CatalogueView::entryChosen, this, &FirmwareUpdatePage::selectUpdate);
    // The selection moves first, because the old one may be filtered out and the rows are drawn
    // with the current selection.
    connect(m_catalogueView, &CatalogueView::filterChanged, this, [this] {
        resetSelectionForFilters();
        rebuildCatalogue();
    });
    connect(m_catalogueView, &CatalogueView::accountRequested, this, &FirmwareUpdatePage::openAccountSettings);
    // QCoro tasks start running when called, so the returned task can be dropped here.
    connect(m_catalogueView, &CatalogueView::installRequested, this, [this] { installSelected(); });
    connect(m_localView, &LocalImageView::installRequested, this, [this] { installLocalFile(); });

    // loadUpdates already runs showState through setActivity, so both views must exist before this
    // block. A user who still has to log in gets the catalogue through onLoginSuccess instead.
    if (FirmwareContext *ctx = context()) {
        if (ctx->settings)
            connect(ctx->settings, &AppSettings::changed, this, &FirmwareUpdatePage::showState);
        if (localSource())
            m_localView->scanFolder(ctx->firmwareFolder);
        else if (ctx->auth && ctx->auth->loggedIn() && ctx->auth->deviceRegistered())
            loadUpdates();
    }
    retranslate(texts());
}

FirmwareUpdatePage::~FirmwareUpdatePage()
{
    // The web session ends whenever the page goes; the login is remembered.
    if (m_context && m_context->auth)
        (void)m_context->auth->clearSession();
}

// The lookup is kept in a guarded pointer. As long as none is found, or after the context has been
// destroyed, each call searches the ancestors again.
FirmwareContext *FirmwareUpdatePage::context()
{
    if (!m_context)
        m_context = FirmwareContext::of(this);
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

// Commissioning and Uploading are missing on purpose: they are busy states without the veil.
bool FirmwareUpdatePage::loading() const
{
    switch (m_activity) {
    case Activity::Loading:
    case Activity::Preparing:
    case Activity::WaitingToRetry:
    case Activity::UploadingOverVeil:
        return true;
    default:
        return false;
    }
}

// Loading is busy but no install. During it a start is held off by the disabled button, not by
// this test.
bool FirmwareUpdatePage::installing() const
{
    return m_activity != Activity::Idle && m_activity != Activity::Loading;
}

// In the login and account views this is the catalogue's button.
QPushButton *FirmwareUpdatePage::installButton() const
{
    return view() == View::Local ? m_localView->installButton() : m_catalogueView->installButton();
}

void FirmwareUpdatePage::retranslate(const AppLocalizations &t)
{
    m_catalogueView->retranslate(t);
    m_localView->retranslate(t);
    showState();
}

// Works everything out anew from the current state, so it can be called at any time and
// repeatedly. The local source is tested first and therefore needs no login. Without an account
// service shown stays null and the current view is kept.
void FirmwareUpdatePage::showState()
{
    FirmwareContext *ctx = context();
    AuthService *auth = ctx ? ctx->auth : nullptr;
    const bool loggedIn = auth && auth->loggedIn();

    QWidget *shown = nullptr;
    if (localSource()) {
        shown = m_localView;
    } else if (loggedIn) {
        shown = m_account ? static_cast<QWidget *>(m_account) : m_catalogueView;
    } else {
        if (!m_login && auth) {
            // Made anew each time the page comes back to its login, so the
            // automatic login is tried once per login form.
            m_login = new LoginScreen(*auth, ctx->demoLogin, ctx->demoPassword);
            m_login->onLoginSuccess = [this] { onLoginSuccess(); };
            // Only the setting is written here; the change of view comes from showState, which is
            // connected to AppSettings::changed.
            m_login->onUseLocalFiles = [this] {
                if (FirmwareContext *c = context(); c && c->settings)
                    (void)c->settings->setFirmwareUpdateSource(FirmwareUpdateSource::local);
            };
            m_stack->addWidget(m_login);
        }
        shown = m_login;
    }
    // This can run inside a callback of the very screen it removes, hence deleteLater. The pointer
    // is cleared at once, so that the next showState makes a new form and does not show the dying
    // one.
    if (m_login && shown != m_login) {
        m_login->deleteLater();
        m_login = nullptr;
    }
    if (m_account && shown != m_account) {
        m_account->deleteLater();
        m_account = nullptr;
    }
    if (shown)
        m_stack->setCurrentWidget(shown);

    // While Commissioning, for example, idle is false and loading() is false: installing is
    // disabled, the second flag stays true and the veil is down. While Preparing both flags are
    // false and the veil is up.
    const bool idle = m_activity == Activity::Idle;
    m_catalogueView->setButtons(m_selectedIndex.has_value() && idle, !loading());
    m_localView->setLocked(!idle);
    m_loadingVeil->cover(loading());
}

void FirmwareUpdatePage::setActivity(Activity activity)
{
    m_activity = activity;
    showState();
}

// Gives nullopt when the page was destroyed during the request; the caller must then not touch the
// page. It ends in Idle whatever the state was before, so a step of a running install must not go
// through it.
template<typename T>
QCoro::Task<std::optional<T>> FirmwareUpdatePage::underVeil(QCoro::Task<T> request)
{
    QPointer<FirmwareUpdatePage> self(this);
    setActivity(Activity::Loading);
    T result = co_await std::move(request);
    if (!self)
        co_return std::nullopt;
    setActivity(Activity::Idle);
    co_return result;
}

// --- Catalogue ------------------------------------------------------------------------------

QList<int> FirmwareUpdatePage::filteredUpdates() const
{
    // Without a device the feature set counts as 0.
    return FirmwareCatalogue::filteredPositions(m_updates, m_filter->activeFeatureMask(),
                                                device() ? device()->features() : 0);
}

// Takes the first entry that is shown: for positions 2 and 5 it selects 2. When the filter lets
// nothing through the selection is cleared, which also disables the install button.
void FirmwareUpdatePage::resetSelectionForFilters()
{
    const QList<int> shown = filteredUpdates();
    m_selectedIndex = shown.isEmpty() ? std::nullopt : std::optional<int>(shown.first());
}

// The index is a position in m_updates, whatever the filter shows. One out of range changes
// nothing.
void FirmwareUpdatePage::selectUpdate(int index)
{
    if (index < 0 || index >= m_updates.size())
        return;
    m_selectedIndex = index;
    rebuildCatalogue();
}

void FirmwareUpdatePage::rebuildCatalogue()
{
    m_catalogueView->showEntries(m_updates, filteredUpdates(), m_selectedIndex);
    // The install button depends on the selection, which may have changed along with the rows.
    showState();
}

void FirmwareUpdatePage::openAccountSettings()
{
    FirmwareContext *ctx = context();
    // Refused under the veil or when the screen is already open. Commissioning has no veil, so the
    // account can be opened and logged out during it; installSelected allows for an emptied list.
    if (loading() || !ctx || !ctx->auth || m_account)
        return;
    m_account = new AccountSettingsScreen(*ctx->auth);
    m_account->onClose = [this] {
        if (m_account)
            m_account->deleteLater();
        // Cleared before showState, which would otherwise choose the account screen again.
        m_account = nullptr;
        showState();
    };
    // Entries and selection go together, so no position is left pointing into an empty list.
    // rebuildCatalogue ends in showState, which chooses the view from the session.
    m_account->onLogout = [this] {
        m_updates.clear();
        m_selectedIndex.reset();
        rebuildCatalogue();
    };
    m_stack->addWidget(m_account);
    showState();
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
    // Guarded separately from the page, as either can go during the registration check.
    QPointer<AuthService> auth = context() ? context()->auth : nullptr;
    const bool registered = co_await checkDeviceRegistration();
    if (!self || !auth)
        co_return;
    auth->setDeviceRegistered(registered);
    if (registered) {
        showState();
        co_await loadUpdates();
    }
}

// The first matching case wins: a device with both takeOwnership and moveRequested set gets the
// register question, not the notice about the move. An unknown device or a failed request gives
// false.
QCoro::Task<bool> FirmwareUpdatePage::checkDeviceRegistration()
{
    QPointer<FirmwareUpdatePage> self(this);
    const std::optional<DeviceRegistration> found = co_await DevicePortal::registration(network(), portalDevice());
    if (!self || !found)
        co_return false;
    // Stored before any dialog, since filteredUpdates reads the device's features when the
    // catalogue is shown.
    if (found->features && device())
        device()->setFeatures(*found->features);

    const AppLocalizations &t = texts();
    const QString registrationTitle = t.fwDeviceRegistration();
    // The button lists are made here, outside the coroutine's frame, which
    // cannot hold a braced list.
    const auto registrationDialog = [this, registrationTitle](QString text, QString first, QString second) {
        // An empty second label gives a dialog with one button. Otherwise the first is answer 0
        // and the second answer 1.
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
        QCoro::Task<bool> request = DevicePortal::takeOwnership(network(), portalDevice());
        const std::optional<bool> taken = co_await underVeil(std::move(request));
        co_return taken.value_or(false);
    }
    if (found->exists && found->moveRequested) {
        const QString text = t.fwWaitingMove(), ok = t.ok(), none;
        co_await registrationDialog(text, ok, none);
        co_return false;
    }
    if (found->exists && found->requestOwnership) {
        const QString text = t.fwRequestOwnership(), cancel = t.cancel(), request = t.fwRequestRegistration();
        const PromptAnswer answer = co_await registrationDialog(text, cancel, request);
        // Started without waiting for it. The device is not registered by merely asking, so the
        // check answers false either way.
        if (self && answer.button == 1)
            (void)handleRequestOwnership();
        co_return false;
    }
    co_return false;
}

QCoro::Task<void> FirmwareUpdatePage::handleRequestOwnership()
{
    QCoro::Task<bool> request = DevicePortal::requestMovement(network(), portalDevice());
    const std::optional<bool> received = co_await underVeil(std::move(request));
    // A vanished page gives nullopt and counts as false, so showMessage is not called on it.
    if (received.value_or(false))
        showMessage(texts().fwRequestReceived());
}

QCoro::Task<void> FirmwareUpdatePage::loadUpdates()
{
    QCoro::Task<std::optional<QList<QVFirmware>>> request = DevicePortal::catalogue(network(), portalDevice());
    // Two levels of optional: the outer one is empty when the page is gone, the inner one when the
    // load failed.
    const std::optional<std::optional<QList<QVFirmware>>> entries = co_await underVeil(std::move(request));
    // A failed load keeps the list as it was.
    if (!entries || !*entries)
        co_return;
    m_updates = **entries;
    // An old position could mean another entry in the new list, so the selection starts again at
    // the first one shown.
    resetSelectionForFilters();
    rebuildCatalogue();
}
