#include "shell/pickers/native_picker.h"

#include "link/interface_manager.h"
#include "settings/theme_colors.h"
#include "settings/l10n/app_localizations.h"
#include "ui/kit/qvwidgets.h"
#include "ui/kit/screen_wait.h"
#include "platform/scheduler.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

PickerSheet::PickerSheet(QWidget *host, const QString &title, const QStringList &names)
    : SidePanel(host, Edge::Bottom, sheetHeight)
{
    setObjectName(QStringLiteral("pickerSheet"));
    setDeleteWhenClosed(true);
    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 12, 0, 0);
    auto *heading = new QLabel(title, body);
    heading->setContentsMargins(16, 0, 16, 4);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    layout->addWidget(heading);

    m_list = new QListWidget(body);
    m_list->setAccessibleName(title);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setStyleSheet(QStringLiteral("QListWidget::item { padding: 12px 16px; border-bottom: 1px solid %1; }")
                              .arg(ThemeColors::withOpacity(ThemeColors::grey, 0.3).name(QColor::HexArgb)));
    for (const QString &name : names) {
        auto *item = new QListWidgetItem(name, m_list);
        item->setData(Qt::AccessibleTextRole, name);
    }
    m_list->setCurrentRow(0);
    layout->addWidget(m_list, 1);
    auto pick = [this](QListWidgetItem *item) {
        if (!isOpen() || connecting())
            return;
        Q_EMIT picked(m_list->row(item));
    };
    connect(m_list, &QListWidget::itemClicked, this, pick);
    connect(m_list, &QListWidget::itemActivated, this, pick);
    setContent(body);

    m_connectingLayer = new QWidget(m_list);
    m_connectingLayer->setAutoFillBackground(true);
    QPalette dim = m_connectingLayer->palette();
    dim.setColor(QPalette::Window, ThemeColors::withOpacity(ThemeColors::black, 0.55));
    dim.setColor(QPalette::WindowText, ThemeColors::white);
    m_connectingLayer->setPalette(dim);
    auto *overlay = new QVBoxLayout(m_connectingLayer);
    overlay->addStretch();
    auto *ring = new QProgressBar(m_connectingLayer);
    ring->setRange(0, 0);
    ring->setTextVisible(false);
    ring->setMaximumWidth(160);
    overlay->addWidget(ring, 0, Qt::AlignCenter);
    auto *label = new QLabel(AppLocalizations::of(host)->connectingBle(), m_connectingLayer);
    label->setAlignment(Qt::AlignCenter);
    overlay->addWidget(label);
    overlay->addStretch();
    m_connectingLayer->hide();
}

void PickerSheet::setConnecting(bool connecting)
{
    m_connectingLayer->setGeometry(m_list->rect());
    m_connectingLayer->setVisible(connecting);
    m_connectingLayer->raise();
    m_list->setEnabled(!connecting);
}

bool PickerSheet::connecting() const
{
    return !m_list->isEnabled();
}

namespace {

QString openFailedText(const AppLocalizations &texts, const QString &port, SerialOpenError reason)
{
    const QString head = texts.portOpenFailed(port);
    switch (reason) {
    case SerialOpenError::Busy:
        return head + QLatin1Char(' ') + texts.portBusy();
    case SerialOpenError::PermissionDenied:
        return head + QLatin1Char(' ') + texts.portAccessDenied();
    case SerialOpenError::PortNotFound:
    case SerialOpenError::NoPortPresent:
        return head + QLatin1Char(' ') + texts.portGone();
    case SerialOpenError::None:
    case SerialOpenError::Failed:
        break;
    }
    return head;
}

// Shows the sheet and completes once it has closed: with the picked row, or
// none when it was dismissed or destroyed with its host.
QCoro::Task<std::optional<int>> pickFrom(QPointer<PickerSheet> sheet)
{
    auto row = std::make_shared<std::optional<int>>();
    QObject::connect(sheet, &PickerSheet::picked, sheet, [row, s = sheet.data()](int picked) {
        *row = picked;
        s->close();
    });
    sheet->open();
    UntilAnsweredOrGone closed(sheet.data(), &SidePanel::closed);
    co_await closed;
    co_return *row;
}

// Goes on after the picker has returned; the sheet is sliding away meanwhile.
QCoro::Task<void> connectPicked(QPointer<PickerSheet> sheet, QPointer<InterfaceManager> manager, BleDevice device)
{
    if (sheet)
        sheet->setConnecting(true);
    const BleConnectResult result = co_await manager->connectBleKnownDevice(device, device.name, device.id);
    if (!sheet)
        co_return;
    sheet->setConnecting(false);
    if (!result && sheet->isVisible()) {
        if (MessageSink *sink = MessageSink::of(sheet->parentWidget()))
            sink->showMessage(AppLocalizations::of(sheet)->connectFailedPrefix() + result.error);
    }
}

} // namespace

