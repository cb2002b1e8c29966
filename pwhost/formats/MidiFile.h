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

// Data bytes that follow a channel status (1 for program change and channel pressure).
int ChannelDataBytes(std::uint8_t status);
// Microseconds per quarter note of a tempo event (checked by the reader).
std::uint32_t TempoOf(const MidiEvent& event);

// Reads formats 0 and 1 with ticks-per-quarter divisions. Refuses anything
// damaged or outside that with a message in `error`; `file` is then unspecified.
bool ReadMidiFile(const std::uint8_t* bytes, std::size_t size, MidiFile& file, std::string& error);
// Writes every event with its status byte; ends each track with an
// end-of-track event unless its last event is one, and bridges a gap longer
// than a delta time holds with empty text events. Refuses events out of
// order and malformed events.
bool WriteMidiFile(const MidiFile& file, std::vector<std::uint8_t>& bytes, std::string& error);

} // namespace pwformats
