// Pass-through, note tracking and release, the manual trigger, audio and suspension.
#include <algorithm>
#include <functional>

#include "tests/plugin/engine/EngineHost.h"

namespace {

// Tests which input events leave the plug-in again, how passed notes are counted so that each gets
// its note-off, and what the manual trigger, suspension and the audio calls do. A block's input
// goes in through Block, which returns the MIDI the plug-in sent for it. Some setting changes
// start a two-block cycle: notes do not pass during it, and the notes still held are released in
// its second block. Configure runs such a cycle out beforehand, so the tests that use it start
// with normal passing.
class Thru : public EngineHost {
protected:
    // Settings that start no flush cycle of their own once two blocks have run.
    void Configure(bool ccTriggers, bool midiThru, bool inputThru)
    {
        Set(Param::TriggerFormat, ccTriggers ? 1.0f : 0.0f);
        // Moves the trigger away from 0 to 100, so that the low notes in these tests pass or are
        // held without playing a step.
        Set(Param::TriggerNumber, 100.0f / 127.0f);
        Set(Param::MidiThru, midiThru ? 1.0f : 0.0f);
        Set(Param::InputThru, inputThru ? 1.0f : 0.0f);
        Block();
        Block();
    }
};

} // namespace

TEST_F(Thru, WhatPassesByFormatAndOptions)
{
    struct PassCase {
        const char* label;
        bool ccTriggers, midiThru, inputThru;
        Midi input;
        bool passes;
    };
    // Events of the kind that triggers, notes or controllers, depend on In-Thru alone; everything
    // else depends on Thru. The same note therefore changes sides with the trigger format. This
    // holds for the trigger number itself as well, as the last two cases show.
    const PassCase cases[] = {
        {"note, notes trigger, In-Thru", false, false, true, NoteOn(2, 60, 99), true},
        {"note, notes trigger, Thru only", false, true, false, NoteOn(2, 60, 99), false},
        {"controller, notes trigger, Thru", false, true, false, Cc(1, 5, 6), true},
        {"controller, notes trigger, In-Thru only", false, false, true, Cc(1, 5, 6), false},
        {"pitch bend, Thru", false, true, false, {0, 0xE3, 0, 64}, true},
        {"pitch bend, In-Thru only", false, false, true, {0, 0xE3, 0, 64}, false},
        {"poly pressure, Thru", false, true, false, {0, 0xA0, 60, 5}, true},
        {"channel pressure, Thru", true, true, false, {0, 0xD0, 5, 0}, true},
        {"program change without preset switch, Thru", false, true, false, Pc(1, 9), true},
        {"program change, nothing on", false, false, false, Pc(1, 9), false},
        {"note, controllers trigger, Thru", true, true, false, NoteOn(1, 60, 99), true},
        {"note, controllers trigger, In-Thru only", true, false, true, NoteOn(1, 60, 99), false},
        {"controller, controllers trigger, In-Thru", true, false, true, Cc(1, 5, 6), true},
        {"controller, controllers trigger, Thru only", true, true, false, Cc(1, 5, 6), false},
        {"trigger controller passes with In-Thru", true, false, true, Cc(1, 100, 6), true},
        {"trigger note passes with In-Thru", false, false, true, NoteOn(1, 100, 6), true},
    };
    for (const auto& c : cases) {
        Reopen();
        Configure(c.ccTriggers, c.midiThru, c.inputThru);
        // No step is enabled in a fresh program, so even the trigger events bring out nothing but
        // themselves.
        EXPECT_EQ(Block({c.input}), c.passes ? MidiList{c.input} : MidiList{}) << c.label;
    }
}

TEST_F(Thru, PassedTriggerNotePrecedesTheStepOutput)
{
    Configure(false, false, true);
    SetStep(0, 8);
    Press(Param::Reset);
    // Both events carry the trigger's delta of 12, so their order in the list is all that tells
    // the receiver which comes first. Step value 8 is sent as 7.
    EXPECT_EQ(Block({NoteOn(1, 100, 90, 12)}), (MidiList{NoteOn(1, 100, 90, 12), Cc(1, 0, 7, 12)}));
}

