// The block both process benchmarks (bench/engine, bench/lv2) run: 2 x 512 frames and a mix of
// trigger note-ons and controllers passed through, into the plug-in's VST 2 face.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "plugin/Param.h"
#include "plugin/PluginMain.h"
#include "plugin/Startup.h"
#include "plugin/VSTPlugin.h"

namespace pwbench {

constexpr int kFrames = 512;

inline intptr QuietHost(AEffect*, int32 opcode, int32, intptr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

struct Buffers {
    std::vector<float> data = std::vector<float>(4 * kFrames, 0.25f);
    float* ins[2] = {&data[0], &data[kFrames]};
    float* outs[2] = {&data[2 * kFrames], &data[3 * kFrames]};
};

// Event i of the mix: trigger note-ons (step output on two channels) and
// controllers passed through, a realistic mix for a sequencer.
inline void EventBytes(int i, std::uint8_t bytes[3])
{
    const bool trigger = i % 2 == 0;
    bytes[0] = trigger ? 0x90 : 0xB1;
    bytes[1] = trigger ? 0 : 20;
    bytes[2] = 100;
}

// The plug-in started with every step set, Thru on and two output channels,
// and `count` events of the mix for each block.
class Vst2Workload {
public:
    explicit Vst2Workload(int count)
        : fx(PluginMain(QuietHost, ProbedSystem())),
          events(count),
          list(sizeof(VstEvents) + count * sizeof(VstEvent*))
    {
        if (!fx) return;
        auto set = [&](int i, float v) { fx->setParameter(fx, i, v); };
        fx->dispatcher(fx, effMainsChanged, 0, 1, nullptr, 0.0f);
        for (int k = 0; k < 16; ++k) set(Param::StepIndex(k), static_cast<float>(k + 1) / 16.0f);
        set(Param::MidiThru, 1.0f);
        set(Param::Channel1, 1.0f);
        set(Param::Channel1 + 1, 1.0f);
        set(Param::Reset, 1.0f);
        header = reinterpret_cast<VstEvents*>(list.data());
        header->numEvents = count;
        header->reserved = 0;
        for (int i = 0; i < count; ++i) {
            VstMidiEvent& e = events[i];
            std::memset(&e, 0, sizeof e);
            e.type = kVstMidiType;
            e.byteSize = 24;
            e.deltaFrames = i % kFrames;
            EventBytes(i, reinterpret_cast<std::uint8_t*>(e.midiData));
            header->events[i] = reinterpret_cast<VstEvent*>(&e);
        }
    }
    ~Vst2Workload()
    {
        if (fx) fx->dispatcher(fx, effClose, 0, 0, nullptr, 0.0f);
    }
    Vst2Workload(const Vst2Workload&) = delete;
    Vst2Workload& operator=(const Vst2Workload&) = delete;

    bool Loaded() const { return fx != nullptr; }
    void Block(Buffers& b)
    {
        if (!events.empty()) fx->dispatcher(fx, effProcessEvents, 0, 0, header, 0.0f);
        fx->processReplacing(fx, b.ins, b.outs, kFrames);
        benchmark::DoNotOptimize(b.outs[0]);
        benchmark::ClobberMemory();
    }

private:
    AEffect* fx;
    std::vector<VstMidiEvent> events;
    std::vector<char> list;
    VstEvents* header = nullptr;
};

} // namespace pwbench
