/*
 * Turns the service's JSON into catalogue entries, then picks, orders and titles them for one
 * device. QVFirmware::listFromJson builds the entries through readInteger and readText;
 * filteredPositions puts them through passesFilter and sorts the remaining positions with
 * compareEntries. Text that cannot be read as a version or date is no failure, it moves the entry
 * further back. The functions keep no state beyond their compiled patterns.
 */
#include "portal/firmware_catalogue.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Any value in its text form; none when absent or null.
std::optional<QString> readText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Undefined:
    case QJsonValue::Null:
        return std::nullopt;
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return QString::number(value.toDouble());
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    }
    return std::nullopt;
}

std::optional<QDateTime> createdAt(const std::optional<QString> &created)
{
    if (!created)
        return std::nullopt;
    QDateTime at = QDateTime::fromString(*created, Qt::ISODateWithMs);
    if (!at.isValid()) {
        // "2024-03-01 10:00:00", as some services write it.
        at = QDateTime::fromString(QString(*created).replace(QLatin1Char(' '), QLatin1Char('T')), Qt::ISODateWithMs);
    }
    if (!at.isValid()) {
        // A bare date counts as the start of that day in local time.
        const QDate day = QDate::fromString(*created, Qt::ISODate);
        if (day.isValid())
            at = day.startOfDay();
    }
    return at.isValid() ? std::optional<QDateTime>(at) : std::nullopt;
}

// Negative, 0 or positive as a belongs before, beside or after b.
int compareEntries(const QVFirmware &a, const QVFirmware &b)
{
    const auto va = FirmwareCatalogue::versionParts(a.description);
    const auto vb = FirmwareCatalogue::versionParts(b.description);
    // Parts are compared as numbers from major to patch, so v1.10.0 comes before v1.9.5: 1 equals
    // 1, then 10 > 9 gives -1. Two equal versions return 0 without a look at the dates.
    if (va && vb) {
        for (int i = 0; i < 3; ++i) {
            if ((*va)[i] != (*vb)[i])
                return (*va)[i] > (*vb)[i] ? -1 : 1;
        }
        return 0;
    }
    // A consistent order needs fixed groups: versioned entries first, then dated ones, then the
    // rest. Comparing dates across groups would let the order run in circles, which
    // std::stable_sort does not allow.
    if (va || vb)
        return va ? -1 : 1;
    const auto da = createdAt(a.created);
    const auto db = createdAt(b.created);
    if (da && db)
        return *da == *db ? 0 : (*da > *db ? -1 : 1);
    if (da || db)
        return da ? -1 : 1;
    return 0;
}

} // namespace

std::optional<QVFirmware> QVFirmware::fromJson(const QJsonObject &json)
{
    const FirmwareCatalogue::ServiceInteger id = FirmwareCatalogue::readInteger(json.value(QLatin1String("id")));
    const FirmwareCatalogue::ServiceInteger features =
        FirmwareCatalogue::readInteger(json.value(QLatin1String("features")));
    // Just the inexact case drops the entry; text such as "abc" or a fraction leaves the value
    // empty and the entry stays, with id 0 or no features.
    if (id.inexact || features.inexact)
        return std::nullopt;
    QVFirmware entry;
    entry.id = id.value.value_or(0);
    entry.description = readText(json.value(QLatin1String("description")));
    entry.status = readText(json.value(QLatin1String("status")));
    entry.created = readText(json.value(QLatin1String("created")));
    entry.features = features.value;
    return entry;
}

QList<QVFirmware> QVFirmware::listFromJson(const QJsonArray &dataList)
{
    QList<QVFirmware> entries;
    for (const QJsonValue &value : dataList) {
        if (!value.isObject())
            continue;
        if (const std::optional<QVFirmware> entry = fromJson(value.toObject()))
            entries << *entry;
    }
    return entries;
}

