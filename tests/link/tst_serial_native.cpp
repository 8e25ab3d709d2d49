// The serial transport over the real libserialport, against a pseudo-terminal
// that stands in for the controller's USB port.
#include "link/serial_native.h"

#include "coro_test.h"
#include "manual_scheduler.h"
#include "pty_harness.h"

#include <QRandomGenerator>
#include <QTest>

#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

QByteArray randomBytes(qsizetype size)
{
    // The array starts with undefined contents and the loop writes each byte. Drawing from 0 to
    // 255 puts control characters such as newline or XON into long frames, so a port that is not
    // in raw mode would alter them and fail the comparison.
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// Runs a coroutine that returns nothing and tells when it is done.
class Running
{
public:
    explicit Running(QCoro::Task<void> &&task) : m_task(run(std::move(task))) {}
    bool done() const { return m_done; }

private:
    // Takes the task by value so that it lives in this coroutine's own frame while awaited. A
    // QCoro task starts at once, so a task that never suspends has already set m_done when the
    // constructor returns. Tests rely on that when they check done() without spinning the event
    // loop.
    QCoro::Task<> run(QCoro::Task<void> task)
    {
        co_await std::move(task);
        m_done = true;
    }
    // Must stay declared before m_task. Members are initialised in this order, and starting m_task
    // may set the flag at once; the other way round, the initialiser would put it back to false.
    bool m_done = false;
    QCoro::Task<> m_task;
};

} // namespace

class TstSerialNative : public QObject
{
    Q_OBJECT

private:
    // One manual clock serves all test functions and init() does not reset it, so tests advance it
    // by a span and never rely on an absolute time. Being declared before m_serial, it also
    // outlives the transport that was created with it.
    ManualScheduler m_scheduler;
    std::unique_ptr<PtyHarness> m_pty;
    std::unique_ptr<SerialNativeImpl> m_serial;
    QStringList m_status;
    QByteArray m_received;

    // Skips the test where no pty can stand in for a port.
    bool needPty()
    {
        // The harness exists even when open() fails, because the caller still reads error() from
        // it. QSKIP returns only from the function it stands in, so each test has to skip itself.
        m_pty = std::make_unique<PtyHarness>();
        return m_pty->open();
    }

    void connectTo(const std::optional<QString> &port)
    {
        // Status lines collect in m_status across calls, so a test can check their order. A
        // failing QVERIFY leaves only this helper, not the calling test.
        Running connecting(m_serial->connect([this](const QString &s) { m_status.append(s); }, port));
        QVERIFY(spinUntil([&] { return connecting.done(); }));
    }

    void openPty()
    {
        connectTo(m_pty->deviceName());
        QVERIFY2(m_serial->isOpen(), qPrintable(m_status.join(QLatin1Char('\n'))));
    }

private Q_SLOTS:
    void init()
    {
        m_status.clear();
        m_received.clear();
        // Runs before each test function and each data row, so each one gets a new, closed
        // transport.
        m_serial = createSerialImpl(m_scheduler);
        QVERIFY2(m_serial->libraryLoaded(), "libserialport could not be loaded");
        // The transport is also the context object, so the connection ends when cleanup() destroys
        // it. Chunks are joined because one message may arrive in several pieces.
        QObject::connect(m_serial.get(), &SerialPlatform::dataReceived, m_serial.get(),
                         [this](const QByteArray &chunk) {
                             QVERIFY(!chunk.isEmpty());
                             m_received += chunk;
                         });
    }

    void cleanup()
    {
        // Qt Test calls this after failed and skipped tests too, so an injected open failure
        // cannot carry over into the next row. The transport goes first, while the pty it may hold
        // open still exists.
        m_serial.reset();
        m_pty.reset();
        qunsetenv("TARVIK_SHIM_OPEN_FAIL_PATH");
        qunsetenv("TARVIK_SHIM_OPEN_FAIL_ERRNO");
    }

