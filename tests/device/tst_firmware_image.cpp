/*
 * Builds firmware images byte by byte and checks what the parser reports: the header's facts and
 * the list of records, or an error and no records. makeHeader turns a HeaderFields into a
 * consistent header with a matching checksum, so a test can alter one field and know which rule
 * refuses the image. Records are appended behind the header, and the same two small ones serve
 * several tests. The remaining tests cover the steps around the parser: decoding hex text,
 * choosing by file name whether to decode, and wording the errors in two languages.
 */
#include "device/firmware_image.h"

#include "settings/l10n/app_localizations_de.h"
#include "settings/l10n/app_localizations_en.h"
#include "protocol/sys_protocol.h"

#include <QtEndian>
#include <QtTest>

namespace {

// The defaults describe a valid format 1 header for hardware 2.1, version 5.9.2 and data version
// 2.0. The optional lengths exist so that a header can claim a length that differs from its real
// one.
struct HeaderFields
{
    quint16 format = 1;
    std::optional<quint32> headerLength;  // the right one when none
    quint8 hardwareMajor = 2;
    quint8 hardwareMinor = 1;
    quint16 version[3] = {5, 9, 2};
    quint16 dataVersion[2] = {2, 0};
    QByteArray notes;                     // format 2
    std::optional<quint32> notesLength;   // notes.size() when none
    bool validCrc = true;
};

void putU16(QByteArray &bytes, int pos, quint16 value)
{
    // The type of value decides how many bytes are written, so it must stay quint16: an int would
    // write four and overwrite the next field. The caller makes sure that pos + 2 lies within the
    // array.
    qToBigEndian(value, bytes.data() + pos);
}

void putU32(QByteArray &bytes, int pos, quint32 value)
{
    qToBigEndian(value, bytes.data() + pos);
}

// A header whose last two bytes hold the CRC-16 of the bytes before them.
QByteArray makeHeader(const HeaderFields &fields)
{
    // Format 2 has 24 bytes before the notes and 2 for the checksum after them, so three bytes of
    // notes make 29. Other formats, unknown ones included, get the fixed 22 bytes.
    const int size = fields.format == 2 ? 26 + int(fields.notes.size()) : 22;
    // The zero fill matters: bytes 18 and 19 are not written later in either layout, yet they
    // count in the checksum.
    QByteArray header(size, '\0');
    putU16(header, 0, fields.format);
    // The stored length covers the whole header, checksum included: 22 for format 1, and 26 plus
    // the notes for format 2.
    putU32(header, 2, fields.headerLength.value_or(quint32(size)));
    header[6] = char(fields.hardwareMajor);
    header[7] = char(fields.hardwareMinor);
    for (int i = 0; i < 3; ++i)
        putU16(header, 8 + 2 * i, fields.version[i]);
    putU16(header, 14, fields.dataVersion[0]);
    putU16(header, 16, fields.dataVersion[1]);
    if (fields.format == 2) {
        putU32(header, 20, fields.notesLength.value_or(quint32(fields.notes.size())));
        // Replaces as many bytes as it inserts, so the array keeps its size and the last two bytes
        // stay free for the checksum.
        header.replace(24, fields.notes.size(), fields.notes);
    }
    // Has to come after all the other fields are written, as a later change would make the
    // checksum wrong.
    const quint16 crc = crc16(QByteArrayView(header).first(size - 2));
    // The exclusive or flips one bit in each of the two bytes, so the stored value is sure to
    // differ from the right one.
    putU16(header, size - 2, fields.validCrc ? crc : quint16(crc ^ 0x0101));
    return header;
}

// Takes numbers because a QByteArray made from a plain string literal ends at the first zero byte,
// and these records start with one.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (const int v : values)
        out.append(char(v));
    return out;
}

// A record is a two-byte length, high byte first, followed by that many bytes: 0x0003 and then
// three, five in all.
const QByteArray unitA = bytes({0x00, 0x03, 0xAA, 0xBB, 0xCC});
const QByteArray unitB = bytes({0x00, 0x01, 0xDD});

} // namespace

