/*
 * Builds the desktop platform and the root MyApp for a host-supplied window, sizes the window,
 * then starts the application and hands the root widget back to the caller.
 */
#include "shell/app.h"
#include "shell/desktop_platform.h"
#include "ui/kit/icons.h"
#include "app_entry.h"

#include <QIcon>
#include <QWidget>

extern "C" __attribute__((visibility("default"))) QWidget *tarvik_app_start(QWidget *window, const char *appVersion)
{
    auto platform = std::make_shared<DesktopPlatform>(window, QString::fromUtf8(appVersion));
    const PlatformServices services = platform->services();
    // PlatformServices holds only raw pointers and owns nothing, so the shared platform is passed
    // along too.
    auto *root = new MyApp(services, AppConfig::fromBuild(), window, platform);
    window->setWindowIcon(QIcon(assetPath(QStringLiteral("tarvik_logo/app_icon.png"))));
    window->setMinimumSize(720, 560);
    window->resize(1100, 780);
    root->start();
    return root;
}
