#include "app_entry.h"

#include <QLabel>
#include <QWidget>

extern "C" __attribute__((visibility("default"))) QWidget *tarvik_app_start(QWidget *window, const char *appVersion)
{
    auto *label = new QLabel(QStringLiteral("Tarvik Flow %1").arg(QString::fromUtf8(appVersion)), window);
    label->setAlignment(Qt::AlignCenter);
    return label;
}