class TestFirmwareImage : public QObject
{
    Q_OBJECT

private slots:
    void validImage_data();
    void validImage();
    void refused_data();
    void refused();
    void truncatedAtEveryLength_data();
    void truncatedAtEveryLength();
    void updText_data();
    void updText();
    void fileBytes_data();
    void fileBytes();
    void errorTexts();
};

void TestFirmwareImage::validImage_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QString>("hardware");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("dataVersion");
    QTest::addColumn<QString>("notes");  // null: none
    QTest::addColumn<QList<QByteArray>>("chunks");

    // The parser hands each record on with its length bytes still in front, so the expected chunks
    // equal the units put into the image.
    const QList<QByteArray> both{unitA, unitB};
    QTest::newRow("format 1") << makeHeader({}) + unitA + unitB << "2.1" << "5.9.2" << "2.0" << QString()
                              << both;
    HeaderFields wildcard;
    // A minor number of 255 is shown as "x", so this header reads as hardware "2.x".
    wildcard.hardwareMinor = 255;
    QTest::newRow("hardware wildcard") << makeHeader(wildcard) + unitB << "2.x" << "5.9.2" << "2.0"
                                       << QString() << QList<QByteArray>{unitB};
    HeaderFields unknownHardware;
    // A major number that names no known hardware is no error to the parser. It is reported in
    // figures, as "200.7".
    unknownHardware.hardwareMajor = 200;
    unknownHardware.hardwareMinor = 7;
    QTest::newRow("hardware without a row") << makeHeader(unknownHardware) + unitB << "200.7" << "5.9.2"
                                            << "2.0" << QString() << QList<QByteArray>{unitB};
    HeaderFields withNotes;
    withNotes.format = 2;
    // The byte 0xE4 alone is not valid UTF-8 but is U+00E4 in Latin-1, the reading the expected
    // text requires. The count 7 covers five letters, the line feed and that byte.
    withNotes.notes = QByteArray("Fixes\n\xE4", 7);
    withNotes.version[0] = 65535;
    withNotes.dataVersion[1] = 12;
    QTest::newRow("format 2 notes") << makeHeader(withNotes) + unitA << "2.1" << "65535.9.2" << "2.12"
                                    << QStringLiteral("Fixes\n\u00E4") << QList<QByteArray>{unitA};
    // A notes length of 0 must give no notes at all, not an empty text. The header is then 26
    // bytes long.
    HeaderFields noNotes;
    noNotes.format = 2;
    QTest::newRow("format 2 without notes") << makeHeader(noNotes) + unitA + unitB << "2.1" << "5.9.2"
                                            << "2.0" << QString() << both;
    // One byte cannot hold the two-byte length of another record, so it counts as padding and is
    // left out of the chunks.
    QTest::newRow("lone trailing byte dropped") << makeHeader({}) + unitA + unitB + bytes({0xEE}) << "2.1" << "5.9.2"
                                                << "2.0" << QString() << both;
    // A length of 0 still makes a record, two bytes long, so the image is not refused for having
    // no units.
    QTest::newRow("empty record") << makeHeader({}) + bytes({0, 0}) << "2.1" << "5.9.2" << "2.0" << QString()
                                  << QList<QByteArray>{bytes({0, 0})};
    // 0xFFFF is the largest length two bytes can state, which makes a chunk of 65537 bytes with
    // its prefix.
    const QByteArray longUnit = bytes({0xFF, 0xFF}) + QByteArray(0xFFFF, '\x5A');
    QTest::newRow("largest record") << makeHeader({}) + longUnit << "2.1" << "5.9.2" << "2.0" << QString()
                                    << QList<QByteArray>{longUnit};
}

