#pragma once

#include "device/qvdevice.h"
#include "ui/kit/qvwidgets.h"
#include "ui/pages/page_registry.h"

#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>

// A page that writes every lifecycle call it hears into a shared log, as
// "enter <name>" / "exit <name>". With a child, the child logs too.
class RecordingPage : public QWidget, public PageLifecycle
{
public:
    RecordingPage(QString name, QStringList *log, QWidget *parent = nullptr)
        : QWidget(parent), m_name(std::move(name)), m_log(log)
    {
        auto *layout = new QVBoxLayout(this);
        auto *label = new QLabel(m_name, this);
        label->setObjectName(QStringLiteral("title"));
        layout->addWidget(label);
    }
    void onPageEnter() override { m_log->append(QStringLiteral("enter ") + m_name); }
    void onPageExit() override { m_log->append(QStringLiteral("exit ") + m_name); }

private:
    QString m_name;
    QStringList *m_log;
};

// Pages named <prefix><index>; titled "<prefix> title <index>" unless untitled.
inline QList<DevicePageBuilder> recordingPages(const QString &prefix, int count, QStringList *log,
                                               bool titled = true)
{
    QList<DevicePageBuilder> pages;
    for (int i = 0; i < count; ++i) {
        DevicePageBuilder builder;
        if (titled)
            builder.title = [prefix, i](const AppLocalizations &) { return prefix + QStringLiteral(" title %1").arg(i); };
        builder.build = [prefix, i, log](QvDevice *, QWidget *parent) -> QWidget * {
            return new RecordingPage(prefix + QString::number(i), log, parent);
        };
        pages.append(builder);
    }
    return pages;
}
