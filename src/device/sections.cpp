/*
 * Builds the ordered drawer entries of a device from its model's SectionRules and its
 * application-type bits. modelSections puts the list together from the helpers and inline entries,
 * and unsupportedDeviceSections gives a fixed list instead. A feature bit acts in one of two ways:
 * it changes a section's pages, or it leaves the Governor or Rescue section listed but disabled.
 * Nothing is kept between calls, so a changed AppType shows only in a newly built list.
 */
#include "device/sections.h"

#include "protocol/sys_protocol.h"
#include "settings/l10n/app_localizations.h"

namespace {

using K = PageKey;

DeviceSection rcSystem(const SectionRules &rules, AppType appType)
{
    DeviceSection s{QStringLiteral("Fernsteuerung"), QStringLiteral("sensors"), &AppLocalizations::sectionRcSystem};
    // Returns ahead of the telemetry check, so such a model gets no SYS port or telemetry page
    // whatever its other rules and bits say.
    if (rules.receiverInTransmitter) {
        s.pages = {K::rxControl, K::rxFailsafe};
        return s;
    }
    s.pages = {K::rxOverview, K::rxType, rules.smallModelPages ? K::rxControlSmall : K::rxControl};
    // Needs both the model's rule and the device's bit; failsafe is appended afterwards so that it
    // stays the last page.
    if (rules.readsTelemetry && appType.hasFlag(AppType::FEATURE_TELEMETRY))
        s.pages << K::rxSysport << K::rxTelemetry;
    s.pages << K::rxFailsafe;
    return s;
}

DeviceSection basicSetup(const SectionRules &rules, AppType appType)
{
    DeviceSection s{QStringLiteral("Grundeinstellung"), QStringLiteral("airplane_ticket"),
                    &AppLocalizations::sectionBasicSetup};
    const PageKey orientation = rules.smallModelPages ? K::setupOrientationSmall : K::setupOrientation;
    s.pages = {K::setupWelcome, orientation, K::setupSwashplate};
    // The tail-motor list has two rudder steps and the servo list four, so the section holds 3 + 2
    // + 7 = 12 pages or 3 + 4 + 7 = 14.
    if (rules.readsTailMotor && appType.hasFlag(AppType::FEATURE_TAIL_MOTOR))
        s.pages << K::setupRudder << K::setupTailMotor;
    else
        s.pages << K::setupRudderCenter << K::setupRudder << K::setupRudderThrow << K::setupRudderDirection;
    s.pages << K::setupSwashplateMixing << K::setupServoReverse << K::setupCyclicDirection << K::setupServoTrim
            << K::setupCyclicThrow << K::setupPitchThrow << K::setupCyclicLimit;
    return s;
}

DeviceSection firmwareUpdate()
{
    return {QStringLiteral("Firmware Update"), QStringLiteral("system_update"), &AppLocalizations::sectionFirmwareUpdate,
            true, {K::firmwareUpdate}};
}

} // namespace

QList<DeviceSection> modelSections(const SectionRules &rules, bool usable, AppType appType)
{
    if (!usable)
        return {firmwareUpdate()};
    QList<DeviceSection> sections{rcSystem(rules, appType), basicSetup(rules, appType)};
    // Without the rule the entry is missing altogether; with the rule but without the bit it is
    // listed and can't be opened.
    if (rules.hasGovernor) {
        sections.append({QStringLiteral("Governor"), QStringLiteral("speed"), &AppLocalizations::sectionGovernor,
                         appType.hasFlag(AppType::FEATURE_GOVERNOR),
                         {K::govIntro, K::govTest, K::govSettings, K::govStart, K::govGain, K::govBanks}});
    }
    sections.append({QStringLiteral("Rescue"), QStringLiteral("health_and_safety"), &AppLocalizations::sectionRescue,
                     appType.hasFlag(AppType::FEATURE_RESCUE),
                     {K::rescueIntro, K::rescueParameters, K::rescuePitch, K::rescueTrim}});
    sections.append({QStringLiteral("Parameter"), QStringLiteral("tune"), &AppLocalizations::sectionParameters, true,
                     {K::paramStyle, K::paramTrim, K::paramSwash, K::paramTail, K::paramGains}});
    sections.append({QStringLiteral("Backup & Restore"), QStringLiteral("folder_copy"),
                     &AppLocalizations::sectionBackupRestore, true,
                     {rules.backupPage ? K::backupRestore : K::workInProgress}});
    sections.append(firmwareUpdate());
    return sections;
}

QList<DeviceSection> unsupportedDeviceSections()
{
    return {{QStringLiteral("Device Information"), QStringLiteral("info"), nullptr, true, {K::unsupportedDevice}}};
}