void TestFirmwareImage::validImage()
{
    QFETCH(QByteArray, image);
    QFETCH(QString, hardware);
    QFETCH(QString, version);
    QFETCH(QString, dataVersion);
    QFETCH(QString, notes);
    QFETCH(QList<QByteArray>, chunks);

    const FirmwareImage parsed = parseFirmwareImage(image);
    QCOMPARE(parsed.error, FirmwareImageError::None);
    QCOMPARE(parsed.facts.targetHardware, hardware);
    QCOMPARE(parsed.facts.version, version);
    QCOMPARE(parsed.facts.dataVersion, dataVersion);
    // A null QString in the table stands for no notes, so isNull is asked here: isEmpty could not
    // tell missing notes from empty ones.
    QCOMPARE(parsed.facts.notes.has_value(), !notes.isNull());
    if (!notes.isNull())
        QCOMPARE(*parsed.facts.notes, notes);
    QCOMPARE(parsed.chunks, chunks);
}

void TestFirmwareImage::refused_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<FirmwareImageError>("error");

    // The change is applied before makeHeader computes the checksum, so the checksum matches the
    // altered field and the refusal comes from the field itself.
    const auto header = [](auto change) {
        HeaderFields fields;
        change(fields);
        return makeHeader(fields);
    };
    QTest::newRow("empty") << QByteArray() << FirmwareImageError::InvalidHeader;
    // Format and header length take six bytes. With five the length cannot be read, so the header
    // is invalid, whereas the ten-byte row further down has both and is reported as truncated.
    QTest::newRow("five bytes") << bytes({0, 1, 0, 0, 0}) << FirmwareImageError::InvalidHeader;
    QTest::newRow("headerless 600 bytes") << QByteArray(600, '\x01') << FirmwareImageError::InvalidHeader;
    QTest::newRow("format 0") << header([](HeaderFields &s) { s.format = 0; }) + unitA
                              << FirmwareImageError::InvalidHeader;
    QTest::newRow("format 3") << header([](HeaderFields &s) { s.format = 3; }) + unitA
                              << FirmwareImageError::InvalidHeader;
    QTest::newRow("bad crc") << header([](HeaderFields &s) { s.validCrc = false; }) + unitA
                             << FirmwareImageError::InvalidHeader;
    QByteArray changedVersion = makeHeader({}) + unitA;
    // Byte 9 is the low byte of the major version, so 5 becomes 6. The value is plausible and only
    // the old checksum gives the change away.
    changedVersion[9] = 6;
    QTest::newRow("changed byte under crc") << changedVersion << FirmwareImageError::InvalidHeader;
    // The image is 27 bytes long, so a header of 23 would fit. It is refused because format 1
    // allows no length but 22.
    QTest::newRow("format 1 length 23") << header([](HeaderFields &s) { s.headerLength = 23; }) + unitA
                                        << FirmwareImageError::InvalidHeader;
    QTest::newRow("format 1 length 0") << header([](HeaderFields &s) { s.headerLength = 0; }) + unitA
                                       << FirmwareImageError::InvalidHeader;
    QTest::newRow("format 2 length off by one")
        << header([](HeaderFields &s) {
               s.format = 2;
               s.notes = "abc";
               s.headerLength = 28;
           }) + unitA
        << FirmwareImageError::InvalidHeader;
    // The header length field cannot hold notes length + 26 here; 64-bit
    // arithmetic keeps the sum from wrapping onto a small length.
    QTest::newRow("notes length wraps") << header([](HeaderFields &s) {
        s.format = 2;
        s.notesLength = 0xFFFFFFFF;
        // In 32 bits 0xFFFFFFFF + 26 wraps to 25, exactly the length claimed here, so a wrapped
        // sum would pass the comparison.
        s.headerLength = 25;
    }) + unitA << FirmwareImageError::InvalidHeader;
    QTest::newRow("huge header length") << header([](HeaderFields &s) {
        s.format = 2;
        // Here the two lengths agree, as 0xFFFFFFE0 + 26 is 0xFFFFFFFA. The length rule passes,
        // and the image is refused for being far shorter than its header claims.
        s.notesLength = 0xFFFFFFE0;
        s.headerLength = 0xFFFFFFFA;
    }) + unitA << FirmwareImageError::TruncatedHeader;
    QTest::newRow("ten bytes of a format 1 header") << makeHeader({}).first(10)
                                                   << FirmwareImageError::TruncatedHeader;
    QTest::newRow("header only, exactly 22 bytes") << makeHeader({}) << FirmwareImageError::NoUnits;
    // The record claims 65535 bytes and two follow. The length must be compared with what is left
    // before the record is cut out.
    QTest::newRow("huge record length") << makeHeader({}) + bytes({0xFF, 0xFF, 0x01, 0x02})
                                        << FirmwareImageError::TruncatedBody;
}