TEST_F(Thru, TrackedNotesAreReleasedOnce)
{
    Configure(false, false, true);
    // A velocity-0 note-on releases as a note-off, keeping its timing.
    EXPECT_EQ(Block({NoteOn(2, 60, 99)}), MidiList{NoteOn(2, 60, 99)});
    EXPECT_EQ(Block({NoteOn(2, 60, 0, 33)}), MidiList{NoteOff(2, 60, 33)});
    // A note-off whose note-on never passed is swallowed.
    EXPECT_EQ(Block({NoteOff(2, 61)}), MidiList{});
    // Two note-ons of one note: two note-offs, then nothing.
    EXPECT_EQ(Block({NoteOn(1, 60, 10), NoteOn(1, 60, 20)}),
              (MidiList{NoteOn(1, 60, 10), NoteOn(1, 60, 20)}));
    EXPECT_EQ(Block({NoteOff(1, 60)}), MidiList{NoteOff(1, 60)});
    EXPECT_EQ(Block({NoteOff(1, 60)}), MidiList{NoteOff(1, 60)});
    EXPECT_EQ(Block({NoteOff(1, 60)}), MidiList{});
    // The same note on another channel is another note.
    EXPECT_EQ(Block({NoteOn(3, 60, 1), NoteOff(4, 60)}), MidiList{NoteOn(3, 60, 1)});
}

TEST_F(Thru, ReStruckNoteKeepsEveryNoteOff)
{
    // A synth that stacks voices on a re-struck key needs one note-off per
    // note-on, from the host and from a release alike.
    struct ReStrikeCase {
        const char* label;
        MidiList before;              // played, one event a block
        std::function<void()> change; // then this, and three empty blocks
        MidiList after;               // what leaves for the host's note-offs and the release
    };
    // The total must equal the number of passed note-ons. With three note-ons and one note-off
    // from the host, one note-off passes and the release adds the two still owed, which makes
    // three.
    const ReStrikeCase cases[] = {
        {"on, on, off, off",
         {NoteOn(1, 60, 90), NoteOn(1, 60, 80), NoteOff(1, 60), NoteOff(1, 60)},
         [] {},
         {NoteOff(1, 60), NoteOff(1, 60)}},
        {"a third note-off finds nothing owed",
         {NoteOn(1, 60, 90), NoteOn(1, 60, 80), NoteOff(1, 60), NoteOff(1, 60), NoteOff(1, 60)},
         [] {},
         {NoteOff(1, 60), NoteOff(1, 60)}},
        {"In-Thru off after two note-ons",
         {NoteOn(1, 60, 90), NoteOn(1, 60, 80)},
         [this] { Set(Param::InputThru, 0.0f); },
         {NoteOff(1, 60), NoteOff(1, 60)}},
        {"Thru off after three note-ons and one note-off",
         {NoteOn(2, 61, 1), NoteOn(2, 61, 2), NoteOn(2, 61, 3), NoteOff(2, 61)},
         [this] { Set(Param::MidiThru, 0.0f); },
         {NoteOff(2, 61), NoteOff(2, 61), NoteOff(2, 61)}},
        {"another trigger note after two note-ons",
         {NoteOn(3, 62, 9), NoteOn(3, 62, 9)},
         [this] { Set(Param::TriggerNumber, 0.2f); },
         {NoteOff(3, 62), NoteOff(3, 62)}},
    };
    for (const auto& c : cases) {
        Reopen();
        Configure(false, true, true);
        MidiList offs;
        // Keeps only note-offs, so the expected lists need not repeat the note-ons that pass on
        // the way.
        auto keepOffs = [&offs](const MidiList& got) {
            for (const Midi& m : got)
                if ((m.status & 0xF0) == 0x80) offs.push_back(m);
        };
        for (const Midi& m : c.before) keepOffs(Block({m}));
        c.change();
        // The release comes in the second block after the change. The third would reveal a note
        // released twice.
        for (int i = 0; i < 3; ++i) keepOffs(Block());
        EXPECT_EQ(offs, c.after) << c.label;
    }
}

TEST_F(Thru, SwitchingThruOffReleasesHeldNotesTwoBlocksLater)
{
    Configure(false, true, true);
    Block({NoteOn(1, 60, 90), NoteOn(2, 61, 90), NoteOn(16, 62, 90)});
    // In-Thru stays on and notes are the trigger kind, so notes can pass again once the cycle is
    // over.
    Set(Param::MidiThru, 0.0f);
    // During both blocks of the cycle notes do not pass.
    EXPECT_EQ(Block({NoteOn(1, 70, 90, 5)}), MidiList{});
    EXPECT_EQ(Block({NoteOn(1, 71, 90, 5)}),
              (MidiList{NoteOff(1, 60), NoteOff(2, 61), NoteOff(16, 62)}));
    // Afterwards notes pass again and the released ones are forgotten.
    EXPECT_EQ(Block({NoteOn(1, 72, 90), NoteOff(1, 60)}), MidiList{NoteOn(1, 72, 90)});
}