QCoro::Task<void> showBlePicker(QWidget *context, InterfaceManager &manager, Scheduler &scheduler,
                                std::function<void()> onDone)
{
    QPointer<QWidget> host = context;
    QPointer<InterfaceManager> link = &manager;
    const bool autoConnected = co_await manager.tryAutoConnect();
    if (!host || !link)
        co_return;
    if (autoConnected) {
        onDone();
        co_return;
    }
    co_await manager.closeActiveTransports();
    if (!host || !link)
        co_return;
    BLEService &ble = manager.bleService();
    const BleAdapterState state = co_await ble.adapterState();
    if (!host || !link)
        co_return;
    if (state != BleAdapterState::PoweredOn) {
        onDone();
        if (state == BleAdapterState::Off)
            co_return;
    }

    // Devices in the order first seen; a later result for an id replaces it in place.
    auto found = std::make_shared<QList<BleDevice>>();
    const QMetaObject::Connection listening =
        QObject::connect(&ble, &BLEService::deviceDiscovered, host, [found](const BleDevice &device) {
            if (device.id.isEmpty())
                return;
            for (BleDevice &known : *found) {
                if (known.id == device.id) {
                    known = device;
                    return;
                }
            }
            found->append(device);
        });
    ble.startDiscovery();
    co_await scheduler.sleep(kBleScanMs);
    if (!link)
        co_return;
    manager.bleService().stopDiscovery();
    QObject::disconnect(listening);
    if (!host)
        co_return;
    onDone();

    QList<BleDevice> named;
    for (const BleDevice &device : std::as_const(*found)) {
        if (!device.name.isEmpty())
            named.append(device);
    }
    if (named.isEmpty())
        co_return;
    QStringList names;
    for (const BleDevice &device : std::as_const(named))
        names.append(device.name);
    QPointer<PickerSheet> sheet = new PickerSheet(host, AppLocalizations::of(host)->bleDevices(), names);
    const std::optional<int> row = co_await pickFrom(sheet);
    if (!row || !link)
        co_return;
    connectPicked(sheet, link, named.at(*row));
}

QCoro::Task<void> showSerialPicker(QWidget *context, InterfaceManager &manager)
{
    QPointer<QWidget> host = context;
    QPointer<InterfaceManager> link = &manager;
    co_await manager.closeActiveTransports();
    if (!host || !link)
        co_return;
    const QStringList ports = manager.serialService().listPorts();
    if (ports.isEmpty())
        co_return;
    const bool autoConnected = co_await manager.tryAutoConnect();
    if (!host || !link || autoConnected)
        co_return;
    QPointer<PickerSheet> sheet = new PickerSheet(host, AppLocalizations::of(host)->serialPorts(), ports);
    const std::optional<int> row = co_await pickFrom(sheet);
    if (!row || !link)
        co_return;
    const QString port = ports.at(*row);
    co_await manager.connectSerialPortByName(port);
    if (!host || !link || manager.isSerialOpen())
        co_return;
    // A port that did not open is told, with what to do where the reason is known.
    if (MessageSink *sink = MessageSink::of(host))
        sink->showMessage(openFailedText(textsFor(host), port, manager.serialService().lastOpenError()));
}
