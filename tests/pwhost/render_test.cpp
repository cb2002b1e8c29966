// pwhost --render: a small file with tempo changes rendered through a program,
// every output event checked against ticks worked out by hand, and bad input refused.
#include <gtest/gtest.h>

#include "tests/pwhost/formats/SmfBytes.h"
#include "tests/pwhost/PwhostRun.h"
#include "pwhost/formats/MidiFile.h"

using pwtest::Bytes;
using pwtest::Has;
using pwtest::Header;
using pwtest::Join;
using pwtest::Outcome;
using pwtest::Pwhost;
using pwtest::Quoted;
using pwtest::ScratchFolder;
using pwtest::Track;

namespace {

// 96 ticks a quarter. 120 BPM to tick 192, 240 BPM to tick 288, then 60 BPM;
// the file ends at tick 384. At 44100 Hz a tick is 229.6875, 114.84375 and
// 459.375 samples in the three stretches.
const Bytes kConductor = Track({{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20},
                                {0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08},
                                {0x81, 0x40, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90},
                                {0x60, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40},
                                {0x60, 0xFF, 0x2F, 0x00}});
// Trigger notes 36 on channel 10, released by note-ons of velocity 0 in
// running status, with a sysex message and a text event between them, and
// a program change to program 1 at tick 260 while the last note is held.
const Bytes kTriggers = Track({{0x00, 0x99, 0x24, 0x64},
                               {0x30, 0x24, 0x00},
                               {0x30, 0x24, 0x64},
                               {0x10, 0xF0, 0x03, 0x7E, 0x01, 0xF7},
                               {0x00, 0xFF, 0x01, 0x03, 'a', 'b', 'c'},
                               {0x20, 0x99, 0x24, 0x00},
                               {0x38, 0x24, 0x64},
                               {0x1E, 0x24, 0x00},
                               {0x14, 0x24, 0x64},
                               {0x0A, 0xC9, 0x01},
                               {0x0A, 0x99, 0x24, 0x00},
                               {0x00, 0xFF, 0x2F, 0x00}});

// Program 0: steps 1, 3 and 4 hold 33, 65 and 128 (MIDI 32, 64, 127), step
// 2 is off; Forward; Note-On triggers on note 36; controller 74 out on the
// trigger's channel; notes pass through; program changes select programs.
// The trigger number is set before "Input Through", which would otherwise
// ask for a release of held notes at the start.
const char* const kProgram[] = {
    "30=0.2578125",
    "32=0.5078125",
    "33=1",
    "OP: Trigger Number=0.28346457",
    "OP: Output Number=0.58267717",
    "op: input through=1",
    "OP: Preset Switch=1",
    "AC: Reset=1",
};

std::string ProgramSteps()
{
    std::string s;
    for (const char* p : kProgram) s += " --set " + Quoted(p);
    return s;
}

struct Event {
    std::uint64_t tick;
    Bytes bytes;
};

std::vector<Event> EventsOf(const pwformats::MidiTrack& track)
{
    std::vector<Event> events;
    for (const auto& e : track.events) {
        Bytes b = {e.status};
        if (e.status == 0xFF) b.push_back(e.metaType);
        b.insert(b.end(), e.data.begin(), e.data.end());
        events.push_back({e.tick, b});
    }
    return events;
}

void ExpectTrack(const pwformats::MidiTrack& track, const std::vector<Event>& expected,
                 const std::string& what)
{
    const std::vector<Event> got = EventsOf(track);
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].tick, expected[i].tick) << what << ", event " << i;
        EXPECT_EQ(got[i].bytes, expected[i].bytes) << what << ", event " << i;
    }
}

} // namespace

