/*
 * Sends portal commands for one device and turns the replies into small typed answers. Replies
 * pass through nested filters: body200 wants status 200 and a JSON object, confirmed also a true
 * "result", and record takes a named object out of such a body. The session is held as a QPointer
 * because it may be destroyed while a coroutine waits; it is looked at before each command.
 */
#include "portal/device_portal.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// The body of a reply with status 200 that is a JSON object.
std::optional<QJsonObject> body200(const PortalReply &reply)
{
    if (!reply.ok() || reply.status != 200)
        return std::nullopt;
    return reply.jsonObject();
}

// The body of a reply with status 200 whose "result" is true.
std::optional<QJsonObject> confirmed(const PortalReply &reply)
{
    std::optional<QJsonObject> body = body200(reply);
    // Compared as a JSON value, so the text "true" or the number 1 does not count as a
    // confirmation, nor does a missing member.
    if (body && body->value(QLatin1String("result")) != QJsonValue(true))
        body.reset();
    return body;
}

// The object a confirmed body holds under name, if it holds one.
std::optional<QJsonObject> record(const std::optional<QJsonObject> &body, QLatin1String name)
{
    // The result is looked at here because registration() passes bodies that went through body200
    // alone.
    if (!body || body->value(QLatin1String("result")) != QJsonValue(true))
        return std::nullopt;
    const QJsonValue value = body->value(name);
    return value.isObject() ? std::optional<QJsonObject>(value.toObject()) : std::nullopt;
}

} // namespace

namespace DevicePortal {

QCoro::Task<std::optional<DeviceRegistration>> registration(QPointer<FWNetwork> network, PortalDevice device)
{
    if (!network)
        co_return std::nullopt;
    const PortalReply check = co_await network->checkDevice(device.typeId, device.uid);
    const std::optional<QJsonObject> checkBody = body200(check);
    // The session may have ended during the first wait, so it is checked again before the second
    // command.
    if (!checkBody || !network)
        co_return std::nullopt;
    DeviceRegistration registration;
    // A body without a true result or a device object is no failure here: the flags stay false and
    // the second command still runs.
    if (const std::optional<QJsonObject> flags = record(checkBody, QLatin1String("device"))) {
        registration.exists = flags->value(QLatin1String("exists")).toBool();
        registration.selfRegistered = flags->value(QLatin1String("selfRegistered")).toBool();
        registration.takeOwnership = flags->value(QLatin1String("takeOwnership")).toBool();
        registration.requestOwnership = flags->value(QLatin1String("requestOwnership")).toBool();
        registration.moveRequested = flags->value(QLatin1String("moveRequested")).toBool();
    }
    const PortalReply info = co_await network->getDeviceInfo(device.uid);
    const std::optional<QJsonObject> infoBody = body200(info);
    if (!infoBody)
        co_return std::nullopt;
    // A refused record leaves features empty, whereas an accepted one without a readable number
    // gives 0; a caller can tell "not known" from "no features".
    if (const std::optional<QJsonObject> facts = record(infoBody, QLatin1String("device")))
        registration.features = FirmwareCatalogue::readInteger(facts->value(QLatin1String("features"))).value.value_or(0);
    co_return registration;
}

QCoro::Task<bool> takeOwnership(QPointer<FWNetwork> network, PortalDevice device)
{
    if (!network)
        co_return false;
    const PortalReply reply = co_await network->takeDeviceOwnership(device.typeId, device.uid);
    co_return confirmed(reply).has_value();
}

QCoro::Task<bool> requestMovement(QPointer<FWNetwork> network, PortalDevice device)
{
    if (!network)
        co_return false;
    const PortalReply reply = co_await network->requestDeviceMovement(device.typeId, device.uid);
    // The status alone decides; the body is not parsed.
    co_return reply.ok() && reply.status == 200;
}

QCoro::Task<std::optional<QList<QVFirmware>>> catalogue(QPointer<FWNetwork> network, PortalDevice device)
{
    if (!network)
        co_return std::nullopt;
    const PortalReply reply = co_await network->getCustomDataList(device.typeId, device.uid);
    const std::optional<QJsonObject> body = confirmed(reply);
    // A missing body or member gives an undefined value, which is no array, so both cases end in
    // the check below; an empty array is a valid, empty catalogue.
    const QJsonValue list = body ? body->value(QLatin1String("dataList")) : QJsonValue();
    if (!list.isArray())
        co_return std::nullopt;
    co_return QVFirmware::listFromJson(list.toArray());
}

QCoro::Task<std::optional<qint64>> commission(QPointer<FWNetwork> network, PortalDevice device, qint64 catalogueId)
{
    if (!network)
        co_return std::nullopt;
    const PortalReply reply = co_await network->commissionCatalogEntry(catalogueId, device.typeId, device.uid);
    const std::optional<QJsonObject> body = confirmed(reply);
    if (!body)
        co_return std::nullopt;
    const FirmwareCatalogue::ServiceInteger id =
        FirmwareCatalogue::readInteger(body->value(QLatin1String("customDataId")));
    // Data ids are positive; 0 names none.
    if (!id.value || *id.value <= 0)
        co_return std::nullopt;
    co_return id.value;
}

QCoro::Task<FirmwareDownload> download(QPointer<FWNetwork> network, PortalDevice device, qint64 dataId)
{
    FirmwareDownload attempt;
    if (!network) {
        attempt.failed = true;
        co_return attempt;
    }
    const PortalReply reply = co_await network->getFirmware(dataId, device.typeId, device.uid);
    // A reply that counts as ok but has another status than 200 leaves failed false and the image
    // empty, which reads as "no image yet".
    attempt.failed = !reply.ok();
    if (reply.ok() && reply.status == 200)
        attempt.image = reply.body;
    co_return attempt;
}

} // namespace DevicePortal
