/*
 * Decides whether the dark theme applies and emits changed() when that answer flips. It combines
 * the chosen mode, the preference reported by the desktop portal and the palette found at
 * construction; each setter stores its input and lets update() work out the result. watchDesktop()
 * asks the portal over D-Bus and listens for later changes, and both paths end in
 * setDesktopPrefersDark(). Construct the controller before a theme's palette is installed, or the
 * fallback reads that theme instead of the desktop.
 */
#include "settings/theme_controller.h"

#include "settings/l10n/object_scope.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>
#include <QPointer>

#include <qcoro/qcorodbus.h>

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");
// The portal answers at once or not at all; start-up must not wait on it.
constexpr int kPortalTimeoutMs = 500;

// The desktop's own palette, read before the application installs a theme's.
bool paletteLooksDark()
{
    // Without a QGuiApplication there is no palette to read, and the answer is light.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    const QPalette p = QGuiApplication::palette();
    // Dark means a background darker than its text: a window of 0x26 grey under 0xEB text compares
    // 38 < 235.
    return p.color(QPalette::Window).lightness() < p.color(QPalette::WindowText).lightness();
}

} // namespace

// Maps 1 to dark and 2 to light. 0, larger numbers and values that are not numbers give nullopt,
// which leaves the choice to the palette.
std::optional<bool> prefersDarkFromColorScheme(const QVariant &value)
{
    QVariant v = value;
    // The portal wraps the value in one or two variants.
    while (v.userType() == qMetaTypeId<QDBusVariant>())
        v = qvariant_cast<QDBusVariant>(v).variant();
    bool ok = false;
    const uint scheme = v.toUInt(&ok);
    if (!ok || scheme == 0 || scheme > 2)
        return std::nullopt;
    return scheme == 1;
}

ThemeController::ThemeController(QObject *parent)
    : QObject(parent)
    , m_paletteDark(paletteLooksDark())
{
    // Nothing can be connected yet, so a changed() from this call reaches nobody; the creator has
    // to read the state itself.
    update();
}

void ThemeController::setMode(ThemeMode mode)
{
    m_mode = mode;
    update();
}

void ThemeController::setDesktopPrefersDark(std::optional<bool> dark)
{
    m_desktopDark = dark;
    update();
}

void ThemeController::follow(const AppSettings *settings)
{
    setMode(settings->themeMode());
    connect(settings, &AppSettings::changed, this,
            [this, settings] { setMode(settings->themeMode()); });
}

void ThemeController::update()
{
    bool dark = m_mode == ThemeMode::dark;
    // Only system mode looks at the desktop, where the portal's answer outranks the palette.
    if (m_mode == ThemeMode::system)
        dark = m_desktopDark.value_or(m_paletteDark);
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit changed();
}

QCoro::Task<void> ThemeController::watchDesktop()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        co_return;
    // Subscribed before the value is read, so a change made in between is not missed.
    bus.connect(kPortalService, kPortalPath, kPortalSettings, QStringLiteral("SettingChanged"),
                this, SLOT(onPortalSettingChanged(QString, QString, QDBusVariant)));

    QDBusMessage call =
        QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalSettings,
                                       QStringLiteral("Read"));
    call << kAppearance << kColorScheme;
    // The controller may be destroyed while the call is awaited; self is then null and the
    // coroutine ends before it touches a member.
    QPointer<ThemeController> self(this);
    const QDBusMessage reply = co_await bus.asyncCall(call, kPortalTimeoutMs);
    if (!self || reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        co_return;
    setDesktopPrefersDark(prefersDarkFromColorScheme(reply.arguments().constFirst()));
}

void ThemeController::onPortalSettingChanged(const QString &ns, const QString &key,
                                             const QDBusVariant &value)
{
    // The portal sends this signal for other settings too, so both namespace and key must match.
    if (ns == kAppearance && key == kColorScheme)
        setDesktopPrefersDark(prefersDarkFromColorScheme(value.variant()));
}

ThemeController *ThemeController::of(const QObject *context)
{
    return findInObjectScope<ThemeController>(context);
}
