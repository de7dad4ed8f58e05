// Reading a JSON table as terkep import does, at the size its limit lets
// through: 26,000 objects on one line, just under 1 MiB, which is refused
// at the 199th object.
#include "cli/formats.h"
#include "table/failure.h"
#include "table/objecttable.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

namespace {

QByteArray nearTheLimit()
{
    QByteArray json = "[";
    for (int i = 0; i < 26000; ++i)
        json += QByteArray(i ? "," : "") + R"({"name":"szikla 1","x":1,"y":2,"r":3})";
    return json + "]";
}

void BM_ImportJsonNearTheLimit(benchmark::State &state)
{
    const QByteArray input = nearTheLimit();
    for (auto _ : state) {
        MemoryTable table;
        try {
            formats::read(input, formats::Format::Json, table, QChar());
            state.SkipWithError("an oversized table was taken");
            return;
        } catch (const Failure &) {
        }
    }
    state.SetBytesProcessed(qint64(state.iterations()) * input.size());
}
BENCHMARK(BM_ImportJsonNearTheLimit)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
