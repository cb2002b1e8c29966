// Random MIDI streams with random parameter changes and program operations
// between blocks. No data byte above 0x7F may reach the host, and once "Thru"
// and "In-Thru" are off and two more blocks have run, no passed note is held.
#include "fuzz/FuzzPlugin.h"

#include <limits>

namespace {

float valueOf(std::uint8_t b)
{
    // A few values outside 0..1 that must be ignored.
    switch (b) {
    case 0xFF: return std::numeric_limits<float>::quiet_NaN();
    case 0xFE: return std::numeric_limits<float>::infinity();
    case 0xFD: return -0.25f;
    case 0xFC: return 1.5f;
    default: return static_cast<float>(b) / 250.0f;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VSTPlugin& p = pwfuzz::plugin();
    pwfuzz::restart(p);

    VstMidiEvent events[300];
    struct {
        int32 numEvents;
        intptr reserved;
        VstEvent* events[300];
    } list{};
    std::size_t at = 0;
    auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };

    while (at < size) {
        const std::uint8_t op = next();
        switch (op % 8) {
        case 0:
        case 1:
        case 2: {
            // A block of events: status 0x80..0xFF, data 0..0x7F as a host sends them.
            int count = next();
            if (op & 0x80) count += 44; // up to 299: more than the queue holds
            for (int i = 0; i < count; ++i) {
                VstMidiEvent& e = events[i];
                std::memset(&e, 0, sizeof e);
                e.type = (next() == 0xEE) ? kVstSysExType : kVstMidiType;
                e.byteSize = 24;
                e.deltaFrames = i;
                e.midiData[0] = static_cast<char>(next() | 0x80);
                e.midiData[1] = static_cast<char>(next() & 0x7F);
                e.midiData[2] = static_cast<char>(next() & 0x7F);
                list.events[i] = reinterpret_cast<VstEvent*>(&e);
            }
            list.numEvents = count;
            p.processEvents(reinterpret_cast<VstEvents*>(&list));
            pwfuzz::block(p, next() & 1 ? 0 : 128);
            break;
        }
        case 3:
        case 4: {
            int index = next() % 48;
            p.setParameter(index, valueOf(next()));
            break;
        }
        case 5:
            p.setProgram(next() % 130);
            break;
        case 6:
            if (next() & 1) p.copySelProgram(); else p.pasteSelProgram();
            break;
        case 7:
            if (next() & 1) p.suspend(); else p.resume();
            break;
        }
    }

    p.resume();
    p.setParameter(3, 0.0f);
    p.setParameter(4, 0.0f);
    pwfuzz::block(p);
    pwfuzz::block(p);
    if (pwfuzz::heldCount != 0) {
        std::fprintf(stderr, "invariant broken: %d passed notes still held\n", pwfuzz::heldCount);
        std::abort();
    }
    return 0;
}
