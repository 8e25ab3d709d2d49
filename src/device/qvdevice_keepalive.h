#pragma once

#include "device/qvdevice.h"

#include <QPointer>

// Holds one pause of a device's keep-alive for as long as it lives. Pauses
// are counted: the keep-alive runs again only when every holder has ended, so
// an operation that ends early can't restart it in the middle of another's
// exchange (a firmware upload, say). keep() leaves the pause in place for
// good, for operations after which the device restarts.
class KeepAlivePause
{
public:
    explicit KeepAlivePause(QvDevice *device);
    ~KeepAlivePause();
    KeepAlivePause(const KeepAlivePause &) = delete;
    KeepAlivePause &operator=(const KeepAlivePause &) = delete;

    void keep() { m_held = false; }

private:
    QPointer<QvDevice> m_device;
    bool m_held = true;
};

