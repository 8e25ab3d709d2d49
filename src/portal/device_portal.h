#pragma once

#include "portal/firmware_catalogue.h"
#include "portal/fwnetwork.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

// The device as the portal knows it: its type number and its serial text.
struct PortalDevice {
    int typeId = 0;
    QString uid;
};

// What the portal's records say of a device.
struct DeviceRegistration {
    bool exists = false;
    bool selfRegistered = false;
    bool takeOwnership = false;
    bool requestOwnership = false;
    bool moveRequested = false;
    // The device's feature word; none when the information record was refused.
    std::optional<qint64> features;
};

// One download attempt of a firmware image.
struct FirmwareDownload {
    // The request failed (refused, timed out, cut off): no further attempt.
    bool failed = false;
    // Empty while the service has no image yet.
    QByteArray image;
};

// The firmware page's commands for one device, each read into what it means.
// A command whose session has gone, that failed, that answered with a status
// other than 200 or with a body that is not a JSON object gives its empty
// answer; so does one whose "result" is not true where the reply names one.
namespace DevicePortal {

// The registration check and the device's information record; none when
// either command failed.
QCoro::Task<std::optional<DeviceRegistration>> registration(QPointer<FWNetwork> network, PortalDevice device);
QCoro::Task<bool> takeOwnership(QPointer<FWNetwork> network, PortalDevice device);
// Whether the service took the request (status 200).
QCoro::Task<bool> requestMovement(QPointer<FWNetwork> network, PortalDevice device);
QCoro::Task<std::optional<QList<QVFirmware>>> catalogue(QPointer<FWNetwork> network, PortalDevice device);
// The id of the data to download for a catalogue entry.
QCoro::Task<std::optional<qint64>> commission(QPointer<FWNetwork> network, PortalDevice device, qint64 catalogueId);
QCoro::Task<FirmwareDownload> download(QPointer<FWNetwork> network, PortalDevice device, qint64 dataId);

} // namespace DevicePortal
