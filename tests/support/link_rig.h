#pragma once

#include "settings/app_settings.h"
#include "link/interface_manager.h"
#include "fake_ble_platform.h"
#include "fake_platform.h"
#include "fake_serial_platform.h"
#include "manual_scheduler.h"

#include <memory>

// A link manager over the fake serial port and the fake TRENLOK adapter, with
// settings in memory, on the manual clock. Nothing is connected yet.
struct LinkRig {
    LinkRig()
    {
        services = fakeLinkServices(scheduler, preferences, credentials, serial, ble);
        manager = std::make_unique<InterfaceManager>(settings, services);
        manager->init();
    }

    ManualScheduler scheduler;
    InMemoryPreferences preferences;
    InMemoryCredentialStore credentials;
    FakeSerialPlatform serial;
    FakeBlePlatform ble{scheduler};
    AppSettings settings{preferences, credentials};
    PlatformServices services;
    std::unique_ptr<InterfaceManager> manager;
};
