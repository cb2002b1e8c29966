// pwhost --render IN.mid OUT.mid: plays a MIDI file through the plug-in offline and
// writes what it sends, each event at the tick of the sample it was sent at.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "pwhost/Modes.h"
#include "pwhost/formats/FileBytes.h"
#include "pwhost/formats/MidiFile.h"
#include "pwhost/formats/TempoMap.h"

namespace pwhost {

namespace {

using pwformats::MidiEventView;
using pwformats::MidiLayout;
using pwformats::MidiTrackReader;
using pwformats::MidiTrackWriter;
using pwformats::TempoMap;

// A render longer than this is refused: an absurd tempo or division makes
// a small file last for years.
constexpr std::uint64_t kMaxSeconds = 24 * 3600;
// Blocks played after the end of the file, so that what the plug-in sends
// late (note-offs of a release go out a block after it) is kept.
constexpr int kTailBlocks = 2;
// Empty blocks played before the first tick: a release takes two.
constexpr int kSettleBlocks = 2;
// Each of the plug-in's queues holds 256 events a call. Half of that goes
// in at a time, since each trigger let through as a note sends two.
constexpr std::size_t kQueueSize = 256;
constexpr std::size_t kMaxEventsPerCall = kQueueSize / 2;
// The output track goes to the file in pieces of about this size, so that
// a render holds little more than its input.
constexpr std::size_t kWriteSize = 1 << 16;

struct Timed {
    std::uint64_t sample;
    VstMidiEvent event;
};

VstMidiEvent ToVst(const MidiEventView& e)
{
    VstMidiEvent v;
    std::memset(&v, 0, sizeof v);
    v.type = kVstMidiType;
    v.byteSize = 24;
    v.midiData[0] = static_cast<char>(e.status);
    for (std::uint32_t i = 0; i < e.size && i < 2; ++i)
        v.midiData[1 + i] = static_cast<char>(e.data[i]);
    return v;
}

bool IsConductorMeta(const MidiEventView& e)
{
    return e.status == 0xFF
           && (e.metaType == pwformats::kMetaTempo || e.metaType == pwformats::kMetaTimeSignature
               || e.metaType == pwformats::kMetaKeySignature);
}

int Fail(const std::string& path, const std::string& what)
{
    std::fprintf(stderr, "pwhost: %s: %s\n", path.c_str(), what.c_str());
    return 1;
}

void PutBe32(std::uint8_t* at, std::uint64_t v)
{
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// The events of every track in one stream, in tick order, ties in track
// order, read from the file's bytes as they are needed.
class MergedTracks {
public:
    explicit MergedTracks(const MidiLayout& layout)
    {
        for (std::size_t t = 0; t < layout.tracks.size(); ++t) readers.push_back(layout.Reader(t));
    }
    // False at the end of every track, or with `error` set.
    bool Next(MidiEventView& event, std::string& error)
    {
        if (!started) {
            started = true;
            for (std::size_t t = 0; t < readers.size(); ++t)
                if (!Refill(t, error)) return false;
        }
        if (heads.empty()) return false;
        std::pop_heap(heads.begin(), heads.end(), Later);
        event = heads.back().event;
        const std::size_t track = heads.back().track;
        heads.pop_back();
        return Refill(track, error);
    }

private:
    struct Head {
        MidiEventView event;
        std::size_t track;
    };
    static bool Later(const Head& a, const Head& b)
    {
        return a.event.tick != b.event.tick ? a.event.tick > b.event.tick : a.track > b.track;
    }
    bool Refill(std::size_t track, std::string& error)
    {
        Head head{{}, track};
        switch (readers[track].Next(head.event, error)) {
        case MidiTrackReader::Result::Event:
            heads.push_back(head);
            std::push_heap(heads.begin(), heads.end(), Later);
            return true;
        case MidiTrackReader::Result::End:
            return true;
        default:
            return false;
        }
    }

    std::vector<MidiTrackReader> readers;
    std::vector<Head> heads;
    bool started = false;
};

} // namespace

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat first, second;
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0
           && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

int RunRender(Session& s, const Arguments& arguments)
{
    const std::string& inPath = arguments[0];
    const std::string& outPath = arguments[1];
    if (SameFile(inPath, outPath))
        return Fail(outPath, "the output is the input file; it would be overwritten");
    std::vector<std::uint8_t> bytes;
    MidiLayout in;
    std::string error;
    if (!pwformats::ReadFileBytes(inPath, bytes, error)
        || !pwformats::ReadMidiLayout(bytes.data(), bytes.size(), in, error))
        return Fail(inPath, error);

    // First pass: every event checked, the tempo changes, the length, and
    // the conductor track of the output, before the plug-in hears anything.
    std::vector<TempoMap::Change> changes;
    MidiTrackWriter conductor(1);
    std::uint64_t endTick = 0;
    std::size_t channelEvents = 0;
    {
        MergedTracks merged(in);
        MidiEventView e;
        while (merged.Next(e, error)) {
            endTick = std::max(endTick, e.tick);
            if (e.status < 0xF0) ++channelEvents;
            if (!IsConductorMeta(e)) continue;
            if (e.metaType == pwformats::kMetaTempo)
                changes.push_back({e.tick, (std::uint32_t{e.data[0]} << 16)
                                               | (std::uint32_t{e.data[1]} << 8) | e.data[2]});
            if (!conductor.Add(e.tick, e.status, e.metaType, e.data, e.size, error))
                return Fail(outPath, error);
        }
        if (!error.empty()) return Fail(inPath, error);
    }
    if (!conductor.End(endTick, error)) return Fail(outPath, error);
    const TempoMap tempo(in.division, s.sampleRate, changes);
    // Samples grow with ticks: what holds for the end holds for every event.
    std::uint64_t endSample;
    if (!tempo.SampleAt(endTick, endSample) || endSample > kMaxSeconds * s.sampleRate)
        return Fail(inPath, "it plays for longer than 24 hours, the longest render");

    pwformats::FileWriter file(outPath);
    if (!file.Opened(error)) return Fail(outPath, error);
    std::uint8_t header[14] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2};
    header[12] = static_cast<std::uint8_t>(in.division >> 8);
    header[13] = static_cast<std::uint8_t>(in.division);
    std::uint8_t chunk[8] = {'M', 'T', 'r', 'k'};
    PutBe32(chunk + 4, conductor.body.size());
    file.Write(header, sizeof header);
    file.Write(chunk, sizeof chunk);
    file.Write(conductor.body.data(), conductor.body.size());
    const std::uint64_t sentChunk = file.Size();
    file.Write(chunk, sizeof chunk); // its length is known at the end
    MidiTrackWriter sent(2);
    std::size_t written = 0;
    int skipped = 0;

