// pwhost --render IN.mid OUT.mid: plays a MIDI file through the plug-in offline and
// writes what it sends, each event at the tick of the sample it was sent at.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "pwhost/formats/FileBytes.h"
#include "pwhost/formats/MidiFile.h"
#include "pwhost/formats/TempoMap.h"
#include "pwhost/Modes.h"

namespace pwhost {

namespace {

using pwformats::MidiEvent;
using pwformats::MidiFile;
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

struct Timed {
    std::uint64_t sample;
    VstMidiEvent event;
};

VstMidiEvent ToVst(const MidiEvent& e)
{
    VstMidiEvent v;
    std::memset(&v, 0, sizeof v);
    v.type = kVstMidiType;
    v.byteSize = 24;
    v.midiData[0] = static_cast<char>(e.status);
    for (std::size_t i = 0; i < e.data.size() && i < 2; ++i)
        v.midiData[1 + i] = static_cast<char>(e.data[i]);
    return v;
}

bool IsConductorMeta(const MidiEvent& e)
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
    MidiFile in;
    std::string error;
    if (!pwformats::ReadFileBytes(inPath, bytes, error)
        || !pwformats::ReadMidiFile(bytes.data(), bytes.size(), in, error))
        return Fail(inPath, error);

    const TempoMap tempo(in.division, s.sampleRate, TempoMap::ChangesOf(in));
    const std::uint64_t maxSamples = kMaxSeconds * s.sampleRate;
    const std::string tooLong = "it plays for longer than 24 hours, the longest render";
    // The channel messages of every track in tick order, ties in track order.
    std::vector<Timed> input;
    std::vector<MidiEvent> conductor;
    std::uint64_t endTick = 0;
    for (const auto& track : in.tracks) {
        for (const MidiEvent& e : track.events) {
            endTick = std::max(endTick, e.tick);
            if (IsConductorMeta(e)) conductor.push_back(e);
            if (e.status >= 0xF0) continue;
            Timed t{0, ToVst(e)};
            if (!tempo.SampleAt(e.tick, t.sample) || t.sample > maxSamples)
                return Fail(inPath, tooLong);
            input.push_back(t);
        }
    }
    std::uint64_t endSample;
    if (!tempo.SampleAt(endTick, endSample) || endSample > maxSamples) return Fail(inPath, tooLong);
    auto bySample = [](const auto& a, const auto& b) { return a.sample < b.sample; };
    std::stable_sort(input.begin(), input.end(), bySample);
    std::stable_sort(conductor.begin(), conductor.end(),
                     [](const MidiEvent& a, const MidiEvent& b) { return a.tick < b.tick; });

    const auto frames = static_cast<std::uint64_t>(s.blockSize);
    s.host.Dispatch(s.effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(s.sampleRate));
    s.host.Dispatch(s.effect, effSetBlockSize, 0, s.blockSize);
    s.host.Resume(s.effect);
    std::vector<float> buffer(4 * frames, 0.0f);
    float* ins[2] = {&buffer[0], &buffer[frames]};
    float* outs[2] = {&buffer[2 * frames], &buffer[3 * frames]};
    std::vector<VstEvent*> slots(sizeof(VstEvents) / sizeof(VstEvent*) + kMaxEventsPerCall + 1);
    std::vector<VstMidiEvent> block;
    block.reserve(kMaxEventsPerCall);
    std::vector<Timed> output;
    std::uint64_t fullAt = 0;
    bool full = false;
    // Plays [start, start + length) with the events `next` to `last`; what
    // the plug-in sends is kept at the sample of its delta.
    auto call = [&](std::uint64_t start, std::uint64_t length, std::size_t next, std::size_t last) {
        block.clear();
        for (std::size_t i = next; i < last; ++i) {
            block.push_back(input[i].event);
            block.back().deltaFrames = static_cast<int32>(input[i].sample - start);
        }
        s.host.ClearSent();
        if (!block.empty()) {
            const std::size_t needed = sizeof(VstEvents) / sizeof(VstEvent*) + block.size();
            if (slots.size() < needed) slots.resize(needed);
            auto* events = reinterpret_cast<VstEvents*>(slots.data());
            events->numEvents = static_cast<int32>(block.size());
            events->reserved = 0;
            for (std::size_t i = 0; i < block.size(); ++i)
                events->events[i] = reinterpret_cast<VstEvent*>(&block[i]);
            s.host.Dispatch(s.effect, effProcessEvents, 0, 0, events);
        }
        s.host.ProcessReplacing(s.effect, ins, outs, static_cast<int32>(length));
        const auto& sent = s.host.Sent();
        // A queue filled to the brim may have turned events away; the
        // plug-in cannot tell, so the render says so rather than guess.
        if ((block.size() > kMaxEventsPerCall || sent.size() >= kQueueSize) && !full) {
            full = true;
            fullAt = start;
        }
        for (const VstMidiEvent& e : sent)
            output.push_back(
                {start + static_cast<std::uint64_t>(std::max<int32>(e.deltaFrames, 0)), e});
    };
    // Settings made before the render (a trigger change with notes passing)
    // start releases that span blocks; they end here, before the first
    // tick, so the order of the settings does not change what is played.
    // Whatever the plug-in sends meanwhile belongs to the start.
    for (int k = 0; k < kSettleBlocks; ++k) call(0, frames, 0, 0);
    for (Timed& t : output) t.sample = 0;

