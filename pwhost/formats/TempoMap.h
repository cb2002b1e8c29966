// Converts between MIDI ticks and sample positions through a file's tempo changes, exactly.
#pragma once

#include <cstdint>
#include <vector>

#include "pwhost/formats/MidiFile.h"

namespace pwformats {

class TempoMap {
public:
    struct Change {
        std::uint64_t tick;
        // Microseconds per quarter note, above 0.
        std::uint32_t tempo;
    };

    // The tempo before the first change is 120 BPM; at one tick several
    // changes leave the last given in force. The sample rate is above 0.
    TempoMap(int division, std::uint32_t sampleRate, const std::vector<Change>& changes);
    // The tempo changes of every track, in tick order (ties in track order).
    static std::vector<Change> ChangesOf(const MidiFile& file);

    // The sample at which a tick sounds, rounded to the nearest (halves up);
    // false when it lies beyond what 64 bits of samples can count.
    bool SampleAt(std::uint64_t tick, std::uint64_t& sample) const;
    // The tick nearest to a sample position (halves up); false beyond 64 bits of ticks.
    bool TickAt(std::uint64_t sample, std::uint64_t& tick) const;

private:
    // A stretch of constant tempo. Its start is `sample` + `rest` / (division * 10^6)
    // samples, kept exact so that no rounding adds up across changes.
    struct Segment {
        std::uint64_t tick;
        // Samples per tick times division * 10^6: tempo * sample rate.
        std::uint64_t rate;
        std::uint64_t sample;
        std::uint64_t rest;
        // The start lies beyond 64 bits of samples; so do all later segments.
        bool unreachable;
    };

    const Segment& SegmentOfTick(std::uint64_t tick) const;

    std::uint64_t unit;
    std::vector<Segment> segments;
};

} // namespace pwformats
