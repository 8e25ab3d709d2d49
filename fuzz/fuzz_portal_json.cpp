// The portal's replies: any body as a command reply and its firmware
// catalogue, filtered and sorted as the firmware list shows it.
//
// Input: byte 0 is the ticked feature mask, byte 1 the device's features; the
// rest is the reply body.
// Checks: the order of the list is a strict order (never a before a, never a
// before b and b before a), which the sort relies on; the filtered list holds
// only entries that pass the filter, in that order.

#include "fuzz_target.h"

#include "portal/firmware_catalogue.h"
#include "portal/fwnetwork.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const int mask = data[0] & 0x0F;
    const int deviceFeatures = data[1] & 0x0F;
    PortalReply reply;
    reply.status = 200;
    reply.body = QByteArray(reinterpret_cast<const char *>(data) + 2, qsizetype(size - 2));
    const std::optional<QJsonObject> json = reply.jsonObject();
    if (!json)
        return 0;
    const QList<QVFirmware> entries = QVFirmware::listFromJson(json->value(QStringLiteral("dataList")).toArray());
    if (entries.size() > 64)
        return 0; // the pairwise checks below are quadratic
    for (const QVFirmware &a : entries) {
        FUZZ_CHECK(!FirmwareCatalogue::sortsBefore(a, a));
        for (const QVFirmware &b : entries)
            FUZZ_CHECK(!(FirmwareCatalogue::sortsBefore(a, b) && FirmwareCatalogue::sortsBefore(b, a)));
        FirmwareCatalogue::versionParts(a.description);
    }
    const QList<QVFirmware> shown = FirmwareCatalogue::filtered(entries, mask, deviceFeatures);
    FUZZ_CHECK(shown.size() <= entries.size());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        FUZZ_CHECK(FirmwareCatalogue::passesFilter(shown[i], mask, deviceFeatures));
        if (i > 0)
            FUZZ_CHECK(!FirmwareCatalogue::sortsBefore(shown[i], shown[i - 1]));
    }
    return 0;
}
