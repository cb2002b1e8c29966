// Reads arbitrary bytes as a MIDI file: nothing may crash or read outside
// them. What the reader accepts must hold only well-formed events, must be
// written back and must read again as the same events; its ticks must map
// to samples and back without failing on what 64 bits hold.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "pwhost/formats/MidiFile.h"
#include "pwhost/formats/TempoMap.h"

using namespace pwformats;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An exact-size copy, so AddressSanitizer sees any read beyond it.
    std::vector<std::uint8_t> bytes(data, data + size);
    MidiFile file;
    std::string error;
    if (!ReadMidiFile(bytes.data(), bytes.size(), file, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (file.tracks.empty() || (file.format == 0 && file.tracks.size() != 1)) std::abort();
    if (file.division < 1 || file.division > 0x7FFF) std::abort();
    for (const MidiTrack& track : file.tracks) {
        std::uint64_t tick = 0;
        for (const MidiEvent& e : track.events) {
            if (e.tick < tick) std::abort();
            tick = e.tick;
            if (e.status < 0x80) std::abort();
            if (e.status < 0xF0) {
                if (e.data.size() != static_cast<std::size_t>(ChannelDataBytes(e.status)))
                    std::abort();
                for (std::uint8_t b : e.data)
                    if (b > 0x7F) std::abort();
            } else if (e.status != 0xF0 && e.status != 0xF7 && e.status != 0xFF) {
                std::abort();
            }
            if (e.status == 0xFF && e.metaType == kMetaTempo
                && (e.data.size() != 3 || TempoOf(e) == 0))
                std::abort();
        }
    }

    // Whatever the reader takes, the writer can write.
    std::vector<std::uint8_t> written;
    if (!WriteMidiFile(file, written, error)) std::abort();
    {
        MidiFile again;
        if (!ReadMidiFile(written.data(), written.size(), again, error)) std::abort();
        if (again.tracks.size() != file.tracks.size()) std::abort();
        for (std::size_t t = 0; t < file.tracks.size(); ++t) {
            const auto& a = file.tracks[t].events;
            const auto& b = again.tracks[t].events;
            // The writer may add an end-of-track event.
            if (b.size() < a.size() || b.size() > a.size() + 1) std::abort();
            for (std::size_t i = 0; i < a.size(); ++i)
                if (a[i].tick != b[i].tick || a[i].status != b[i].status
                    || a[i].metaType != b[i].metaType || a[i].data != b[i].data)
                    std::abort();
        }
    }

    const TempoMap map(file.division, 44100, TempoMap::ChangesOf(file));
    for (const MidiTrack& track : file.tracks) {
        for (const MidiEvent& e : track.events) {
            std::uint64_t sample, tick;
            if (map.SampleAt(e.tick, sample) && !map.TickAt(sample, tick)) std::abort();
        }
    }
    return 0;
}
