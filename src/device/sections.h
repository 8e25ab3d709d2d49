#pragma once

#include <QList>
#include <QString>

class AppLocalizations;
class AppType;

// Every page a device section can hold. The ui layer maps each key to the
// page that builds it; a key without a registered page is left out.
enum class PageKey {
    // RC System
    rxOverview,
    rxType,
    rxControl,
    rxControlSmall,  // the small model's function assignment
    rxSysport,
    rxTelemetry,
    rxFailsafe,
    // Basic setup
    setupWelcome,
    setupOrientation,
    setupOrientationSmall,  // the small model's orientation page
    setupSwashplate,
    setupRudderCenter,
    setupRudder,
    setupRudderThrow,
    setupRudderDirection,
    setupTailMotor,
    setupSwashplateMixing,
    setupServoReverse,
    setupCyclicDirection,
    setupServoTrim,
    setupCyclicThrow,
    setupPitchThrow,
    setupCyclicLimit,
    // Governor
    govIntro,
    govTest,
    govSettings,
    govStart,
    govGain,
    govBanks,
    // Rescue
    rescueIntro,
    rescueParameters,
    rescuePitch,
    rescueTrim,
    // Parameters
    paramStyle,
    paramTrim,
    paramSwash,
    paramTail,
    paramGains,
    // Backup, firmware, placeholders
    backupRestore,
    firmwareUpdate,
    workInProgress,
    unsupportedDevice,
};

using SectionText = QString (AppLocalizations::*)() const;

// One drawer entry of a device as the device layer sees it: what it is
// called, whether it opens, and its pages in order.
struct DeviceSection
{
    QString title;                         // German
    QString icon;                          // icon name, resolved by the ui layer
    SectionText localizedTitle = nullptr;  // none: title in every language
    bool enabled = true;
    QList<PageKey> pages;
};

// What sets the models' section lists apart.
struct SectionRules
{
    bool hasGovernor = true;         // a Governor section at all
    bool readsTelemetry = true;      // the telemetry bit adds the SYS port and telemetry pages
    bool readsTailMotor = true;      // the tail-motor bit picks the tail-motor setup list
    bool smallModelPages = false;    // its own orientation and function assignment pages
    bool receiverInTransmitter = false;  // RC System is function assignment and failsafe only
    bool backupPage = true;          // else the work-in-progress page
};

// The sections of a supported model from its rules and application-type
// bits; usable false gives the firmware update alone.
QList<DeviceSection> modelSections(const SectionRules &rules, bool usable, AppType appType);
// The one section of a device no model supports.
QList<DeviceSection> unsupportedDeviceSections();
