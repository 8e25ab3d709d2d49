#pragma once

// The simulated controller's own SYS framing, written from the wire format
// and deliberately sharing no code with the application's encoder and
// decoder, so that one misreading of the format cannot hide in both.

#include <QByteArray>
#include <QList>

#include <cstdint>

namespace sim {

struct Frame {
    int to = 0;       // 3-bit address
    int from = 0;     // 3-bit address
    int cmd = 0;      // 4-bit command
    QByteArray body;  // unescaped bytes between header and end pair
    bool crcOk = false;
    QByteArray payload() const { return crcOk ? body.left(body.size() - 2) : body; }
};

uint16_t crc(const QByteArray &bytes);

// Builds a frame; corruptCrc flips the checksum so the receiver must reject it.
QByteArray encode(int to, int from, int cmd, const QByteArray &payload, bool withCrc = true, bool corruptCrc = false);

// Incremental decoder for the bytes the application writes.
class Decoder
{
public:
    QList<Frame> feed(const QByteArray &bytes);

private:
    enum class State { Hunting, Header, Body, Escape, EndHeader };
    State m_state = State::Hunting;
    uint8_t m_start = 0;
    uint8_t m_header = 0;
    QByteArray m_body;
};

} // namespace sim
