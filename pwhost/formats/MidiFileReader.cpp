// Reads Standard MIDI Files; every length is checked against what is left.
#include "pwhost/formats/MidiFile.h"

#include <cstdio>
#include <cstring>

namespace pwformats {

namespace {

// The values go through C varargs, so they must be plain numbers or C strings, not std::string. A
// message longer than 255 characters is cut.
std::string Format(const char* pattern, auto... values)
{
    char text[256];
    std::snprintf(text, sizeof text, pattern, values...);
    return text;
}

std::uint32_t Be32(const std::uint8_t* p)
{
    // Each byte is widened to unsigned before the shift; as a plain int, a first byte of 0x80 or
    // more would be shifted into the sign bit.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8)
           | p[3];
}

std::uint16_t Be16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

} // namespace

MidiTrackReader::Result MidiTrackReader::Next(MidiEventView& event, std::string& error)
{
    // A chunk that stops without an end-of-track event is accepted and ends at its last byte.
    if (ended || at >= size) return Result::End;
    // Kept for Fail, which names the event's first byte even after at has moved on.
    start = at;
    std::uint32_t delta;
    if (!Number(delta, error)) return Result::Error;
    // A delta is at most 0x0FFFFFFF and a chunk's length is a 32-bit number, so the 64-bit sum
    // cannot overflow.
    tick += delta;
    event = MidiEventView{};
    event.tick = tick;
    if (at >= size) return Fail("the event after its delta time is missing", error);
    std::uint8_t status = data[at];
    // A byte below 0x80 is already the first data byte of a message that repeats the last channel
    // status, so at stays on it. After 90 3C 40, the bytes 00 3E 40 are a delta of 0 and another
    // 0x90 event with the data 3E 40.
    if (status < 0x80) {
        if (!running) return Fail("running status with no status byte before it", error);
        status = running;
    } else {
        ++at;
    }
    event.status = status;
    if (status < 0xF0) {
        running = status;
        const int count = ChannelDataBytes(status);
        // at never passes size, so size - at cannot wrap below zero.
        if (size - at < static_cast<std::size_t>(count))
            return Fail("the event runs past the end of the track", error);
        for (int i = 0; i < count; ++i)
            if (data[at + i] > 0x7F)
                return Fail(
                    Format("data byte 0x%02X where a value 0..0x7F belongs", data[at + i]).c_str(),
                    error);
        // The view points into the caller's bytes and is good only as long as they are.
        event.data = data + at;
        event.size = static_cast<std::uint32_t>(count);
        at += count;
    } else if (status == 0xF0 || status == 0xF7 || status == 0xFF) {
        // Sysex and meta events cancel running status.
        running = 0;
        if (status == 0xFF) {
            if (at >= size) return Fail("the meta event runs past the end of the track", error);
            event.metaType = data[at++];
        }
        std::uint32_t length;
        if (!Number(length, error)) return Result::Error;
        // Compared with what is left, not as at + length, which could overflow where size_t has 32
        // bits.
        if (size - at < length) return Fail("the event runs past the end of the track", error);
        event.data = data + at;
        event.size = length;
        at += length;
        if (status == 0xFF && event.metaType == kMetaTempo) {
            if (length != 3)
                return Fail(
                    Format("a tempo event of %u bytes (a tempo is 3 bytes)", length).c_str(),
                    error);
            // A zero tempo would give quarter notes no duration, so it is refused here and TempoOf
            // need not test for it.
            if ((event.data[0] | event.data[1] | event.data[2]) == 0)
                return Fail("a tempo of 0 microseconds per quarter note", error);
        }
    } else {
        // Reached by 0xF1 to 0xF6 and 0xF8 to 0xFE, which have no length in the file to step over
        // them by.
        return Fail(Format("status byte 0x%02X cannot stand in a MIDI file", status).c_str(),
                    error);
    }
    // Whatever follows the end of the track is not part of it.
    ended = status == 0xFF && event.metaType == kMetaEndOfTrack;
    return Result::Event;
}

// A variable-length quantity: at most 4 bytes, 7 bits each.
bool MidiTrackReader::Number(std::uint32_t& value, std::string& error)
{
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (at >= size) {
            Fail("a number runs past the end of the track", error);
            return false;
        }
        const std::uint8_t b = data[at++];
        // The highest group comes first, and a set top bit means another byte follows: 81 48 gives
        // 1 * 128 + 72 = 200.
        value = (value << 7) | (b & 0x7F);
        if (!(b & 0x80)) return true;
    }
    // Reached when the fourth byte still has its top bit set, so a value that is returned fits in
    // 28 bits.
    Fail("a number longer than 4 bytes", error);
    return false;
}

MidiTrackReader::Result MidiTrackReader::Fail(const char* what, std::string& text)
{
    // base + start turns the place in the chunk into an offset in the whole file. Next returns the
    // result directly, while Number drops it and returns false.
    text = Format("track %d, event at byte %zu: %s", number, base + start, what);
    return Result::Error;
}

