#pragma once

#include <QCoreApplication>
#include <QDir>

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

// The pages' gallery folder into *dir; false when it could not be made.
inline bool openPagesGallery(QDir *dir)
{
    const QString path = galleryDir(QStringLiteral("pages"));
    if (path.isEmpty())
        return false;
    *dir = QDir(path);
    return true;
}
