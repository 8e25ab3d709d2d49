/*
 * Builds the German status texts that a serial connect reports. The functions keep no state and
 * only join fixed text with the port name or detail they are given.
 */
#include "link/serial_platform.h"

namespace SerialStatusText {

QString closed()
{
    return QStringLiteral("Serial Port geschlossen (Native).");
}

QString noPort()
{
    return QStringLiteral("Kein Serial-Port gefunden.");
}

QString opened(const QString &portName)
{
    return QStringLiteral("Serial Port geöffnet (Native, 115200): ") + portName;
}

QString error(const QString &detail)
{
    return QStringLiteral("Serial Fehler: ") + detail;
}

QString openFailed(const QString &portName, SerialOpenError reason)
{
    // The base text names the port, and a known reason adds a hint in brackets. For example,
    // "ttyUSB0" with PortNotFound ends in "ttyUSB0 (Port nicht vorhanden)".
    QString text = QStringLiteral("Kann Port nicht öffnen: ") + portName;
    switch (reason) {
    case SerialOpenError::Busy:
        text += QStringLiteral(" (der Port wird von einem anderen Programm benutzt)");
        break;
    case SerialOpenError::PermissionDenied:
        text += QStringLiteral(" (keine Berechtigung – unter Linux muss der Benutzer in der Gruppe \"dialout\" sein)");
        break;
    case SerialOpenError::PortNotFound:
        text += QStringLiteral(" (Port nicht vorhanden)");
        break;
    // Nothing useful to add for these, so the text stops after the port name.
    case SerialOpenError::None:
    case SerialOpenError::NoPortPresent:
    case SerialOpenError::Failed:
        break;
    }
    return text;
}

} // namespace SerialStatusText
