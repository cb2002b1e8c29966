// The example programs play their pattern from the example triggers as soon as they are loaded.
#include <string>
#include <vector>

#include "tests/plugin/engine/EngineHost.h"
#include "pwhost/formats/FileBytes.h"
#include "pwhost/formats/MidiFile.h"
#include "pwhost/formats/PresetFile.h"

namespace {

// Loads each example program, plays the events of one MIDI file into it and compares the first
// events that come out with lists worked out in the test. Load hands the file's chunk to the
// plug-in and keeps the name stored beside it; TriggerNotes flattens the MIDI file into a list
// that every case shares.
class Examples : public EngineHost {
protected:
    // Loads a program file into the current program as a host does.
    void Load(const std::string& file)
    {
        std::vector<std::uint8_t> bytes;
        pwformats::PresetFile preset;
        std::string error;
        ASSERT_TRUE(
            pwformats::ReadFileBytes(std::string(PW_EXAMPLES_DIR) + "/" + file, bytes, error)
            && pwformats::ReadPresetFile(bytes.data(), bytes.size(), preset, error))
            << file << ": " << error;
        ASSERT_EQ(preset.kind, pwformats::PresetFile::Kind::Program) << file;
        // The chunk goes in as a single program, which is why any other kind of preset file is
        // rejected just before.
        ASSERT_EQ(SetChunk(true, {preset.chunk.begin(), preset.chunk.end()}), 1) << file;
        loadedName = preset.programName;
    }

    std::string loadedName;
};

// The trigger notes of triggers.mid, in order.
std::vector<Midi> TriggerNotes()
{
    std::vector<std::uint8_t> bytes;
    pwformats::MidiFile file;
    std::string error;
    EXPECT_TRUE(
        pwformats::ReadFileBytes(std::string(PW_EXAMPLES_DIR) + "/triggers.mid", bytes, error)
        && pwformats::ReadMidiFile(bytes.data(), bytes.size(), file, error))
        << error;
    std::vector<Midi> notes;
    // Tracks are read one after another, not merged by time. The filter keeps channel messages and
    // drops meta and system events; file times are discarded, and a missing second data byte
    // becomes 0.
    for (const auto& track : file.tracks)
        for (const auto& e : track.events)
            if (e.status >= 0x80 && e.status < 0xF0)
                notes.push_back({0, e.status, e.data[0], e.data.size() > 1 ? e.data[1] : 0});
    return notes;
}

} // namespace

TEST_F(Examples, EachPlaysItsPatternFromTheExampleTriggers)
{
    struct ExampleCase {
        const char* file;
        const char* name;
        MidiList firstEvents;
    };
    MidiList sweep, wheel, walk;
    // Sixteen steps from 0 to 127 in whole numbers (0, 8, 16, 25 and so on), then a 17th event of
    // 0 that shows the pattern starting over.
    for (int i = 0; i < 17; ++i) sweep.push_back(Cc(1, 74, i < 16 ? 127 * i / 15 : 0));
    // The cycle is 14 values long; the last two, 0 and 18, show it repeating.
    for (int v : {0, 18, 36, 54, 72, 90, 108, 127, 108, 90, 72, 54, 36, 18, 0, 18})
        wheel.push_back(Cc(1, 1, v));
    for (int p : {0, 1, 2, 3, 0, 1}) walk.push_back(Pc(1, p));
    const ExampleCase cases[] = {
        {"filter-sweep.fxp", "Filter sweep", sweep},
        {"mod-wheel-up-down.fxp", "Mod wheel up-down", wheel},
        {"program-walk.fxp", "Program walk", walk},
    };
    const std::vector<Midi> triggers = TriggerNotes();
    ASSERT_EQ(triggers.size(), 128u) << "64 notes, each on and off";
    for (const auto& c : cases) {
        Reopen();
        Load(c.file);
        EXPECT_EQ(loadedName, c.name);
        EXPECT_EQ(host.Text(fx, effGetProgramName), c.name);
        // One block per MIDI event of the file, as far as the pattern goes.
        MidiList got;
        // Each event has a block to itself, so the file's timing plays no part. If a block takes
        // the count past the expected one, the loop runs on and the comparison fails.
        for (const Midi& m : triggers) {
            for (const Midi& out : Block({m})) got.push_back(out);
            if (got.size() == c.firstEvents.size()) break;
        }
        EXPECT_EQ(got, c.firstEvents) << c.file;
    }
}
