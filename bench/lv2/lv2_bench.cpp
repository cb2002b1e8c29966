// The LV2 plug-in's run() beside the VST 2 processReplacing on the same engine: 2 x 512 frames
// and 0, 16 or 256 MIDI events per block, the mix of bench/engine.
#include <benchmark/benchmark.h>

#include <lv2/atom/forge.h>
#include <lv2/midi/midi.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "lv2/LV2Plugin.h"
#include "plugin/PluginMain.h"
#include "plugin/Startup.h"
#include "plugin/VSTPlugin.h"

namespace {

// Drives one engine through its two plug-in interfaces under the same load, so that the difference
// between the times is the cost of the interface. Vst2 keeps a list of event pointers and hands it
// over by dispatcher before processReplacing. Lv2 connects buffers to ports, forges the events
// into an atom sequence and calls Run. Both do their setup before the timed loop and repeat one
// unchanging block inside it.
constexpr int kFrames = 512;

intptr QuietHost(AEffect*, int32 opcode, int32, intptr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

// Ids start at 1, because LV2 reserves 0 for "no URID". The size is read before the insertion, so
// the first URI gets 1 and the second 2; a known URI keeps the id it has.
std::map<std::string, LV2_URID> uris;
LV2_URID Map(LV2_URID_Map_Handle, const char* uri)
{
    return uris.emplace(uri, static_cast<LV2_URID>(uris.size() + 1)).first->second;
}

struct Buffers {
    // Must stay ahead of the pointers, which are initialised from it in declaration order. The
    // four channels start at floats 0, 512, 1024 and 1536.
    std::vector<float> data = std::vector<float>(4 * kFrames, 0.25f);
    float* ins[2] = {&data[0], &data[kFrames]};
    float* outs[2] = {&data[2 * kFrames], &data[3 * kFrames]};
};

// Event i of the mix: trigger note-ons and controllers passed through.
void EventBytes(int i, std::uint8_t bytes[3])
{
    // Even events are note 0 at velocity 100 on channel 1, odd ones controller 20 at value 100 on
    // channel 2.
    const bool trigger = i % 2 == 0;
    bytes[0] = trigger ? 0x90 : 0xB1;
    bytes[1] = trigger ? 0 : 20;
    bytes[2] = 100;
}

void Vst2(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    AEffect* fx = PluginMain(QuietHost, ProbedSystem());
    if (!fx) {
        state.SkipWithError("the plug-in refused to load");
        return;
    }
    auto set = [&](int i, float v) { fx->setParameter(fx, i, v); };
    fx->dispatcher(fx, effMainsChanged, 0, 1, nullptr, 0.0f);
    // Step 0 gets 0.0625 and step 15 gets 1.0, so no step is left at zero.
    for (int k = 0; k < 16; ++k) set(Param::StepIndex(k), static_cast<float>(k + 1) / 16.0f);
    set(Param::MidiThru, 1.0f);
    set(Param::Channel1, 1.0f);
    set(Param::Channel1 + 1, 1.0f);
    set(Param::Reset, 1.0f);
    // Sized once and not resized later, since the list below keeps pointers to its elements.
    std::vector<VstMidiEvent> events(count);
    std::vector<char> list(sizeof(VstEvents) + count * sizeof(VstEvent*));
    auto* header = reinterpret_cast<VstEvents*>(list.data());
    header->numEvents = count;
    VstEvent** slots = header->events;
    for (int i = 0; i < count; ++i) {
        VstMidiEvent& e = events[i];
        std::memset(&e, 0, sizeof e);
        e.type = kVstMidiType;
        e.byteSize = 24;
        e.deltaFrames = i % kFrames;
        EventBytes(i, reinterpret_cast<std::uint8_t*>(e.midiData));
        slots[i] = reinterpret_cast<VstEvent*>(&e);
    }
    Buffers b;
    for (auto _ : state) {
        // With a count of 0 the dispatcher call is left out, so that case times processReplacing
        // alone.
        if (count) fx->dispatcher(fx, effProcessEvents, 0, 0, header, 0.0f);
        fx->processReplacing(fx, b.ins, b.outs, kFrames);
        benchmark::DoNotOptimize(b.outs[0]);
        benchmark::ClobberMemory();
    }
    fx->dispatcher(fx, effClose, 0, 0, nullptr, 0.0f);
}
BENCHMARK(Vst2)->Name("Process/vst2_processReplacing")->Arg(0)->Arg(16)->Arg(256);

void Lv2(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    LV2_URID_Map map{nullptr, Map};
    LV2_Feature feature{LV2_URID__map, &map};
    const LV2_Feature* features[] = {&feature, nullptr};
    LV2Plugin* plugin = LV2Plugin::Create(features);
    Buffers b;
    float controls[Param::HostCount];
    // Starts each port at the engine's own value, converted to the port's scale, so that only the
    // four set below are chosen here.
    for (int k = 0; k < Param::HostCount; ++k)
        controls[k] = lv2port::PortValue(lv2port::Controls[k], plugin->Engine().getParameter(k));
    controls[Param::MidiThru] = 1.0f;
    controls[Param::Channel1] = 1.0f;
    controls[Param::Channel1 + 1] = 1.0f;
    controls[Param::Reset] = 1.0f;
    float next = 0.0f;
    // Ample for the largest case: an event takes 24 bytes (time stamp 8, atom header 8, 3 bytes
    // padded to 8), so 256 of them need 6144.
    std::vector<std::uint8_t> in(32768), out(32768);
    for (int c = 0; c < 2; ++c) {
        plugin->Connect(lv2port::AudioInL + c, b.ins[c]);
        plugin->Connect(lv2port::AudioOutL + c, b.outs[c]);
    }
    for (int k = 0; k < Param::HostCount; ++k)
        plugin->Connect(lv2port::ControlPort(k), &controls[k]);
    plugin->Connect(lv2port::NextStepOut, &next);
    plugin->Connect(lv2port::MidiIn, in.data());
    plugin->Connect(lv2port::MidiOut, out.data());

    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, &map);
    // The step values as the UI sends them, in the first block only.
    auto sequence = [&](bool steps) {
        // Rewinds the forge to the start of the buffer, so each call replaces the previous
        // sequence.
        lv2_atom_forge_set_buffer(&forge, in.data(), static_cast<std::uint32_t>(in.size()));
        LV2_Atom_Forge_Frame frame;
        lv2_atom_forge_sequence_head(&forge, &frame, 0);
        for (int k = 0; steps && k < 16; ++k) {
            LV2_Atom_Forge_Frame object;
            lv2_atom_forge_frame_time(&forge, 0);
            lv2_atom_forge_object(&forge, &object, 0, Map(nullptr, lv2port::SetStepType));
            lv2_atom_forge_key(&forge, Map(nullptr, lv2port::StepKey));
            lv2_atom_forge_int(&forge, k);
            lv2_atom_forge_key(&forge, Map(nullptr, lv2port::ValueKey));
            // Values run from 8 to 128, in the same proportions as the 1/16 to 1 of the VST 2 run.
            lv2_atom_forge_int(&forge, (k + 1) * 8);
            // Closes the object; otherwise the writes that follow would still be added to its
            // size.
            lv2_atom_forge_pop(&forge, &object);
        }
        // Sorted by frame, as a host hands them: event i at frame i % 512.
        std::vector<int> order(count);
        for (int i = 0; i < count; ++i) order[i] = i;
        // Matters above 512 events, where event 512 falls on frame 0 again and has to come before
        // event 1. Being stable, the sort keeps event 0 ahead of it.
        std::stable_sort(order.begin(), order.end(),
                         [](int a, int c) { return a % kFrames < c % kFrames; });
        for (int i : order) {
            std::uint8_t bytes[3];
            EventBytes(i, bytes);
            lv2_atom_forge_frame_time(&forge, i % kFrames);
            lv2_atom_forge_atom(&forge, 3, Map(nullptr, LV2_MIDI__MidiEvent));
            lv2_atom_forge_write(&forge, bytes, 3);
        }
        lv2_atom_forge_pop(&forge, &frame);
    };
    auto* seq = reinterpret_cast<LV2_Atom_Sequence*>(out.data());
    plugin->Activate();
    sequence(true);
    // By LV2 convention the host puts the free capacity here before a run and the plug-in replaces
    // it with the size it wrote, so it is set again before each Run. Here it is 32768 less the
    // 8-byte atom header.
    seq->atom.size = static_cast<std::uint32_t>(out.size() - sizeof(LV2_Atom));
    plugin->Run(kFrames);
    // The timed loop reuses this input, which holds the mix without the step values.
    sequence(false);
    for (auto _ : state) {
        seq->atom.size = static_cast<std::uint32_t>(out.size() - sizeof(LV2_Atom));
        plugin->Run(kFrames);
        benchmark::DoNotOptimize(b.outs[0]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    plugin->Deactivate();
    delete plugin;
}
BENCHMARK(Lv2)->Name("Process/lv2_run")->Arg(0)->Arg(16)->Arg(256);

} // namespace

BENCHMARK_MAIN();
