#pragma once

#include <QHashFunctions>
#include <QString>

#include <compare>
#include <optional>

// A firmware version major.minor.patch, ordered numerically part by part
// (5.10.0 > 5.9.999). 0.0.0 stands for a device without application firmware.
struct QVVersion
{
    int major = 0;
    int minor = 0;
    int patch = 0;

    // -1, 0 or 1.
    int compareTo(const QVVersion &other) const;
    // "5.9.0"
    QString toString() const;
    // "5.9.0" or "5.9" (patch 0); surrounding blanks allowed, nothing else.
    // Each part 0 to 65535, as on the wire.
    static std::optional<QVVersion> parse(const QString &text);

    friend bool operator==(const QVVersion &, const QVVersion &) = default;
    friend std::strong_ordering operator<=>(const QVVersion &a, const QVVersion &b)
    {
        return a.compareTo(b) <=> 0;
    }
};

size_t qHash(const QVVersion &version, size_t seed = 0) noexcept;
