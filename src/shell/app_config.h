#pragma once

#include "portal/fwnetwork.h"
#include "ui/pages/page_registry.h"

#include <QString>
#include <QUrl>

// Addresses the shell reaches out to, and the pages it offers. The build fixes them
// (TARVIK_MANIFEST_URL, TARVIK_MANUAL_BASE_URL); tests hand in their own.
struct AppConfig {
    QUrl manifestUrl;
    QString manualBaseUrl; // ends with a slash
    // The drawer's sections of a device: every page the application has.
    SectionSource sections = standardSections();
    // The maker's portal (TARVIK_PORTAL_*), and its demo account, prefilled in
    // demo mode (TARVIK_DEMO_PORTAL_LOGIN, TARVIK_DEMO_PORTAL_PASSWORD).
    PortalEndpoint portal = PortalEndpoint::fromBuild();
    QString demoPortalLogin;
    QString demoPortalPassword;
    // Where local firmware images are looked for, relative to the working folder.
    QString firmwareFolder = QStringLiteral("firmware");

    static AppConfig fromBuild();
};