namespace FirmwareCatalogue {

ServiceInteger readInteger(const QJsonValue &value)
{
    ServiceInteger read;
    if (value.isDouble()) {
        // Qt holds every whole number within 64 bits as an integer, exactly;
        // read through a double, an id above 2^53 would turn into another id.
        const QVariant held = value.toVariant();
        if (held.typeId() == QMetaType::LongLong) {
            read.value = held.toLongLong();
            return read;
        }
        // Otherwise a fraction, which is no integer, or a whole number beyond 64 bits.
        const double d = value.toDouble();
        // For 1.5, trunc gives 1, so inexact stays false and the value is merely absent; for 1e20
        // trunc changes nothing and inexact becomes true.
        read.inexact = d == std::trunc(d);
        return read;
    }
    if (value.isString()) {
        static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
        const QString text = value.toString().trimmed();
        bool ok = false;
        // Text "42" gives 42. "99999999999999999999" overflows, so ok is false, but the pattern
        // matches and it is marked inexact; "abc" does not match and stays absent.
        const qint64 n = text.toLongLong(&ok, 10);
        if (ok)
            read.value = n;
        else
            read.inexact = decimal.match(text).hasMatch();
    }
    return read;
}

bool passesFilter(const QVFirmware &entry, qint64 mask, qint64 deviceFeatures)
{
    const qint64 features = entry.features.value_or(0);
    // True when the device has each bit the entry asks for: features 0x5 on a device with 0x4
    // gives 0x4, not 0x5, and fails.
    const bool deviceHasAll = (features & deviceFeatures) == features;
    if (mask == 0)
        return features == 0 || deviceHasAll;
    // The match is exact: with mask 0x4 an entry with 0xC is left out even if the device has both
    // bits.
    return features == mask && deviceHasAll;
}

std::optional<std::array<int, 3>> versionParts(const std::optional<QString> &description)
{
    static const QRegularExpression pattern(QStringLiteral("v([0-9]+)\\.([0-9]+)\\.([0-9]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (!description)
        return std::nullopt;
    const QRegularExpressionMatch match = pattern.match(*description);
    if (!match.hasMatch())
        return std::nullopt;
    std::array<int, 3> parts{};
    for (int i = 0; i < 3; ++i)
        parts[i] = match.captured(i + 1).toInt(); // 0 when it overflows
    return parts;
}

bool sortsBefore(const QVFirmware &a, const QVFirmware &b)
{
    return compareEntries(a, b) < 0;
}

QList<int> filteredPositions(const QList<QVFirmware> &entries, qint64 mask, qint64 deviceFeatures)
{
    // Positions rather than copies, so a caller can find its way back from a row to the entry in
    // the unfiltered list.
    QList<int> positions;
    for (int i = 0; i < entries.size(); ++i) {
        if (passesFilter(entries.at(i), mask, deviceFeatures))
            positions << i;
    }
    std::stable_sort(positions.begin(), positions.end(),
                     [&entries](int a, int b) { return sortsBefore(entries.at(a), entries.at(b)); });
    return positions;
}

QList<QVFirmware> filtered(const QList<QVFirmware> &entries, qint64 mask, qint64 deviceFeatures)
{
    QList<QVFirmware> list;
    for (int position : filteredPositions(entries, mask, deviceFeatures))
        list << entries.at(position);
    return list;
}

std::optional<QString> versionTitle(const FirmwareFilterStrategy &strategy, const std::optional<QString> &description)
{
    // An absent description is passed as an empty string; a strategy that returns its input then
    // gives an empty title, which becomes none and lets rowTitle go on to its next choice.
    const QString title = strategy.formatVersionDisplay(description.value_or(QString()));
    return title.isEmpty() ? std::nullopt : std::optional<QString>(title);
}

QString rowTitle(const FirmwareFilterStrategy &strategy, const QVFirmware &entry)
{
    if (const auto title = versionTitle(strategy, entry.description))
        return *title;
    if (entry.description)
        return *entry.description;
    return QStringLiteral("Update ") + QString::number(entry.id);
}

} // namespace FirmwareCatalogue
