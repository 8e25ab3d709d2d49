#pragma once

#include "platform/platform_services.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QWidget;

// Opens links with the desktop's default handler (the browser).
class DesktopUrlOpener final : public UrlOpener
{
public:
    bool openUrl(const QUrl &url) override;
};

// The desktop's file dialog, opened window-modal without a nested event loop.
class DialogFilePicker final : public FilePicker
{
public:
    explicit DialogFilePicker(QWidget *window) : m_window(window) {}
    void pickFiles(const QString &title, const QStringList &nameFilters, std::function<void(QStringList)> done) override;

private:
    QPointer<QWidget> m_window;
};

// Drops on the window: an event filter that takes drags carrying local files
// while someone listens, and hands the listeners the local paths.
class WindowFileDrops final : public QObject, public FileDropSource
{
public:
    explicit WindowFileDrops(QWidget *window);
    ~WindowFileDrops() override;

    void addListener(FileDropListener *listener) override;
    void removeListener(FileDropListener *listener) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hover(bool over);
    void updateAcceptance();

    QPointer<QWidget> m_window;
    QList<FileDropListener *> m_listeners;
    bool m_hovering = false;
};

class FixedVersionInfo final : public AppInfo
{
public:
    explicit FixedVersionInfo(QString version) : m_version(std::move(version)) {}
    QString version() const override { return m_version; }

private:
    QString m_version;
};

// The real services of the desktop build, owned together for the run.
class DesktopPlatform
{
public:
    DesktopPlatform(QWidget *window, const QString &appVersion);
    ~DesktopPlatform();

    const PlatformServices &services() const { return m_services; }

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
    PlatformServices m_services;
};