    const auto frames = static_cast<std::uint64_t>(s.blockSize);
    s.host.Dispatch(s.effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(s.sampleRate));
    s.host.Dispatch(s.effect, effSetBlockSize, 0, s.blockSize);
    s.host.Resume(s.effect);
    // Silence, processed in place as hosts may: the plug-in's audio path then
    // copies nothing, and a day-long render spends its time on the MIDI.
    std::vector<float> buffer(2 * frames, 0.0f);
    float* channels[2] = {&buffer[0], &buffer[frames]};
    std::vector<VstEvent*> slots(sizeof(VstEvents) / sizeof(VstEvent*) + kMaxEventsPerCall + 1);
    std::vector<Timed> pending;
    pending.reserve(kMaxEventsPerCall + 1);
    std::uint64_t fullAt = 0;
    bool full = false;
    // Plays [start, start + length) with the first `count` pending events;
    // what the plug-in sends goes to the output track at the sample of its
    // delta (at 0 while settling).
    auto call = [&](std::uint64_t start, std::uint64_t length, std::size_t count, bool settling) {
        s.host.ClearSent();
        if (count) {
            const std::size_t needed = sizeof(VstEvents) / sizeof(VstEvent*) + count;
            if (slots.size() < needed) slots.resize(needed);
            auto* events = reinterpret_cast<VstEvents*>(slots.data());
            events->numEvents = static_cast<int32>(count);
            events->reserved = 0;
            for (std::size_t i = 0; i < count; ++i) {
                pending[i].event.deltaFrames = static_cast<int32>(pending[i].sample - start);
                events->events[i] = reinterpret_cast<VstEvent*>(&pending[i].event);
            }
            s.host.Dispatch(s.effect, effProcessEvents, 0, 0, events);
        }
        s.host.ProcessReplacing(s.effect, channels, channels, static_cast<int32>(length));
        const auto& out = s.host.Sent();
        // A queue filled to the brim may have turned events away; the
        // plug-in cannot tell, so the render says so rather than guess.
        if ((count > kMaxEventsPerCall || out.size() >= kQueueSize) && !full) {
            full = true;
            fullAt = start;
        }
        const auto last = static_cast<int32>(length - 1);
        std::uint64_t previous = 0;
        for (const VstMidiEvent& e : out) {
            // Hosts place an event inside its block; a delta out of order
            // is kept at the time of the one before it.
            const std::uint64_t sample = settling ? 0
                                                  : std::max(previous,
                                                             start
                                                                 + static_cast<std::uint64_t>(
                                                                     std::clamp<int32>(
                                                                         e.deltaFrames, 0, last)));
            previous = sample;
            const auto status = static_cast<std::uint8_t>(e.midiData[0]);
            std::uint8_t data[2] = {static_cast<std::uint8_t>(e.midiData[1]),
                                    static_cast<std::uint8_t>(e.midiData[2])};
            std::uint64_t tick;
            if (status < 0x80 || status >= 0xF0 || data[0] > 0x7F
                || (pwformats::ChannelDataBytes(status) == 2 && data[1] > 0x7F)
                || !tempo.TickAt(sample, tick)) {
                ++skipped;
                continue;
            }
            if (!sent.Add(tick, status, 0, data, pwformats::ChannelDataBytes(status), error)) {
                ++skipped;
                continue;
            }
            ++written;
        }
        if (sent.body.size() >= kWriteSize) {
            file.Write(sent.body.data(), sent.body.size());
            sent.Take();
        }
    };
    // Settings made before the render (a trigger change with notes passing)
    // start releases that span blocks; they end here, before the first
    // tick, so the order of the settings does not change what is played.
    // Whatever the plug-in sends meanwhile belongs to the start.
    for (int k = 0; k < kSettleBlocks; ++k) call(0, frames, 0, true);

