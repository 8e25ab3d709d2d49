#pragma once

// What the page galleries share: their rows (both themes, both languages),
// the theme of a row, a page laid out at its full height, a widget saved as
// a PNG, and the check that every control a pilot can reach has a name.

#include "settings/theme.h"
#include "ui/kit/themed_style.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <initializer_list>

// With bank counts, each row once per count, in a column "banks".
inline void addGalleryRows(std::initializer_list<int> bankCounts = {})
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("language");
    if (bankCounts.size() > 0)
        QTest::addColumn<int>("banks");
    for (bool dark : {false, true}) {
        for (const char *language : {"en", "de"}) {
            const char *theme = dark ? "dark" : "light";
            if (bankCounts.size() == 0)
                QTest::addRow("%s %s", theme, language) << dark << QString::fromLatin1(language);
            for (int banks : bankCounts)
                QTest::addRow("%s %s %d", theme, language, banks) << dark << QString::fromLatin1(language) << banks;
        }
    }
}

// The application's own look in that theme (its style, palette and style
// sheet), so that a gallery shows what the pilot sees.
inline void applyGalleryTheme(bool dark)
{
    applyAppLook(dark ? buildDarkTheme() : buildLightTheme());
}

// Sizes host and page so that the page's scrolling content shows whole.
inline void layOutFullHeight(QWidget &host, QWidget *page, int width = 560, int minHeight = 640)
{
    host.show();
    page->resize(width, 900);
    page->show();
    QCoreApplication::processEvents();
    auto *scroll = page->findChild<QScrollArea *>();
    const int height = scroll ? scroll->widget()->sizeHint().height() + 20 : 900;
    host.resize(width, std::max(height, minHeight));
    page->resize(host.size());
    QCoreApplication::processEvents();
}

// False when the file could not be written.
inline bool saveWidgetPng(QWidget &widget, const QDir &dir, const QString &name)
{
    widget.show();
    QCoreApplication::processEvents();
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(widget.palette().color(QPalette::Window));
    widget.render(&image);
    return image.save(dir.filePath(name + QStringLiteral(".png")));
}

// The first visible button or slider under root without an accessible name
// ("" when every one has one).
inline QString unnamedControl(QWidget *root)
{
    for (QWidget *w : root->findChildren<QWidget *>()) {
        const bool control = qobject_cast<QAbstractButton *>(w)
            || (qobject_cast<QAbstractSlider *>(w) && !qobject_cast<QScrollBar *>(w));
        if (control && w->isVisibleTo(root) && w->accessibleName().isEmpty())
            return QStringLiteral("%1 %2").arg(QLatin1String(w->metaObject()->className()), w->objectName());
    }
    return {};
}
