#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// Why an image was refused. Nothing of a refused image is uploaded.
enum class FirmwareImageError {
    None,
    InvalidHeader,    // unknown format, wrong header length or failed header check
    TruncatedHeader,  // the image ends inside its header
    TruncatedBody,    // the last record runs past the image's end
    NoUnits,          // nothing to upload after the header
    InvalidHexText,   // an ".upd" file that is not text
    OddHexLength,     // an ".upd" file with an odd count of hex digits
};

class AppLocalizations;

// Developer wording of an error, for debug output.
QString describe(FirmwareImageError error);

// The user's wording of a refusal; "" for None.
QString firmwareImageErrorText(FirmwareImageError error, const AppLocalizations &texts);

// What the header says about an image.
struct FirmwareImageFacts
{
    QString targetHardware;        // "2.1", or "2.x" when the second number is 255
    QString version;               // "5.9.2"
    QString dataVersion;           // "2.0"
    std::optional<QString> notes;  // release notes of a format-2 header
};

// A parsed image: its facts and its upload units, each one body record whole
// with its 2-byte length prefix.
struct FirmwareImage
{
    FirmwareImageError error = FirmwareImageError::None;
    FirmwareImageFacts facts;
    QList<QByteArray> chunks;

    bool ok() const { return error == FirmwareImageError::None; }
};

// Parses a binary image: header (format, header length, target hardware,
// versions, notes, CRC-16 over the header giving 0) and the length-prefixed
// records of the body.
FirmwareImage parseFirmwareImage(QByteArrayView image);

// An ".upd" file's text read into the bytes of its image.
struct UpdText
{
    // InvalidHexText for a text that is not UTF-8, OddHexLength for an odd
    // count of hex digits.
    FirmwareImageError error = FirmwareImageError::None;
    qsizetype hexDigits = 0;
    QByteArray bytes;

    bool ok() const { return error == FirmwareImageError::None; }
    // The user's wording of a refusal; "" when ok.
    QString errorText(const AppLocalizations &texts) const;
};

// Reads an ".upd" file's text: its hexadecimal digits, in pairs, are the
// image's bytes (the first digit the high half); every other character is
// ignored, so line breaks, blanks and separators may stand anywhere.
UpdText decodeUpdText(QByteArrayView text);

// The binary image held by a file: ".upd" files (any letter case) hold it as
// hexadecimal text, other files as bytes. None when an ".upd" text is refused.
std::optional<QByteArray> firmwareFileBytes(const QString &fileName, const QByteArray &contents);
