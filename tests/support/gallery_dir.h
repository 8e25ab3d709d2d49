#pragma once

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QWidget>

// The folder a gallery test writes its PNGs to: `name` under
// TARVIK_TEST_OUTPUT_DIR (beside the test program when unset), made if need be.
// An empty path means it could not be made.
inline QString galleryDir(const QString &name)
{
    QDir dir(qEnvironmentVariable("TARVIK_TEST_OUTPUT_DIR", QCoreApplication::applicationDirPath()));
    if (!dir.mkpath(name) || !dir.cd(name))
        return {};
    return dir.path();
}

// The rows of a gallery test: columns "dark" (bool) and "language" (QString),
// one row for each theme in each language.
inline void addGalleryRows()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("language");
    for (bool dark : {false, true}) {
        for (const char *language : {"en", "de"})
            QTest::addRow("%s %s", dark ? "dark" : "light", language) << dark << QString::fromLatin1(language);
    }
}

// Renders widget at twice its pixels, as on a high-density screen, to
// dir/name.png; false when the file could not be written.
inline bool saveGalleryPng(QWidget &widget, const QDir &dir, const QString &name)
{
    widget.setAttribute(Qt::WA_StyledBackground);
    widget.setAutoFillBackground(true);
    widget.show();
    QCoreApplication::processEvents();
    QImage image(widget.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(widget.palette().color(QPalette::Window));
    widget.render(&image);
    return image.save(dir.filePath(name + QStringLiteral(".png")));
}

// The class names of the visible controls below root that have no name a
// screen reader could say (their own, their text, or their parent's).
inline QStringList unnamedControls(const QWidget &root)
{
    QStringList out;
    for (QWidget *w : root.findChildren<QWidget *>()) {
        const auto *button = qobject_cast<QAbstractButton *>(w);
        const bool interactive = button || qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)
            || qobject_cast<QAbstractSlider *>(w);
        if (!interactive || !w->isVisibleTo(&root))
            continue;
        const bool named = !w->accessibleName().isEmpty() || (button && !button->text().isEmpty())
            || (w->parentWidget() && !w->parentWidget()->accessibleName().isEmpty());
        if (!named)
            out << QString::fromLatin1(w->metaObject()->className());
    }
    return out;
}
