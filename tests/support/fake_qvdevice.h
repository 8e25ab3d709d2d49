#pragma once

#include "settings/app_settings.h"
#include "link/interface_manager.h"
#include "device/qvdevice.h"
#include "protocol/sys_protocol.h"

#include "fake_ble_platform.h"
#include "fake_device_link.h"
#include "fake_platform.h"
#include "manual_scheduler.h"

#include <functional>
#include <memory>

// A QvDevice over the fake controller link on the manual clock, for pages and
// their building blocks. The test says how the controller answers parameter
// writes: it accepts what lies in its range, refuses everything, or stays
// silent so that the request times out.
class FakeQvDevice
{
public:
    enum class Answer { accept, refuse, silent };

    FakeQvDevice()
    {
        services = fakeLinkServices(scheduler, preferences, credentials, link, ble);
        link.open();
        im = std::make_unique<InterfaceManager>(settings, services);
        im->init();
        device = std::make_unique<QvDevice>(Hardware::VNPLUS, QVVersion{5, 2, 0}, QStringLiteral("1"),
                                            QStringLiteral("000000000000000000000001"), link.connectCode, im.get(),
                                            &scheduler);
    }

    // The same record on the device and in the controller.
    void addParameter(int id, int min, int max, int def, int value)
    {
        device->addParameters({{id, QVData(id, min, max, def, value)}});
        link.params[id] = {min, max, def, value};
    }

    void setAnswer(Answer answer)
    {
        link.silentCommands.remove(SysCommand::CMDWriteEEP);
        link.answer = nullptr;
        if (answer == Answer::silent)
            link.silentCommands.insert(SysCommand::CMDWriteEEP);
        if (answer == Answer::refuse) {
            link.answer = [](const FakeDeviceLink::Request &r) -> std::optional<QByteArray> {
                if (r.cmd == SysCommand::CMDWriteEEP)
                    return QByteArray(1, 1);
                return std::nullopt;
            };
        }
    }

    bool runUntil(const std::function<bool()> &pred, qint64 maxMs = 2000)
    {
        return scheduler.advanceUntil(pred, maxMs);
    }
    // Lets every pending exchange end.
    void settle() { scheduler.advance(2000); }

    int writes() const { return link.count(SysCommand::CMDWriteEEP); }
    // The payload of the last parameter write the controller saw.
    QByteArray lastWrite() const
    {
        for (auto it = link.requests.crbegin(); it != link.requests.crend(); ++it) {
            if (it->cmd == SysCommand::CMDWriteEEP)
                return it->payload;
        }
        return {};
    }
    static QByteArray writePayload(int id, int value)
    {
        QByteArray payload(1, char(0x81)); // the write sub-code
        for (int v : {id, value}) {
            payload.append(char((v >> 8) & 0xFF));
            payload.append(char(v & 0xFF));
        }
        return payload;
    }

    ManualScheduler scheduler;
    InMemoryPreferences preferences;
    InMemoryCredentialStore credentials;
    FakeDeviceLink link{scheduler};
    FakeBlePlatform ble{scheduler};
    AppSettings settings{preferences, credentials};
    PlatformServices services;
    std::unique_ptr<InterfaceManager> im;
    std::unique_ptr<QvDevice> device;
};
