// What the host receives at the end of a block: deltas inside the block, ascending, well-formed MIDI only.
#include <functional>

#include "tests/plugin/engine/EngineHost.h"

namespace {

// Sets up a known sequence and compares complete blocks of output, so an extra, missing or
// misplaced event fails a case.
class Handover : public EngineHost {
protected:
    // Step 0 plays value 5 on channel 1 when note 60 triggers; Thru on.
    void Prepare()
    {
        // A stored value is one more than the value played, as 0 means a disabled step: 6 plays 5,
        // and 7 on the next step plays 6.
        SetStep(0, 6);
        SetStep(1, 7);
        Set(Param::TriggerNumber, 60.0f / 127.0f);
        Set(Param::ChannelIndex(0), 1.0f);
        Set(Param::MidiThru, 1.0f);
        // A fresh program's pointer is off. The reset moves it to step 0, the first enabled one.
        Press(Param::Reset);
        // Anything the settings cause in these two blocks is cleared when the case's own block
        // starts, so it cannot appear in its result.
        Block();
        Block();
    }
};

} // namespace

TEST_F(Handover, DeltasAreClampedIntoTheBlockAndHandedOverInAscendingOrder)
{
    struct OrderCase {
        const char* label;
        std::function<void()> before; // runs after Prepare, before the block
        MidiList input;
        int frames;
        MidiList expected;
    };
    // With 64 frames the last valid delta is 63, so 300 becomes 63 and -7 becomes 0; with no
    // frames everything lands on 0. Ordering happens after clamping and is stable: deltas 10, 5,
    // 10, 5 come out as second, fourth, first, third.
    const OrderCase cases[] = {
        {"a trigger beyond the block", [] {}, {NoteOn(1, 60, 1, 300)}, 64, {Cc(1, 0, 5, 63)}},
        {"a trigger before the block", [] {}, {NoteOn(1, 60, 1, -7)}, 64, {Cc(1, 0, 5, 0)}},
        {"a block of no frames", [] {}, {NoteOn(1, 60, 1, 12), Cc(2, 1, 2, 30)}, 0,
         {Cc(1, 0, 5, 0), Cc(2, 1, 2, 0)}},
        {"thru events out of order, equal deltas keep theirs", [] {},
         {Cc(1, 1, 1, 10), Cc(1, 2, 2, 5), Cc(1, 3, 3, 10), Cc(1, 4, 4, 5)}, 64,
         {Cc(1, 2, 2, 5), Cc(1, 4, 4, 5), Cc(1, 1, 1, 10), Cc(1, 3, 3, 10)}},
        {"the manual trigger's event before a MIDI trigger's",
         [this] { Press(Param::Trigger); }, {NoteOn(1, 60, 1, 50)}, 64,
         {Cc(1, 0, 5, 0), Cc(1, 0, 6, 50)}},
        {"a release before a thru event",
         [this] {
             Set(Param::InputThru, 1.0f);
             Block();
             Block();
             // The note passes and is held. Input Through then goes off and one block runs, so the
             // release comes out in the block under test.
             Block({NoteOn(3, 70, 90)});
             Set(Param::InputThru, 0.0f);
             Block();
         },
         {Cc(2, 7, 7, 30)}, 64, {NoteOff(3, 70, 0), Cc(2, 7, 7, 30)}},
        {"a note-off given an earlier delta than its note-on does not overtake it",
         [this] {
             // Input Through lets the notes pass. The note-off at 10 is moved up to 40, the delta
             // of its note-on; sorted by its own delta it would come first and leave the note
             // sounding.
             Set(Param::InputThru, 1.0f);
             Block();
             Block();
         },
         {NoteOn(2, 70, 90, 40), NoteOff(2, 70, 10)}, 64, {NoteOn(2, 70, 90, 40), NoteOff(2, 70, 40)}},
        {"nor the latest of several note-ons of its note",
         [this] {
             // Here the note-off at 20 lies between two note-ons at 10 and 40. It has to wait for
             // the later one, so it also leaves at 40.
             Set(Param::InputThru, 1.0f);
             Block();
             Block();
         },
         {NoteOn(2, 70, 90, 40), NoteOn(2, 70, 80, 10), NoteOff(2, 70, 20)}, 64,
         {NoteOn(2, 70, 80, 10), NoteOn(2, 70, 90, 40), NoteOff(2, 70, 40)}},
    };
    for (const auto& c : cases) {
        // A new instance per case keeps held notes and the step pointer of one case out of the
        // next.
        Reopen();
        Prepare();
        c.before();
        EXPECT_EQ(Block(c.input, c.frames), c.expected) << c.label;
    }
}

TEST_F(Handover, AccumulatingProcessHandsOverTheSameWay)
{
    // Calls the older accumulating process function directly, so the records are cleared by hand.
    // With 32 frames delta 90 becomes 31, and the trigger at 20 goes out first although it was
    // sent second.
    Prepare();
    host.ClearRecords();
    SendEvents({Cc(1, 1, 1, 90), NoteOn(1, 60, 1, 20)});
    float* ins[2] = {in[0].data(), in[1].data()};
    float* outs[2] = {out[0].data(), out[1].data()};
    host.Process(fx, ins, outs, 32);
    EXPECT_EQ(Received(), (MidiList{Cc(1, 0, 5, 20), Cc(1, 1, 1, 31)}));
}

TEST_F(Handover, MalformedEventsAreNotPassedThrough)
{
    struct BadCase {
        const char* label;
        Midi input;
    };
    // Such events are dropped whole, not masked into range. This holds even for the second byte of
    // channel pressure, which that message does not use. A first byte below 0x80 is no status, and
    // running status is not resolved.
    const BadCase cases[] = {
        {"controller with data bytes above 0x7F", {0, 0xB0, 0x81, 0xC8}},
        {"pitch bend with data bytes above 0x7F", {0, 0xE0, 0xFF, 0xFF}},
        {"program change with a data byte above 0x7F", {0, 0xC0, 0x85, 0}},
        {"channel pressure with a second byte above 0x7F", {0, 0xD0, 0x10, 0x90}},
        {"a data byte first (running status)", {0, 0x45, 0x10, 0x20}},
        {"another data byte first", {0, 0x00, 0x00, 0x00}},
    };
    Prepare();
    for (const auto& c : cases) EXPECT_EQ(Block({c.input}), MidiList{}) << c.label;
    // Well-formed events of the same kinds still pass.
    const MidiList good = {
        {0, 0xB0, 0x01, 0x48}, {0, 0xE0, 0x7F, 0x7F}, {0, 0xC0, 0x05, 0}, {0, 0xD0, 0x10, 0}};
    // All deltas are 0, so the list must come back in the order it was sent.
    EXPECT_EQ(Block(good), good);
}

TEST_F(Handover, MalformedNotesAreNeitherPassedNorTracked)
{
    Prepare();
    Set(Param::InputThru, 1.0f);
    Block();
    Block();
    // Notes leave rewritten from their masked bytes, so no byte above 0x7F
    // reaches the host; a note that starts with a data byte is dropped.
    EXPECT_EQ(Block({{0, 0x3C, 0x40, 0x00}}), MidiList{});
    // Masking with 0x7F turns 0xBD into 61 and 0xC0 into 64; status 0x92 is a note-on for channel
    // 3.
    EXPECT_EQ(Block({{0, 0x92, 0xBD, 0xC0}}), MidiList{NoteOn(3, 61, 64)});
    // The note-off leaves with velocity 0, whatever release velocity came in.
    EXPECT_EQ(Block({{0, 0x82, 0xBD, 0xC0}}), MidiList{NoteOff(3, 61)});
}