TEST(PwhostRender, PlaysTheFileThroughTheProgramAtTheTicksOfItsSamples)
{
    ScratchFolder folder;
    pwtest::WriteFile(folder / "in.mid", Join({Header(1, 2, 96), kConductor, kTriggers}));
    // The release of the note held at the program change leaves at the start
    // of the second block after the change (sample 51909 at 44100 Hz, 56500
    // at 48000 Hz), which falls between ticks:
    struct Case {
        const char* settings;
        std::uint64_t releaseTick;
    } cases[] = {
        // Block 102 starts at 52224 = 44100 + 70.74 ticks of 114.84375.
        {"", 263},
        // Block 812 of 64 frames starts at 51968 = 44100 + 68.51 ticks.
        {"--block 64", 261},
        // 48 kHz, 100 frames: the change opens block 565; block 566 starts at
        // 56600 = 48000 + 68.8 ticks of 125 samples.
        {"--rate 48000 --block 100", 261},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        std::remove((folder / "out.mid").c_str());
        Outcome run = Pwhost(std::string(PW_PLUGIN_PATH) + ProgramSteps() + " " + c.settings
                             + " --render " + Quoted(folder / "in.mid") + " "
                             + Quoted(folder / "out.mid"));
        ASSERT_EQ(run.code, 0) << run.output;
        EXPECT_TRUE(Has(run.output, "(9 events, 2.250 s at")) << run.output;

        const Bytes bytes = pwtest::FileContents(folder / "out.mid");
        pwformats::MidiFile out;
        std::string error;
        ASSERT_TRUE(pwformats::ReadMidiFile(bytes.data(), bytes.size(), out, error)) << error;
        EXPECT_EQ(out.format, 1);
        EXPECT_EQ(out.division, 96);
        ASSERT_EQ(out.tracks.size(), 2u);
        ExpectTrack(out.tracks[0],
                    {{0, {0xFF, 0x51, 0x07, 0xA1, 0x20}},
                     {0, {0xFF, 0x58, 0x04, 0x02, 0x18, 0x08}},
                     {192, {0xFF, 0x51, 0x03, 0xD0, 0x90}},
                     {288, {0xFF, 0x51, 0x0F, 0x42, 0x40}},
                     {384, {0xFF, 0x2F}}},
                    "tempo track");
        // Each trigger passes as a note, then plays its step on controller 74
        // of channel 10; a note release passes as a note-off. Program 1 lets
        // no notes through, so the note held at the change is released and
        // the note-off at tick 270 is not passed.
        ExpectTrack(out.tracks[1],
                    {{0, {0x99, 0x24, 0x64}},
                     {0, {0xB9, 0x4A, 0x20}},
                     {48, {0x89, 0x24, 0x00}},
                     {96, {0x99, 0x24, 0x64}},
                     {96, {0xB9, 0x4A, 0x40}},
                     {144, {0x89, 0x24, 0x00}},
                     {200, {0x99, 0x24, 0x64}},
                     {200, {0xB9, 0x4A, 0x7F}},
                     {230, {0x89, 0x24, 0x00}},
                     {250, {0x99, 0x24, 0x64}},
                     {250, {0xB9, 0x4A, 0x20}},
                     {c.releaseTick, {0x89, 0x24, 0x00}},
                     {384, {0xFF, 0x2F}}},
                    "plug-in track");
    }
}

TEST(PwhostRender, RefusesBadInputAndLeavesTheOutputAlone)
{
    ScratchFolder folder;
    const Bytes end = {0x00, 0xFF, 0x2F, 0x00};
    struct Case {
        const char* what;
        Bytes bytes;
        std::string message;
    } cases[] = {
        {"not MIDI",
         {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'},
         "not a Standard MIDI File"},
        {"truncated", Bytes(kTriggers.begin(), kTriggers.begin() + 3), "not a Standard MIDI File"},
        {"truncated track",
         Join({Header(1, 1, 96), Bytes(kTriggers.begin(), kTriggers.begin() + 20)}),
         "track 1: its chunk length 47 runs past the end of the file (12 bytes follow)"},
        {"wrong header length", Join({pwtest::Chunk("MThd", {0, 1, 0, 1, 0}), Track({end})}),
         "the header chunk is 5 bytes long; it needs 6"},
        {"running status with no status",
         Join({Header(0, 1, 96), Track({{0x00, 0x24, 0x64}, end})}),
         "track 1, event at byte 22: running status with no status byte before it"},
        {"tempo 0", Join({Header(0, 1, 96), Track({{0x00, 0xFF, 0x51, 0x03, 0, 0, 0}, end})}),
         "track 1, event at byte 22: a tempo of 0 microseconds per quarter note"},
        {"SMPTE division", Join({Header(0, 1, 0xE250), Track({end})}),
         "SMPTE time division (30 frames per second, 80 ticks per frame) is not supported"},
        {"division 0", Join({Header(0, 1, 0), Track({end})}),
         "a time division of 0 ticks per quarter note"},
        // The slowest tempo with one tick a quarter and the longest delta
        // time: over 4 billion seconds.
        {"absurdly long",
         Join({Header(0, 1, 1), Track({{0x00, 0xFF, 0x51, 0x03, 0xFF, 0xFF, 0xFF},
                                       {0xFF, 0xFF, 0xFF, 0x7F, 0x99, 0x24, 0x64},
                                       end})}),
         "it plays for longer than 24 hours, the longest render"},
    };
    for (const Case& c : cases) {
        pwtest::WriteFile(folder / "in.mid", c.bytes);
        pwtest::WriteFile(folder / "out.mid", {'k', 'e', 'e', 'p'});
        Outcome run = Pwhost(std::string(PW_PLUGIN_PATH) + " --render " + Quoted(folder / "in.mid")
                             + " " + Quoted(folder / "out.mid"));
        EXPECT_EQ(run.code, 1) << c.what << "\n" << run.output;
        EXPECT_TRUE(Has(run.output, "pwhost: " + folder / "in.mid" + ": " + c.message))
            << c.what << "\n"
            << run.output;
        EXPECT_EQ(pwtest::FileContents(folder / "out.mid"), (Bytes{'k', 'e', 'e', 'p'})) << c.what;
    }
    EXPECT_EQ(folder.Names().size(), 2u);

    Outcome missing = Pwhost(std::string(PW_PLUGIN_PATH) + " --render "
                             + Quoted(folder / "none.mid") + " " + Quoted(folder / "out.mid"));
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(Has(missing.output, "none.mid: cannot open it: No such file or directory"))
        << missing.output;
}

TEST(PwhostRender, LeavesNoFileWhenTheOutputCannotBeWritten)
{
    ScratchFolder folder;
    pwtest::WriteFile(folder / "in.mid", Join({Header(1, 2, 96), kConductor, kTriggers}));
    Outcome run = Pwhost(std::string(PW_PLUGIN_PATH) + " --render " + Quoted(folder / "in.mid")
                         + " " + Quoted(folder / "no/such/folder/out.mid"));
    EXPECT_EQ(run.code, 1) << run.output;
    EXPECT_TRUE(Has(run.output, "out.mid: cannot create a file beside it")) << run.output;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"in.mid"});
}

