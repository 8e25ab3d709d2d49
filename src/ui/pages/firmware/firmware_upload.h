#pragma once

#include "ui/pages/firmware/update_card.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

class QFrame;
class QVDeviceManager;
class QvDevice;

// One firmware upload from its first step in the device to its end: the
// upload through the bootloader with its progress card, the reconnect, "Done"
// for a second and the main menu. Once started it runs to its end whatever
// happens to the page that started it: the device may already be on its way
// to its bootloader, and only the end of the upload and a reconnect bring it
// back. It lives beside the page, on the page's window.
//
// From its start the card covers the whole window, not only the page: no
// other page can start a second install while this one runs, and the card
// stays when the reconnect replaces the page. A failure is told to the pilot;
// the card's end on "Done" tells the success.
class FirmwareUpload : public QObject
{
    Q_OBJECT

public:
    static constexpr int reconnectWaitMs = 3000;
    static constexpr int doneWaitMs = 1000;

    // facts: the image's header facts, shown on the card. The card goes over
    // the page's window, messages to the page's message sink.
    FirmwareUpload(QWidget *page, QvDevice *device, QVDeviceManager *devices, UpdateProgress facts);

    // True once the device answered again and the application went to its
    // main menu. The object deletes itself at the end.
    QCoro::Task<bool> run(QByteArray image);

    // The window is closing: once the upload ends (done or failed) the
    // object ends too, without the reconnect and the main menu.
    void endWithoutReconnect() { m_endWithoutReconnect = true; }

    const UpdateProgress &progress() const { return m_progress; }
    // The card while it is shown, else nullptr.
    QFrame *card() const;

signals:
    // Every step the card shows, as it is shown.
    void progressed(double fraction, const QString &text);

private:
    void report(double fraction, const QString &text);
    void showCard();
    void tell(const QString &message);
    void finish();

    QPointer<QWidget> m_window;
    QPointer<QvDevice> m_device;
    QPointer<QVDeviceManager> m_devices;
    QPointer<QObject> m_sink;
    UpdateProgress m_progress;
    QPointer<UpdateCard> m_card;
    bool m_endWithoutReconnect = false;
};
