/*
 * Loads pictures from the compiled-in assets, draws SVGs at a wanted size and colour, and finds
 * the theme that applies to an object. Both the icon and the sized-picture paths hand SVG work to
 * one renderer, which looks in Qt's shared pixmap cache first and reads the source when the
 * picture is not there. Theme look-up and change notification both start from the nearest
 * controller, so a widget can draw with the current theme and then redraw on changes.
 */
#include "ui/kit/icons.h"

#include "settings/theme_controller.h"
#include "ui/kit/themed_style.h"

#include <QFile>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

QString assetPath(const QString &relative)
{
    return QStringLiteral(":/assets/") + relative;
}

QPixmap assetPixmap(const QString &relative)
{
    // The "asset:" prefix keeps these entries apart from the "svg:" ones in the same cache. The
    // cache may drop an entry at any time; the picture is then loaded again.
    const QString key = QStringLiteral("asset:") + relative;
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        pixmap = QPixmap(assetPath(relative));
        QPixmapCache::insert(key, pixmap);
    }
    return pixmap;
}

namespace {

QByteArray readAsset(const QString &relative)
{
    QFile file(assetPath(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Drawn SVGs stay in Qt's pixmap cache under what they were drawn from: a
// page of sliders asks for the same few icons in the same colours dozens of
// times, and parsing and drawing each one again cost most of its build.
QPixmap renderSvg(const QString &source, const std::function<QByteArray()> &svg, QSize size, qreal dpr)
{
    // Whatever changes the pixels must be part of the key. A red minus icon of 24 at density 2 is
    // kept under "svg:icons/minus.svg##ff0000:24x24@2".
    const QString key = QStringLiteral("svg:%1:%2x%3@%4").arg(source).arg(size.width()).arg(size.height()).arg(dpr);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = QPixmap(size * dpr);
    pixmap.fill(Qt::transparent);
    // The source is a callback so that a cache hit costs neither the file read nor the colour
    // replacement.
    QSvgRenderer renderer(svg());
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        renderer.render(&painter);
    }
    // Set after drawing, so the SVG fills the real pixels: 24x24 at density 2 is drawn on 48x48
    // and then shown as 24x24.
    pixmap.setDevicePixelRatio(dpr);
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace

QIcon lineIcon(const QString &name, const QColor &color, int size)
{
    const QString relative = QStringLiteral("icons/%1.svg").arg(name);
    // HexRgb leaves out the alpha, so a translucent colour gives an opaque icon.
    const QByteArray colour = color.name(QColor::HexRgb).toLatin1();
    const auto svg = [&] {
        QByteArray text = readAsset(relative);
        return text.replace("currentColor", colour);
    };
    QIcon icon;
    for (qreal dpr : {1.0, 2.0})
        icon.addPixmap(renderSvg(relative + QLatin1Char('#') + QLatin1String(colour), svg, QSize(size, size), dpr));
    return icon;
}

QPixmap assetPixmap(const QString &relative, QSize size, qreal devicePixelRatio)
{
    if (relative.endsWith(QLatin1String(".svg")))
        return renderSvg(relative, [&] { return readAsset(relative); }, size, devicePixelRatio);
    QPixmap pixmap(assetPath(relative));
    if (pixmap.isNull())
        return pixmap;
    // A raster picture keeps its proportions and may come out smaller than size: 200x100 asked for
    // as 50x50 at density 2 becomes 100x50 pixels, shown as 50x25. An SVG fills size exactly.
    pixmap = pixmap.scaled(size * devicePixelRatio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

const ThemeData &currentTheme(const QObject *context)
{
    if (const ThemeController *controller = ThemeController::of(context))
        return controller->current();
    if (const ThemeData *look = appLookTheme())
        return *look;
    static const ThemeData light = buildLightTheme();
    return light;
}

void onThemeChanged(QObject *context, const std::function<void()> &redraw)
{
    // The controller is looked up once, at this call, so context must already sit below it. The
    // connection ends with context.
    if (ThemeController *controller = ThemeController::of(context))
        QObject::connect(controller, &ThemeController::changed, context, redraw);
}
