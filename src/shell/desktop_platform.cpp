#include "shell/desktop_platform.h"

#include "settings/preferences/keychain_credential_store.h"
#include "settings/preferences/qsettings_preferences.h"
#include "link/ble_native.h"
#include "link/serial_native.h"
#include "platform/scheduler.h"

#include <QDesktopServices>
#include <QFileDialog>

bool DesktopUrlOpener::openUrl(const QUrl &url)
{
    if (!url.isValid())
        return false;
    return QDesktopServices::openUrl(url);
}

void DialogFilePicker::pickFiles(const QString &title, const QStringList &nameFilters,
                                 std::function<void(QStringList)> done)
{
    auto *dialog = new QFileDialog(m_window, title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setNameFilters(nameFilters);
    auto answered = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog, [done, answered](const QStringList &files) {
        *answered = true;
        done(files);
    });
    QObject::connect(dialog, &QDialog::finished, dialog, [done, answered] {
        if (!*answered)
            done({});
    });
    dialog->open();
}

struct DesktopPlatform::Parts {
    QtScheduler scheduler;
    QSettingsPreferences preferences;
    KeychainCredentialStore credentials;
    std::unique_ptr<SerialNativeImpl> serial;
    std::unique_ptr<BleNativeImpl> ble;
    DesktopUrlOpener urlOpener;
    std::unique_ptr<DialogFilePicker> filePicker;
    std::unique_ptr<FixedVersionInfo> appInfo;
};

DesktopPlatform::DesktopPlatform(QWidget *window, const QString &appVersion) : m_parts(std::make_unique<Parts>())
{
    m_parts->serial = createSerialImpl(m_parts->scheduler);
    m_parts->ble = createBleImpl(m_parts->scheduler);
    m_parts->filePicker = std::make_unique<DialogFilePicker>(window);
    m_parts->appInfo = std::make_unique<FixedVersionInfo>(appVersion);
    m_services.scheduler = &m_parts->scheduler;
    m_services.preferences = &m_parts->preferences;
    m_services.credentials = &m_parts->credentials;
    m_services.serial = m_parts->serial.get();
    m_services.ble = m_parts->ble.get();
    m_services.urlOpener = &m_parts->urlOpener;
    m_services.filePicker = m_parts->filePicker.get();
    m_services.appInfo = m_parts->appInfo.get();
}

DesktopPlatform::~DesktopPlatform() = default;
