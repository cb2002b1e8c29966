// Runs the same script of blocks through the VST 2 and the LV2 plug-in side by side, as their hosts would.
#pragma once

#include <gtest/gtest.h>

#include <lv2/midi/midi.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "tests/lv2/LV2Host.h"
#include "tests/plugin/engine/EngineHost.h"

// One block: port changes first, then step values and a program selection
// (messages in LV2, parameters and effSetProgram in VST 2), then the MIDI.
struct ScriptBlock {
    std::vector<std::pair<int, int>> ports;
    std::vector<std::pair<int, int>> steps;
    int program = -1;
    MidiList events;
    int frames = 512;
};

inline ScriptBlock MakeBlock(std::vector<std::pair<int, int>> ports,
                             std::vector<std::pair<int, int>> steps = {}, int program = -1,
                             MidiList events = {})
{
    ScriptBlock b;
    b.ports = std::move(ports);
    b.steps = std::move(steps);
    b.program = program;
    b.events = std::move(events);
    return b;
}

// The VST 2 value of a port value, written from the VST 2 parameters'
// scales, not from the adapter's table, so that a wrong scale there shows.
inline float VstValue(int param, int port)
{
    switch (param) {
    case Param::NextStep:
        return static_cast<float>(port) / 16.0f;
    case Param::PlayMode:
        return static_cast<float>(port) * 0.1f;
    case Param::TriggerNumber:
    case Param::OutputNumber:
        return static_cast<float>(port) / 127.0f;
    default:
        return port ? 1.0f : 0.0f;
    }
}

inline int PortOf(int param, float vst)
{
    switch (param) {
    case Param::NextStep:
        return Param::Quantise(vst, 16);
    case Param::PlayMode:
        return Param::Quantise(vst, 10);
    case Param::TriggerNumber:
    case Param::OutputNumber:
        return Param::Quantise(vst, 127);
    default:
        return vst > 0.5f ? 1 : 0;
    }
}

inline std::vector<std::uint8_t> MidiBytes(const Midi& m)
{
    const int kind = m.status & 0xF0;
    if (kind == 0xC0 || kind == 0xD0)
        return {static_cast<std::uint8_t>(m.status), static_cast<std::uint8_t>(m.d1)};
    if (m.status >= 0xF8) return {static_cast<std::uint8_t>(m.status)};
    return {static_cast<std::uint8_t>(m.status), static_cast<std::uint8_t>(m.d1),
            static_cast<std::uint8_t>(m.d2)};
}

class BothFormats : public ::testing::Test {
public:
    pwtest::TestHost vstHost;
    AEffect* fx = nullptr;
    std::unique_ptr<pwtest::LV2Host> lv2;
    int ports[Param::HostCount] = {};
    std::vector<float> in[2];
    std::vector<float> out[2];

    void SetUp() override
    {
        ASSERT_TRUE(vstHost.Load(PW_PLUGIN_PATH)) << vstHost.Error();
        for (int c = 0; c < 2; ++c) {
            in[c].assign(pwtest::LV2Host::MaxFrames, 0.0f);
            out[c].assign(pwtest::LV2Host::MaxFrames, 0.0f);
        }
        Open();
    }

    void TearDown() override
    {
        if (fx) vstHost.Close(fx);
    }

    // A fresh pair; the LV2 ports start at the values a host reads from the
    // Turtle, the VST 2 plug-in's initial ones.
    void Open()
    {
        if (fx) vstHost.Close(fx);
        fx = vstHost.Instantiate();
        ASSERT_NE(fx, nullptr);
        vstHost.Resume(fx);
        lv2 = std::make_unique<pwtest::LV2Host>();
        ASSERT_TRUE(lv2->Load(PW_LV2_PLUGIN_PATH)) << lv2->Error();
        for (int k = 0; k < Param::HostCount; ++k) {
            ports[k] = PortOf(k, vstHost.GetParameter(fx, k));
            lv2->SetControl(k, static_cast<float>(ports[k]));
        }
        ASSERT_TRUE(lv2->Instantiate());
    }

    MidiList RunVst(const ScriptBlock& b)
    {
        // An LV2 plug-in sees each port's last value in a block, and reads
        // the ports in index order: so does this VST 2 host.
        std::map<int, int> last(b.ports.begin(), b.ports.end());
        for (auto [param, value] : b.ports) last[param] = value;
        for (auto [param, value] : last) {
            // Only a change of a port reaches the engine.
            if (ports[param] == value) continue;
            ports[param] = value;
            vstHost.SetParameter(fx, param, VstValue(param, value));
        }
        for (auto [k, v] : b.steps)
            vstHost.SetParameter(fx, Param::StepIndex(k), static_cast<float>(v) / 128.0f);
        if (b.program >= 0) vstHost.Dispatch(fx, effSetProgram, 0, b.program);
        vstHost.ClearRecords();
        std::vector<VstMidiEvent> records(b.events.size());
        std::vector<char> list(sizeof(VstEvents) + b.events.size() * sizeof(VstEvent*));
        auto* header = reinterpret_cast<VstEvents*>(list.data());
        header->numEvents = static_cast<int32>(b.events.size());
        for (std::size_t i = 0; i < b.events.size(); ++i) {
            VstMidiEvent& r = records[i];
            std::memset(&r, 0, sizeof r);
            r.type = kVstMidiType;
            r.byteSize = 24;
            r.deltaFrames = b.events[i].delta;
            auto bytes = MidiBytes(b.events[i]);
            std::memcpy(r.midiData, bytes.data(), bytes.size());
            header->events[i] = reinterpret_cast<VstEvent*>(&r);
        }
        if (!b.events.empty()) vstHost.Dispatch(fx, effProcessEvents, 0, 0, header);
        float* ins[2] = {in[0].data(), in[1].data()};
        float* outs[2] = {out[0].data(), out[1].data()};
        vstHost.ProcessReplacing(fx, ins, outs, b.frames);
        MidiList got;
        for (const auto& block : vstHost.MidiBlocks())
            for (const auto& e : block)
                got.push_back({e.deltaFrames, static_cast<unsigned char>(e.midiData[0]),
                               static_cast<unsigned char>(e.midiData[1]),
                               static_cast<unsigned char>(e.midiData[2])});
        return got;
    }

    MidiList RunLv2(const ScriptBlock& b)
    {
        for (auto [param, value] : b.ports) lv2->SetControl(param, static_cast<float>(value));
        for (auto [k, v] : b.steps) lv2->AddSetStep(0, k, v);
        if (b.program >= 0) lv2->AddSelectProgram(0, b.program);
        for (const Midi& m : b.events) lv2->AddMidi(m.delta, MidiBytes(m));
        const LV2_URID midiType = lv2->Map(LV2_MIDI__MidiEvent);
        MidiList got;
        for (const auto& e : lv2->Run(static_cast<std::uint32_t>(b.frames))) {
            if (e.type != midiType) continue;
            std::vector<std::uint8_t> m = e.body;
            m.resize(3, 0);
            got.push_back({static_cast<int>(e.frame), m[0], m[1], m[2]});
        }
        return got;
    }

    // The block through both; the MIDI out of each, and the next step agreeing.
    std::pair<MidiList, MidiList> Run(const ScriptBlock& b)
    {
        MidiList v = RunVst(b);
        MidiList l = RunLv2(b);
        EXPECT_EQ(
            lv2->NextStepOut(),
            static_cast<float>(PortOf(Param::NextStep, vstHost.GetParameter(fx, Param::NextStep))));
        return {v, l};
    }
};