TEST(PwhostRender, RefusesSettingsOutOfRange)
{
    struct Case {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"--rate 100 --render a b",
         "--rate 100: a sample rate is a whole number of Hz from 8000 to 384000"},
        {"--rate 44100.5 --render a b", "a sample rate is a whole number"},
        {"--block 0 --render a b", "--block 0: a block is 1 to 8192 frames"},
        {"--set 'OP: Nothing=0.5'", "no parameter \"OP: Nothing\" (--info lists the names)"},
        {"--set 8=1.5", "--set 8=1.5: the value must be a number from 0 to 1"},
        {"--set 8=nan", "the value must be a number from 0 to 1"},
        {"--set 8", "--set 8: expected PARAMETER=VALUE"},
        {"--program 128", "--program 128: programs are 0 to 127"},
    };
    for (const Case& c : cases) {
        Outcome run = Pwhost(std::string(PW_PLUGIN_PATH) + " " + c.arguments);
        EXPECT_EQ(run.code, 2) << c.arguments << "\n" << run.output;
        EXPECT_TRUE(Has(run.output, c.message)) << c.arguments << "\n" << run.output;
    }
    Outcome run = Pwhost(std::string(PW_PLUGIN_PATH) + " --render in.mid");
    EXPECT_EQ(run.code, 2);
    EXPECT_TRUE(Has(run.output, "pwhost: --render needs IN.mid OUT.mid\nusage: ")) << run.output;
}

namespace {

// A track of 400 trigger notes one tick apart, at 960 ticks a quarter: at
// 8000 Hz a tick is 4.17 samples, so all of them fall in one block of 8192.
Bytes DenseTriggers()
{
    Bytes track = {0x00, 0x99, 0x24, 0x64};
    for (int i = 1; i < 400; ++i) track.insert(track.end(), {0x01, 0x24, 0x64});
    track.insert(track.end(), {0x01, 0xFF, 0x2F, 0x00});
    return pwtest::Chunk("MTrk", track);
}

pwformats::MidiFile ReadBack(const std::string& path)
{
    const Bytes bytes = pwtest::FileContents(path);
    pwformats::MidiFile file;
    std::string error;
    EXPECT_TRUE(pwformats::ReadMidiFile(bytes.data(), bytes.size(), file, error)) << error;
    return file;
}

} // namespace

TEST(PwhostRender, LosesNoneOfManyEventsInOneBlock)
{
    ScratchFolder folder;
    pwtest::WriteFile(folder / "in.mid", Join({Header(0, 1, 960), DenseTriggers()}));
    // Step 1 only, triggered by note 36, controller 74 out on channel 10.
    const std::string program = " --set 30=0.5 --set 'OP: Trigger Number=0.28346457'"
                                " --set 'OP: Output Number=0.58267717' --set 'AC: Reset=1'";
    for (int block : {64, 1024, 4096, 8192}) {
        SCOPED_TRACE(block);
        Outcome run = Pwhost(std::string(PW_PLUGIN_PATH) + program + " --rate 8000 --block "
                             + std::to_string(block) + " --render " + Quoted(folder / "in.mid")
                             + " " + Quoted(folder / "out.mid"));
        ASSERT_EQ(run.code, 0) << run.output;
        const pwformats::MidiFile out = ReadBack(folder / "out.mid");
        ASSERT_EQ(out.tracks.size(), 2u);
        const auto& events = out.tracks[1].events;
        ASSERT_EQ(events.size(), 401u);
        for (std::uint64_t i = 0; i < 400; ++i) {
            EXPECT_EQ(events[i].tick, i);
            EXPECT_EQ(events[i].status, 0xB9);
        }
    }
}

