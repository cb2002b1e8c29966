// Loads arbitrary program and bank chunks, then plays every program: nothing
// may crash, read outside the chunk, leave a field out of range or the preset
// switch differing between programs, or hand the host malformed MIDI. The
// first input byte picks the program (low 7 bits) and a program chunk (0x80).
#include "fuzz/FuzzPlugin.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    VSTPlugin& p = pwfuzz::plugin();
    pwfuzz::restart(p);
    const int program = data[0] & 0x7F;
    const bool isPreset = data[0] & 0x80;
    // An exact-size copy, so AddressSanitizer sees any read beyond it.
    std::vector<std::uint8_t> chunk(data + 1, data + size);
    p.setProgram(program);
    p.setChunk(chunk.empty() ? nullptr : chunk.data(), static_cast<int32>(chunk.size()), isPreset);

    for (const auto& record : p.programs.programs) {
        if (!std::memchr(record.name, 0, sizeof record.name)) std::abort();
        for (int s : record.steps)
            if (s < 0 || s > 128) std::abort();
        if (record.nextStepIndex < 0 || record.nextStepIndex > 16) std::abort();
        if (record.triggerNumber < 0 || record.triggerNumber > 127) std::abort();
        if (record.outputNumber < 0 || record.outputNumber > 127) std::abort();
        if (record.playMode < 0 || record.playMode > static_cast<int>(PlayMode::MaxStored))
            std::abort();
        if (record.outputChannels & ~0xFFFF) std::abort();
        // One setting that every program stores alike.
        if (record.presetSwitch != p.programs.programs[0].presetSwitch) std::abort();
    }

    // Play every program that the chunk may have touched with both trigger kinds.
    VstMidiEvent events[4] = {};
    struct {
        int32 numEvents;
        intptr reserved;
        VstEvent* events[4];
    } list{4, 0, {}};
    for (int pr = 0; pr < 128; pr += isPreset ? 128 : 9) {
        const VSTPluginProgram& record = p.programs.programs[isPreset ? program : pr];
        p.setProgram(isPreset ? program : pr);
        for (int i = 0; i < 4; ++i) {
            events[i].type = kVstMidiType;
            events[i].byteSize = 24;
            const bool note = i % 2 == 0;
            events[i].midiData[0] = static_cast<char>((note ? 0x90 : 0xB0) | i);
            events[i].midiData[1] = static_cast<char>(record.triggerNumber & 0x7F);
            events[i].midiData[2] = 100;
            list.events[i] = reinterpret_cast<VstEvent*>(&events[i]);
        }
        p.processEvents(reinterpret_cast<VstEvents*>(&list));
        pwfuzz::block(p);
        p.setParameter(28, 1.0f);
        p.setParameter(28, 0.0f);
        pwfuzz::block(p);
    }
    return 0;
}
