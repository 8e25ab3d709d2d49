#pragma once

#include "portal/auth_service.h"

#include <QObject>
#include <QPointer>
#include <QString>

class AppSettings;
class FileDropSource;
class FilePicker;
class QVDeviceManager;

// What the firmware page and the account screens use of the application:
// the run's one account session, the settings (the firmware source), the
// device manager (reconnect, back to the main menu) and the platform's file
// picker and window drops. The application puts one on its root; a screen
// finds the nearest among its ancestors. Every pointer but auth, settings
// and devices may be null (no picker, no drops).
class FirmwareContext : public QObject
{
    Q_OBJECT

public:
    explicit FirmwareContext(QObject *parent) : QObject(parent) {}

    // Guarded: a request that ends as the session goes must not find it.
    QPointer<AuthService> auth;
    AppSettings *settings = nullptr;
    QVDeviceManager *devices = nullptr;
    FilePicker *filePicker = nullptr;
    FileDropSource *fileDrops = nullptr;
    // The folder of local images, relative to the working directory.
    QString firmwareFolder = QStringLiteral("firmware");
    // The demo account of the portal, prefilled in demo mode.
    QString demoLogin;
    QString demoPassword;

    // The context held by context itself or its nearest ancestor; nullptr when none.
    static FirmwareContext *of(const QObject *context);
};