    // Second pass: the channel messages, block by block. A block whose
    // events overflow one call is played in pieces, each ending where the
    // first event of the next begins.
    std::uint64_t blockEnd = frames;
    std::uint64_t at = 0;
    auto endBlock = [&] {
        call(at, blockEnd - at, pending.size(), false);
        pending.clear();
        at = blockEnd;
        blockEnd += frames;
    };
    MergedTracks merged(in);
    MidiEventView e;
    while (merged.Next(e, error)) {
        if (e.status >= 0xF0) continue;
        std::uint64_t sample = 0;
        tempo.SampleAt(e.tick, sample);
        while (sample >= blockEnd) endBlock();
        if (pending.size() >= kMaxEventsPerCall) {
            std::size_t keep = pending.size();
            while (keep > 0 && pending[keep - 1].sample == sample) --keep;
            // More events on one sample than a call takes stay together,
            // and the render reports the overflow.
            if (keep > 0) {
                const std::uint64_t cut = keep < pending.size() ? pending[keep].sample : sample;
                call(at, cut - at, keep, false);
                pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(keep));
                at = cut;
            }
        }
        pending.push_back({sample, ToVst(e)});
    }
    const std::uint64_t blocks = endSample / frames + 1 + kTailBlocks;
    while (blockEnd <= blocks * frames) endBlock();
    s.host.Suspend(s.effect);

    if (full) {
        std::uint64_t tick = 0;
        tempo.TickAt(fullAt, tick);
        return Fail(outPath, "nothing written: the plug-in's event queue was full at tick "
                                 + std::to_string(tick)
                                 + ", so events may have been lost (more than "
                                 + std::to_string(kMaxEventsPerCall)
                                 + " on one sample, or as many as it sends in one block)");
    }
    if (skipped)
        std::fprintf(
            stderr,
            "pwhost: warning: %d events the plug-in sent are no channel messages; they are left out\n",
            skipped);
    if (!sent.End(endTick, error)) return Fail(outPath, error);
    file.Write(sent.body.data(), sent.body.size());
    sent.Take();
    if (sent.Length() > 0xFFFFFFFFull)
        return Fail(outPath, "the plug-in's track is too long for its chunk");
    PutBe32(chunk + 4, sent.Length());
    file.WriteAt(sentChunk, chunk, sizeof chunk);
    if (!file.Commit(error)) return Fail(outPath, error);
    std::printf("rendered %s (%zu events, %.3f s at %u Hz in blocks of %d): %zu events to %s\n",
                inPath.c_str(), channelEvents, static_cast<double>(endSample) / s.sampleRate,
                s.sampleRate, s.blockSize, written, outPath.c_str());
    return 0;
}

} // namespace pwhost
