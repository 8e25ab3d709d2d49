#pragma once

#include <QPointer>
#include <QWidget>

#include "device/device_types.h"

class ConnectionRow;
class QLabel;
class QVariantAnimation;
class QVBoxLayout;
class QvDevice;

class AppLocalizations;

// Label of a hardware row as the device card shows it.
QString hardwareLabel(const AppLocalizations &texts, Hardware hardware);
// Label of a run state as the status card shows it (before capitals).
QString systemStateLabel(const AppLocalizations &texts, SystemState state);

// The main menu while a device is connected: what the probe told, at most
// one support notice, the live status, and the link buttons that now
// disconnect. The cards rise into place over the first second.
class ConnectedView : public QWidget
{
    Q_OBJECT
public:
    explicit ConnectedView(QvDevice *device, QWidget *parent = nullptr);

    ConnectionRow *connectionRow() const { return m_row; }
    // Reads the device's values again (status card included).
    void refresh();
    // Ends the intro at once.
    void finishIntro();

    QString infoText() const;
    QString statusText() const;

    static constexpr int introMs = 1000;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void retranslate();
    void applyIntro();

    QPointer<QvDevice> m_device;
    QVariantAnimation *m_intro;
    QWidget *m_spacer;
    QLabel *m_infoTitle;
    QLabel *m_info;
    QLabel *m_notice;
    QLabel *m_status;
    QWidget *m_connectionCard;
    ConnectionRow *m_row;
    QLabel *m_disconnectCaption;
};
