#pragma once

#include "platform/platform_services.h"
#include "settings/l10n/app_localizations.h"
#include "portal/firmware_catalogue.h"
#include "portal/fwnetwork.h"
#include "ui/kit/device_page.h"
#include "ui/pages/account/account_settings_screen.h"
#include "ui/pages/account/login_screen.h"
#include "ui/pages/firmware/local_images.h"

#include <QPointer>

#include <memory>
#include <optional>

class FirmwareContext;
class QFrame;
class QLabel;
class QProgressBar;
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
// header and hardware checks, the data-version warning, the upload through
// the bootloader with its progress card, the reconnect and the return to the
// main menu.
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
    bool updating() const { return m_updating; }
    double progress() const { return m_progress; }
    QString statusText() const { return m_statusText; }

    // Parts, for tests and the gallery.
    LoginScreen *loginScreen() const { return m_login; }
    AccountSettingsScreen *accountScreen() const { return m_account; }
    QPushButton *installButton() const;
    QPushButton *accountButton() const { return m_accountButton; }
    QToolButton *pickButton() const { return m_pickButton; }
    QFrame *updateCard() const { return m_card; }
    QWidget *listArea() const;

    // The waits of an install.
    static constexpr int downloadAttempts = 10;
    static constexpr int downloadRetryMs = 2000;
    static constexpr int reconnectWaitMs = 3000;
    static constexpr int doneWaitMs = 1000;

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
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    FirmwareContext *context();
    bool localSource();
    void redraw();
    void rebuildCatalogue();
    void rebuildLocal();
    void showCard();
    void setUpdateProgress(const QString &text, double fraction);
    void resetDisplay();
    void endInstall();
    // Tells the pilot, also once the page is gone.
    void tell(const QString &message);
    // A request of the registration dialogs under the faint veil; none once
    // the page has gone.
    using RegistrationCommand = QCoro::Task<PortalReply> (FWNetwork::*)(int deviceTypeId, QString uid);
    QCoro::Task<std::optional<PortalReply>> registrationRequest(RegistrationCommand command);
    QCoro::Task<bool> handleTakeOwnership();
    QCoro::Task<void> handleRequestOwnership();
    QCoro::Task<std::optional<int>> commissionSelected(int catalogueId);
    // Header, checks, upload, reconnect; the common end of both installs.
    QCoro::Task<void> installImage(QByteArray image, bool checkHardware, bool keepVeil);
    QString uid() const;
    int deviceType() const;

    QPointer<FirmwareContext> m_context;
    std::unique_ptr<FirmwareFilterStrategy> m_filter;
    QPointer<QObject> m_sink;

    bool m_loading = false;
    bool m_updating = false;
    bool m_installing = false;
    bool m_waitingToRetry = false;
    double m_progress = 0;
    QString m_statusText;
    std::optional<QString> m_fwTargetHardware, m_fwVersion, m_fwDataVersion, m_fwNotes;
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
    // Veils and the update card.
    Veil *m_loadingVeil;
    Veil *m_updateVeil;
    QFrame *m_card;
    QLabel *m_cardHeading;
    QLabel *m_cardFacts;
    QLabel *m_cardNotes;
    QLabel *m_cardStatus;
    QProgressBar *m_cardBar;
    QLabel *m_cardPercent;
};
