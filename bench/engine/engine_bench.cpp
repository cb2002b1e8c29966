// processReplacing with 2 x 512 frames and 0, 16 or 256 MIDI events per block,
// next to a plain copy of the same buffers (the floor no plug-in can beat);
// "ns_per_event" is the time each event adds to that floor.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "plugin/PluginMain.h"
#include "plugin/Startup.h"
#include "plugin/VSTPlugin.h"

namespace {

constexpr int kFrames = 512;

intptr quietHost(AEffect*, int32 opcode, int32, intptr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

struct Buffers {
    std::vector<float> data = std::vector<float>(4 * kFrames, 0.25f);
    float* ins[2] = {&data[0], &data[kFrames]};
    float* outs[2] = {&data[2 * kFrames], &data[3 * kFrames]};
};

void CopyOnce(Buffers& b)
{
    std::memmove(b.outs[0], b.ins[0], sizeof(float) * kFrames);
    std::memmove(b.outs[1], b.ins[1], sizeof(float) * kFrames);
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
    constexpr int n = 200000;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) CopyOnce(b);
    std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    return took.count() / n;
}

// Events alternate between trigger note-ons (step output on two channels)
// and controllers passed through, a realistic mix for a sequencer.
void ProcessReplacing(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    AEffect* fx = PluginMain(quietHost, ProbedSystem());
    if (!fx) {
        state.SkipWithError("the plug-in refused to load");
        return;
    }
    auto set = [&](int i, float v) { fx->setParameter(fx, i, v); };
    fx->dispatcher(fx, effMainsChanged, 0, 1, nullptr, 0.0f);
    for (int k = 0; k < 16; ++k) set(30 + k, static_cast<float>(k + 1) / 16.0f);
    set(3, 1.0f);
    set(12, 1.0f);
    set(13, 1.0f);
    set(2, 1.0f);

    std::vector<VstMidiEvent> events(count);
    std::vector<char> list(sizeof(VstEvents) + count * sizeof(VstEvent*));
    auto* header = reinterpret_cast<VstEvents*>(list.data());
    header->numEvents = count;
    header->reserved = 0;
    VstEvent** slots = header->events;
    for (int i = 0; i < count; ++i) {
        VstMidiEvent& e = events[i];
        std::memset(&e, 0, sizeof e);
        e.type = kVstMidiType;
        e.byteSize = 24;
        e.deltaFrames = i % kFrames;
        const bool trigger = i % 2 == 0;
        e.midiData[0] = static_cast<char>(trigger ? 0x90 : 0xB1);
        e.midiData[1] = static_cast<char>(trigger ? 0 : 20);
        e.midiData[2] = 100;
        slots[i] = reinterpret_cast<VstEvent*>(&e);
    }

    const double copy = CopyNanoseconds();
    Buffers b;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (count) fx->dispatcher(fx, effProcessEvents, 0, 0, header, 0.0f);
        fx->processReplacing(fx, b.ins, b.outs, kFrames);
        benchmark::DoNotOptimize(b.outs[0]);
        benchmark::ClobberMemory();
    }
    std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    const double block = took.count() / static_cast<double>(state.iterations());
    state.counters["copy_ns"] = copy;
    state.counters["x_copy"] = block / copy;
    // What each event adds to the block beyond its floor, the copy.
    if (count) state.counters["ns_per_event"] = (block - copy) / count;
    fx->dispatcher(fx, effClose, 0, 0, nullptr, 0.0f);
}
BENCHMARK(ProcessReplacing)->Arg(0)->Arg(16)->Arg(256);

} // namespace

BENCHMARK_MAIN();
