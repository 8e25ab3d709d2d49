/*
 * Checks firmware images and cuts them into upload units. firmwareFileBytes() yields a file's
 * binary image, decoding the hex text of an ".upd" file through decodeUpdText().
 * parseFirmwareImage() takes such bytes, checks the header's length and CRC, reads its facts and
 * slices the body into records. A refused image carries its error alone, without facts or chunks;
 * describe() words that error for debug output and firmwareImageErrorText() for the user.
 */
#include "device/firmware_image.h"

#include "settings/l10n/app_localizations.h"
#include "protocol/sys_protocol.h"

#include <QtEndian>

#include <cctype>

namespace {

constexpr qint64 format1HeaderLength = 22;
constexpr qint64 format2FixedLength = 26;  // header length without the notes
// The notes follow their 4-byte length at 20 to 23. Two more header bytes come after them, which
// makes the fixed 26.
constexpr qint64 notesOffset = 24;
constexpr int hardwareWildcard = 255;      // second hardware number shown as "x"

// Big-endian reads; callers have checked that the bytes lie inside the image.
quint16 u16(QByteArrayView bytes, qint64 pos)
{
    // qFromBigEndian() reads from any alignment, which records need, as they may start at odd
    // positions.
    return qFromBigEndian<quint16>(bytes.data() + pos);
}

quint32 u32(QByteArrayView bytes, qint64 pos)
{
    return qFromBigEndian<quint32>(bytes.data() + pos);
}

FirmwareImage refused(FirmwareImageError error)
{
    // Starts from a fresh image, so records collected before a later one proved truncated are
    // dropped.
    FirmwareImage image;
    image.error = error;
    return image;
}

// Header length that the format demands; none for an unknown format.
std::optional<qint64> expectedHeaderLength(QByteArrayView image, quint16 format)
{
    if (format == 1)
        return format1HeaderLength;
    if (format == 2) {
        // Notes of 100 bytes demand a header of 126. An image under 26 bytes may end before the
        // notes length, so 0 stands in: if it states a header length of 26, the parser reports
        // TruncatedHeader.
        const qint64 notesLength = image.size() >= format2FixedLength ? u32(image, 20) : 0;
        return notesLength + format2FixedLength;
    }
    return std::nullopt;
}

FirmwareImageFacts readFacts(QByteArrayView header, quint16 format)
{
    FirmwareImageFacts facts;
    // Plain char may be signed: without quint8 a byte of 255 would read as -1 and miss the
    // wildcard.
    const int hwMajor = quint8(header[6]);
    const int hwMinor = quint8(header[7]);
    facts.targetHardware = QString::number(hwMajor) + u'.'
        + (hwMinor == hardwareWildcard ? QStringLiteral("x") : QString::number(hwMinor));
    facts.version = QStringLiteral("%1.%2.%3").arg(u16(header, 8)).arg(u16(header, 10)).arg(u16(header, 12));
    facts.dataVersion = QStringLiteral("%1.%2").arg(u16(header, 14)).arg(u16(header, 16));
    if (format == 2) {
        const qint64 notesLength = header.size() - format2FixedLength;
        // Notes stay nullopt for format 1 and for a format-2 header of exactly 26 bytes.
        if (notesLength > 0)
            facts.notes = QString::fromLatin1(header.sliced(notesOffset, notesLength));
    }
    return facts;
}

} // namespace

QString describe(FirmwareImageError error)
{
    switch (error) {
    case FirmwareImageError::None:
        return QStringLiteral("no error");
    case FirmwareImageError::InvalidHeader:
        return QStringLiteral("invalid image header");
    case FirmwareImageError::TruncatedHeader:
        return QStringLiteral("image ends inside its header");
    case FirmwareImageError::TruncatedBody:
        return QStringLiteral("last record runs past the image's end");
    case FirmwareImageError::NoUnits:
        return QStringLiteral("image holds no records");
    case FirmwareImageError::InvalidHexText:
        return QStringLiteral("not UTF-8 text");
    case FirmwareImageError::OddHexLength:
        return QStringLiteral("odd count of hex digits");
    }
    return {};
}

