/*
 * Encodes and decodes the simulated controller's frames: a start marker and header, the escaped
 * payload and CRC, then the same marker with the header's lowest bit set. encode builds one whole
 * frame; Decoder keeps its state between feed calls, so a frame may arrive in pieces of any size.
 */
#include "sim_framing.h"

namespace sim {

namespace {
constexpr uint8_t kEscape = 0xE7;
bool isMarker(uint8_t b) { return b >= 0xE0 && b <= 0xE6; }

void appendEscaped(QByteArray &out, uint8_t b)
{
    // Bytes that would read as a marker or as the escape travel as two: E3 becomes E7 03, and the
    // decoder restores it as E0 | 03.
    if (b >= 0xE0 && b <= 0xE7) {
        out.append(char(kEscape));
        out.append(char(b & 0x0F));
    } else {
        out.append(char(b));
    }
}
} // namespace

uint16_t crc(const QByteArray &bytes)
{
    uint32_t c = 0;
    for (char ch : bytes) {
        c ^= uint32_t(uint8_t(ch)) << 8;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 0x8000) ? ((c << 1) ^ 0x0413) : (c << 1);
        // Bits shifted above the 16th never affect the test of 0x8000, so one mask after eight
        // shifts is enough.
        c &= 0xFFFF;
    }
    return uint16_t(c);
}

QByteArray encode(int to, int from, int cmd, const QByteArray &payload, bool withCrc, bool corruptCrc)
{
    const uint8_t start = uint8_t(0xE0 | (to & 7));
    // Command 5 from address 2 gives 54 hex; bit 0 stays clear here and is set in the closing
    // header, 55.
    const uint8_t header = uint8_t(((cmd & 0x0F) << 4) | ((from & 7) << 1));
    QByteArray out;
    out.reserve(payload.size() * 2 + 8);
    out.append(char(start));
    out.append(char(header));
    for (char b : payload)
        appendEscaped(out, uint8_t(b));
    if (withCrc) {
        // The CRC covers the payload before escaping, as the decoder checks it over unescaped
        // bytes.
        uint16_t c = crc(payload);
        if (corruptCrc)
            c ^= 0x5A5A;
        appendEscaped(out, uint8_t(c >> 8));
        appendEscaped(out, uint8_t(c & 0xFF));
    }
    out.append(char(start));
    out.append(char(header | 1));
    return out;
}

QList<Frame> Decoder::feed(const QByteArray &bytes)
{
    QList<Frame> frames;
    for (char ch : bytes) {
        const uint8_t b = uint8_t(ch);
        switch (m_state) {
        case State::Hunting:
            if (isMarker(b)) {
                m_start = b;
                m_state = State::Header;
            }
            break;
        case State::Header:
            m_header = b & 0xFE;
            m_body.clear();
            m_state = State::Body;
            break;
        case State::Body:
            if (b == kEscape) {
                m_state = State::Escape;
            } else if (isMarker(b)) {
                if (b == m_start) {
                    m_state = State::EndHeader;
                } else { // a foreign start pair: the open frame is lost
                    m_start = b;
                    m_state = State::Header;
                }
            } else {
                m_body.append(char(b));
            }
            break;
        case State::Escape:
            m_body.append(char(0xE0 | (b & 0x0F)));
            m_state = State::Body;
            break;
        case State::EndHeader:
            if (b == (m_header | 1)) {
                Frame f;
                f.to = m_start & 7;
                f.from = (m_header >> 1) & 7;
                f.cmd = (m_header >> 4) & 0x0F;
                f.body = m_body;
                // A body shorter than two bytes holds no CRC, so crcOk stays false.
                if (m_body.size() >= 2) {
                    const uint16_t got = uint16_t((uint8_t(m_body.at(m_body.size() - 2)) << 8) | uint8_t(m_body.back()));
                    f.crcOk = crc(m_body.left(m_body.size() - 2)) == got;
                }
                frames.append(f);
                m_state = State::Hunting;
            } else { // same marker, other header: a new frame starts here
                // If decoding began at a closing pair E1 55, the next frame's E1 54 lands here and
                // is taken up as the real start.
                m_header = b & 0xFE;
                m_body.clear();
                m_state = State::Body;
            }
            break;
        }
    }
    return frames;
}

} // namespace sim