TEST_F(Thru, ReleasesFollowTheBlocksOwnAndTheManualEvents)
{
    Configure(false, false, true);
    SetSteps({{0, 11}, {1, 12}});
    Set(Param::Channel1 + 8, 1.0f);
    Press(Param::Reset);
    // The held note that the release must end later. It is not the trigger note, so the pointer
    // stays on step 0.
    Block({NoteOn(1, 60, 90)});
    Set(Param::InputThru, 0.0f);
    // The first of the two blocks after the change. The release is due in the next one, together
    // with the other two sources.
    Block();
    Press(Param::Trigger); // plays step 0 on channel 9
    // At equal deltas: own output (step 1 from the trigger), then the manual
    // event (step 0), then the release.
    EXPECT_EQ(Block({NoteOn(1, 100, 1)}), (MidiList{Cc(9, 0, 11), Cc(9, 0, 10), NoteOff(1, 60)}));
}

TEST_F(Thru, FullNoteTableStopsPassingNewNotes)
{
    Configure(false, false, true);
    MidiList notes;
    for (int c = 1; c <= 16; ++c)
        for (int n = 0; n < 16; ++n) notes.push_back(NoteOn(c, n, 1));
    // 16 channels with 16 notes each fill all 256 places of the note table. None of them is the
    // trigger note 100.
    EXPECT_EQ(Block(notes).size(), 256u);
    EXPECT_EQ(Block({NoteOn(1, 99, 1)}), MidiList{}) << "no slot left";
    // A second strike raises the count of an entry that already exists, so it needs no free place.
    EXPECT_EQ(Block({NoteOn(1, 5, 7)}), MidiList{NoteOn(1, 5, 7)})
        << "a held note still retriggers";
    // Struck twice, the note frees its slot with its second note-off.
    EXPECT_EQ(Block({NoteOff(1, 5), NoteOn(1, 99, 1)}), MidiList{NoteOff(1, 5)});
    // The place is free as soon as the note-off has been handled, so a new note later in the same
    // block can take it.
    EXPECT_EQ(Block({NoteOff(1, 5), NoteOn(1, 99, 1)}),
              (MidiList{NoteOff(1, 5), NoteOn(1, 99, 1)}));
}

TEST_F(Thru, ManualTrigger)
{
    struct ManualCase {
        const char* label;
        std::vector<int> channels;
        bool pcOutput;
        int value;
        MidiList expected;
    };
    // A manual trigger has no input event and so no input channel, which is why nothing is sent
    // when no output channel is selected. Step values go out one lower, from 1 as 0 to 128 as 127,
    // as controller values and as program numbers alike.
    const ManualCase cases[] = {
        {"channels 3 and 10", {3, 10}, false, 65, {Cc(3, 7, 64), Cc(10, 7, 64)}},
        {"As Input sends nothing", {}, false, 65, {}},
        {"value 1 sends 0", {1}, false, 1, {Cc(1, 7, 0)}},
        {"program change", {16}, true, 128, {Pc(16, 127)}},
    };
    for (const auto& c : cases) {
        Reopen();
        // The second enabled step gives the pointer somewhere to go: it must move from 4 to 9.
        SetSteps({{4, c.value}, {9, 5}});
        Set(Param::OutputNumber, 7.0f / 127.0f);
        Set(Param::OutputFormat, c.pcOutput ? 1.0f : 0.0f);
        for (int ch : c.channels) Set(Param::Channel1 + ch - 1, 1.0f);
        Press(Param::Reset);
        ASSERT_EQ(NextStepIndex(), 4);
        Press(Param::Trigger);
        // Read before the next block runs: the pointer moves with the parameter change, while the
        // MIDI waits for the block.
        EXPECT_EQ(NextStepIndex(), 9) << c.label << ": the pointer advances at once";
        EXPECT_EQ(Block(), c.expected) << c.label;
    }
}

