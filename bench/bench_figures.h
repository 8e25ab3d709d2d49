#pragma once

#include <QFile>
#include <QString>

#include <algorithm>
#include <vector>

// The median of a benchmark's per-iteration figures; 0 for none.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// The goals of the whole program, in process and as it ships. With a screen
// reader's bridge listening, every change on screen is also told over D-Bus:
// its targets are looser.
namespace goals {
inline constexpr double connectRatio = 1.05;
inline constexpr double connectRatioBridge = 1.10;
inline constexpr double idleCpuPercent = 0.5;
inline constexpr int idleSeconds = 10;
inline constexpr double memoryMb = 60;
// A close (the window's, or a signal's) waits up to 2 s for the device to
// take what ends its work; the rest of the run gets half a second.
inline constexpr double closeMs = 2500;
// How late the controller answers while a close is measured: a slow hub or
// a Bluetooth link.
inline constexpr int lateReplyMs = 60;
} // namespace goals

// The resident memory of a process ("self": this one) in MB; -1 when unknown.
inline double residentMb(const QString &process = QStringLiteral("self"))
{
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}
