#include "protocol/sys_protocol.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

using S = SysSubscriber;
using C = SysCommand;

QByteArray randomBytes(QRandomGenerator &rng, qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (auto &c : bytes)
        c = char(rng.bounded(256));
    return bytes;
}

// A parameter load as the device answers it: one reply per parameter,
// each a 10-byte record with its CRC.
QByteArray parameterReplies()
{
    QRandomGenerator rng(42);
    QByteArray stream;
    for (int id = 0; id < 300; ++id)
        stream += SysPacket(S::pc, S::primaryApplication, C::CMDGetEEPAddrbyID, randomBytes(rng, 10)).build();
    return stream;
}

void buildFrames(benchmark::State &state, const SysPacket &packet)
{
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray frame = packet.build();
        bytes += frame.size();
        benchmark::DoNotOptimize(frame.constData());
    }
    state.SetBytesProcessed(bytes);
}

// A parameter write: sub-code, 16-bit id, 16-bit value.
void BM_BuildWrite(benchmark::State &state)
{
    buildFrames(state, SysPacket(S::primaryApplication, S::pc, C::CMDWriteEEP, QByteArray::fromHex("0001E40064")));
}
BENCHMARK(BM_BuildWrite);

// A firmware upload unit, sent without CRC like the bootloader wants it.
void BM_BuildUpload(benchmark::State &state)
{
    QRandomGenerator rng(7);
    buildFrames(state, SysPacket(S::primaryBootloader, S::pc, C::CMDWriteEEP, randomBytes(rng, state.range(0)), false));
}
BENCHMARK(BM_BuildUpload)->Arg(256)->Arg(4096);

// Reply stream cut as the links deliver it: 20-byte BLE notifications,
// 100-byte and 4096-byte serial reads.
void BM_Decode(benchmark::State &state)
{
    const QByteArray stream = parameterReplies();
    const qsizetype chunk = state.range(0);
    SysFramer framer;
    qsizetype packets = 0;
    for (auto _ : state) {
        for (qsizetype pos = 0; pos < stream.size(); pos += chunk)
            packets += framer.addBytes(QByteArrayView(stream).sliced(pos, qMin(chunk, stream.size() - pos))).packets.size();
    }
    benchmark::DoNotOptimize(packets);
    state.SetBytesProcessed(qint64(state.iterations()) * stream.size());
    state.counters["frames/s"] = benchmark::Counter(double(packets), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Decode)->Arg(20)->Arg(100)->Arg(4096);

} // namespace
