/*
 * Builds firmware images and their text form for install tests, and lets the simulated controller
 * start what was uploaded. headedImage puts the version behind a marker in the first record, and
 * startUploadedFirmware searches the upload for that marker, so both must agree on its layout.
 */
#include "sim_firmware.h"

#include "sim_framing.h"
#include "simulated_controller.h"

namespace sim {

namespace {

const QByteArray kVersionMarker = QByteArrayLiteral("TVFW");

void put16(QByteArray &out, int v)
{
    out.append(char((v >> 8) & 0xFF));
    out.append(char(v & 0xFF));
}

void put32(QByteArray &out, quint32 v)
{
    put16(out, int(v >> 16));
    put16(out, int(v & 0xFFFF));
}

// Prefixes the bytes with their 16-bit length, high byte first: the 7-byte version record starts
// with 00 07.
QByteArray record(const QByteArray &bytes)
{
    QByteArray out;
    put16(out, int(bytes.size()));
    return out + bytes;
}

} // namespace

QByteArray headedImage(const ImageSpec &spec)
{
    const QByteArray notes = spec.notes.toLatin1();
    const bool format2 = !notes.isEmpty();
    QByteArray header;
    put16(header, format2 ? 2 : 1);
    // The length covers the whole header with its CRC: 20 fixed bytes plus 2 make 22. Format 2
    // adds a 4-byte notes length and the notes, so 10 characters give 36.
    put32(header, format2 ? quint32(notes.size() + 26) : 22u);
    header.append(char(spec.hardware));
    header.append(char(spec.hardwareMinor));
    put16(header, spec.fwMajor);
    put16(header, spec.fwMinor);
    put16(header, spec.fwPatch);
    put16(header, spec.dataMajor);
    put16(header, spec.dataMinor);
    put16(header, 0);
    if (format2) {
        put32(header, quint32(notes.size()));
        header.append(notes);
    }
    const uint16_t c = crc(header);
    header.append(char(c >> 8));
    header.append(char(c & 0xFF));

    QByteArray version = kVersionMarker;
    version.append(char(spec.fwMajor));
    version.append(char(spec.fwMinor));
    version.append(char(spec.fwPatch));
    QByteArray body = record(version);
    for (const QByteArray &r : spec.records)
        body += record(r);
    return header + body;
}

QList<QByteArray> fillerRecords(int count, int size)
{
    QList<QByteArray> records;
    for (int i = 0; i < count; ++i) {
        QByteArray r(size, Qt::Uninitialized);
        // Repeatable bytes that shift from record to record: byte 2 of record 1 is 31 + 14 = 45.
        for (int j = 0; j < size; ++j)
            r[j] = char((i * 31 + j * 7) & 0xFF);
        records.append(r);
    }
    return records;
}

QByteArray updText(const QByteArray &image, int perLine)
{
    const QByteArray hex = image.toHex().toUpper();
    QByteArray text;
    for (int i = 0; i < hex.size(); i += 2) {
        // i counts hex digits, so 32 per line breaks after 16 bytes.
        if (i > 0)
            text.append(i % perLine == 0 ? "\r\n" : " ");
        text.append(hex.mid(i, 2));
    }
    text.append("\n");
    return text;
}

void SimulatedController::startUploadedFirmware()
{
    // The upload's version record names what now runs; the rest of the
    // identity (hardware, serial, data version) stays.
    const qsizetype at = m_uploaded.indexOf(kVersionMarker);
    // All three version bytes must lie within the upload; otherwise the old version stays, yet the
    // start still counts.
    if (at >= 0 && at + kVersionMarker.size() + 3 <= m_uploaded.size()) {
        const qsizetype v = at + kVersionMarker.size();
        m_identity.fwMajor = uint8_t(m_uploaded.at(v));
        m_identity.fwMinor = uint8_t(m_uploaded.at(v + 1));
        m_identity.fwPatch = uint8_t(m_uploaded.at(v + 2));
    }
    m_mode = Mode::Application;
    ++m_firmwareStarts;
}

} // namespace sim
