/*
 * Holds which feature bits are ticked and turns feature words and descriptions into display text.
 * The base class does the bit work on the lists its constructor is given; the two subclasses
 * supply those lists, and the standard one also shortens the title.
 */
#include "portal/firmware_filter.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

FirmwareFilterStrategy::FirmwareFilterStrategy(QList<int> flagBits, QList<FeatureName> names)
    : m_flagBits(std::move(flagBits))
    , m_names(std::move(names))
{
    // Sorted once here, so decodeFeatures can walk the list and give the names in ascending bit
    // order, whatever order a subclass lists them in.
    std::sort(m_names.begin(), m_names.end(),
              [](const FeatureName &a, const FeatureName &b) { return a.bit < b.bit; });
}

QString FirmwareFilterStrategy::decodeFeatures(qint64 features) const
{
    QStringList names;
    for (const FeatureName &feature : m_names) {
        if (features & feature.bit)
            names << QLatin1StringView(feature.name);
    }
    return names.join(QStringLiteral(", "));
}

QString FirmwareFilterStrategy::formatVersionDisplay(const QString &description) const
{
    return description;
}

bool FirmwareFilterStrategy::isChecked(int bit) const
{
    return (m_checked & bit) != 0;
}

void FirmwareFilterStrategy::setChecked(int bit, bool checked)
{
    // Only this filter's own bits can be ticked.
    if (!m_flagBits.contains(bit))
        return;
    // Ticking 0x4 on 0x1 gives 0x5; unticking 0x1 then leaves 0x4.
    m_checked = checked ? (m_checked | bit) : (m_checked & ~bit);
}

StandardFirmwareFilter::StandardFirmwareFilter()
    : FirmwareFilterStrategy({telemetry, governor, rescue, tailMotor},
                             {{telemetry, "Tele"}, {governor, "Gov"}, {rescue, "Rescue"},
                              {tailMotor, "Tailmotor"}})
{
}

QString StandardFirmwareFilter::formatVersionDisplay(const QString &description) const
{
    static const QRegularExpression pattern(QStringLiteral("v([0-9]+\\.[0-9]+\\.[0-9]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(description);
    // From "Image v2.1.0 beta" this makes "V2.1.0".
    return match.hasMatch() ? u'V' + match.captured(1) : description;
}

// Screen order starts with special, but the names come out by bit: 0x44 decodes to "Rescue,
// VorlinV4".
LirraFirmwareFilter::LirraFirmwareFilter()
    : FirmwareFilterStrategy({special, rescue, tailMotor},
                             {{rescue, "Rescue"}, {tailMotor, "Tailmotor"}, {special, "VorlinV4"}})
{
}
