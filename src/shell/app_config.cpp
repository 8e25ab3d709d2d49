#include "shell/app_config.h"

AppConfig AppConfig::fromBuild()
{
    return AppConfig{QUrl(QStringLiteral(TARVIK_MANIFEST_URL)), QStringLiteral(TARVIK_MANUAL_BASE_URL)};
}
