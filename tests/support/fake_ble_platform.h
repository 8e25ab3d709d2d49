#pragma once

#include "link/ble_platform.h"
#include "platform/scheduler.h"

#include <QList>
#include <QPointer>
#include <QStringList>

// A TRENLOK adapter as the link sees it over BLE. It answers its text
// commands (lines ending in a line feed) with "\r\n"-ended lines, announces
// its lock with a "TLK locked" notice and, once unlocked, hands SYS writes to
// `controller`, whose answer it notifies back.
struct FakeTrenlokAdapter {
    QString pin = QStringLiteral("5806");
    QString name = QStringLiteral("TRENLOK");
    int offSeconds = 600;

    bool locked = true;
    bool relockOnConnect = true;   // every new connection starts locked
    bool configReachable = true;   // just powered on: the configuration command works
    bool configMode = false;
    bool silent = false;           // answers nothing at all

    QString firmware = QStringLiteral("1,7"); // numbers of the lock notice; empty: none
    QString unlockPrefix = QStringLiteral("#"); // before the unlock and configuration answers
    QString unlockSuffix;          // after them, before the line end
    QString readPrefix;            // before the answers of the read commands
    QString nameTail;              // after the name in the name answer, e.g. "#x"
    bool noticeOnWrongPin = true;
    bool noticeOnLockedFrame = true;

    // Answers one SYS write (a frame or a piece of one) while unlocked; an
    // empty answer sends nothing.
    std::function<QByteArray(const QByteArray &)> controller;

    QStringList commands;     // text commands received, without the line end
    QList<QByteArray> frames; // SYS writes passed to the controller
    int saves = 0;

    QByteArray lockNotice() const
    {
        return (firmware.isEmpty() ? QStringLiteral("TLK locked") : QStringLiteral("TLK locked ") + firmware).toUtf8();
    }

    // The answer lines to one text command; none when the adapter stays quiet.
    QList<QByteArray> answer(const QString &command)
    {
        commands.append(command);
        if (silent)
            return {};
        auto line = [](const QString &text) { return QList<QByteArray>{text.toUtf8()}; };
        const QString at = QStringLiteral("AT+TLK");
        if (command == QLatin1String("AT"))
            return line(QStringLiteral("OK"));
        if (command.startsWith(at + QLatin1String("TXD"))) {
            if (command.mid(at.size() + 3) != pin)
                return noticeOnWrongPin ? QList<QByteArray>{lockNotice()} : QList<QByteArray>{};
            locked = false;
            return line(unlockPrefix + QStringLiteral("OK+TLKTXD!") + unlockSuffix);
        }
        if (command.startsWith(at + QLatin1String("CFG"))) {
            if (!configReachable || command.mid(at.size() + 3) != pin)
                return {};
            configMode = true;
            locked = false;
            return line(unlockPrefix + QStringLiteral("OK+TLKCFG!") + unlockSuffix);
        }
        if (!configMode)
            return {};
        if (command == at + QLatin1String("OFFTIME?"))
            return line(readPrefix + QStringLiteral("OK+TLKOFFTIME:%1").arg(offSeconds));
        if (command == at + QLatin1String("NAME?"))
            return line(readPrefix + QStringLiteral("OK+TLKNAME:") + name + nameTail);
        if (command == at + QLatin1String("PIN?"))
            return line(readPrefix + QStringLiteral("OK+TLKPIN:") + pin);
        if (command == at + QLatin1String("SAVE")) {
            ++saves;
            configMode = false;
            configReachable = false;
            return line(QStringLiteral("OK+TLKSAVE!"));
        }
        if (command.startsWith(at + QLatin1String("OFFTIME"))) {
            bool ok = false;
            const int seconds = command.mid(at.size() + 7).toInt(&ok);
            if (!ok)
                return {};
            offSeconds = seconds;
            return line(QStringLiteral("OK+TLKOFFTIME:%1").arg(offSeconds));
        }
        if (command.startsWith(at + QLatin1String("NAME"))) {
            name = command.mid(at.size() + 4);
            return line(QStringLiteral("OK+TLKNAME:") + name);
        }
        if (command.startsWith(at + QLatin1String("PIN"))) {
            pin = command.mid(at.size() + 3);
            return line(QStringLiteral("OK+TLKPIN:") + pin);
        }
        return {};
    }
};

// A BLE transport in memory with a FakeTrenlokAdapter behind it. Scans and
// discovery see `sightings` at their times; everything the adapter sends
// arrives answerDelayMs after the write, cut into 20-byte notifications like
// the real adapter's. All waits run on the given Scheduler.
class FakeBlePlatform final : public BlePlatform
{
public:
    struct Sighting {
        BleDevice device;
        int atMs = 0; // after the scan started
    };

