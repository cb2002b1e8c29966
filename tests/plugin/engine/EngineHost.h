// Drives one loaded plug-in the way a host does: parameters, MIDI blocks, chunks.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "plugin/Param.h"
#include "testing/TestHost.h"

// A MIDI event as the tests write and compare it.
struct Midi {
    int delta;
    // The whole status byte, message kind in the high four bits and channel in the low four.
    int status;
    int d1;
    int d2;
    bool operator==(const Midi&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Midi& m)
{
    char text[48];
    // Status and data bytes are printed in hex, the frame offset in decimal; snprintf cuts the
    // text at the buffer's end.
    std::snprintf(text, sizeof text, "{%d: %02X %02X %02X}", m.delta, m.status, m.d1, m.d2);
    return os << text;
}

using MidiList = std::vector<Midi>;

inline Midi NoteOn(int channel, int note, int velocity, int delta = 0)
{
    // Channels are written 1 to 16 here and stored as 0 to 15, so channel 10 gives 0x99.
    return {delta, 0x90 | (channel - 1), note, velocity};
}
inline Midi NoteOff(int channel, int note, int delta = 0)
{
    return {delta, 0x80 | (channel - 1), note, 0};
}
inline Midi Cc(int channel, int number, int value, int delta = 0)
{
    return {delta, 0xB0 | (channel - 1), number, value};
}
inline Midi Pc(int channel, int program, int delta = 0)
{
    // A program change has a single data byte; the second is set to zero so that comparisons are
    // well defined.
    return {delta, 0xC0 | (channel - 1), program, 0};
}

class EngineHost : public ::testing::Test {
protected:
    // Length of the audio buffers, and so the largest frame count that Block may be given.
    static constexpr int Frames = 512;

    pwtest::TestHost host;
    AEffect* fx = nullptr;
    // Set by fixtures that build the plug-in in this process instead of loading it.
    pwtest::TestHost::EntryFunction entry = nullptr;
    std::vector<float> in[2];
    std::vector<float> out[2];

    void SetUp() override
    {
        // A fixture that sets entry has to do so before SetUp runs, for example in its
        // constructor. A failed assertion only leaves this function, so a derived SetUp should
        // check HasFatalFailure before it uses fx.
        if (!entry) {
            ASSERT_TRUE(host.Load(PW_PLUGIN_PATH)) << host.Error();
        }
        fx = entry ? host.Instantiate(entry) : host.Instantiate();
        ASSERT_NE(fx, nullptr);
        host.Resume(fx);
        for (int c = 0; c < 2; ++c) {
            in[c].assign(Frames, 0.0f);
            out[c].assign(Frames, 0.0f);
        }
    }

    void TearDown() override
    {
        // fx is still null when SetUp failed before it had an instance.
        if (fx) host.Close(fx);
    }

    // A fresh instance, for each case of a table.
    void Reopen()
    {
        // Only the instance is replaced; a loaded library stays loaded. The audio buffers also
        // keep their contents.
        if (fx) host.Close(fx);
        fx = entry ? host.Instantiate(entry) : host.Instantiate();
        ASSERT_NE(fx, nullptr);
        host.Resume(fx);
    }

    void Set(int index, float value) { host.SetParameter(fx, index, value); }
    float Get(int index) { return host.GetParameter(fx, index); }
    std::string Display(int index) { return host.Text(fx, effGetParamDisplay, index); }

    // Step k gets the stored value v (0..128).
    void SetStep(int k, int v) { Set(Param::StepIndex(k), static_cast<float>(v) / 128.0f); }
    void SetSteps(std::initializer_list<std::pair<int, int>> steps)
    {
        for (auto [k, v] : steps) SetStep(k, v);
    }
    // The action buttons of the panel send 0, 1, 0.
    void Press(int index)
    {
        // The leading 0 makes the following 1 a real change even if the parameter was left at 1.
        Set(index, 0.0f);
        Set(index, 1.0f);
        Set(index, 0.0f);
    }
    int NextStepIndex() { return Param::Quantise(Get(Param::NextStep), Param::NextStepScale); }

