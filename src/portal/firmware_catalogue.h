#pragma once

#include "portal/firmware_filter.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// One entry of the portal's firmware catalogue.
struct QVFirmware {
    // The catalogue id (status "available") or the id of the downloadable
    // data (status "done").
    qint64 id = 0;
    std::optional<QString> description;
    // "done": download with getFirmware(id); "available": commission first;
    // anything else cannot be installed.
    std::optional<QString> status;
    std::optional<QString> created;
    // none or 0: an image without special features.
    std::optional<qint64> features;

    // Members that are absent or do not parse take their empty value. A
    // whole number in "id" or "features" that is not exactly a 64-bit integer
    // gives no entry: read as "none" it would offer the image to every device,
    // read as a near id it would fetch another image.
    static std::optional<QVFirmware> fromJson(const QJsonObject &json);
    // The entries of a catalogue reply's dataList in their order; elements
    // that are not objects, or give no entry, are skipped.
    static QList<QVFirmware> listFromJson(const QJsonArray &dataList);
};

// The rules by which the firmware list is narrowed, ordered and titled.
namespace FirmwareCatalogue {

// No ticked feature (mask 0): entries without features and those whose
// features the device has. Otherwise: entries whose features are exactly the
// ticked ones, all of which the device has.
bool passesFilter(const QVFirmware &entry, qint64 mask, qint64 deviceFeatures);

// [major, minor, patch] of the first "v<n>.<n>.<n>" (any case), or none.
std::optional<std::array<int, 3>> versionParts(const std::optional<QString> &description);

// Whether a belongs before b: higher version first; an entry with a version
// before one without; between entries without, the later ISO creation date
// first, a parsable date before none.
bool sortsBefore(const QVFirmware &a, const QVFirmware &b);

// The positions in entries of the passing entries, in sort order; entries
// that compare equal keep their order.
QList<int> filteredPositions(const QList<QVFirmware> &entries, qint64 mask, qint64 deviceFeatures);
// The passing entries themselves, in the same order.
QList<QVFirmware> filtered(const QList<QVFirmware> &entries, qint64 mask, qint64 deviceFeatures);

// A whole number of the service: a JSON number, or decimal text.
struct ServiceInteger {
    std::optional<qint64> value; // none: absent, or neither a whole number nor its text
    // A whole number that is not exactly a 64-bit integer (beyond 64 bits).
    bool inexact = false;
};
ServiceInteger readInteger(const QJsonValue &value);

// The strategy's title of the description, none when empty.
std::optional<QString> versionTitle(const FirmwareFilterStrategy &strategy, const std::optional<QString> &description);

// The text of the entry's row: the version title, else the description, else
// "Update <id>".
QString rowTitle(const FirmwareFilterStrategy &strategy, const QVFirmware &entry);

} // namespace FirmwareCatalogue
