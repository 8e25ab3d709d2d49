/*
 * Compares, prints, parses and hashes firmware versions. Comparison and hashing both use all three
 * parts, so equal versions hash alike.
 */
#include "device/qv_version.h"

#include <QRegularExpression>

#include <tuple>

int QVVersion::compareTo(const QVVersion &other) const
{
    const auto mine = std::tie(major, minor, patch);
    const auto theirs = std::tie(other.major, other.minor, other.patch);
    // Tuples compare left to right: 5.10.0 against 5.9.999 is decided by 10 > 9, and the patch is
    // not reached.
    if (mine < theirs)
        return -1;
    return mine == theirs ? 0 : 1;
}

QString QVVersion::toString() const
{
    return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
}

std::optional<QVVersion> QVVersion::parse(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*([0-9]{1,5})\.([0-9]{1,5})(?:\.([0-9]{1,5}))?\s*$)"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    QVVersion version;
    int *parts[] = {&version.major, &version.minor, &version.patch};
    for (int i = 0; i < 3; ++i) {
        // A missing third group is captured as an empty string and becomes 0.
        const QString part = match.captured(i + 1);
        const int number = part.isEmpty() ? 0 : part.toInt();
        // Five digits can exceed 16 bits: 65535 passes, 65536 gives no version.
        if (number > 0xFFFF)
            return std::nullopt;
        *parts[i] = number;
    }
    return version;
}

size_t qHash(const QVVersion &version, size_t seed) noexcept
{
    return qHashMulti(seed, version.major, version.minor, version.patch);
}