void TestFirmwareImage::refused()
{
    QFETCH(QByteArray, image);
    QFETCH(FirmwareImageError, error);

    const FirmwareImage parsed = parseFirmwareImage(image);
    QCOMPARE(parsed.error, error);
    QVERIFY(!parsed.ok());
    // A refused image must not hand out the records read before the error, or a caller could send
    // part of it.
    QVERIFY(parsed.chunks.isEmpty());
}

void TestFirmwareImage::truncatedAtEveryLength_data()
{
    QTest::addColumn<QByteArray>("image");

    HeaderFields format2;
    format2.format = 2;
    format2.notes = "notes";
    QTest::newRow("format 1") << makeHeader({}) + unitA + unitB;
    QTest::newRow("format 2") << makeHeader(format2) + unitA + unitB;
}

void TestFirmwareImage::truncatedAtEveryLength()
{
    QFETCH(QByteArray, image);

    // A cut right after a whole record (or one byte later, a lone byte being
    // padding) leaves a shorter, valid image; every other cut is refused.
    const qsizetype afterFirstUnit = image.size() - unitB.size();
    // Format 1 has 22 + 5 + 3 = 30 bytes, so the cuts at 27 and 28 are valid. At 29 both length
    // bytes of the second record are there but its data is not, which is an error. The full length
    // is checked after the loop.
    for (qsizetype length = 0; length < image.size(); ++length) {
        const FirmwareImage parsed = parseFirmwareImage(image.first(length));
        const bool wholeRecords = length == afterFirstUnit || length == afterFirstUnit + 1;
        QVERIFY2(parsed.ok() == wholeRecords, qPrintable(QString::number(length)));
        QVERIFY(parsed.ok() || parsed.chunks.isEmpty());
    }
    QCOMPARE(parseFirmwareImage(image).chunks.size(), 2);
}

void TestFirmwareImage::updText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<FirmwareImageError>("error");
    QTest::addColumn<QByteArray>("decoded");
    QTest::addColumn<QString>("message"); // German

    const auto ok = FirmwareImageError::None;
    const auto odd = FirmwareImageError::OddHexLength;
    QTest::newRow("lower case") << QByteArray("0001aabb") << ok << bytes({0x00, 0x01, 0xAA, 0xBB}) << "";
    QTest::newRow("mixed case") << QByteArray("aBCd") << ok << bytes({0xAB, 0xCD}) << "";
    QTest::newRow("line breaks and blanks") << QByteArray("00 01\r\naa\tbb\n") << ok << bytes({0x00, 0x01, 0xAA, 0xBB})
                                            << "";
    // Empty text decodes to no bytes without an error. It is parseFirmwareImage that refuses an
    // empty image.
    QTest::newRow("empty") << QByteArray() << ok << QByteArray() << "";
    QTest::newRow("separators anywhere") << QByteArray("00:01,a-a;b b|") << ok << bytes({0x00, 0x01, 0xAA, 0xBB}) << "";
    // The literal is split because a hex escape takes in all hex digits that follow, so "\xBF0001"
    // would be read as one escape.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF" "0001") << ok << bytes({0x00, 0x01}) << "";
    QTest::newRow("letters beyond f are ignored") << QByteArray("00g1z2") << ok << bytes({0x00, 0x12}) << "";
    QTest::newRow("a character beyond ASCII") << QByteArray("00\xC3\xA4" "1") << odd << QByteArray()
                                               << "Ungerade HEX-Länge: 3";
    QTest::newRow("odd length") << QByteArray("0001a") << odd << QByteArray() << "Ungerade HEX-Länge: 5";
    // Only hex digits count, so the message says 3 although the text has four characters.
    QTest::newRow("odd after blanks") << QByteArray("00 0") << odd << QByteArray() << "Ungerade HEX-Länge: 3";
    // The byte 0xFF never occurs in UTF-8, so the whole text is refused, even though skipping it
    // would leave an even four digits.
    QTest::newRow("not UTF-8") << bytes({0x30, 0x30, 0xFF, 0x30, 0x31}) << FirmwareImageError::InvalidHexText
                               << QByteArray() << "Die Firmware-Datei ist kein gültiger Hexadezimal-Text.";
    QTest::newRow("ends inside a character") << QByteArray("00\xC3") << FirmwareImageError::InvalidHexText
                                             << QByteArray() << "Die Firmware-Datei ist kein gültiger Hexadezimal-Text.";
}

