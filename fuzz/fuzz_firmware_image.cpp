// The firmware image parser and the ".upd" text decoder on arbitrary files.
//
// Checks: an accepted image is its header followed by its units, each unit a
// whole record with its length prefix, nothing skipped but one trailing byte;
// the hexadecimal text of any bytes decodes back to them; whatever ".upd"
// text decodes is parsed like a binary image.

#include "fuzz_target.h"

#include "device/firmware_image.h"

#include <QtEndian>

namespace {

void checkImage(const QByteArray &bytes)
{
    const FirmwareImage image = parseFirmwareImage(bytes);
    if (!image.ok()) {
        FUZZ_CHECK(image.chunks.isEmpty());
        return;
    }
    FUZZ_CHECK(!image.chunks.isEmpty());
    qsizetype body = 0;
    for (const QByteArray &unit : image.chunks) {
        FUZZ_CHECK(unit.size() >= 2);
        FUZZ_CHECK(qFromBigEndian<quint16>(unit.constData()) == unit.size() - 2);
        body += unit.size();
    }
    // Header, plus at most one padding byte at the end.
    FUZZ_CHECK(bytes.size() - body >= 22);
    // The units are the image's tail, in order (up to one padding byte).
    const QByteArray joined = image.chunks.join();
    const bool exact = bytes.endsWith(joined);
    const bool padded = bytes.chopped(1).endsWith(joined);
    FUZZ_CHECK(exact || padded);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkImage(bytes);

    const UpdText asText = decodeUpdText(bytes);
    if (asText.ok()) {
        FUZZ_CHECK(asText.bytes.size() * 2 == asText.hexDigits && asText.hexDigits <= bytes.size());
        checkImage(asText.bytes);
    }
    const std::optional<QByteArray> fromFile = firmwareFileBytes(QStringLiteral("image.UPD"), bytes);
    FUZZ_CHECK(fromFile.has_value() == asText.ok() && (!fromFile || *fromFile == asText.bytes));
    FUZZ_CHECK(firmwareFileBytes(QStringLiteral("image.bin"), bytes) == bytes);

    const UpdText roundTrip = decodeUpdText(bytes.toHex(' '));
    FUZZ_CHECK(roundTrip.ok() && roundTrip.bytes == bytes);
    return 0;
}
