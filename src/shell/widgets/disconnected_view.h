#pragma once

#include <QWidget>

class BusyRing;
class ConnectionRow;
class QLabel;
class QPushButton;
class SidePanel;
class UrlOpener;

// What the home screen shows while no device is connected: the logo (a
// progress ring while a BLE search runs), the card with the link buttons,
// the invitation to connect, the application version, and its own help
// panel with the "Start Demo" button.
class DisconnectedView : public QWidget
{
    Q_OBJECT
public:
    DisconnectedView(const QString &appVersion, const QString &manualBaseUrl, UrlOpener &urlOpener,
                     QWidget *parent = nullptr);

    ConnectionRow *connectionRow() const { return m_row; }
    void setBusy(bool busy);
    bool busy() const { return m_busy; }

    void openHelp();
    SidePanel *helpPanel() const { return m_help; }
    QLabel *versionLabel() const { return m_version; }

Q_SIGNALS:
    void startDemo();

private:
    void retranslate();
    void openManual();

    QString m_manualBaseUrl;
    UrlOpener &m_urlOpener;
    bool m_busy = false;
    QLabel *m_logo;
    BusyRing *m_ring;
    QWidget *m_card;
    ConnectionRow *m_row;
    QLabel *m_caption;
    QLabel *m_version;
    SidePanel *m_help;
};
