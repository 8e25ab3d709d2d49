/*
 * Builds the shell's configuration from compile-time macros; fields not set here keep the struct's
 * defaults.
 */
#include "shell/app_config.h"

AppConfig AppConfig::fromBuild()
{
    AppConfig config{QUrl(QStringLiteral(TARVIK_MANIFEST_URL)), QStringLiteral(TARVIK_MANUAL_BASE_URL)};
    config.demoPortalLogin = QStringLiteral(TARVIK_DEMO_PORTAL_LOGIN);
    config.demoPortalPassword = QStringLiteral(TARVIK_DEMO_PORTAL_PASSWORD);
    return config;
}
