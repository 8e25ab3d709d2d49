/*
 * Turns the bytes written by the code under test into requests and emits the answers through
 * dataReceived. write() fills a buffer, consumeFrames() cuts whole frames out of it, checks and
 * logs them, and reply() takes the test's answer first, otherwise that of bootloader() or
 * application(), depending on the addressed subscriber. Those two share inBootloader, so only one
 * of them answers at a time; the reset to the bootloader sets it and nothing here clears it.
 * Answers wait on the Scheduler, so its time has to run on before they arrive.
 */
#pragma once

#include "link/serial_platform.h"
#include "protocol/sys_protocol.h"
#include "device/qvdevice_ops.h"
#include "platform/scheduler.h"

#include <QList>
#include <QSet>

#include <map>

// A serial link with a VNPLUS controller behind it. It decodes the frames the
// application writes (with its own reading of the frame layout, not the
// application's decoder), answers them after `latencyMs` like the controller
// would, and logs every request. Knobs: silence (all or some commands),
// the bootloader, the probe replies and a hook for special answers.
class FakeDeviceLink final : public SerialPlatform
{
public:
    struct Request {
        int to = 0;
        int cmd = 0;
        QByteArray payload; // without its CRC
        qint64 atMs = 0;    // when it arrived
    };
    struct Record {
        int min = 0;
        int max = 0;
        int def = 0;
        int value = 0;
    };

    explicit FakeDeviceLink(Scheduler &scheduler) : m_scheduler(scheduler) {}

    QCoro::Task<void> connect(StatusFn, std::optional<QString> = std::nullopt) override
    {
        // The status callback and the port are ignored; a failure shows only through isOpen() and
        // lastOpenError().
        m_open = openError == SerialOpenError::None;
        co_return;
    }
    QCoro::Task<void> write(QByteArray bytes) override
    {
        if (m_open) {
            m_buffer += bytes;
            consumeFrames();
        }
        co_return;
    }
    QCoro::Task<void> close() override
    {
        ++closeCalls;
        m_open = false;
        co_return;
    }
    bool isOpen() const override { return m_open; }
    QStringList listPorts() const override { return {QStringLiteral("/dev/fake0")}; }
    SerialOpenError lastOpenError() const override { return openError; }

    void open() { m_open = true; }

    // --- The controller -----------------------------------------------------

    // The 26-byte probe reply of the application.
    static QByteArray applicationProbe(int hardwareCode, int major, int minor, int patch, int connectCode)
    {
        QByteArray p;
        for (int v : {2, 0, major, minor, patch, hardwareCode << 4})
            put16(p, v);
        p += QByteArray::fromHex("0102030405060708090A0B0C");
        put16(p, connectCode);
        return p;
    }
    // The 16-byte probe reply of the bootloader.
    static QByteArray bootloaderProbe(int hardwareCode)
    {
        QByteArray p = QByteArray::fromHex("0000");
        p.append(char(hardwareCode << 4));
        p.append(char(0));
        return p + QByteArray::fromHex("0102030405060708090A0B0C");
    }

    QByteArray probe = applicationProbe(2, 5, 9, 0, 0x1234);
    QByteArray bootProbe = bootloaderProbe(2);
    // Used to check the handshake. The probe above carries its own copy, so a test that changes
    // one must change the other to keep them in agreement.
    int connectCode = 0x1234;
    int appType = 7;
    std::map<int, Record> params;
    QByteArray status = QByteArray::fromHex("2000320064") + QByteArray(1, 1);
    int menuValue = 3;
    int bootloaderHardwareCode = 2;
    bool inBootloader = false;

    // Why the port does not open; None: it opens.
    SerialOpenError openError = SerialOpenError::None;

    // Silence and delay.
    int latencyMs = 2;
    bool silent = false;
    QSet<int> silentCommands;
    // Requests the controller leaves unanswered, chosen by the test.
    std::function<bool(const Request &)> drop;
    // Answers chosen by the test; none falls back to the controller's own.
    std::function<std::optional<QByteArray>(const Request &)> answer;

    // What the controller saw.
    QList<Request> requests;
    QByteArray uploaded;
    int uploadUnits = 0;
    int factoryResets = 0;
    int closeCalls = 0;

    // Counts requests to both subscribers, including those left unanswered. For CMDGetSystemInfo
    // that takes in upload units as well as probes.
    int count(int cmd) const
    {
        return int(std::count_if(requests.begin(), requests.end(), [cmd](const Request &r) { return r.cmd == cmd; }));
    }

private:
    static void put16(QByteArray &out, int v)
    {
        out.append(char((v >> 8) & 0xFF));
        out.append(char(v & 0xFF));
    }
    static int get16(const QByteArray &b, int at) { return (uchar(b[at]) << 8) | uchar(b[at + 1]); }
    // The cast through qint16 restores the sign: FF FE reads as 65534 in get16() and as -2 here.
    static int signed16(const QByteArray &b, int at) { return qint16(quint16(get16(b, at))); }
    // 0xE7 is left out because it is the escape byte inside a body; taking it as a marker would
    // end a frame at its first escaped byte.
    static bool isMarker(char c) { return uchar(c) >= 0xE0 && uchar(c) <= 0xE6; }

