#pragma once

#include "settings/app_settings.h"
#include "link/interface_manager.h"
#include "device/qvdevice_manager.h"
#include "device/models/vnplus_data.h"
#include "platform/platform_services.h"

#include "coro_test.h"
#include "fake_ble_platform.h"
#include "fake_device_link.h"
#include "fake_platform.h"
#include "manual_scheduler.h"

#include <QTest>

#include <memory>
#include <vector>

// The link manager and the device manager over a VNPLUS controller on the
// fake serial link, on the manual clock. The controller's values differ from
// the table's defaults wherever the range allows, so a loaded value can be
// told from a default.
struct DevopsRig {
    DevopsRig()
    {
        services = fakeLinkServices(clock, preferences, credentials, link, ble);
        im = std::make_unique<InterfaceManager>(settings, services);
        im->init();
        im->onStatus = [this](const QString &m) { statuses << m; };
        manager = std::make_unique<QVDeviceManager>(im.get(), &clock);
        manager->onDeviceLost = [this] { ++lostCalls; };
        for (const auto &[id, record] : VnPlusData::createDefaultDataItems()) {
            const int value = record.def() < record.max() ? record.def() + 1 : record.min();
            link.params[id] = {record.min(), record.max(), record.def(), value};
        }
        link.open();
    }
    ~DevopsRig()
    {
        manager.reset();
        QVDeviceManager::setDemoMode(false);
    }

    // Runs a task on the manual clock until it is done.
    template<typename T>
    T run(QCoro::Task<T> &&task, qint64 maxMs = 60000)
    {
        auto result = std::make_shared<CoroResult<T>>(std::move(task));
        results.push_back(result);
        if (!clock.advanceUntil([&result] { return result->done(); }, maxMs))
            qFatal("operation did not finish");
        return result->value();
    }
    void run(QCoro::Task<void> &&task, qint64 maxMs = 60000) { run(finished(std::move(task)), maxMs); }
    static QCoro::Task<bool> finished(QCoro::Task<void> task)
    {
        co_await std::move(task);
        co_return true;
    }
    // Starts a task; the test reads it after moving the clock.
    template<typename T>
    std::shared_ptr<CoroResult<T>> start(QCoro::Task<T> &&task)
    {
        auto result = std::make_shared<CoroResult<T>>(std::move(task));
        results.push_back(result);
        return result;
    }

    // Connects and waits until the parameter load has ended.
    bool connectAndLoad()
    {
        if (!run(manager->connect()))
            return false;
        clock.advanceUntil([this] { return link.count(SysCommand::CMDGetEEPAddrbyID) >= 20; }, 20000);
        clock.advance(20);
        return manager->device() != nullptr;
    }

    int countSince(int cmd, qsizetype from) const
    {
        return int(std::count_if(link.requests.begin() + from, link.requests.end(),
                                 [cmd](const FakeDeviceLink::Request &r) { return r.cmd == cmd; }));
    }

    ManualScheduler clock;
    InMemoryPreferences preferences;
    InMemoryCredentialStore credentials;
    AppSettings settings{preferences, credentials};
    FakeDeviceLink link{clock};
    FakeBlePlatform ble{clock};
    PlatformServices services;
    std::unique_ptr<InterfaceManager> im;
    std::unique_ptr<QVDeviceManager> manager;

    QStringList statuses;
    int lostCalls = 0;
    std::vector<std::shared_ptr<void>> results;
};
