#pragma once

#include <QString>
#include <QUrl>

// Addresses the shell reaches out to. The build fixes them
// (TARVIK_MANIFEST_URL, TARVIK_MANUAL_BASE_URL); tests hand in their own.
struct AppConfig {
    QUrl manifestUrl;
    QString manualBaseUrl; // ends with a slash

    static AppConfig fromBuild();
};
