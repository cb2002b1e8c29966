// pwhost --render of a 23.5-hour file (1.35 M events) next to its floor: the
// same file read, put in tick order and written with pwformats' reader and writer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <new>
#include <string>
#include <unistd.h>

#include "pwhost/Modes.h"
#include "pwhost/formats/FileBytes.h"
#include "pwhost/formats/MidiFile.h"

// Every allocation of this program is counted, so that a render reports the
// most memory it held at once.
namespace {
// Measures rendering a long MIDI file in time and in memory, beside a bare read, sort and write of
// the same file. The replaced global new and delete keep a running total of held bytes and its
// highest value, which Render resets before each pass. The input file is generated on first use
// and shared by both benchmarks, then removed at exit with the output.
std::atomic<std::size_t> heldBytes{0};
std::atomic<std::size_t> peakBytes{0};

void* Counted(std::size_t size)
{
    // A request for 0 bytes still has to give a non-null pointer, so it becomes 1.
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    // fetch_add returns the total before the addition, hence the second term. The usable size is
    // counted, not the requested one, because Uncounted can ask for it again from the pointer
    // alone.
    const std::size_t now = heldBytes.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
    std::size_t peak = peakBytes.load();
    // A failed exchange reloads peak, so the loop ends once this thread has stored its total or
    // another has stored one at least as high.
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
    return p;
}

void Uncounted(void* p) noexcept
{
    if (!p) return;
    // The size has to be read while the block is still allocated.
    heldBytes.fetch_sub(malloc_usable_size(p));
    std::free(p);
}
} // namespace

