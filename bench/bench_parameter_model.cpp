#include "device/models/vnplus.h"
#include "platform/scheduler.h"

#include <benchmark/benchmark.h>

namespace {

// The records of a full load as the device sends them: every id of the
// default table, each value moved off its default so every parameter tells
// its listeners.
QByteArray fullLoadRecords(const QvDevice &device)
{
    QByteArray payload;
    const auto put16 = [&payload](int v) {
        payload.append(char((v >> 8) & 0xFF));
        payload.append(char(v & 0xFF));
    };
    for (int id : device.parameters().ids()) {
        const Parameter *p = device.parameter(id);
        put16(id);
        put16(p->min());
        put16(p->max());
        put16(p->def());
        put16(p->max());
    }
    return payload;
}

// A supported model made from the probe: its 196 parameters built.
void BM_DeviceWithParameters(benchmark::State &state)
{
    QtScheduler scheduler;
    for (auto _ : state) {
        VnPlus device({5, 9, 0}, QStringLiteral("2.0"), QString(), 0x1234, nullptr, &scheduler);
        benchmark::DoNotOptimize(device.parameters().size());
    }
}
BENCHMARK(BM_DeviceWithParameters);

// The records of a full load merged into the parameters, each with a
// listener as a bound control would be.
void BM_MergeFullLoad(benchmark::State &state)
{
    QtScheduler scheduler;
    VnPlus device({5, 9, 0}, QStringLiteral("2.0"), QString(), 0x1234, nullptr, &scheduler);
    int heard = 0;
    for (int id : device.parameters().ids())
        QObject::connect(device.parameter(id), &Parameter::valueChanged, [&heard](int) { ++heard; });
    const QByteArray loaded = fullLoadRecords(device);
    QByteArray defaults = loaded;
    for (qsizetype at = 0; at < defaults.size(); at += 10) {
        defaults[at + 8] = defaults[at + 6];
        defaults[at + 9] = defaults[at + 7];
    }
    bool toggle = false;
    for (auto _ : state) {
        toggle = !toggle;
        benchmark::DoNotOptimize(device.parseDeviceDataPacket(toggle ? loaded : defaults));
    }
    state.counters["records"] = double(loaded.size() / 10);
    benchmark::DoNotOptimize(heard);
}
BENCHMARK(BM_MergeFullLoad);

} // namespace