QString firmwareImageErrorText(FirmwareImageError error, const AppLocalizations &texts)
{
    switch (error) {
    case FirmwareImageError::None:
        return {};
    case FirmwareImageError::InvalidHeader:
        return texts.fwImageInvalidHeader();
    case FirmwareImageError::TruncatedHeader:
    case FirmwareImageError::TruncatedBody:
        return texts.fwImageTruncated();
    case FirmwareImageError::NoUnits:
        return texts.fwImageEmpty();
    case FirmwareImageError::InvalidHexText:
        return texts.fwImageInvalidHexText();
    case FirmwareImageError::OddHexLength:
        return texts.fwImageOddHexLength();
    }
    return {};
}

FirmwareImage parseFirmwareImage(QByteArrayView image)
{
    // Lengths are 64-bit: a 32-bit header length plus the fixed part cannot wrap.
    const qint64 length = image.size();
    // The format and the header length fill the first 6 bytes, and u16() and u32() check no
    // bounds.
    if (length < 6)
        return refused(FirmwareImageError::InvalidHeader);
    const quint16 format = u16(image, 0);
    const qint64 headerLength = u32(image, 2);
    const std::optional<qint64> expected = expectedHeaderLength(image, format);
    // After this test the header has at least 22 bytes, so the fixed reads in readFacts(), up to
    // byte 17, stay inside it.
    if (!expected || headerLength != *expected)
        return refused(FirmwareImageError::InvalidHeader);
    if (length < headerLength)
        return refused(FirmwareImageError::TruncatedHeader);
    const QByteArrayView header = image.first(headerLength);
    // The checksum is part of the header, so an intact one gives 0. Facts are read only after this
    // check.
    if (crc16(header) != 0)
        return refused(FirmwareImageError::InvalidHeader);

    FirmwareImage parsed;
    parsed.facts = readFacts(header, format);
    for (qint64 pos = headerLength; pos < length;) {
        // A lone byte too short for a length prefix is padding, not a record.
        if (length - pos < 2)
            break;
        // The prefix counts the bytes after itself: 16 makes a unit of 18. Even a prefix of 0
        // makes a unit of 2, so the loop moves on.
        const qint64 unitLength = 2 + qint64(u16(image, pos));
        if (length - pos < unitLength)
            return refused(FirmwareImageError::TruncatedBody);
        // toByteArray() copies, so the chunks outlive the viewed image.
        parsed.chunks.append(image.sliced(pos, unitLength).toByteArray());
        pos += unitLength;
    }
    // Reached with an empty body or a single padding byte.
    if (parsed.chunks.isEmpty())
        return refused(FirmwareImageError::NoUnits);
    return parsed;
}

UpdText decodeUpdText(QByteArrayView text)
{
    UpdText read;
    // The whole text at once: a decoder would keep a character cut off at
    // the end for a next piece that never comes, and call the text valid.
    if (!text.isValidUtf8()) {
        read.error = FirmwareImageError::InvalidHexText;
        return read;
    }
    // Every byte of a character beyond ASCII is 0x80 or above: no hex digit.
    QByteArray digits;
    digits.reserve(text.size());
    for (const char c : text) {
        // isxdigit() is undefined for negative values, which a signed char holds from 0x80 up.
        if (std::isxdigit(uchar(c)))
            digits.append(c);
    }
    // Set before the odd-count check, because errorText() appends this count to its message.
    read.hexDigits = digits.size();
    // fromHex() would accept an odd count and pair from the end: "ABC" would become 0A BC.
    if (digits.size() % 2 != 0) {
        read.error = FirmwareImageError::OddHexLength;
        return read;
    }
    read.bytes = QByteArray::fromHex(digits);
    return read;
}

QString UpdText::errorText(const AppLocalizations &texts) const
{
    if (error == FirmwareImageError::OddHexLength)
        return texts.fwImageOddHexLength() + QString::number(hexDigits);
    return firmwareImageErrorText(error, texts);
}

std::optional<QByteArray> firmwareFileBytes(const QString &fileName, const QByteArray &contents)
{
    if (!fileName.endsWith(QStringLiteral(".upd"), Qt::CaseInsensitive))
        return contents;
    const UpdText decoded = decodeUpdText(contents);
    // An ".upd" text without any hex digit decodes to empty bytes, not to none;
    // parseFirmwareImage() then refuses them as InvalidHeader.
    return decoded.ok() ? std::optional<QByteArray>(decoded.bytes) : std::nullopt;
}