TEST_F(Thru, ManualTriggerOnADisabledStepDoesNothing)
{
    SetStep(3, 10);
    // With a channel selected, silence can only come from the disabled step and not from a missing
    // output channel.
    Set(Param::Channel1, 1.0f);
    // Step 2 is disabled; the only enabled step is 3. The trigger must neither play it nor move on
    // to it.
    Set(Param::NextStep, 2.0f / 16.0f);
    Press(Param::Trigger);
    EXPECT_EQ(NextStepIndex(), 2);
    EXPECT_EQ(Block(), MidiList{});
}

TEST_F(Thru, DisablingTheNextStepMovesThePointer)
{
    SetSteps({{3, 10}, {9, 10}});
    Press(Param::Reset);
    SetStep(3, 0);
    // The pointer may not rest on a disabled step, so it moves to the next enabled one. When the
    // last one goes, it becomes 16, off.
    EXPECT_EQ(NextStepIndex(), 9);
    SetStep(9, 0);
    EXPECT_EQ(NextStepIndex(), 16);
}

TEST_F(Thru, AudioIsCopiedOrAddedAndZeroFramesStillHandleMidi)
{
    for (int i = 0; i < Frames; ++i) {
        in[0][i] = static_cast<float>(i);
        in[1][i] = -static_cast<float>(i);
        out[0][i] = out[1][i] = 0.5f;
    }
    float* ins[2] = {in[0].data(), in[1].data()};
    float* outs[2] = {out[0].data(), out[1].data()};
    // Process adds to what is in the output: 0.5 + 10 = 10.5 and 0.5 - 10 = -9.5. ProcessReplacing
    // below overwrites those sums with the input.
    host.Process(fx, ins, outs, Frames);
    EXPECT_EQ(out[0][10], 10.5f);
    EXPECT_EQ(out[1][10], -9.5f);
    host.ProcessReplacing(fx, ins, outs, Frames);
    EXPECT_EQ(out[0], in[0]);
    EXPECT_EQ(out[1], in[1]);

    SetStep(0, 3);
    Press(Param::Reset);
    out[0].assign(Frames, 0.25f);
    // A block of zero frames still plays the step, and the output buffer keeps its 0.25 because
    // there is no sample to write.
    EXPECT_EQ(Block({NoteOn(1, 0, 1)}, 0), MidiList{Cc(1, 0, 2)});
    EXPECT_EQ(out[0][0], 0.25f);
}

TEST_F(Thru, SuspendedPluginKeepsItsInputForTheNextBlockAfterResume)
{
    SetStep(0, 3);
    Press(Param::Reset);
    host.Suspend(fx);
    out[0].assign(Frames, 0.25f);
    in[0].assign(Frames, 1.0f);
    // Nothing is sent while suspended, but the trigger note is kept and plays in the first block
    // after resuming.
    EXPECT_EQ(Block({NoteOn(1, 0, 1)}), MidiList{});
    EXPECT_EQ(out[0][0], 0.25f) << "audio untouched";
    host.Resume(fx);
    EXPECT_EQ(Block(), MidiList{Cc(1, 0, 2)});
    EXPECT_EQ(out[0][0], 1.0f);
}

TEST_F(Thru, NoteOffThatFindsTheBlockFullLeavesInTheNextBlock)
{
    Configure(false, false, true);
    // Changing the trigger number starts another release cycle, which the two blocks after it run
    // out.
    Set(Param::TriggerNumber, 0.0f);
    Block();
    Block();
    // Every step is enabled, so each of the 16 triggers finds a step to play.
    for (int k = 0; k < 16; ++k) SetStep(k, 1);
    for (int c = 0; c < 16; ++c) Set(Param::ChannelIndex(c), 1.0f);
    Press(Param::Reset);
    EXPECT_EQ(Block({NoteOn(1, 60, 90)}), MidiList{NoteOn(1, 60, 90)});
    // 16 triggers on 16 channels fill the block; the note-off finds no room.
    MidiList in(16, NoteOn(2, 0, 1));
    in.push_back(NoteOff(1, 60));
    MidiList got = Block(in);
    EXPECT_EQ(got.size(), 256u);
    // The block holds its limit of 256 events, and the note-off that came last is not among them.
    EXPECT_EQ(std::count(got.begin(), got.end(), NoteOff(1, 60)), 0);
    // The host has no second note-off to send: the first one waits and leaves
    // at the start of the next block, ahead of that block's own events, so a
    // new note of the same key there is not ended by it.
    EXPECT_EQ(Block({NoteOn(1, 60, 80)}), (MidiList{NoteOff(1, 60), NoteOn(1, 60, 80)}));
    // The new note-on is counted separately from the delayed note-off, so it still has one
    // note-off of its own to come.
    EXPECT_EQ(Block({NoteOff(1, 60)}), MidiList{NoteOff(1, 60)});
    EXPECT_EQ(Block({NoteOff(1, 60)}), MidiList{}) << "the note is tracked no longer";
}