TEST(PwhostRender, SaysSoAndWritesNothingWhenTheQueueMayHaveDropped)
{
    ScratchFolder folder;
    // 300 triggers on one tick: more than one call can carry.
    Bytes track = {0x00, 0x99, 0x24, 0x64};
    for (int i = 1; i < 300; ++i) track.insert(track.end(), {0x00, 0x24, 0x64});
    track.insert(track.end(), {0x01, 0xFF, 0x2F, 0x00});
    pwtest::WriteFile(folder / "in.mid", Join({Header(0, 1, 96), pwtest::Chunk("MTrk", track)}));
    Outcome run = Pwhost(std::string(PW_PLUGIN_PATH)
                         + " --set 30=0.5 --set 'OP: Trigger Number=0.28346457' --render "
                         + Quoted(folder / "in.mid") + " " + Quoted(folder / "out.mid"));
    EXPECT_EQ(run.code, 1) << run.output;
    EXPECT_TRUE(Has(run.output, "out.mid: nothing written: the plug-in's event queue was full "
                                "at tick 0, so events may have been lost"))
        << run.output;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"in.mid"});
}

TEST(PwhostRender, TheOrderOfTheSettingsDoesNotChangeTheResult)
{
    ScratchFolder folder;
    pwtest::WriteFile(folder / "in.mid", Join({Header(1, 2, 96), kConductor, kTriggers}));
    // In-Thru first, then a trigger change: the change starts a release
    // that keeps notes from passing for two blocks.
    const std::string steps = " --set 30=0.2578125 --set 'OP: Output Number=0.58267717'";
    const std::string orders[] = {
        " --set 'OP: Trigger Number=0.28346457' --set 'op: input through=1'",
        " --set 'op: input through=1' --set 'OP: Trigger Number=0.28346457'",
    };
    std::vector<Bytes> files;
    for (const std::string& order : orders) {
        Outcome run = Pwhost(std::string(PW_PLUGIN_PATH) + steps + order + " --render "
                             + Quoted(folder / "in.mid") + " " + Quoted(folder / "out.mid"));
        ASSERT_EQ(run.code, 0) << run.output;
        files.push_back(pwtest::FileContents(folder / "out.mid"));
        const pwformats::MidiFile out = ReadBack(folder / "out.mid");
        ASSERT_GE(out.tracks.size(), 2u);
        ASSERT_GE(out.tracks[1].events.size(), 2u);
        EXPECT_EQ(EventsOf(out.tracks[1])[0].bytes, (Bytes{0x99, 0x24, 0x64})) << order;
        EXPECT_EQ(out.tracks[1].events[0].tick, 0u) << order;
    }
    EXPECT_EQ(files[0], files[1]);
}

TEST(PwhostRender, WritesAGapLongerThanADeltaTimeHolds)
{
    ScratchFolder folder;
    // A note held for two of the longest delta times at 32767 ticks a
    // quarter (2.3 hours); let through, its note-off follows its note-on
    // in the output by more than one delta time holds.
    const Bytes track = Track({{0x00, 0x99, 0x24, 0x64},
                               {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x01, 0x00},
                               {0xFF, 0xFF, 0xFF, 0x7F, 0x89, 0x24, 0x00},
                               {0x00, 0xFF, 0x2F, 0x00}});
    pwtest::WriteFile(folder / "in.mid", Join({Header(0, 1, 32767), track}));
    Outcome run = Pwhost(std::string(PW_PLUGIN_PATH)
                         + " --set 'op: input through=1' --rate 8000 --block 8192 --render "
                         + Quoted(folder / "in.mid") + " " + Quoted(folder / "out.mid"));
    ASSERT_EQ(run.code, 0) << run.output;
    const pwformats::MidiFile out = ReadBack(folder / "out.mid");
    ASSERT_EQ(out.tracks.size(), 2u);
    std::vector<pwformats::MidiEvent> notes;
    for (const auto& e : out.tracks[1].events)
        if (e.status != 0xFF) notes.push_back(e);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].tick, 0u);
    EXPECT_EQ(notes[1].status, 0x89);
    // Ticks are 0.12 samples here: the note-off lands on the tick nearest its sample.
    const std::uint64_t end = 2ull * 0x0FFFFFFF;
    EXPECT_LE(notes[1].tick > end ? notes[1].tick - end : end - notes[1].tick, 8u);
}
