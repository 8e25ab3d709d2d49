/*
 * Implements the desktop's services over Qt: opening links, picking files, taking file drops, and
 * the object that owns these together with the stores, the clock and the serial and BLE back ends.
 * Dropped files travel from the window's event filter through localFiles() to the registered
 * listeners, and the listener list also decides whether the window accepts drops at all.
 * DesktopPlatform builds its Parts once and hands out plain pointers to them, so those pointers
 * are good only while it lives.
 */
#include "shell/desktop_platform.h"

#include "settings/preferences/keychain_credential_store.h"
#include "settings/preferences/qsettings_preferences.h"
#include "link/ble_native.h"
#include "link/serial_native.h"
#include "platform/scheduler.h"

#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>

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
    // No pointer to the dialog is kept, so it deletes itself on closing, and both connections go
    // with it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setNameFilters(nameFilters);
    // Shared by both handlers, because finished also follows a successful choice. Choosing two
    // files calls done once with two paths; cancelling calls it once with an empty list.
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

namespace {

// Drops URLs that are not local: one web link and one local file give one path. An empty result
// makes the event filter decline the drag.
QStringList localFiles(const QMimeData *mime)
{
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl &url : mime->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

} // namespace

WindowFileDrops::WindowFileDrops(QWidget *window) : m_window(window)
{
    if (m_window)
        m_window->installEventFilter(this);
}

WindowFileDrops::~WindowFileDrops()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

void WindowFileDrops::addListener(FileDropListener *listener)
{
    // A listener added twice is stored once, so it is told once per event.
    if (listener && !m_listeners.contains(listener))
        m_listeners.append(listener);
    updateAcceptance();
}

void WindowFileDrops::removeListener(FileDropListener *listener)
{
    m_listeners.removeAll(listener);
    // With no listeners the filter passes over the DragLeave too. A hover state left true would
    // make the next hover(true) return early, and a new listener would miss it.
    if (m_listeners.isEmpty())
        m_hovering = false;
    updateAcceptance();
}

void WindowFileDrops::updateAcceptance()
{
    if (m_window)
        m_window->setAcceptDrops(!m_listeners.isEmpty());
}

void WindowFileDrops::hover(bool over)
{
    if (m_hovering == over)
        return;
    m_hovering = over;
    // A listener may remove itself (or another) while it is told.
    const auto listeners = m_listeners;
    for (FileDropListener *listener : listeners) {
        if (m_listeners.contains(listener))
            listener->fileDragHover(over);
    }
}

bool WindowFileDrops::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || m_listeners.isEmpty())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto *drag = static_cast<QDragEnterEvent *>(event);
        if (localFiles(drag->mimeData()).isEmpty())
            return false;
        drag->acceptProposedAction();
        hover(true);
        return true;
    }
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        // DragEnter has already checked for local files, so the hover state stands in for reading
        // the URLs on each move.
        if (!m_hovering)
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::DragLeave:
        hover(false);
        return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QStringList paths = localFiles(drop->mimeData());
        // A drop brings no DragLeave, so the hover ends here, even when the drop is then declined.
        hover(false);
        if (paths.isEmpty())
            return false;
        drop->acceptProposedAction();
        // Copied after hover(false), whose callbacks may already have changed the list; the check
        // below skips listeners removed during this loop.
        const auto listeners = m_listeners;
        for (FileDropListener *listener : listeners) {
            if (m_listeners.contains(listener))
                listener->filesDropped(paths);
        }
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

// Every platform service of the desktop build, made here as members: the
// host program registers nothing, it only loads the library. The clock comes
// first because the serial and BLE services run on it; members are made in
// the order they are declared.
struct DesktopPlatform::Parts {
    Parts(QWidget *window, const QString &appVersion)
        : fileDrops(window)
        , filePicker(window)
        , serial(createSerialImpl(scheduler))
        , appInfo(appVersion)
        , ble(createBleImpl(scheduler))
    {
    }

    // Being first also means being destroyed last, after the serial and BLE services that were
    // given it.
    QtScheduler scheduler;
    WindowFileDrops fileDrops;
    DialogFilePicker filePicker;
    std::unique_ptr<SerialNativeImpl> serial;
    FixedVersionInfo appInfo;
    QSettingsPreferences preferences;
    KeychainCredentialStore credentials;
    std::unique_ptr<BleNativeImpl> ble;
    DesktopUrlOpener urlOpener;
};

DesktopPlatform::DesktopPlatform(QWidget *window, const QString &appVersion)
    : m_parts(std::make_unique<Parts>(window, appVersion))
{
    // Copies of m_services share these pointers and do not keep the parts alive.
    m_services.scheduler = &m_parts->scheduler;
    m_services.fileDrops = &m_parts->fileDrops;
    m_services.filePicker = &m_parts->filePicker;
    m_services.serial = m_parts->serial.get();
    m_services.appInfo = &m_parts->appInfo;
    m_services.preferences = &m_parts->preferences;
    m_services.credentials = &m_parts->credentials;
    m_services.ble = m_parts->ble.get();
    m_services.urlOpener = &m_parts->urlOpener;
}

// The body runs before m_parts is released, so the other services still exist while the remaining
// waits end.
DesktopPlatform::~DesktopPlatform()
{
    // The application's objects are gone: what still waits on the clock ends now.
    m_parts->scheduler.runOut();
}