void* operator new(std::size_t size)
{
    return Counted(size);
}
void* operator new[](std::size_t size)
{
    return Counted(size);
}
void operator delete(void* p) noexcept
{
    Uncounted(p);
}
void operator delete[](void* p) noexcept
{
    Uncounted(p);
}
// Compilers may call the sized forms instead, so these must lower the count too.
void operator delete(void* p, std::size_t) noexcept
{
    Uncounted(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    Uncounted(p);
}

namespace {

// 23.5 hours at 96 ticks a quarter: a tempo change every ten minutes, and a
// trigger note on channel 10 every sixteenth, each released half-way.
std::vector<std::uint8_t> DayLongFile()
{
    using pwformats::MidiEvent;
    constexpr int division = 96;
    // Two quarters a second at 120 BPM: 84600 s x 2 x 96 = 16,243,200 ticks.
    const std::uint64_t end = static_cast<std::uint64_t>(23.5 * 3600 * 2 * division);
    pwformats::MidiFile file;
    file.division = division;
    file.tracks.resize(2);
    auto& tempo = file.tracks[0].events;
    // The bytes 07 A1 20 are 500000 microseconds a quarter, which is 120 BPM.
    tempo.push_back({0, 0xFF, pwformats::kMetaTempo, {0x07, 0xA1, 0x20}});
    int n = 0;
    for (std::uint64_t t = 2 * division * 600; t < end; t += 2 * division * 600, ++n) {
        // Cycles through 500000, 480000, 460000, 440000 and 420000. The value is stored high byte
        // first, so 480000 becomes 07 53 00.
        const std::uint32_t us = 500000 - (n % 5) * 20000;
        tempo.push_back({t,
                         0xFF,
                         pwformats::kMetaTempo,
                         {static_cast<std::uint8_t>(us >> 16), static_cast<std::uint8_t>(us >> 8),
                          static_cast<std::uint8_t>(us)}});
    }
    tempo.push_back({end, 0xFF, pwformats::kMetaEndOfTrack, {}});
    auto& notes = file.tracks[1].events;
    // A sixteenth is 96 / 4 = 24 ticks. The bound leaves 676,799 notes, two events each, with the
    // last release ahead of the end marker.
    for (std::uint64_t on = 0; on + 24 < end; on += 24) {
        notes.push_back({on, 0x99, 0, {36, 100}});
        notes.push_back({on + 12, 0x89, 0, {36, 0}});
    }
    notes.push_back({end, 0xFF, pwformats::kMetaEndOfTrack, {}});
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!pwformats::WriteMidiFile(file, bytes, error)) std::abort();
    return bytes;
}

struct Files {
    std::string in = "/tmp/pw-bench-render-" + std::to_string(getpid()) + ".mid";
    // Built from in, so it must be declared after it.
    std::string out = in + ".out.mid";
    std::size_t size = 0;
    Files()
    {
        std::string error;
        const std::vector<std::uint8_t> bytes = DayLongFile();
        size = bytes.size();
        if (!pwformats::WriteFileBytes(in, bytes, error)) std::abort();
    }
    ~Files()
    {
        std::remove(in.c_str());
        std::remove(out.c_str());
    }
};

Files& TheFiles()
{
    // Created by the first call, so the file is generated once, and destroyed at normal program
    // exit, which deletes both files.
    static Files files;
    return files;
}

void ReadOrderWrite(benchmark::State& state)
{
    Files& f = TheFiles();
    for (auto _ : state) {
        std::vector<std::uint8_t> bytes;
        pwformats::MidiFile in;
        std::string error;
        if (!pwformats::ReadFileBytes(f.in, bytes, error)
            || !pwformats::ReadMidiFile(bytes.data(), bytes.size(), in, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        pwformats::MidiFile out;
        out.format = 0;
        out.division = in.division;
        out.tracks.resize(1);
        auto& all = out.tracks[0].events;
        // Moves the events track by track and drops the end markers, as each belongs to a track
        // that is merged away.
        for (auto& track : in.tracks)
            for (auto& e : track.events)
                if (e.status != 0xFF || e.metaType != pwformats::kMetaEndOfTrack)
                    all.push_back(std::move(e));
        // Stable, so that events on one tick keep track order: at tick 115200 the tempo change
        // stays ahead of the note that starts there.
        std::stable_sort(all.begin(), all.end(),
                         [](const auto& a, const auto& b) { return a.tick < b.tick; });
        std::vector<std::uint8_t> written;
        if (!pwformats::WriteMidiFile(out, written, error)
            || !pwformats::WriteFileBytes(f.out, written, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
}
BENCHMARK(ReadOrderWrite)->Name("Render/read_order_write_floor")->Unit(benchmark::kMillisecond);

void Render(benchmark::State& state)
{
    Files& f = TheFiles();
    pwhost::PluginHost host;
    AEffect* effect = host.Load(PW_PLUGIN_PATH) ? host.Instantiate() : nullptr;
    if (!effect) {
        state.SkipWithError("the plug-in did not load");
        return;
    }
    // Step 1 on note 36, the notes let through: three events out per trigger.
    pwhost::Session session{host, effect};
    // Applied in this order, one RunSet each, before the timed loop. The trigger number is a
    // fraction of 127: 36 / 127 = 0.28346457.
    for (const char* set :
         {"30=0.5", "OP: Trigger Number=0.28346457", "op: input through=1", "AC: Reset=1"})
        pwhost::RunSet(session, {set});
    std::size_t peak = 0;
    for (auto _ : state) {
        // Restarts the peak at what is held now, so that the plug-in, the session and earlier
        // passes don't count towards this render.
        peakBytes.store(heldBytes.load());
        const std::size_t before = heldBytes.load();
        if (pwhost::RunRender(session, {f.in, f.out}) != 0) {
            state.SkipWithError("the render failed");
            return;
        }
        // Keeps the largest growth of all passes. If 5 MB are held before a pass and 12 MB at its
        // peak, that pass gives 7 MB.
        peak = std::max(peak, peakBytes.load() - before);
    }
    // The most this program held at once during a render, over the input's size.
    state.counters["peak_bytes_per_file_byte"] = static_cast<double>(peak) / f.size;
}
BENCHMARK(Render)->Name("Render/pwhost_render")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
