// pwhost --render IN.mid OUT.mid: plays a MIDI file through the plug-in offline and
// writes what it sends, each event at the tick of the sample it was sent at.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tools/formats/FileBytes.h"
#include "tools/formats/MidiFile.h"
#include "tools/formats/TempoMap.h"
#include "tools/pwhost/Modes.h"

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

// Holds an absolute position, counted in samples from the start of the render, while deltaFrames
// inside the event counts from the start of one block. Input and output lists share the type, so
// one comparison sorts both.
struct Timed {
    std::uint64_t sample;
    VstMidiEvent event;
};

VstMidiEvent ToVst(const MidiEvent& e)
{
    // Zeroing the whole struct leaves deltaFrames at 0 until RunRender fills it in per block, and
    // leaves the second data byte at 0 for messages that carry one, such as a program change.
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
    // Tempo changes have to reach the output file: its ticks are worked out with the input's tempo
    // map and would play at another speed without them.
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

// Turns ticks into samples with one TempoMap, plays them block by block, then turns the sample of
// each event sent back into a tick with the same map. Division and tempo are therefore the
// input's, and the two files line up. Returns 1 after a message on stderr if reading, timing or
// writing fails.
int RunRender(Session& s, const Arguments& arguments)
{
    const std::string& inPath = arguments[0];
    const std::string& outPath = arguments[1];
    std::vector<std::uint8_t> bytes;
    MidiFile in;
    std::string error;
    if (!pwformats::ReadFileBytes(inPath, bytes, error)
        || !pwformats::ReadMidiFile(bytes.data(), bytes.size(), in, error))
        return Fail(inPath, error);

    const TempoMap tempo(in.division, s.sampleRate, TempoMap::ChangesOf(in));
    // The product is taken in 64 bits: at 384000 Hz the limit is 33,177,600,000 samples, more than
    // 32 bits hold.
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
            // System and meta events are not played. The test comes after the two lines above
            // because those need to see meta events.
            if (e.status >= 0xF0) continue;
            Timed t{0, ToVst(e)};
            if (!tempo.SampleAt(e.tick, t.sample) || t.sample > maxSamples)
                return Fail(inPath, tooLong);
            input.push_back(t);
        }
    }
    // Checked apart from the channel messages: a meta event can be the last one in the file, and
    // the loop does not time those.
    std::uint64_t endSample;
    if (!tempo.SampleAt(endTick, endSample) || endSample > maxSamples) return Fail(inPath, tooLong);
    auto bySample = [](const auto& a, const auto& b) { return a.sample < b.sample; };
    // Stable, so that a note-off and a note-on falling on the same sample keep the order they had
    // in their track.
    std::stable_sort(input.begin(), input.end(), bySample);
    std::stable_sort(conductor.begin(), conductor.end(),
                     [](const MidiEvent& a, const MidiEvent& b) { return a.tick < b.tick; });

    const auto frames = static_cast<std::uint64_t>(s.blockSize);
    // A VST 2 effect is told its rate and block size while suspended, so both go out before
    // Resume.
    s.host.Dispatch(s.effect, effSetSampleRate, 0, 0, nullptr, static_cast<float>(s.sampleRate));
    s.host.Dispatch(s.effect, effSetBlockSize, 0, s.blockSize);
    s.host.Resume(s.effect);
    std::vector<float> buffer(4 * frames, 0.0f);
    // One allocation holds two silent inputs and two outputs of a block each. With 512 frames they
    // start at 0, 512, 1024 and 1536.
    float* ins[2] = {&buffer[0], &buffer[frames]};
    float* outs[2] = {&buffer[2 * frames], &buffer[3 * frames]};
    std::vector<VstMidiEvent> block;
    std::vector<char> list;
    std::vector<Timed> output;
    std::size_t next = 0;
    // The 1 covers the block that contains endSample. For 44100 samples in blocks of 512, 44100 /
    // 512 is 86, so blocks 0 to 86 reach the end and the tail makes 89.
    const std::uint64_t blocks = endSample / frames + 1 + kTailBlocks;
    for (std::uint64_t k = 0; k < blocks; ++k) {
        const std::uint64_t start = k * frames;
        block.clear();
        // The input is sorted and next carries over between blocks, so each event goes out once.
        // An event at sample 1000 falls in block 1, which starts at 512, and gets deltaFrames 488.
        for (; next < input.size() && input[next].sample < start + frames; ++next) {
            block.push_back(input[next].event);
            block.back().deltaFrames = static_cast<int32>(input[next].sample - start);
        }
        s.host.ClearRecords();
        if (!block.empty()) {
            // VstEvents ends in a short pointer array, so room for the further pointers is added
            // behind it. The block is filled completely before its addresses are taken, as
            // push_back could move the events.
            list.assign(sizeof(VstEvents) + block.size() * sizeof(VstEvent*), 0);
            auto* events = reinterpret_cast<VstEvents*>(list.data());
            events->numEvents = static_cast<int32>(block.size());
            VstEvent** slots = events->events;
            for (std::size_t i = 0; i < block.size(); ++i)
                slots[i] = reinterpret_cast<VstEvent*>(&block[i]);
            s.host.Dispatch(s.effect, effProcessEvents, 0, 0, events);
        }
        s.host.ProcessReplacing(s.effect, ins, outs, s.blockSize);
        // A negative deltaFrames counts as 0; converted to unsigned it would become a huge
        // position.
        for (const auto& sent : s.host.MidiBlocks())
            for (const VstMidiEvent& e : sent)
                output.push_back(
                    {start + static_cast<std::uint64_t>(std::max<int32>(e.deltaFrames, 0)), e});
    }
    s.host.Suspend(s.effect);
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
        // An event is also skipped when its sample has no tick in the tempo map.
        if (e.status < 0x80 || e.status >= 0xF0 || !tempo.TickAt(t.sample, e.tick)) {
            ++skipped;
            continue;
        }
        for (int i = 0; i < pwformats::ChannelDataBytes(e.status); ++i)
            e.data.push_back(static_cast<std::uint8_t>(t.event.midiData[1 + i]));
        // In a MIDI file a byte above 0x7F reads as a status byte, so one in the data would upset
        // everything after it.
        if (std::any_of(e.data.begin(), e.data.end(), [](std::uint8_t b) { return b > 0x7F; })) {
            ++skipped;
            continue;
        }
        sent.push_back(std::move(e));
    }
    // Events from the tail blocks can lie past endTick, and the end-of-track event may not come
    // before them.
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
    // The count written leaves out the end-of-track event, hence the minus 1.
    std::printf("rendered %s (%zu events, %.3f s at %u Hz in blocks of %d): %zu events to %s\n",
                inPath.c_str(), input.size(), static_cast<double>(endSample) / s.sampleRate,
                s.sampleRate, s.blockSize, sent.size() - 1, outPath.c_str());
    return 0;
}

} // namespace pwhost
