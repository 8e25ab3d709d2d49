#pragma once

#include "platform/platform_services.h"
#include "settings/l10n/app_localizations.h"
#include "portal/device_portal.h"
#include "portal/firmware_catalogue.h"
#include "ui/kit/device_page.h"
#include "ui/pages/account/account_settings_screen.h"
#include "ui/pages/account/login_screen.h"
#include "ui/pages/firmware/firmware_upload.h"
#include "ui/pages/firmware/local_images.h"

#include <QPointer>

#include <memory>
#include <optional>

class FirmwareContext;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class Veil;

// The one page of every model's Firmware Update section. It takes images
// from the maker's portal (login, the device's registration, the catalogue
// narrowed by the feature filter) or from local ".upd" files (the folder
// "firmware", the file picker, files dropped on the window), as the
// application's firmware source says, and installs one: download or read,
// header and hardware checks, the data-version warning, then the upload
// (FirmwareUpload: the bootloader, the progress card, the reconnect and the
// return to the main menu), which runs to its end even when the page goes.
//
// One install at a time: the page is busy from the first step of an install
// to its end, and a second start is refused with a message. A failure after
// the device went to its bootloader always tells the pilot how to recover.
class FirmwareUpdatePage : public DevicePage, public FileDropListener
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

    // --- Local side ---
    const LocalImageList &localFiles() const { return m_local; }
    bool dragging() const { return m_dragging; }
    void pickLocalFile();
    void selectLocalFile(int index);
    void removeLocalFile(int index);

    // --- Installing ---
    QCoro::Task<void> installSelected();
    QCoro::Task<void> installLocalFile();
    bool installing() const { return m_installing; }
    // Between two download attempts.
    bool waitingToRetry() const { return m_waitingToRetry; }
    bool loading() const { return m_loading; }
    // The upload of this page's install has shown its card.
    bool updating() const { return m_upload && m_upload->started(); }
    double progress() const { return m_upload ? m_upload->progress().fraction : 0; }

    // Parts, for tests and the gallery.
    LoginScreen *loginScreen() const { return m_login; }
    AccountSettingsScreen *accountScreen() const { return m_account; }
    QPushButton *installButton() const;
    QToolButton *pickButton() const { return m_pickButton; }
    // The upload's card while it is shown, else nullptr.
    QFrame *updateCard() const { return m_upload ? m_upload->card() : nullptr; }

    // The waits of a download.
    static constexpr int downloadAttempts = 10;
    static constexpr int downloadRetryMs = 2000;

    // FileDropListener
    void fileDragHover(bool over) override;
    void filesDropped(const QStringList &paths) override;

signals:
    // Every step the update card shows, as it is shown.
    void progressShown(double fraction, const QString &text);
    // An install ended (any way).
    void installEnded();

protected:
    void retranslate(const AppLocalizations &t) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    FirmwareContext *context();
    bool localSource();
    void redraw();
    void setIcons();
    void rebuildFilterCard();
    void rebuildCatalogue();
    void rebuildLocal();
    void endInstall();
    // Tells the pilot, also once the page is gone.
    void tell(const QString &message);
    QPointer<FWNetwork> network();
    PortalDevice portalDevice() const;
    // A request of the registration dialogs under the faint veil.
    QCoro::Task<bool> handleTakeOwnership();
    QCoro::Task<void> handleRequestOwnership();
    // Header, checks, then the upload; the common end of both installs.
    QCoro::Task<void> installImage(QByteArray image, bool checkHardware, bool keepVeil);

    QPointer<FirmwareContext> m_context;
    std::unique_ptr<FirmwareFilterStrategy> m_filter;
    QPointer<QObject> m_sink;

    bool m_loading = false;
    bool m_installing = false;
    bool m_waitingToRetry = false;
    QPointer<FirmwareUpload> m_upload;
    QList<QVFirmware> m_updates;
    std::optional<int> m_selectedIndex;
    LocalImageList m_local;
    bool m_dragging = false;
    bool m_listening = false;

    QStackedWidget *m_stack;
    QPointer<LoginScreen> m_login;
    QPointer<AccountSettingsScreen> m_account;
    bool m_accountOpen = false;
    // Catalogue view.
    QWidget *m_catalogueView;
    QLabel *m_catalogueHeading;
    QPushButton *m_accountButton;
    QWidget *m_filterCard = nullptr;
    QVBoxLayout *m_catalogueFilterSlot;
    QWidget *m_catalogueList;
    QPushButton *m_catalogueInstall;
    // Local view.
    QWidget *m_localView;
    QLabel *m_localHeading;
    QToolButton *m_pickButton;
    QFrame *m_dropArea;
    QPushButton *m_localInstall;
    Veil *m_loadingVeil;
};