    std::size_t next = 0;
    const std::uint64_t blocks = endSample / frames + 1 + kTailBlocks;
    for (std::uint64_t k = 0; k < blocks; ++k) {
        std::uint64_t at = k * frames;
        const std::uint64_t end = at + frames;
        // A block whose events overflow one call is played in pieces, each
        // ending where the first event of the next begins.
        while (true) {
            std::size_t last = next;
            while (last < input.size() && input[last].sample < end) ++last;
            if (last - next <= kMaxEventsPerCall) {
                call(at, end - at, next, last);
                next = last;
                break;
            }
            std::uint64_t cut = input[next + kMaxEventsPerCall].sample;
            std::size_t upTo = next + kMaxEventsPerCall;
            if (cut == at) {
                // More events on one sample than a call takes: all of them
                // go together, and the render reports the overflow.
                cut = at + 1;
                while (upTo < last && input[upTo].sample < cut) ++upTo;
            } else {
                while (input[upTo - 1].sample >= cut) --upTo;
            }
            call(at, cut - at, next, upTo);
            next = upTo;
            at = cut;
        }
    }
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
    std::stable_sort(output.begin(), output.end(), bySample);

    MidiFile out;
    out.format = 1;
    out.division = in.division;
    out.tracks.resize(2);
    out.tracks[0].events = conductor;
    out.tracks[0].events.push_back({endTick, 0xFF, pwformats::kMetaEndOfTrack, {}});
    auto& sent = out.tracks[1].events;
    int skipped = 0;
    for (const Timed& t : output) {
        MidiEvent e;
        e.status = static_cast<std::uint8_t>(t.event.midiData[0]);
        if (e.status < 0x80 || e.status >= 0xF0 || !tempo.TickAt(t.sample, e.tick)) {
            ++skipped;
            continue;
        }
        for (int i = 0; i < pwformats::ChannelDataBytes(e.status); ++i)
            e.data.push_back(static_cast<std::uint8_t>(t.event.midiData[1 + i]));
        if (std::any_of(e.data.begin(), e.data.end(), [](std::uint8_t b) { return b > 0x7F; })) {
            ++skipped;
            continue;
        }
        sent.push_back(std::move(e));
    }
    sent.push_back({std::max(endTick, sent.empty() ? 0 : sent.back().tick),
                    0xFF,
                    pwformats::kMetaEndOfTrack,
                    {}});
    if (skipped)
        std::fprintf(
            stderr,
            "pwhost: warning: %d events the plug-in sent are no channel messages; they are left out\n",
            skipped);

    std::vector<std::uint8_t> file;
    if (!pwformats::WriteMidiFile(out, file, error)
        || !pwformats::WriteFileBytes(outPath, file, error))
        return Fail(outPath, error);
    std::printf("rendered %s (%zu events, %.3f s at %u Hz in blocks of %d): %zu events to %s\n",
                inPath.c_str(), input.size(), static_cast<double>(endSample) / s.sampleRate,
                s.sampleRate, s.blockSize, sent.size() - 1, outPath.c_str());
    return 0;
}

} // namespace pwhost
