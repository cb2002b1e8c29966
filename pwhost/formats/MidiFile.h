// A Standard MIDI File in memory, and its reader and writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pwformats {

struct MidiEvent {
    // Absolute position in ticks from the start of the track.
    std::uint64_t tick = 0;
    // 0x80..0xEF a channel message, 0xF0 or 0xF7 a sysex event, 0xFF a meta event.
    std::uint8_t status = 0;
    // The meta event's type; 0 for the others.
    std::uint8_t metaType = 0;
    // Channel messages: their one or two data bytes. Sysex and meta events:
    // the bytes after the length (a sysex message keeps its closing 0xF7).
    std::vector<std::uint8_t> data;
};

struct MidiTrack {
    std::vector<MidiEvent> events;
};

struct MidiFile {
    // 0 (one track) or 1 (simultaneous tracks).
    int format = 1;
    // Ticks per quarter note, 1..0x7FFF.
    int division = 96;
    std::vector<MidiTrack> tracks;
};

constexpr std::uint8_t kMetaEndOfTrack = 0x2F;
constexpr std::uint8_t kMetaTempo = 0x51;
constexpr std::uint8_t kMetaTimeSignature = 0x58;
constexpr std::uint8_t kMetaKeySignature = 0x59;
// What a file without tempo events plays at: 120 beats per minute.
constexpr std::uint32_t kDefaultTempo = 500000;

// One event as it stands in a file's bytes, read without a copy.
struct MidiEventView {
    std::uint64_t tick = 0;
    std::uint8_t status = 0;
    std::uint8_t metaType = 0;
    // Into the file's bytes: as MidiEvent::data.
    const std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
};

// Reads one track chunk's events in order, checking each as ReadMidiFile does.
class MidiTrackReader {
public:
    enum class Result { Event, End, Error };
    // `base` is the chunk data's offset in the file and `number` the track's
    // (from 1), for messages that point at the faulty byte.
    MidiTrackReader(const std::uint8_t* data, std::size_t size, std::size_t base, int number)
        : data(data), size(size), base(base), number(number)
    {
    }
    // End after the end-of-track event or the chunk's last byte.
    Result Next(MidiEventView& event, std::string& error);

private:
    bool Number(std::uint32_t& value, std::string& error);
    Result Fail(const char* what, std::string& error);

    const std::uint8_t* data;
    std::size_t size;
    std::size_t base;
    int number;
    std::size_t at = 0;
    std::size_t start = 0;
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    bool ended = false;
};

// A file's header and where its track chunks lie, checked as ReadMidiFile checks them.
struct MidiLayout {
    struct Track {
        const std::uint8_t* data;
        std::size_t size;
        std::size_t base;
        int number;
    };
    int format = 1;
    int division = 96;
    std::vector<Track> tracks;

    MidiTrackReader Reader(std::size_t track) const
    {
        const Track& t = tracks[track];
        return MidiTrackReader(t.data, t.size, t.base, t.number);
    }
};

// Appends one track chunk's data, event by event, checking each as
// WriteMidiFile does; gaps longer than a delta time holds are bridged.
class MidiTrackWriter {
public:
    explicit MidiTrackWriter(int number) : number(number) {}
    bool Add(std::uint64_t tick, std::uint8_t status, std::uint8_t metaType,
             const std::uint8_t* data, std::size_t size, std::string& error);
    // The end-of-track event at `tick`, unless the last event was one.
    bool End(std::uint64_t tick, std::string& error);
    // The chunk data not yet taken: a caller that writes as it goes takes
    // and clears it; `Length` counts every byte appended.
    std::vector<std::uint8_t> body;
    std::uint64_t Length() const { return taken + body.size(); }
    void Take()
    {
        taken += body.size();
        body.clear();
    }

private:
    bool Fail(const char* what, std::string& error);

    int number;
    std::size_t count = 0;
    std::uint64_t tick = 0;
    std::uint64_t taken = 0;
    bool ended = false;
};

// Data bytes that follow a channel status (1 for program change and channel pressure).
int ChannelDataBytes(std::uint8_t status);
// Microseconds per quarter note of a tempo event (checked by the reader).
std::uint32_t TempoOf(const MidiEvent& event);

// Reads formats 0 and 1 with ticks-per-quarter divisions. Refuses anything
// damaged or outside that with a message in `error`; `file` is then unspecified.
bool ReadMidiFile(const std::uint8_t* bytes, std::size_t size, MidiFile& file, std::string& error);
// The header and the track chunks' places, without reading the events.
bool ReadMidiLayout(const std::uint8_t* bytes, std::size_t size, MidiLayout& layout,
                    std::string& error);
// Writes every event with its status byte; ends each track with an
// end-of-track event unless its last event is one, and bridges a gap longer
// than a delta time holds with empty text events. Refuses events out of
// order and malformed events.
bool WriteMidiFile(const MidiFile& file, std::vector<std::uint8_t>& bytes, std::string& error);

} // namespace pwformats
