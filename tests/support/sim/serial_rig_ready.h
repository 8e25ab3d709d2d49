#pragma once

// For a real-serial test's init(): a fresh rig, connected to a ready
// controller. Skips where the serial namespace could not be made (see
// pty_harness.h) and fails on any other error. A macro, as QSKIP and QFAIL
// must return from the test function itself.

#include "device/qvdevice_manager.h"
#include "pty_harness.h"
#include "serial_device_rig.h"

#include <QTest>

#include <memory>

#define SERIAL_RIG_READY(rig)                                                                                          \
    do {                                                                                                               \
        QVDeviceManager::setDemoMode(false);                                                                           \
        (rig) = std::make_unique<sim::SerialDeviceRig>();                                                              \
        if (!(rig)->open()) {                                                                                          \
            if (!PtyHarness::skipReason().isEmpty())                                                                   \
                QSKIP(qPrintable((rig)->error()));                                                                     \
            QFAIL(qPrintable((rig)->error()));                                                                         \
        }                                                                                                              \
        QCOMPARE((rig)->connectToReady(), sim::ConnectOutcome::Ready);                                                 \
    } while (false)
