#pragma once

// Renders device pages to PNG files for the galleries, and checks that every
// control a pilot can reach has a name for the screen reader.

#include "menu_page_rig.h"
#include "settings/theme.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>

namespace gallery {

inline void applyTheme(bool dark)
{
    const ThemeData theme = dark ? buildDarkTheme() : buildLightTheme();
    qApp->setPalette(theme.palette());
    qApp->setStyleSheet(theme.styleSheet());
}

// The widget as it stands, at twice the pixels.
inline bool saveWidget(QWidget &widget, const QDir &dir, const QString &name)
{
    widget.show();
    QCoreApplication::processEvents();
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(widget.palette().color(QPalette::Window));
    widget.render(&image);
    return image.save(dir.filePath(name + QStringLiteral(".png")));
}

// The whole page, its scrolling content at full height.
inline bool savePage(MenuPageHost &host, QWidget *page, const QDir &dir, const QString &name)
{
    host.show();
    page->resize(560, 900);
    page->show();
    QCoreApplication::processEvents();
    auto *scroll = page->findChild<QScrollArea *>();
    const int height = scroll ? scroll->widget()->sizeHint().height() + 20 : 900;
    host.resize(560, std::max(height, 400));
    page->resize(host.size());
    QCoreApplication::processEvents();
    return saveWidget(*page, dir, name);
}

// The first visible control without a name, or an empty string.
inline QString unnamedControl(QWidget *page)
{
    for (QWidget *w : page->findChildren<QWidget *>()) {
        // Scroll bars belong to the page's frame, not to its content.
        const bool control = qobject_cast<QAbstractButton *>(w)
            || (qobject_cast<QAbstractSlider *>(w) && !qobject_cast<QScrollBar *>(w)) || qobject_cast<RadioButtonBox *>(w);
        if (!control || !w->isVisibleTo(page))
            continue;
        const QString name = w->accessibleName().isEmpty() ? w->property("text").toString() : w->accessibleName();
        if (name.isEmpty() && w->toolTip().isEmpty())
            return QStringLiteral("%1 in %2").arg(w->metaObject()->className(), page->metaObject()->className());
    }
    return {};
}

} // namespace gallery
