#pragma once

// Firmware images as the maker's tools make them, for the install tests, and
// the simulated controller's start of an uploaded firmware.

#include <QByteArray>
#include <QList>
#include <QString>

namespace sim {

struct ImageSpec {
    int hardware = 2;        // first number of the target hardware
    int hardwareMinor = 255; // 255: "x"
    int fwMajor = 5, fwMinor = 9, fwPatch = 4;
    int dataMajor = 2, dataMinor = 0;
    QString notes;           // a format-2 header when not empty
    QList<QByteArray> records;
};

// A headed image (header with its CRC, then the records); its first record
// names the firmware version, so that the simulated controller starts that
// version once it has the upload.
QByteArray headedImage(const ImageSpec &spec);
// Records of n bytes each, count of them: a body of realistic size.
QList<QByteArray> fillerRecords(int count, int size);
// The ".upd" text of an image: pairs of hex digits split by blanks, lines
// of perLine digits.
QByteArray updText(const QByteArray &image, int perLine = 32);

} // namespace sim
