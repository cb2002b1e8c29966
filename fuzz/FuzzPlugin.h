// One plug-in instance for a fuzz target, with a host that checks every event handed to it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "plugin/VSTPlugin.h"

namespace pwfuzz {

// Notes the host has seen start and not yet end, by channel and note.
inline bool held[16][128];
inline int heldCount = 0;

inline void fail(const char* what, const VstMidiEvent& e)
{
    std::fprintf(stderr, "invariant broken: %s (%02X %02X %02X)\n", what,
                 static_cast<unsigned char>(e.midiData[0]), static_cast<unsigned char>(e.midiData[1]),
                 static_cast<unsigned char>(e.midiData[2]));
    std::abort();
}

inline intptr host(AEffect*, int32 opcode, int32, intptr, void* ptr, float)
{
    if (opcode == audioMasterVersion) return 2400;
    if (opcode != audioMasterProcessEvents) return 0;
    const auto* events = static_cast<const VstEvents*>(ptr);
    if (events->numEvents < 1 || events->numEvents > 256) std::abort();
    for (int i = 0; i < events->numEvents; ++i) {
        VstEvent* const* list = events->events;
        const auto& e = *reinterpret_cast<const VstMidiEvent*>(list[i]);
        const int status = static_cast<unsigned char>(e.midiData[0]);
        const int d1 = static_cast<unsigned char>(e.midiData[1]);
        const int d2 = static_cast<unsigned char>(e.midiData[2]);
        if (d1 > 0x7F || d2 > 0x7F) fail("data byte above 0x7F", e);
        if (status < 0x80) fail("status byte below 0x80", e);
        const int kind = status & 0xF0, channel = status & 0x0F;
        // Step output is only ever controllers and program changes, so every
        // note event handed over is a passed or released note.
        if (kind == 0x90 && d2 > 0 && !held[channel][d1]) {
            held[channel][d1] = true;
            ++heldCount;
        } else if ((kind == 0x80 || (kind == 0x90 && d2 == 0)) && held[channel][d1]) {
            held[channel][d1] = false;
            --heldCount;
        }
    }
    return 1;
}

// Built once: construction waits a few milliseconds to seed its generator.
inline VSTPlugin& plugin()
{
    static VSTPlugin* instance = [] {
        int error = 0;
        auto* p = new VSTPlugin(host, error);
        p->resume();
        return p;
    }();
    return *instance;
}

inline void block(VSTPlugin& p, int frames = 64)
{
    static float buffers[4][512];
    float* in[2] = {buffers[0], buffers[1]};
    float* out[2] = {buffers[2], buffers[3]};
    p.processReplacing(in, out, frames);
}

// Back to a known state: every note released, the factory bank, program 0.
inline void restart(VSTPlugin& p)
{
    static VSTPluginProgramBank factory = p.programs;
    p.setParameter(3, 0.0f);
    p.setParameter(4, 0.0f);
    for (int i = 0; i < 3; ++i) block(p);
    p.setChunk(&factory, sizeof factory, false);
    for (int i = 0; i < 3; ++i) block(p);
    std::memset(held, 0, sizeof held);
    heldCount = 0;
}

} // namespace pwfuzz