TEST_F(Thru, ChangingTheTriggerFormatStrandsNoPassedNote)
{
    struct FormatCase {
        const char* label;
        bool ccTriggersBefore, midiThru, inputThru;
    };
    // Each time the note passes under the first format and its note-off
    // would be dropped under the second.
    const FormatCase cases[] = {
        {"controllers to notes, Thru only", true, true, false},
        {"notes to controllers, In-Thru only", false, false, true},
    };
    for (const auto& c : cases) {
        Reopen();
        Configure(c.ccTriggersBefore, c.midiThru, c.inputThru);
        ASSERT_EQ(Block({NoteOn(1, 60, 90)}), MidiList{NoteOn(1, 60, 90)}) << c.label;
        // The host's note-off arrives in the first block of the cycle that this change starts,
        // before the plug-in's own release is due.
        Set(Param::TriggerFormat, c.ccTriggersBefore ? 0.0f : 1.0f);
        // The host releases its key; then 20 more blocks.
        MidiList got = Block({NoteOff(1, 60)});
        for (int i = 0; i < 20; ++i)
            for (const Midi& m : Block()) got.push_back(m);
        // Exactly one note-off: none would leave the note sounding, and two would mean that the
        // host's note-off and the release were both sent.
        EXPECT_EQ(got, MidiList{NoteOff(1, 60)}) << c.label;
    }
}

TEST_F(Thru, WhichChangesReleaseTheHeldNotes)
{
    struct FlushCase {
        const char* label;
        std::function<void()> change;
        bool releases;
    };
    // A change to a pass option or to the trigger settings releases the notes, even if the other
    // option would still let them pass. The output number has no bearing on passing, and setting
    // Thru to the value it already has is no change. Program 1 is fresh, with both options off.
    const FlushCase cases[] = {
        {"Thru off", [this] { Set(Param::MidiThru, 0.0f); }, true},
        {"In-Thru off", [this] { Set(Param::InputThru, 0.0f); }, true},
        {"controllers trigger", [this] { Set(Param::TriggerFormat, 1.0f); }, true},
        {"another trigger note", [this] { Set(Param::TriggerNumber, 0.2f); }, true},
        {"another output number", [this] { Set(Param::OutputNumber, 0.2f); }, false},
        {"Thru on again", [this] { Set(Param::MidiThru, 1.0f); }, false},
        {"a program with thru off", [this] { SelectProgram(1); }, true},
    };
    for (const auto& c : cases) {
        Reopen();
        Configure(false, true, true);
        Block({NoteOn(5, 60, 90)});
        c.change();
        // The first block of the cycle. The release is looked for in the second.
        Block();
        EXPECT_EQ(Block(), c.releases ? MidiList{NoteOff(5, 60)} : MidiList{}) << c.label;
    }
}

TEST_F(Thru, SampleRateChangeWhileRunningSuspendsAndResumes)
{
    SetStep(0, 3);
    Press(Param::Reset);
    // The count of the plug-in's requests for MIDI serves as a sign of resuming, since it asks
    // again each time it resumes.
    int asked = host.WantMidiCount();
    host.Dispatch(fx, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    EXPECT_EQ(host.WantMidiCount(), asked + 1) << "resumed, asking for MIDI again";
    EXPECT_EQ(Block({NoteOn(1, 0, 1)}), MidiList{Cc(1, 0, 2)}) << "still running";

    host.Suspend(fx);
    asked = host.WantMidiCount();
    host.Dispatch(fx, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    // The rate change must not resume a plug-in that was suspended before it, so no new request is
    // made.
    EXPECT_EQ(host.WantMidiCount(), asked);
    EXPECT_EQ(Block({NoteOn(1, 0, 1)}), MidiList{}) << "still suspended";
}
