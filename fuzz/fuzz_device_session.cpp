// A whole device session over the link manager, with the controller's
// replies taken from the input: probe (application and bootloader forms),
// application type, parameter records, keep-alive status, a write, menu
// control with live data and a receiver reread, on the manual clock.
//
// Input: one control byte per request the application sends, in order:
//   0x00-0x7F  reply with that many payload bytes, taken from the input;
//   0x80-0xBF  the simulated controller's own reply;
//   0xC0-0xFF  no reply.
// Once the input is used up the controller answers for itself.
// Checks: the session ends on the clock; connect ends as ready, bootloader,
// or failed with the user told and no device; every parameter holds a value
// within its own limits; the load never asks for more records than the table
// has ids.

#include "fuzz_target.h"

#include "device/models/vnplus_data.h"
#include "device/qvdevice_manager.h"
#include "link/interface_manager.h"
#include "settings/app_settings.h"

#include "fake_ble_platform.h"
#include "fake_device_link.h"
#include "fake_platform.h"
#include "manual_scheduler.h"


namespace {

template<typename T>
QCoro::Task<> keep(QCoro::Task<T> task, std::optional<T> *into)
{
    *into = co_await std::move(task);
}

struct Replies {
    const uint8_t *at;
    const uint8_t *end;
    bool dropNext = false;
    std::optional<QByteArray> next;

    // Reads the next control byte; called once per request.
    void take()
    {
        dropNext = false;
        next.reset();
        if (at == end)
            return;
        const uint8_t control = *at++;
        if (control >= 0xC0) {
            dropNext = true;
        } else if (control < 0x80) {
            const size_t n = std::min<size_t>(control, size_t(end - at));
            next = QByteArray(reinterpret_cast<const char *>(at), qsizetype(n));
            at += n;
        }
    }
};

// Ends the session before its objects go, on every way out: the device is
// dropped and the clock runs until every pending wait has ended. A coroutine
// left waiting on a clock that is destroyed is never resumed and its frame
// is lost, which over millions of inputs would exhaust the fuzzer's memory.
struct SessionEnd {
    QVDeviceManager &manager;
    ManualScheduler &clock;

    ~SessionEnd()
    {
        manager.disconnect();
        for (int step = 0; step < 600 && clock.pendingCount() > 0; ++step)
            clock.advance(100);
    }
};

void checkRecords(const QvDevice &device)
{
    for (int id : device.parameters().ids()) {
        const Parameter *p = device.parameter(id);
        FUZZ_CHECK(p && p->value() >= p->min() && p->value() <= p->max());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureCoreApplication();

    ManualScheduler clock;
    InMemoryPreferences preferences;
    InMemoryCredentialStore credentials;
    AppSettings settings{preferences, credentials};
    FakeDeviceLink link{clock};
    FakeBlePlatform ble{clock};
    const PlatformServices services = fakeLinkServices(clock, preferences, credentials, link, ble);
    InterfaceManager im(settings, services);
    im.init();
    QStringList statuses;
    im.onStatus = [&statuses](const QString &m) { statuses << m; };
    QVDeviceManager manager(&im, &clock);
    const std::map<int, QVData> table = VnPlusData::createDefaultDataItems();
    for (const auto &[id, record] : table)
        link.params[id] = {record.min(), record.max(), record.def(), record.def() < record.max() ? record.def() + 1 : record.min()};
    link.open();

    Replies replies{data, data + size, false, std::nullopt};
    link.drop = [&replies](const FakeDeviceLink::Request &) {
        replies.take();
        return replies.dropNext;
    };
    link.answer = [&replies](const FakeDeviceLink::Request &) { return replies.next; };
    // After the replies, which the link reads until the very end.
    const SessionEnd end{manager, clock};

    // Connect and wait for the load to end one way or the other.
    std::optional<bool> connected;
    QCoro::Task<> connecting = keep(manager.connect(), &connected);
    auto settled = [&] {
        if (!connected)
            return false;
        QvDevice *d = manager.device();
        return !*connected || !d || d->bootloaderOnly() || d->keepAliveRunning();
    };
    FUZZ_CHECK(clock.advanceUntil(settled, 30000, 50));
    FUZZ_CHECK(link.count(SysCommand::CMDGetEEPAddrbyID) <= int(table.size()));

    QvDevice *device = manager.device();
    if (!*connected || !device) {
        FUZZ_CHECK(!device);
        // A device made and then dropped by its failed load was reported.
        if (*connected)
            FUZZ_CHECK(statuses.contains(QVDeviceManager::loadFailedMessage(nullptr)));
        return 0;
    }
    checkRecords(*device);
    if (device->bootloaderOnly())
        return 0;

    // The connected device: keep-alive, a write, a menu with live data, a reread.
    QList<MenuStatus> live;
    const QObject owner;
    device->setMenuStatusCallback([&live](const MenuStatus &status) { live << status; }, &owner);
    std::optional<DeviceAnswer> wrote, entered;
    std::optional<int> menuValue;
    QCoro::Task<> writing = keep(device->sysWriteEep(1120, -5), &wrote);
    QCoro::Task<> entering = keep(device->sysEnterMenu(MenuType::SETUP_MENU, MenuPoint::POINT_G), &entered);
    QCoro::Task<> reading = keep(device->sysGetMenuData(), &menuValue);
    clock.advance(1000); // the exchanges and three keep-alive ticks
    if (QvDevice *d = manager.device()) {
        std::optional<bool> reread;
        QCoro::Task<> rereading = keep(d->sysLoadRxData(), &reread);
        clock.advance(1100);
        FUZZ_CHECK(reread.has_value());
    }
    FUZZ_CHECK(wrote && entered && menuValue);
    FUZZ_CHECK(*menuValue >= 0 && *menuValue <= 255);
    for (const MenuStatus &status : live)
        FUZZ_CHECK(status.menuOpen() && status.length >= 1);
    if (QvDevice *d = manager.device()) {
        checkRecords(*d);
        d->clearMenuStatusCallback(&owner);
    }
    return 0;
}
