#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// A pseudo-terminal that the real libserialport takes for a serial port, for
// tests that run the serial transport for real. The test side holds the
// master; the transport opens deviceName(), a tty node (e.g. /dev/ttyS0) over
// which the slave is bind-mounted.
//
// Only inside tests/support/in_serial_namespace.sh: a private mount namespace
// with the modem-line shim (serial_shim.c) preloaded. tests/CMakeLists.txt
// builds the shim and sets TARVIK_SERIAL_WRAPPER for the folders configured
// after it, so a test elsewhere declares
//   tarvik_add_test(tst_x SOURCES tst_x.cpp LIBS ... WRAPPER ${TARVIK_SERIAL_WRAPPER})
//   add_dependencies(tst_x tarvik_serial_shim)
// Elsewhere open() fails and error() says why; the test then QSKIPs with it.
//
//   PtyHarness pty;
//   if (!pty.open())
//       QSKIP(qPrintable(pty.error()));
//   transport.connect(status, pty.deviceName());
//   pty.writeMaster("reply");                       // arrives at the transport
//   QByteArray frame = pty.readMaster(n, 2000);      // what the transport wrote
//   pty.setMasterListener([](const QByteArray &b) { ... }); // or be called
class PtyHarness
{
public:
    PtyHarness();
    ~PtyHarness();
    PtyHarness(const PtyHarness &) = delete;
    PtyHarness &operator=(const PtyHarness &) = delete;

    // Why no harness can be made here; empty when it can.
    static QString skipReason();

    // Opens a pty pair and mounts its slave over deviceName(); false (with
    // error() set) when that fails. Call once.
    bool open();
    QString error() const { return m_error; }

    // The node the transport opens, e.g. "/dev/ttyS0", and the slave's own name.
    QString deviceName() const { return m_device; }
    QString slaveName() const { return m_slave; }
    int masterFd() const { return m_master; }

    // Writes all of bytes to the master (to the transport); false on failure.
    bool writeMaster(const QByteArray &bytes);
    // Reads what the transport wrote until count bytes arrived or timeoutMs
    // of wall time passed, running the event loop meanwhile; returns what
    // arrived.
    QByteArray readMaster(qsizetype count, int timeoutMs);
    // Whatever is waiting at the master now, without waiting.
    QByteArray takeMaster();
    // Calls listener on the event loop with every chunk the transport writes
    // (readMaster then sees nothing); an empty function stops it.
    void setMasterListener(std::function<void(const QByteArray &)> listener);
    // Hangs up: the transport's side sees the port go away.
    void closeMaster();

private:
    struct Listener;
    int m_master = -1;
    int m_slaveHold = -1;
    QString m_device;
    QString m_slave;
    QString m_error;
    bool m_mounted = false;
    std::unique_ptr<Listener> m_listener;
};
