// Writes Standard MIDI Files: every event with its own status byte, no running status.
#include "pwhost/formats/MidiFile.h"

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
    std::uint8_t groups[4];
    int n = 0;
    do {
        groups[n++] = v & 0x7F;
        v >>= 7;
    } while (v);
    while (n > 1) out.push_back(groups[--n] | 0x80);
    out.push_back(groups[0]);
}

bool WriteTrack(const MidiTrack& track, int number, std::vector<std::uint8_t>& out,
                std::string& error)
{
    char text[160];
    auto fail = [&](std::size_t index, const char* what) {
        std::snprintf(text, sizeof text, "track %d, event %zu: %s", number, index + 1, what);
        error = text;
        return false;
    };
    std::vector<std::uint8_t> body;
    std::uint64_t tick = 0;
    for (std::size_t i = 0; i < track.events.size(); ++i) {
        const MidiEvent& e = track.events[i];
        if (e.tick < tick) return fail(i, "comes before the event ahead of it");
        // A gap longer than a delta time holds is bridged by empty text
        // events, which players skip.
        while (e.tick - tick > kMaxNumber) {
            PutNumber(body, static_cast<std::uint32_t>(kMaxNumber));
            for (std::uint8_t b : {0xFF, 0x01, 0x00}) body.push_back(b);
            tick += kMaxNumber;
        }
        PutNumber(body, static_cast<std::uint32_t>(e.tick - tick));
        tick = e.tick;
        if (e.status >= 0x80 && e.status < 0xF0) {
            if (e.data.size() != static_cast<std::size_t>(ChannelDataBytes(e.status)))
                return fail(i, "a channel message with the wrong number of data bytes");
            for (std::uint8_t b : e.data)
                if (b > 0x7F) return fail(i, "a data byte above 0x7F");
            body.push_back(e.status);
            body.insert(body.end(), e.data.begin(), e.data.end());
        } else if (e.status == 0xF0 || e.status == 0xF7 || e.status == 0xFF) {
            if (e.data.size() > kMaxNumber)
                return fail(i, "an event longer than a length can hold");
            body.push_back(e.status);
            if (e.status == 0xFF) body.push_back(e.metaType);
            PutNumber(body, static_cast<std::uint32_t>(e.data.size()));
            body.insert(body.end(), e.data.begin(), e.data.end());
        } else {
            return fail(i, "a status byte that cannot stand in a MIDI file");
        }
    }
    const bool ended = !track.events.empty() && track.events.back().status == 0xFF
                       && track.events.back().metaType == kMetaEndOfTrack;
    if (!ended) {
        for (std::uint8_t b : {0x00, 0xFF, 0x2F, 0x00}) body.push_back(b);
    }
    // 64 bits on every build, so that the limit is not the size type's own.
    const std::uint64_t length = body.size();
    if (length > 0xFFFFFFFFull)
        return fail(track.events.size() - 1, "the track is too long for its chunk");
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    PutBe32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return true;
}

} // namespace

bool WriteMidiFile(const MidiFile& file, std::vector<std::uint8_t>& bytes, std::string& error)
{
    bytes.clear();
    if (file.format < 0 || file.format > 1 || (file.format == 0 && file.tracks.size() != 1)
        || file.tracks.empty() || file.tracks.size() > 0xFFFF) {
        error = "a MIDI file needs format 0 with one track or format 1 with 1 to 65535 tracks";
        return false;
    }
    if (file.division < 1 || file.division > 0x7FFF) {
        error = "the time division must be 1..32767 ticks per quarter note";
        return false;
    }
    bytes.insert(bytes.end(), {'M', 'T', 'h', 'd', 0, 0, 0, 6});
    PutBe16(bytes, file.format);
    PutBe16(bytes, static_cast<int>(file.tracks.size()));
    PutBe16(bytes, file.division);
    for (std::size_t t = 0; t < file.tracks.size(); ++t)
        if (!WriteTrack(file.tracks[t], static_cast<int>(t) + 1, bytes, error)) return false;
    return true;
}

} // namespace pwformats