    // Frame: start byte 0xE0|to, header cmd<<4|from<<1, escaped body (0xE0..0xE7
    // sent as 0xE7 and the low nibble), the start byte again, header|1.
    void consumeFrames()
    {
        for (;;) {
            const qsizetype start = std::find_if(m_buffer.begin(), m_buffer.end(), isMarker) - m_buffer.begin();
            m_buffer.remove(0, start);
            if (m_buffer.size() < 2)
                return;
            qsizetype end = 2;
            while (end < m_buffer.size() && !isMarker(m_buffer[end]))
                ++end;
            // Both closing bytes must be there before the frame is consumed. E1 20 E1 alone stops
            // here with end at 2 and waits for the next write(); once 21 follows, the four bytes
            // are taken as a frame with an empty body.
            if (end + 1 >= m_buffer.size())
                return;
            QByteArray body;
            // E7 03 becomes E3, and E7 07 becomes E7.
            for (qsizetype i = 2; i < end; ++i)
                body.append(uchar(m_buffer[i]) == 0xE7 && i + 1 < end ? char(0xE0 | (m_buffer[++i] & 0x07)) : m_buffer[i]);
            Request request{uchar(m_buffer[0]) & 7, uchar(m_buffer[1]) >> 4, body, m_scheduler.nowMs()};
            m_buffer.remove(0, end + 2);
            // The probe and upload units go without CRC; everything else carries one.
            const bool noCrc = request.cmd == SysCommand::CMDGetSystemInfo
                && (request.to == SysSubscriber::primaryBootloader || body.isEmpty());
            if (!noCrc) {
                // A CRC run over data plus its own CRC gives zero when intact. A frame that fails
                // is already out of the buffer, so it is skipped unlogged and unanswered, and the
                // loop goes on to the next.
                if (body.size() < 2 || crc16(body) != 0)
                    continue;
                request.payload.chop(2);
            }
            requests.append(request);
            reply(request);
        }
    }

    void reply(const Request &r)
    {
        // The request is already logged, so a test can count attempts that got no answer. It also
        // changes no state: a dropped write leaves params alone.
        if (silent || silentCommands.contains(r.cmd) || (drop && drop(r)))
            return;
        // Bytes from the hook replace the controller's own handling altogether, so params,
        // uploaded and inBootloader stay as they were. To leave a request unanswered, use drop,
        // since nullopt here falls through to the controller.
        std::optional<QByteArray> payload = answer ? answer(r) : std::nullopt;
        if (!payload)
            payload = r.to == SysSubscriber::primaryBootloader ? bootloader(r) : application(r);
        if (!payload)
            return;
        const QByteArray frame = SysPacket(SysSubscriber::pc, SysSubscriber::fromCode(r.to),
                                           SysCommand::fromCode(r.cmd), *payload).build();
        m_scheduler.callLater(latencyMs, this, [this, frame] {
            // The port may have closed during the delay; the answer is then lost.
            if (m_open)
                Q_EMIT dataReceived(frame);
        });
    }

    std::optional<QByteArray> bootloader(const Request &r)
    {
        if (!inBootloader)
            return std::nullopt;
        switch (r.cmd) {
        case SysCommand::CMDReadEEP:
            return bootProbe;
        case SysCommand::CMDGetEEPAddrbyID:
            return QByteArray(1, char(bootloaderHardwareCode << 4));
        case SysCommand::CMDGetSystemInfo:
            uploaded += r.payload;
            ++uploadUnits;
            return QByteArray(1, 0);
        default:
            return std::nullopt;
        }
    }

    std::optional<QByteArray> application(const Request &r)
    {
        if (inBootloader)
            return std::nullopt;
        const QByteArray &p = r.payload;
        switch (r.cmd) {
        case SysCommand::CMDGetSystemInfo:
            if (p.isEmpty())
                return probe;
            return QByteArray::fromHex("12") + QByteArray(1, char(appType));
        case SysCommand::CMDGetEEPAddrbyID: {
            QByteArray out;
            int left = p.size() == 3 ? uchar(p[2]) : 0;
            // Starts at the first id not below the requested one, so gaps are skipped. With ids 3,
            // 7 and 9, asking for 2 records from 4 gives 7 and 9, 20 bytes in all. A start beyond
            // the last id is still answered, with an empty payload.
            for (auto it = params.lower_bound(get16(p, 0)); it != params.end() && left > 0; ++it, --left) {
                for (int v : {it->first, it->second.min, it->second.max, it->second.def, it->second.value})
                    put16(out, v);
            }
            return out;
        }
        case SysCommand::CMDWriteEEP: {
            const auto it = params.find(get16(p, 1));
            const int value = signed16(p, 3);
            // A write is 0x81, a 16-bit id and a signed 16-bit value within min and max, both
            // included: 81 00 07 FF FE sets id 7 to -2 if its range allows. A refusal answers 1
            // and keeps the old value.
            if (p.size() != 5 || uchar(p[0]) != 0x81 || it == params.end() || value < it->second.min
                || value > it->second.max)
                return QByteArray(1, 1);
            it->second.value = value;
            return QByteArray(1, 0);
        }
        case SysCommand::CMDMenuControl:
            switch (p.isEmpty() ? -1 : int(p[0])) {
            case 1:
                return status;
            case 3:
                return QByteArray(1, char(menuValue));
            default:
                return QByteArray(1, 0);
            }
        case SysCommand::CMDPcConnect: {
            const bool known = p.size() == 3 && uchar(p[0]) == QvDeviceWire::handshakeLead
                && get16(p, 1) == QvDeviceWire::handshakeAnswer(connectCode);
            return QByteArray(2, 0) + QByteArray(1, known ? 0 : 1);
        }
        case SysCommand::CMDReset:
            if (p == QvDeviceWire::resetToBootloaderPayload()) {
                // application() is silent from the next request on, but this one is still answered
                // because its payload is returned to reply() directly.
                inBootloader = true;
                return QByteArray(1, 0);
            }
            // Counted but not answered, so a test sees it only in factoryResets and requests.
            if (p == QvDeviceWire::factoryResetPayload())
                ++factoryResets;
            return std::nullopt;
        default:
            return std::nullopt;
        }
    }

    Scheduler &m_scheduler;
    QByteArray m_buffer;
    bool m_open = false;
};