    explicit FakeBlePlatform(Scheduler &scheduler) : m_scheduler(scheduler) {}

    QCoro::Task<BleConnectResult> connectKnown(BleDevice device) override
    {
        connectCalls.append(device);
        co_await dispose();
        QPointer<FakeBlePlatform> self(this);
        if (connectDelayMs > 0)
            co_await m_scheduler.sleep(connectDelayMs);
        if (!self)
            co_return BleConnectResult{false, QStringLiteral("gone")};
        if (!connectError.isEmpty())
            co_return BleConnectResult{false, connectError};
        m_connected = true;
        connectedDevice = device;
        if (adapter.relockOnConnect)
            adapter.locked = true;
        co_return BleConnectResult{true, {}};
    }

    QCoro::Task<bool> startScan(ConnectedFn onConnected, QString name) override
    {
        scanCalls.append(name);
        if (name.isEmpty() || powerState == BleAdapterState::Off)
            co_return false;
        QPointer<FakeBlePlatform> self(this);
        for (const Sighting &s : std::as_const(sightings)) {
            if (s.device.displayName() != name || s.atMs >= 15000)
                continue;
            const BleDevice device = s.device;
            co_await m_scheduler.sleep(s.atMs + 300);
            if (!self)
                co_return false;
            const BleConnectResult result = co_await connectKnown(device);
            if (!self || !result.ok)
                co_return false;
            if (onConnected)
                onConnected(name);
            co_return true;
        }
        co_await m_scheduler.sleep(15000);
        co_return false;
    }

    QCoro::Task<void> write(QByteArray bytes) override
    {
        if (!m_connected)
            co_return;
        written.append(bytes);
        if (m_textPending || bytes.startsWith("AT")) {
            m_text += bytes;
            m_textPending = !m_text.endsWith('\n');
            qsizetype end;
            while ((end = m_text.indexOf('\n')) >= 0) {
                const QString command = QString::fromUtf8(m_text.left(end)).trimmed();
                m_text.remove(0, end + 1);
                for (const QByteArray &line : adapter.answer(command))
                    notify(line + "\r\n");
            }
            co_return;
        }
        if (adapter.silent)
            co_return;
        if (adapter.locked) {
            if (adapter.noticeOnLockedFrame)
                notify(adapter.lockNotice() + "\r\n");
            co_return;
        }
        // In configuration mode the adapter speaks only its text commands.
        if (adapter.configMode)
            co_return;
        adapter.frames.append(bytes);
        if (adapter.controller)
            notify(adapter.controller(bytes));
    }

    QCoro::Task<void> dispose() override
    {
        ++disposeCalls;
        m_connected = false;
        m_text.clear();
        m_textPending = false;
        co_return;
    }

    bool isConnected() const override { return m_connected; }

    QCoro::Task<BleAdapterState> adapterState() override { co_return powerState; }

    void startDiscovery() override
    {
        const quint64 generation = ++m_discoveryGeneration;
        m_discovering = true;
        for (const Sighting &s : std::as_const(sightings)) {
            m_scheduler.callLater(s.atMs, this, [this, generation, device = s.device] {
                if (m_discovering && generation == m_discoveryGeneration)
                    Q_EMIT deviceDiscovered(device);
            });
        }
    }
    void stopDiscovery() override
    {
        m_discovering = false;
        ++discoveryStops;
    }
    bool discovering() const { return m_discovering; }

    // Sends bytes from the adapter, cut into 20-byte notifications, after
    // answerDelayMs.
    void notify(const QByteArray &bytes)
    {
        for (qsizetype at = 0; at < bytes.size(); at += 20) {
            const QByteArray piece = bytes.mid(at, 20);
            m_scheduler.callLater(answerDelayMs, this, [this, piece] {
                if (m_connected)
                    Q_EMIT dataReceived(piece);
            });
        }
    }

    FakeTrenlokAdapter adapter;
    QList<Sighting> sightings;
    BleAdapterState powerState = BleAdapterState::PoweredOn;
    QString connectError; // connects fail with this text when set
    int connectDelayMs = 0;
    int answerDelayMs = 20;

    QList<BleDevice> connectCalls;
    BleDevice connectedDevice;
    QStringList scanCalls;
    QList<QByteArray> written;
    int disposeCalls = 0;
    int discoveryStops = 0;

private:
    Scheduler &m_scheduler;
    bool m_connected = false;
    bool m_discovering = false;
    quint64 m_discoveryGeneration = 0;
    QByteArray m_text;
    bool m_textPending = false;
};