    void SendEvents(const MidiList& events)
    {
        // Sized up front because the list stores pointers into it; growing it later would move the
        // records. Both buffers live until the dispatch has returned.
        std::vector<VstMidiEvent> records(events.size());
        // VstEvents ends in a short pointer array, so the extra space lets the list run on to the
        // number of events given.
        std::vector<char> list(sizeof(VstEvents) + events.size() * sizeof(VstEvent*));
        auto* header = reinterpret_cast<VstEvents*>(list.data());
        header->numEvents = static_cast<int32>(events.size());
        header->reserved = 0;
        for (std::size_t i = 0; i < events.size(); ++i) {
            VstMidiEvent& r = records[i];
            std::memset(&r, 0, sizeof r);
            r.type = kVstMidiType;
            r.byteSize = 24;
            r.deltaFrames = events[i].delta;
            r.midiData[0] = static_cast<char>(events[i].status);
            r.midiData[1] = static_cast<char>(events[i].d1);
            r.midiData[2] = static_cast<char>(events[i].d2);
            header->events[i] = reinterpret_cast<VstEvent*>(&r);
        }
        host.Dispatch(fx, effProcessEvents, 0, 0, header);
    }

    // One block: the events, then processReplacing; what the host received in it.
    MidiList Block(const MidiList& events = {}, int frames = Frames)
    {
        // Clearing first limits the result to what the host receives during this block.
        host.ClearRecords();
        if (!events.empty()) SendEvents(events);
        float* ins[2] = {in[0].data(), in[1].data()};
        float* outs[2] = {out[0].data(), out[1].data()};
        host.ProcessReplacing(fx, ins, outs, frames);
        return Received();
    }

    MidiList Received()
    {
        MidiList got;
        for (const auto& block : host.MidiBlocks())
            for (const auto& e : block)
                got.push_back({e.deltaFrames, static_cast<unsigned char>(e.midiData[0]),
                               static_cast<unsigned char>(e.midiData[1]),
                               static_cast<unsigned char>(e.midiData[2])});
        return got;
    }

    std::vector<unsigned char> GetChunk(bool program)
    {
        void* data = nullptr;
        intptr size = host.Dispatch(fx, effGetChunk, program ? 1 : 0, 0, &data);
        if (!data || size <= 0) return {};
        // The chunk's memory belongs to the plug-in, so the bytes are copied out before a later
        // call can change them.
        auto* bytes = static_cast<unsigned char*>(data);
        return {bytes, bytes + size};
    }

    // Taken by value, so the plug-in works on a copy and the caller's bytes stay as they were.
    intptr SetChunk(bool program, std::vector<unsigned char> bytes)
    {
        return host.Dispatch(fx, effSetChunk, program ? 1 : 0, static_cast<intptr>(bytes.size()),
                             bytes.data());
    }

    void SelectProgram(int p) { host.Dispatch(fx, effSetProgram, 0, p); }
    int CurrentProgram() { return static_cast<int>(host.Dispatch(fx, effGetProgram)); }
};

// Little-endian field access in a chunk, at the record's literal offsets.
inline std::int32_t ReadInt(const std::vector<unsigned char>& b, std::size_t at)
{
    // The lowest byte comes first: 01 02 00 00 reads as 1 + 2 * 256 = 513. The top byte is made
    // unsigned before its shift, as 0x80 or more would overflow an int. All four bytes must lie
    // inside the vector.
    return static_cast<std::int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16)
                                     | (static_cast<std::uint32_t>(b[at + 3]) << 24));
}
inline void WriteInt(std::vector<unsigned char>& b, std::size_t at, std::int32_t v)
{
    // Shifting the unsigned form gives the two's complement bytes of a negative value: -2 is
    // written as FE FF FF FF.
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(u >> (8 * i));
}
