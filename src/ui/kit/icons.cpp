#include "ui/kit/icons.h"

#include "settings/theme_controller.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

QString assetPath(const QString &relative)
{
    return QStringLiteral(":/assets/") + relative;
}

namespace {

QPixmap renderSvg(const QByteArray &svg, QSize size, qreal dpr)
{
    QSvgRenderer renderer(svg);
    QPixmap pixmap(size * dpr);
    pixmap.fill(Qt::transparent);
    if (!renderer.isValid())
        return pixmap;
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

QByteArray readAsset(const QString &relative)
{
    QFile file(assetPath(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QIcon lineIcon(const QString &name, const QColor &color, int size)
{
    QByteArray svg = readAsset(QStringLiteral("icons/%1.svg").arg(name));
    svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    QIcon icon;
    for (qreal dpr : {1.0, 2.0})
        icon.addPixmap(renderSvg(svg, QSize(size, size), dpr));
    return icon;
}

QPixmap assetPixmap(const QString &relative, QSize size, qreal devicePixelRatio)
{
    if (relative.endsWith(QLatin1String(".svg")))
        return renderSvg(readAsset(relative), size, devicePixelRatio);
    QPixmap pixmap(assetPath(relative));
    if (pixmap.isNull())
        return pixmap;
    pixmap = pixmap.scaled(size * devicePixelRatio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

const ThemeData &currentTheme(const QObject *context)
{
    if (const ThemeController *controller = ThemeController::of(context))
        return controller->current();
    static const ThemeData light = buildLightTheme();
    return light;
}

void onThemeChanged(QObject *context, const std::function<void()> &redraw)
{
    if (ThemeController *controller = ThemeController::of(context))
        QObject::connect(controller, &ThemeController::changed, context, redraw);
}
