// processReplacing with 2 x 512 frames and 0, 16 or 256 MIDI events per block,
// next to a plain copy of the same buffers (the floor no plug-in can beat);
// "ns_per_event" is the time each event adds to that floor.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "bench/engine/Vst2Workload.h"

namespace {

using pwbench::Buffers;
using pwbench::kFrames;

void CopyOnce(Buffers& b)
{
    std::memmove(b.outs[0], b.ins[0], sizeof(float) * kFrames);
    std::memmove(b.outs[1], b.ins[1], sizeof(float) * kFrames);
    // These barriers make the stores observable; without them the compiler could drop the copies,
    // as nothing reads the outputs.
    benchmark::DoNotOptimize(b.outs[0]);
    benchmark::DoNotOptimize(b.outs[1]);
    benchmark::ClobberMemory();
}

void PlainCopy(benchmark::State& state)
{
    Buffers b;
    for (auto _ : state) CopyOnce(b);
}
BENCHMARK(PlainCopy);

// Nanoseconds of one plain copy, measured here so that each run can report
// its own ratio to it.
double CopyNanoseconds()
{
    Buffers b;
    // Averaging over many copies keeps the two clock reads from weighing on the result.
    constexpr int n = 200000;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) CopyOnce(b);
    std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    return took.count() / n;
}

void ProcessReplacing(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    pwbench::Vst2Workload vst2(count);
    if (!vst2.Loaded()) {
        state.SkipWithError("the plug-in refused to load");
        return;
    }

    const double copy = CopyNanoseconds();
    Buffers b;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) vst2.Block(b);
    std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    const double block = took.count() / static_cast<double>(state.iterations());
    state.counters["copy_ns"] = copy;
    state.counters["x_copy"] = block / copy;
    // What each event adds to the block beyond its floor, the copy.
    if (count) state.counters["ns_per_event"] = (block - copy) / count;
}
BENCHMARK(ProcessReplacing)->Arg(0)->Arg(16)->Arg(256);

} // namespace

BENCHMARK_MAIN();
