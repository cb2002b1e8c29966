// Writes Standard MIDI Files: every event with its own status byte, no running status.
#include "pwhost/formats/MidiFile.h"

#include <algorithm>
#include <cstdio>

namespace pwformats {

namespace {

// The largest delta time or length a 4-byte variable-length quantity holds.
constexpr std::uint64_t kMaxNumber = 0x0FFFFFFF;

void PutBe32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutBe16(std::vector<std::uint8_t>& out, int v)
{
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void PutNumber(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    // Four groups of 7 bits hold values up to kMaxNumber. Add bridges longer gaps and refuses
    // longer events first, so no larger value arrives here.
    std::uint8_t groups[4];
    int n = 0;
    // The lowest group is taken first and written last: 200 gives 0x48 and 0x01, written as 81 48.
    // The loop runs at least once, so 0 still gets its one byte.
    do {
        groups[n++] = v & 0x7F;
        v >>= 7;
    } while (v);
    while (n > 1) out.push_back(groups[--n] | 0x80);
    // The last byte keeps its top bit clear, which marks the end of the number.
    out.push_back(groups[0]);
}

} // namespace

bool MidiTrackWriter::Add(std::uint64_t at, std::uint8_t status, std::uint8_t metaType,
                          const std::uint8_t* data, std::size_t size, std::string& error)
{
    // Counted before the checks, so a message names the refused event itself, from 1.
    ++count;
    // This must come first: the differences at - tick below are unsigned and would wrap to a huge
    // gap.
    if (at < tick) return Fail("comes before the event ahead of it", error);
    // A gap longer than a delta time holds is bridged by empty text events,
    // which players skip.
    while (at - tick > kMaxNumber) {
        // A gap of 0x10000000 ticks becomes one empty text event after 0x0FFFFFFF ticks, then the
        // event itself with a delta of 1. Moving tick along keeps the sum of the deltas equal to
        // the real position.
        PutNumber(body, static_cast<std::uint32_t>(kMaxNumber));
        for (std::uint8_t b : {0xFF, 0x01, 0x00}) body.push_back(b);
        tick += kMaxNumber;
    }
    if (status >= 0x80 && status < 0xF0) {
        // The event is checked in full before any of its own bytes are appended, so a refused one
        // leaves no half-written message in body.
        if (size != static_cast<std::size_t>(ChannelDataBytes(status)))
            return Fail("a channel message with the wrong number of data bytes", error);
        for (std::size_t i = 0; i < size; ++i)
            if (data[i] > 0x7F) return Fail("a data byte above 0x7F", error);
        PutNumber(body, static_cast<std::uint32_t>(at - tick));
        body.push_back(status);
        body.insert(body.end(), data, data + size);
    } else if (status == 0xF0 || status == 0xF7 || status == 0xFF) {
        if (size > kMaxNumber) return Fail("an event longer than a length can hold", error);
        PutNumber(body, static_cast<std::uint32_t>(at - tick));
        body.push_back(status);
        if (status == 0xFF) body.push_back(metaType);
        PutNumber(body, static_cast<std::uint32_t>(size));
        body.insert(body.end(), data, data + size);
    } else {
        return Fail("a status byte that cannot stand in a MIDI file", error);
    }
    tick = at;
    // Describes the last event only: another event added after an end-of-track event clears it,
    // and End then writes a new one.
    ended = status == 0xFF && metaType == kMetaEndOfTrack;
    return true;
}

bool MidiTrackWriter::End(std::uint64_t at, std::string& error)
{
    if (ended) return true;
    // Taking the later of the two keeps Add from refusing the event as out of order. WriteMidiFile
    // passes 0 and so ends the track at its last event's tick.
    return Add(std::max(at, tick), 0xFF, kMetaEndOfTrack, nullptr, 0, error);
}

bool MidiTrackWriter::Fail(const char* what, std::string& error)
{
    char text[160];
    std::snprintf(text, sizeof text, "track %d, event %zu: %s", number, count, what);
    error = text;
    return false;
}

bool WriteMidiFile(const MidiFile& file, std::vector<std::uint8_t>& bytes, std::string& error)
{
    // A refusal further down can leave the header and earlier tracks in bytes, so they are a whole
    // file only when this returns true.
    bytes.clear();
    if (file.format < 0 || file.format > 1 || (file.format == 0 && file.tracks.size() != 1)
        || file.tracks.empty() || file.tracks.size() > 0xFFFF) {
        error = "a MIDI file needs format 0 with one track or format 1 with 1 to 65535 tracks";
        return false;
    }
    // The top bit of the 16-bit division marks SMPTE time, so ticks per quarter note have 15 bits.
    if (file.division < 1 || file.division > 0x7FFF) {
        error = "the time division must be 1..32767 ticks per quarter note";
        return false;
    }
    // The last four bytes are the header's length, 6: the three 16-bit numbers that follow.
    bytes.insert(bytes.end(), {'M', 'T', 'h', 'd', 0, 0, 0, 6});
    PutBe16(bytes, file.format);
    PutBe16(bytes, static_cast<int>(file.tracks.size()));
    PutBe16(bytes, file.division);
    for (std::size_t t = 0; t < file.tracks.size(); ++t) {
        MidiTrackWriter track(static_cast<int>(t) + 1);
        for (const MidiEvent& e : file.tracks[t].events)
            if (!track.Add(e.tick, e.status, e.metaType, e.data.data(), e.data.size(), error))
                return false;
        if (!track.End(0, error)) return false;
        // 64 bits on every build, so that the limit is not the size type's own.
        const std::uint64_t length = track.body.size();
        // The chunk's length stands ahead of its data in 32 bits, so the whole track is built in
        // body first and measured here.
        if (length > 0xFFFFFFFFull) {
            error = "track " + std::to_string(t + 1) + ": too long for its chunk";
            return false;
        }
        bytes.insert(bytes.end(), {'M', 'T', 'r', 'k'});
        PutBe32(bytes, static_cast<std::uint32_t>(length));
        bytes.insert(bytes.end(), track.body.begin(), track.body.end());
    }
    return true;
}

} // namespace pwformats