int ChannelDataBytes(std::uint8_t status)
{
    // The low four bits are the channel, so 0xC5 counts as 0xC0 and has one data byte. The answer
    // holds only for statuses 0x80 to 0xEF.
    const int kind = status & 0xF0;
    return (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
}

std::uint32_t TempoOf(const MidiEvent& event)
{
    // An event that did not come from the reader may have another size; it then counts as the
    // default tempo.
    if (event.data.size() != 3) return kDefaultTempo;
    // The three bytes are big-endian: 07 A1 20 is 500000, the same as kDefaultTempo.
    return (std::uint32_t{event.data[0]} << 16) | (std::uint32_t{event.data[1]} << 8)
           | event.data[2];
}

bool ReadMidiLayout(const std::uint8_t* bytes, std::size_t size, MidiLayout& file,
                    std::string& error)
{
    file = MidiLayout{};
    // The size is tested first, so that the four letters and the length after them can be read.
    if (size < 8 || std::memcmp(bytes, "MThd", 4) != 0) {
        error = "not a Standard MIDI File (it does not begin with \"MThd\")";
        return false;
    }
    const std::uint32_t headerLength = Be32(bytes + 4);
    if (headerLength < 6) {
        error = Format("the header chunk is %u bytes long; it needs 6", headerLength);
        return false;
    }
    // Once this passes, at least 6 bytes follow the first 8, so the three 16-bit reads below stay
    // inside the file.
    if (size - 8 < headerLength) {
        error = Format("truncated: the header chunk of %u bytes runs past the end of the file",
                       headerLength);
        return false;
    }
    const int format = Be16(bytes + 8);
    const int announced = Be16(bytes + 10);
    const std::uint16_t division = Be16(bytes + 12);
    if (format > 1) {
        error = Format("format %d is not supported (only formats 0 and 1)", format);
        return false;
    }
    if (announced == 0) {
        error = "the header announces no tracks";
        return false;
    }
    if (format == 0 && announced != 1) {
        error = Format("a format 0 file holds one track; this header announces %d", announced);
        return false;
    }
    if (division & 0x8000) {
        // With the top bit set, the high byte is the negative of the frame rate and the low byte
        // the ticks per frame. 0xE728 has 0xE7, or -25, and so means 25 frames per second with 40
        // ticks each.
        const int fps = -static_cast<int>(static_cast<std::int8_t>(division >> 8));
        error = Format(
            "SMPTE time division (%d frames per second, %d ticks per frame) is not supported; "
            "only ticks per quarter note",
            fps, division & 0xFF);
        return false;
    }
    if (division == 0) {
        error = "a time division of 0 ticks per quarter note";
        return false;
    }
    file.format = format;
    file.division = division;

    // Uses the header's own length instead of 6, so the extra bytes of a longer header are stepped
    // over.
    std::size_t at = 8 + headerLength;
    // Counts the track chunks found, not all chunks, and stops at the announced number; whatever
    // follows the last of them is not looked at.
    while (static_cast<int>(file.tracks.size()) < announced) {
        const int number = static_cast<int>(file.tracks.size()) + 1;
        if (at >= size) {
            error = Format("the header announces %d tracks; the file holds %d", announced,
                           number - 1);
            return false;
        }
        if (size - at < 8) {
            error = Format("truncated: a chunk header at byte %zu", at);
            return false;
        }
        const std::uint32_t length = Be32(bytes + at + 4);
        const bool isTrack = std::memcmp(bytes + at, "MTrk", 4) == 0;
        // The test above left at least 8 bytes from at on, so this subtraction cannot wrap.
        if (size - at - 8 < length) {
            error = Format(
                "%s%d: its chunk length %u runs past the end of the file (%zu bytes follow)",
                isTrack ? "track " : "a chunk before track ", number, length, size - at - 8);
            return false;
        }
        // Chunks of other types are skipped, as the format allows.
        if (isTrack) file.tracks.push_back({bytes + at + 8, length, at + 8, number});
        // The length was checked against the rest of the file, so at ends no further than size and
        // the next size - at holds good.
        at += 8 + std::size_t{length};
    }
    return true;
}

bool ReadMidiFile(const std::uint8_t* bytes, std::size_t size, MidiFile& file, std::string& error)
{
    file = MidiFile{};
    MidiLayout layout;
    if (!ReadMidiLayout(bytes, size, layout, error)) return false;
    file.format = layout.format;
    file.division = layout.division;
    // Each track gets its place beforehand, so one without events still stands in the file as an
    // empty track.
    file.tracks.resize(layout.tracks.size());
    for (std::size_t t = 0; t < layout.tracks.size(); ++t) {
        MidiTrackReader reader = layout.Reader(t);
        MidiEventView e;
        MidiTrackReader::Result result;
        // The views are copied into vectors, so the finished file does not depend on bytes.
        while ((result = reader.Next(e, error)) == MidiTrackReader::Result::Event)
            file.tracks[t].events.push_back(
                {e.tick, e.status, e.metaType, std::vector<std::uint8_t>(e.data, e.data + e.size)});
        // The loop also ends at the normal end of a track; only Error refuses the file, with the
        // message Next has set.
        if (result == MidiTrackReader::Result::Error) return false;
    }
    return true;
}

} // namespace pwformats
