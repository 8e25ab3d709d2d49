#include "protocol/sys_protocol.h"

namespace {

constexpr quint8 kEscape = 0xE7;

constexpr bool isMarker(quint8 b) { return b >= 0xE0 && b <= 0xE6; }
constexpr bool isData(quint8 b) { return b < 0xE0 || b > kEscape; }

} // namespace

SysFramer::SysFramer()
{
    m_buffer.reserve(256);
}

SysFrameResult SysFramer::addBytes(QByteArrayView chunk)
{
    SysFrameResult result;
    const char *p = chunk.data();
    const char *const end = p + chunk.size();
    while (p < end) {
        const auto b = quint8(*p);
        if (m_pendingEscape) {
            m_pendingEscape = false;
            const char unescaped = char((b & 0x0F) | 0xE0);
            appendBody(&unescaped, 1);
            ++p;
        } else if (m_pendingMarker >= 0) {
            const auto marker = quint8(m_pendingMarker);
            m_pendingMarker = -1;
            onMarkerPair(marker, b, result);
            ++p;
        } else if (isMarker(b)) {
            // The byte after a marker is always its header, even in the next chunk.
            m_pendingMarker = b;
            ++p;
        } else if (!m_inFrame) {
            ++p; // text and noise between frames
        } else if (b == kEscape) {
            m_pendingEscape = true;
            ++p;
        } else {
            const char *run = p;
            while (p < end && isData(quint8(*p)))
                ++p;
            appendBody(run, p - run);
        }
    }
    result.anyFrame = !result.packets.isEmpty();
    return result;
}

void SysFramer::onMarkerPair(quint8 marker, quint8 header, SysFrameResult &result)
{
    if (m_inFrame && marker == m_startByte && header == (m_header | 1)) {
        completeFrame(result);
        return;
    }
    // A start pair, or a foreign pair inside a frame: the open frame is lost.
    m_buffer.resize(0);
    m_inFrame = true;
    m_startByte = marker;
    m_header = header & 0xFE;
}

void SysFramer::appendBody(const char *data, qsizetype size)
{
    if (m_buffer.size() + size > kMaxBody) {
        dropFrame();
        return;
    }
    m_buffer.append(data, size);
}

void SysFramer::dropFrame()
{
    m_buffer.resize(0); // keeps the capacity for the next frame
    m_inFrame = false;
}

void SysFramer::completeFrame(SysFrameResult &result)
{
    const SysSubscriber from = SysSubscriber::fromCode((m_header >> 1) & 7);
    // Our own requests come back on some links; they are no replies.
    if (from != SysSubscriber::pc) {
        const qsizetype n = m_buffer.size();
        const auto *body = reinterpret_cast<const quint8 *>(m_buffer.constData());
        const bool crcOk = n >= 2 && crc16(QByteArrayView(body, n - 2)) == ((body[n - 2] << 8) | body[n - 1]);
        result.packets.append(SysPacket(SysSubscriber::fromCode(m_startByte & 7),
                                        from,
                                        SysCommand::fromCode((m_header >> 4) & 0x0F),
                                        QByteArray(m_buffer.constData(), crcOk ? n - 2 : n),
                                        crcOk));
    }
    dropFrame();
}
