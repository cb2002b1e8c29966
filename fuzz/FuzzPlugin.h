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
// The length of the block being processed: every delta handed over lies inside it.
inline int blockFrames = 0;

inline void fail(const char* what, const VstMidiEvent& e)
{
    std::fprintf(stderr, "invariant broken: %s (delta %d: %02X %02X %02X)\n", what, e.deltaFrames,
                 static_cast<unsigned char>(e.midiData[0]),
                 static_cast<unsigned char>(e.midiData[1]),
                 static_cast<unsigned char>(e.midiData[2]));
    std::abort();
}

inline intptr host(AEffect*, int32 opcode, int32, intptr, void* ptr, float)
{
    if (opcode == audioMasterVersion) return 2400;
    if (opcode != audioMasterProcessEvents) return 0;
    const auto* events = static_cast<const VstEvents*>(ptr);
    if (events->numEvents < 1 || events->numEvents > 256) std::abort();
    const int lastFrame = blockFrames > 0 ? blockFrames - 1 : 0;
    int previousDelta = 0;
    for (int i = 0; i < events->numEvents; ++i) {
        VstEvent* const* list = events->events;
        const auto& e = *reinterpret_cast<const VstMidiEvent*>(list[i]);
        const int status = static_cast<unsigned char>(e.midiData[0]);
        const int d1 = static_cast<unsigned char>(e.midiData[1]);
        const int d2 = static_cast<unsigned char>(e.midiData[2]);
        if (d1 > 0x7F || d2 > 0x7F) fail("data byte above 0x7F", e);
        if (status < 0x80) fail("status byte below 0x80", e);
        if (e.deltaFrames < 0 || e.deltaFrames > lastFrame) fail("delta outside the block", e);
        if (e.deltaFrames < previousDelta) fail("deltas not ascending", e);
        previousDelta = e.deltaFrames;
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

inline VSTPlugin* build()
{
    int error = 0;
    return new VSTPlugin(host, error);
}

// Built once each: construction waits a few milliseconds to seed its
// generator, too slow for every input. `reference` is never driven; it is
// what a fresh instance holds.
inline VSTPlugin& plugin()
{
    static VSTPlugin* instance = build();
    return *instance;
}

inline const VSTPlugin& reference()
{
    static VSTPlugin* fresh = build();
    return *fresh;
}

inline void block(VSTPlugin& p, int frames = 64)
{
    static float buffers[4][512];
    float* in[2] = {buffers[0], buffers[1]};
    float* out[2] = {buffers[2], buffers[3]};
    blockFrames = frames;
    p.processReplacing(in, out, frames);
}

// Aborts when the restart left anything an input can change other than a
// fresh instance has it, so that no state leaks from one input into the next.
inline void checkFresh(VSTPlugin& p)
{
    const VSTPlugin& r = reference();
    bool same = std::memcmp(&p.programs, &r.programs, sizeof p.programs) == 0
                && std::memcmp(&p.clipboard, &r.clipboard, sizeof p.clipboard) == 0
                && p.clipboardValid == r.clipboardValid.load()
                && p.resetAction == r.resetAction.load()
                && p.triggerAction == r.triggerAction.load() && p.flushArmed == r.flushArmed.load()
                && p.flushRequest == r.flushRequest.load() && p.noteCount == r.noteCount
                && p.direction == r.direction.load()
                && p.enabledSteps.Count() == r.enabledSteps.Count()
                && p.CurrentIndex() == r.CurrentIndex() && p.inputQueue.Count() == 0
                && p.outputQueue.Count() == 0 && p.releaseQueue.Count() == 0
                && p.manualQueue.Count() == 0 && p.deferredQueue.Count() == 0 && !p.IsSuspended();
    for (const auto& slot : p.noteTable) same = same && slot.channel == -1 && slot.note == -1;
    if (!same) {
        std::fprintf(stderr, "restart left state of the previous input behind\n");
        std::abort();
    }
}

// Back to the state of a fresh, resumed instance: the factory bank and
// program 0, an empty clipboard, no action or flush pending, no tracked
// note, empty queues. The generator gets a fixed seed, so that a finding
// replays exactly.
inline void restart(VSTPlugin& p)
{
    const VSTPlugin& r = reference();
    p.resume();
    // The number only: the selection's own effects are undone below.
    p.AudioEffect::setProgram(0);
    for (int i = 0; i < VSTPluginProgramBank::ProgramCount; ++i)
        p.programs.programs[i].StoreFrom(r.programs.programs[i]);
    p.clipboard.StoreFrom(r.clipboard);
    p.clipboardValid = false;
    p.resetAction = false;
    p.triggerAction = false;
    p.flushArmed = false;
    p.flushRequest = false;
    for (auto& slot : p.noteTable) slot = {-1, -1, -1, 0.0f};
    p.noteCount = 0;
    VstMidiEvent e;
    for (EventQueue* q :
         {&p.inputQueue, &p.outputQueue, &p.releaseQueue, &p.manualQueue, &p.deferredQueue})
        while (q->Pop(e)) {
        }
    p.direction = StepDirection::Forward;
    p.enabledSteps.Rebuild(p.programs.programs[0]);
    p.random.Seed(20261218u);
    std::memset(held, 0, sizeof held);
    heldCount = 0;
    checkFresh(p);
}

} // namespace pwfuzz
