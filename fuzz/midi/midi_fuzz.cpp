// Random MIDI streams with random parameter changes and program operations
// between blocks. Every block handed over must be well-formed MIDI inside the
// block in ascending order, and once the host has released every key it still
// holds and two more blocks have run, no passed note may still sound.
#include "fuzz/FuzzPlugin.h"

#include <limits>

namespace {

// The keys the host holds down: note-ons it sent without a release yet.
bool sent[16][128];

void track(const VstMidiEvent& e)
{
    const int status = static_cast<unsigned char>(e.midiData[0]);
    const int kind = status & 0xF0, channel = status & 0x0F;
    const int note = e.midiData[1] & 0x7F, velocity = e.midiData[2] & 0x7F;
    if (kind == 0x90 && velocity > 0) sent[channel][note] = true;
    if (kind == 0x80 || (kind == 0x90 && velocity == 0)) sent[channel][note] = false;
}

float valueOf(std::uint8_t b)
{
    // A few values outside 0..1 that must be ignored.
    switch (b) {
    case 0xFF:
        return std::numeric_limits<float>::quiet_NaN();
    case 0xFE:
        return std::numeric_limits<float>::infinity();
    case 0xFD:
        return -0.25f;
    case 0xFC:
        return 1.5f;
    default:
        return static_cast<float>(b) / 250.0f;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VSTPlugin& p = pwfuzz::plugin();
    pwfuzz::restart(p);
    std::memset(sent, 0, sizeof sent);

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
            // A block of events: as a careful host sends them (status 0x80..0xFF,
            // data 0..0x7F, deltas inside the block), or as raw bytes and deltas.
            int count = next();
            if (op & 0x80) count += 44; // up to 299: more than the queue holds
            const bool raw = op & 0x40;
            // Only the events that find room in the plug-in's input queue reach
            // it; the host's view of its keys follows those.
            int room = EventQueue::Capacity - p.inputQueue.Count();
            for (int i = 0; i < count; ++i) {
                VstMidiEvent& e = events[i];
                std::memset(&e, 0, sizeof e);
                e.type = (next() == 0xEE) ? kVstSysExType : kVstMidiType;
                e.byteSize = 24;
                e.deltaFrames = raw ? static_cast<std::int8_t>(next()) * 4 : i;
                e.midiData[0] = static_cast<char>(raw ? next() : next() | 0x80);
                e.midiData[1] = static_cast<char>(raw ? next() : next() & 0x7F);
                e.midiData[2] = static_cast<char>(raw ? next() : next() & 0x7F);
                list.events[i] = reinterpret_cast<VstEvent*>(&e);
                if (e.type == kVstMidiType && room > 0) {
                    track(e);
                    --room;
                }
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
            if (next() & 1)
                p.copySelProgram();
            else
                p.pasteSelProgram();
            break;
        case 7:
            if (next() & 1)
                p.suspend();
            else
                p.resume();
            break;
        }
    }

    // What a host does at the end: run the block it owes after resuming,
    // then release every key it still holds.
    p.resume();
    pwfuzz::block(p);
    int count = 0;
    auto flush = [&] {
        list.numEvents = count;
        p.processEvents(reinterpret_cast<VstEvents*>(&list));
        pwfuzz::block(p);
        count = 0;
    };
    for (int c = 0; c < 16; ++c) {
        for (int n = 0; n < 128; ++n) {
            if (!sent[c][n]) continue;
            VstMidiEvent& e = events[count];
            std::memset(&e, 0, sizeof e);
            e.type = kVstMidiType;
            e.byteSize = 24;
            e.midiData[0] = static_cast<char>(0x80 | c);
            e.midiData[1] = static_cast<char>(n);
            list.events[count] = reinterpret_cast<VstEvent*>(&e);
            if (++count == 256) flush();
        }
    }
    flush();
    pwfuzz::block(p);
    pwfuzz::block(p);
    if (pwfuzz::heldCount != 0) {
        std::fprintf(
            stderr,
            "invariant broken: %d passed notes still sound after the host released its keys\n",
            pwfuzz::heldCount);
        std::abort();
    }
    return 0;
}