    void listsTheStandInPort()
    {
        if (!needPty())
            QSKIP(qPrintable(m_pty->error()));
        QVERIFY(m_serial->listPorts().contains(m_pty->deviceName()));
    }

    void opensAt115200EightNoneOne()
    {
        if (!needPty())
            QSKIP(qPrintable(m_pty->error()));
        openPty();
        QCOMPARE(m_status, QStringList{QStringLiteral("Serial Port geöffnet (Native, 115200): ") + m_pty->deviceName()});
        QCOMPARE(m_serial->lastOpenError(), SerialOpenError::None);

        // Line settings belong to the terminal and not to one descriptor, so a second open of the
        // slave shows what the transport has set. O_NOCTTY keeps the pty from becoming the
        // controlling terminal of the test process.
        const int fd = ::open(m_pty->slaveName().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        QVERIFY(fd >= 0);
        termios t{};
        QCOMPARE(tcgetattr(fd, &t), 0);
        ::close(fd);
        QCOMPARE(cfgetospeed(&t), speed_t(B115200));
        QCOMPARE(cfgetispeed(&t), speed_t(B115200));
        QCOMPARE(t.c_cflag & CSIZE, tcflag_t(CS8));
        // All three bits clear means no parity, one stop bit and no hardware flow control.
        QCOMPARE(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
        QCOMPARE(t.c_iflag & (IXON | IXOFF), tcflag_t(0));
        // Raw bytes both ways: no echo, no line editing, no newline mapping.
        QCOMPARE(t.c_lflag & (ECHO | ICANON), tcflag_t(0));
        QCOMPARE(t.c_oflag & OPOST, tcflag_t(0));
    }

    void opensTheFirstListedPortWithoutAName()
    {
        if (!needPty())
            QSKIP(qPrintable(m_pty->error()));
        const QStringList ports = m_serial->listPorts();
        QVERIFY(!ports.isEmpty());
        // Connecting without a name would open whatever is listed first, which may be a real
        // device on this machine.
        if (ports.first() != m_pty->deviceName())
            QSKIP("the stand-in port is not the first listed one here");
        connectTo(std::nullopt);
        QVERIFY(m_serial->isOpen());
    }

    void reconnectClosesTheOpenPortFirst()
    {
        if (!needPty())
            QSKIP(qPrintable(m_pty->error()));
        openPty();
        openPty();
        // Opened, closed, opened again: the second connect adds two lines, and the closing one
        // stands in the middle.
        QCOMPARE(m_status.size(), 3);
        QCOMPARE(m_status.at(1), QStringLiteral("Serial Port geschlossen (Native)."));
    }

    void writesEveryByteOfAFrame_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("4 KiB frame") << 4096;
        // More than the pty holds: the port takes it piece by piece.
        QTest::newRow("frame larger than the port's buffer") << 256 * 1024;
    }

    void writesEveryByteOfAFrame()
    {
        QFETCH(int, size);
        if (!needPty())
            QSKIP(qPrintable(m_pty->error()));
        openPty();
        const QByteArray frame = randomBytes(size);
        // Started but not awaited: 262144 bytes do not fit the pty, so the write can finish only
        // while the master side is being read below.
        Running writing(m_serial->write(frame));
        QCOMPARE(m_pty->readMaster(size, 10000), frame);
        QVERIFY(spinUntil([&] { return writing.done(); }));
        QVERIFY(m_serial->isOpen());
    }

    void writeWaitsForTheReaderWithoutBlocking()
    {
        if (!needPty())
            QSKIP(qPrintable(m_pty->error()));
        openPty();
        const QByteArray first = randomBytes(256 * 1024);
        const QByteArray second = randomBytes(1000);
        Running writingFirst(m_serial->write(first));
        Running writingSecond(m_serial->write(second));
        // Nobody reads the master yet: the writes wait, the event loop runs on.
        bool loopRan = false;
        // A real Qt timer, not the manual clock, because the point is that the event loop itself
        // keeps turning.
        QTimer::singleShot(20, [&] { loopRan = true; });
        QVERIFY(spinUntil([&] { return loopRan; }, 2000));
        QVERIFY(!writingFirst.done());
        QVERIFY(!writingSecond.done());

        // The second write was started while the first was stuck, so all 262144 bytes of the first
        // must come out before the 1000 of the second, with nothing interleaved.
        QCOMPARE(m_pty->readMaster(first.size() + second.size(), 10000), first + second);
        QVERIFY(spinUntil([&] { return writingFirst.done() && writingSecond.done(); }));
    }

    void aStalledWriteGivesUp()
    {
        if (!needPty())
            QSKIP(qPrintable(m_pty->error()));
        openPty();
        Running writing(m_serial->write(randomBytes(256 * 1024)));
        // Real time lets the pty fill up, while the manual clock stands still and so cannot
        // trigger the time-out early.
        QTest::qWait(50);
        QVERIFY(!writing.done());
        // Advancing by exactly the limit must end the write within this call, as done() is checked
        // without spinning. Only the frame is given up; the port stays open.
        m_scheduler.advance(SerialNativeImpl::kWriteTimeoutMs);
        QVERIFY(writing.done());
        QVERIFY(m_serial->isOpen());

        // The port still works for the next frame.
        m_pty->takeMaster();
        // Bytes of the abandoned frame may still be on their way after the first take, so the
        // master is emptied twice with a pause between.
        QTest::qWait(50);
        m_pty->takeMaster();
        const QByteArray next = randomBytes(64);
        Running writingNext(m_serial->write(next));
        // Only the last 64 bytes are compared, so leftovers ahead of the new frame do not fail the
        // test.
        QCOMPARE(m_pty->readMaster(next.size(), 5000).right(next.size()), next);
    }

    void receivedBytesArriveAsData()
    {
        if (!needPty())
            QSKIP(qPrintable(m_pty->error()));
        openPty();
        const QByteArray reply = randomBytes(10000);
        QVERIFY(m_pty->writeMaster(reply));
        QVERIFY(spinUntil([&] { return m_received.size() >= reply.size(); }));
        QCOMPARE(m_received, reply);
    }

    void aControllerOnTheMasterSideAnswers()
    {
        if (!needPty())
            QSKIP(qPrintable(m_pty->error()));
        QByteArray heard;
        // The request may come in pieces, so it is gathered until the newline. "ping\n" is 5 bytes
        // and the "re:" prefix adds 3, hence the 8 awaited below.
        m_pty->setMasterListener([&](const QByteArray &chunk) {
            heard += chunk;
            if (heard.endsWith('\n'))
                m_pty->writeMaster("re:" + heard);
        });
        openPty();
        Running writing(m_serial->write("ping\n"));
        QVERIFY(spinUntil([&] { return m_received.size() >= 8; }));
        QCOMPARE(m_received, QByteArray("re:ping\n"));
        QVERIFY(writing.done());
    }

    void unreadInputIsDiscardedByAWrite()
    {
        if (!needPty())
            QSKIP(qPrintable(m_pty->error()));
        openPty();
        QVERIFY(m_pty->writeMaster("stale"));
        usleep(100 * 1000); // reaches the port; the event loop has not read it
        Running writing(m_serial->write("request"));
        QCOMPARE(m_pty->readMaster(7, 5000), QByteArray("request"));
        QVERIFY(m_pty->writeMaster("fresh"));
        QVERIFY(spinUntil([&] { return m_received.size() >= 5; }));
        // Both words have 5 bytes, so the size check alone would also pass on "stale"; the content
        // decides.
        QCOMPARE(m_received, QByteArray("fresh"));
    }

    void hangUpClosesTheTransport()
    {
        if (!needPty())
            QSKIP(qPrintable(m_pty->error()));
        openPty();
        m_pty->closeMaster();
        // Nothing is called on the transport here: it has to notice the hang-up from the event
        // loop. A write afterwards must return at once.
        QVERIFY(spinUntil([&] { return !m_serial->isOpen(); }));
        Running writing(m_serial->write("x"));
        QVERIFY(writing.done());
    }

    void openFailuresSayWhy_data()
    {
        QTest::addColumn<int>("injectedErrno");
        QTest::addColumn<bool>("missingPort");
        QTest::addColumn<SerialOpenError>("error");
        QTest::addColumn<QString>("reason");
        QTest::newRow("busy") << EBUSY << false << SerialOpenError::Busy << QStringLiteral("anderen Programm");
        QTest::newRow("permission denied") << EACCES << false << SerialOpenError::PermissionDenied
                                           << QStringLiteral("\"dialout\"");
        // This row injects no errno; the open fails because the path does not exist.
        QTest::newRow("port gone") << 0 << true << SerialOpenError::PortNotFound
                                   << QStringLiteral("Port nicht vorhanden");
        QTest::newRow("other failure") << EIO << false << SerialOpenError::Failed << QString();
    }

    void openFailuresSayWhy()
    {
        QFETCH(int, injectedErrno);
        QFETCH(bool, missingPort);
        QFETCH(SerialOpenError, error);
        QFETCH(QString, reason);
        if (!needPty())
            QSKIP(qPrintable(m_pty->error()));
        const QString port = missingPort ? QStringLiteral("/dev/ttyTarvikMissing") : m_pty->deviceName();
        // Set before connecting and only for the path this row opens. cleanup() removes both
        // variables, even after a failed check.
        if (injectedErrno) {
            qputenv("TARVIK_SHIM_OPEN_FAIL_PATH", port.toLocal8Bit());
            qputenv("TARVIK_SHIM_OPEN_FAIL_ERRNO", QByteArray::number(injectedErrno));
        }
        connectTo(port);
        QVERIFY(!m_serial->isOpen());
        QCOMPARE(m_serial->lastOpenError(), error);
        // A failed open reports a single line, with no "opened" line before it.
        QCOMPARE(m_status.size(), 1);
        QVERIFY2(m_status.first().startsWith(QStringLiteral("Kann Port nicht öffnen: ") + port), qPrintable(m_status.first()));
        QVERIFY2(m_status.first().contains(reason), qPrintable(m_status.first()));
    }

    void closedTransportIsHarmless()
    {
        // init() only creates the transport, so nothing has been opened here. The write and both
        // closes must finish without the event loop.
        Running writing(m_serial->write("ignored"));
        QVERIFY(writing.done());
        Running closing(m_serial->close());
        Running closingAgain(m_serial->close());
        QVERIFY(closing.done() && closingAgain.done());
        QVERIFY(!m_serial->isOpen());
    }

    void withoutTheLibraryNoPortIsFound()
    {
        // The variable is needed only while the transport is created. It is unset straight
        // afterwards because cleanup() does not touch it and the next init() needs the real
        // library.
        qputenv("LIBSERIALPORT_PATH", "/nonexistent/libserialport.so");
        auto serial = createSerialImpl(m_scheduler);
        qunsetenv("LIBSERIALPORT_PATH");
        QVERIFY(!serial->libraryLoaded());
        QVERIFY(serial->listPorts().isEmpty());
        QStringList status;
        Running connecting(serial->connect([&](const QString &s) { status.append(s); }));
        QVERIFY(connecting.done());
        QCOMPARE(status, QStringList{QStringLiteral("Kein Serial-Port gefunden.")});
        QCOMPARE(serial->lastOpenError(), SerialOpenError::NoPortPresent);
        QVERIFY(!serial->isOpen());
    }
};

QTEST_GUILESS_MAIN(TstSerialNative)
#include "tst_serial_native.moc"
