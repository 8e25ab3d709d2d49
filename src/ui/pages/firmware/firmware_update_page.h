#pragma once

#include "settings/l10n/app_localizations.h"
#include "portal/device_portal.h"
#include "portal/firmware_catalogue.h"
#include "ui/kit/device_page.h"
#include "ui/pages/account/account_settings_screen.h"
#include "ui/pages/account/login_screen.h"
#include "ui/pages/firmware/firmware_upload.h"

#include <QPointer>

#include <memory>
#include <optional>

class CatalogueView;
class FirmwareContext;
class LocalImageView;
class QFrame;
class QPushButton;
class QStackedWidget;
class Veil;

// The one page of every model's Firmware Update section. It takes images
// from the maker's portal (login, the device's registration, the catalogue
// narrowed by the feature filter: CatalogueView) or from local ".upd" files
// (LocalImageView),
// as the application's firmware source says, and installs one: download or
// read, header and hardware checks, the data-version warning, then the upload
// (FirmwareUpload: the bootloader, the progress card over the window, the
// reconnect and the return to the main menu), which runs to its end even
// when the page goes.
//
// One install at a time: the page is busy from the first step of an install
// to its end, and a second start is refused with a message. A failure after
// the device went to its bootloader always tells the pilot how to recover.
class FirmwareUpdatePage : public DevicePage
{
    Q_OBJECT

public:
    FirmwareUpdatePage(QvDevice *device, QWidget *parent);
    ~FirmwareUpdatePage() override;

    static QString title(const AppLocalizations &t) { return t.fwPageTitle(); }
    QString pageTitle(const AppLocalizations &t) const override { return title(t); }

    // Which content the page shows.
    enum class View { Login, Catalogue, Local, Account };
    View view() const;

    // What the page is busy with, one thing at a time.
    enum class Activity {
        Idle,
        Loading,           // a request of the portal, under the veil
        Commissioning,     // an install's first request, without the veil
        Preparing,         // an install's download or file, and its checks, under the veil
        WaitingToRetry,    // between two download attempts, under the veil
        Uploading,         // the upload's card over the window
        UploadingOverVeil, // the same, with the download's veil kept under it
    };
    Activity activity() const { return m_activity; }
    // The veil is up.
    bool loading() const;
    bool installing() const;
    bool waitingToRetry() const { return m_activity == Activity::WaitingToRetry; }

    // --- Online side ---
    // After a successful login: the registration check, then the catalogue.
    QCoro::Task<void> onLoginSuccess();
    // True when the device may fetch images (dialogs included).
    QCoro::Task<bool> checkDeviceRegistration();
    QCoro::Task<void> loadUpdates();
    // Positions in updates() of the entries the filter lets through, in list order.
    QList<int> filteredUpdates() const;
    const QList<QVFirmware> &updates() const { return m_updates; }
    std::optional<int> selectedIndex() const { return m_selectedIndex; }
    void selectUpdate(int index);
    void resetSelectionForFilters();
    FirmwareFilterStrategy &filter() const { return *m_filter; }
    void openAccountSettings();

    // --- Installing ---
    QCoro::Task<void> installSelected();
    QCoro::Task<void> installLocalFile();
    // The upload of this page's install shows its card.
    bool updating() const { return updateCard() != nullptr; }
    double progress() const { return m_upload ? m_upload->progress().fraction : 0; }

    // Parts, for tests and the gallery.
    LoginScreen *loginScreen() const { return m_login; }
    AccountSettingsScreen *accountScreen() const { return m_account; }
    LocalImageView *localView() const { return m_localView; }
    QPushButton *installButton() const;
    // The upload's card while it is shown, else nullptr.
    QFrame *updateCard() const { return m_upload ? m_upload->card() : nullptr; }

    // The waits of a download.
    static constexpr int downloadAttempts = 10;
    static constexpr int downloadRetryMs = 2000;

signals:
    // Every step the update card shows, as it is shown.
    void progressShown(double fraction, const QString &text);
    // An install ended (any way).
    void installEnded();

protected:
    void retranslate(const AppLocalizations &t) override;

private:
    FirmwareContext *context();
    bool localSource();
    // Chooses the view and sets the controls and the veil; the rows stay.
    void showState();
    void setActivity(Activity activity);
    // The catalogue's rows, for a new list, filter or selection.
    void rebuildCatalogue();
    void endInstall();
    QPointer<FWNetwork> network();
    PortalDevice portalDevice() const;
    // A request of the portal under the veil; none when the page went meanwhile.
    template<typename T>
    QCoro::Task<std::optional<T>> underVeil(QCoro::Task<T> request);
    QCoro::Task<void> handleRequestOwnership();
    // Header, checks, then the upload; the common end of both installs.
    QCoro::Task<void> installImage(QByteArray image, bool checkHardware, bool keepVeil);

    QPointer<FirmwareContext> m_context;
    std::unique_ptr<FirmwareFilterStrategy> m_filter;

    Activity m_activity = Activity::Idle;
    QPointer<FirmwareUpload> m_upload;
    QList<QVFirmware> m_updates;
    std::optional<int> m_selectedIndex;

    QStackedWidget *m_stack;
    QPointer<LoginScreen> m_login;
    // Made when opened, gone when closed.
    QPointer<AccountSettingsScreen> m_account;
    CatalogueView *m_catalogueView;
    LocalImageView *m_localView;
    Veil *m_loadingVeil;
};
