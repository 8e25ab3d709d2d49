#pragma once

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

    static AppConfig fromBuild();
};