void TestFirmwareImage::updText()
{
    QFETCH(QByteArray, text);
    QFETCH(FirmwareImageError, error);
    QFETCH(QByteArray, decoded);
    QFETCH(QString, message);

    const UpdText result = decodeUpdText(text);
    QCOMPARE(result.error, error);
    // On an error the bytes must be empty, so the digits decoded up to that point are not passed
    // on.
    QCOMPARE(result.bytes, decoded);
    const AppLocalizationsDe de;
    QCOMPARE(result.errorText(de), message);
}

void TestFirmwareImage::fileBytes_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QByteArray>("image");

    QTest::newRow("upd") << "firmware/vnplus.upd" << QByteArray("00ff") << true << bytes({0x00, 0xFF});
    QTest::newRow("upper-case suffix") << "VNPLUS.UPD" << QByteArray("00ff") << true << bytes({0x00, 0xFF});
    // The z is skipped like other characters that are not hex digits. Three digits remain, and the
    // odd count gives no result.
    QTest::newRow("upd with bad text") << "a.upd" << QByteArray("00fz") << false << QByteArray();
    // Without the .upd suffix the contents pass through unchanged, even when they look like hex:
    // four characters stay four bytes.
    QTest::newRow("binary download") << "download" << QByteArray("00ff") << true << QByteArray("00ff");
}

void TestFirmwareImage::fileBytes()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, contents);
    QFETCH(bool, valid);
    QFETCH(QByteArray, image);

    const auto result = firmwareFileBytes(fileName, contents);
    QCOMPARE(result.has_value(), valid);
    if (valid)
        QCOMPARE(*result, image);
}

void TestFirmwareImage::errorTexts()
{
    const AppLocalizationsEn en;
    const AppLocalizationsDe de;
    QVERIFY(firmwareImageErrorText(FirmwareImageError::None, en).isEmpty());
    // OddHexLength is not in this list. Its text contains the digit count and is compared in
    // updText through UpdText::errorText.
    const FirmwareImageError errors[] = {
        FirmwareImageError::InvalidHeader, FirmwareImageError::TruncatedHeader,
        FirmwareImageError::TruncatedBody, FirmwareImageError::NoUnits,
        FirmwareImageError::InvalidHexText};
    for (const FirmwareImageError error : errors) {
        QVERIFY(!firmwareImageErrorText(error, en).isEmpty());
        // Equal texts in both languages would mean that one of them was left untranslated.
        QVERIFY(firmwareImageErrorText(error, en) != firmwareImageErrorText(error, de));
    }
}

QTEST_GUILESS_MAIN(TestFirmwareImage)
#include "tst_firmware_image.moc"
