// Triggers, outputs, play orders and channel fan-out, through the host interface.
#include <set>

#include "tests/plugin/engine/EngineHost.h"

namespace {

// Step values count from 1 and the value sent is one less, so a stepValue of 65 goes out as 64 and
// the range 1 to 128 covers 0 to 127.
struct TriggerCase {
    const char* label;
    bool ccTriggers;
    int triggerNumber;
    bool pcOutput;
    int outputNumber;
    int stepValue;
    Midi input;
    MidiList expected;
};

class Triggers : public EngineHost {};

} // namespace

TEST_F(Triggers, InputEventsAndTheOutputTheyMake)
{
    const TriggerCase cases[] = {
        {"note-on triggers on its own channel",
         false,
         60,
         false,
         7,
         65,
         NoteOn(3, 60, 1, 17),
         {Cc(3, 7, 64, 17)}},
        {"note-on with velocity 0 does not trigger", false, 60, false, 7, 65, NoteOn(3, 60, 0), {}},
        {"another note does not trigger", false, 60, false, 7, 65, NoteOn(3, 61, 100), {}},
        {"a controller does not trigger notes", false, 60, false, 7, 65, Cc(1, 60, 5), {}},
        {"controller triggers with value 0",
         true,
         64,
         false,
         7,
         65,
         Cc(16, 64, 0, 3),
         {Cc(16, 7, 64, 3)}},
        {"a note-on does not trigger controllers", true, 64, false, 7, 65, NoteOn(1, 64, 90), {}},
        {"step value 1 sends 0", false, 60, false, 100, 1, NoteOn(1, 60, 9), {Cc(1, 100, 0)}},
        {"step value 128 sends 127", false, 60, false, 0, 128, NoteOn(1, 60, 9), {Cc(1, 0, 127)}},
        {"program change output", false, 60, true, 7, 66, NoteOn(2, 60, 9, 500), {Pc(2, 65, 500)}},
        {"trigger number 127", true, 127, true, 0, 128, Cc(5, 127, 1), {Pc(5, 127)}},
    };
    // Every row sets all four trigger and output parameters, so no row depends on what another one
    // chose.
    for (const auto& c : cases) {
        Reopen();
        Set(Param::TriggerFormat, c.ccTriggers ? 1.0f : 0.0f);
        // Parameters are normalised to 0..1, so a MIDI number n is set as n / 127: note 60 becomes
        // about 0.472.
        Set(Param::TriggerNumber, static_cast<float>(c.triggerNumber) / 127.0f);
        Set(Param::OutputFormat, c.pcOutput ? 1.0f : 0.0f);
        Set(Param::OutputNumber, static_cast<float>(c.outputNumber) / 127.0f);
        SetStep(0, c.stepValue);
        Press(Param::Reset);
        Block(); // the trigger-format switch's flush cycle
        Block();
        // The whole output list is compared, so an extra event fails a row just as a missing one
        // does; the fourth NoteOn or Cc argument is the sample offset, which the answer must keep.
        EXPECT_EQ(Block({c.input}), c.expected) << c.label;
        // This holds for both kinds of row: a trigger wraps from step 0 to step 0, and an ignored
        // event leaves the pointer alone.
        EXPECT_EQ(NextStepIndex(), 0) << c.label; // the only step again
    }
}

TEST_F(Triggers, DisabledOrMissingNextStepSendsNothingAndStays)
{
    SetSteps({{2, 10}});
    // The parameter has 17 positions, 0 to 15 for the steps and 16 for none, so 5/16 points at
    // step 5 although only step 2 is enabled.
    Set(Param::NextStep, 5.0f / 16.0f); // step 5 is disabled
    EXPECT_EQ(Block({NoteOn(1, 0, 100)}), MidiList{});
    // The pointer does not skip ahead to the enabled step 2; it waits where it was put.
    EXPECT_EQ(NextStepIndex(), 5);
    Set(Param::NextStep, 1.0f);
    EXPECT_EQ(Display(Param::NextStep), "off");
    EXPECT_EQ(Block({NoteOn(1, 0, 100)}), MidiList{});
    EXPECT_EQ(NextStepIndex(), 16);
}

TEST_F(Triggers, PlayOrdersOfEveryMode)
{
    struct OrderCase {
        const char* label;
        int mode;
        std::vector<int> order;
    };
    // Each order runs past one full cycle to show the turn. The two-way modes play an end step
    // once per turn, so four steps repeat after six triggers: 0 1 2 3 2 1, then 0 again.
    const OrderCase cases[] = {
        {"FW", 0, {0, 1, 2, 3, 0, 1, 2, 3, 0}},
        {"BW", 1, {3, 2, 1, 0, 3, 2, 1, 0, 3}},
        {"FW-BW", 2, {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2}},
        {"BW-FW", 3, {3, 2, 1, 0, 1, 2, 3, 2, 1, 0, 1}},
    };
    for (const auto& c : cases) {
        Reopen();
        // Step k sends the value 10 + k, so the output names the step.
        for (int k = 0; k < 4; ++k) SetStep(k, 11 + k);
        Set(Param::PlayMode, static_cast<float>(c.mode) / 10.0f);
        // Reset has to follow the mode, because the mode decides where it puts the pointer: step 0
        // for FW, step 3 for BW.
        Press(Param::Reset);
        std::vector<int> played;
        for (std::size_t i = 0; i < c.order.size(); ++i) {
            MidiList got = Block({NoteOn(1, 0, 100, static_cast<int>(i))});
            // This must stop the test on failure, since the next line reads got[0].
            ASSERT_EQ(got.size(), 1u) << c.label;
            // Step 3 holds 14 and sends 13, which gives back 3.
            played.push_back(got[0].d2 - 10);
        }
        EXPECT_EQ(played, c.order) << c.label;
    }
}

TEST_F(Triggers, RandomPlaysOnlyEnabledStepsAndEachOfThem)
{
    // Each value is the step's index plus one, so the value sent is the index itself: 2, 5 or 9.
    SetSteps({{2, 3}, {5, 6}, {9, 10}});
    Set(Param::PlayMode, 0.7f);
    EXPECT_EQ(Display(Param::PlayMode), "Random");
    Press(Param::Reset);
    std::set<int> seen;
    // If the three steps are drawn evenly, the chance that 100 draws miss one of them is below 1
    // in 10^16, so the size check at the end does not fail by bad luck.
    for (int i = 0; i < 100; ++i) {
        MidiList got = Block({NoteOn(1, 0, 100)});
        ASSERT_EQ(got.size(), 1u);
        ASSERT_TRUE(got[0].d2 == 2 || got[0].d2 == 5 || got[0].d2 == 9) << got[0];
        seen.insert(got[0].d2);
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(Triggers, SeveralTriggersInOneBlockKeepTheirOrderAndTiming)
{
    SetSteps({{0, 1}, {1, 2}, {2, 3}});
    Press(Param::Reset);
    // Each answer takes the channel and the sample offset of its own trigger, while the steps
    // advance from one trigger to the next within the block.
    EXPECT_EQ(Block({NoteOn(1, 0, 1, 0), NoteOn(2, 0, 1, 100), NoteOn(3, 0, 1, 200)}),
              (MidiList{Cc(1, 0, 0, 0), Cc(2, 0, 1, 100), Cc(3, 0, 2, 200)}));
}

TEST_F(Triggers, ChannelFanOut)
{
    struct FanCase {
        const char* label;
        std::vector<int> channels; // 1-based
        MidiList expected;
    };
    const FanCase cases[] = {
        {"As Input uses the trigger's channel", {}, {Cc(4, 7, 40)}},
        {"channels 1 and 16", {1, 16}, {Cc(1, 7, 40), Cc(16, 7, 40)}},
        {"ascending order", {10, 3, 5}, {Cc(3, 7, 40), Cc(5, 7, 40), Cc(10, 7, 40)}},
    };
    for (const auto& c : cases) {
        Reopen();
        SetStep(0, 41);
        Set(Param::OutputNumber, 7.0f / 127.0f);
        for (int ch : c.channels) Set(Param::Channel1 + ch - 1, 1.0f);
        // Selecting a channel switches ChannelSame off by itself; with an empty list it keeps its
        // starting value of 1.
        EXPECT_EQ(Get(Param::ChannelSame), c.channels.empty() ? 1.0f : 0.0f) << c.label;
        Press(Param::Reset);
        // The trigger arrives on channel 4, which neither channel list contains, so an output that
        // still followed the input would show.
        EXPECT_EQ(Block({NoteOn(4, 0, 1)}), c.expected) << c.label;
    }
}

TEST_F(Triggers, ChannelSameClearsEveryChannelAndCannotBeLeftDirectly)
{
    Set(Param::Channel1 + 0, 1.0f);
    Set(Param::Channel1 + 4, 1.0f);
    Set(Param::ChannelSame, 1.0f);
    EXPECT_EQ(Get(Param::Channel1), 0.0f);
    EXPECT_EQ(Get(Param::Channel1 + 4), 0.0f);
    // Writing 0 has no effect, as no channel would be left to send on; selecting a channel is what
    // ends this state.
    Set(Param::ChannelSame, 0.0f);
    EXPECT_EQ(Get(Param::ChannelSame), 1.0f);
    EXPECT_EQ(Display(Param::ChannelSame), "On");
}

TEST_F(Triggers, ProgramChangeSelectsAProgramOnlyWithPresetSwitch)
{
    Set(Param::MidiThru, 1.0f);
    // Two empty blocks go by first, so that the comparison below sees only the answer to the
    // program change.
    Block();
    Block();
    EXPECT_EQ(Block({Pc(1, 5)}), MidiList{Pc(1, 5)});
    EXPECT_EQ(CurrentProgram(), 0);

    Set(Param::PresetSwitch, 1.0f);
    // The program change is now used up by the switch and no longer passed through.
    EXPECT_EQ(Block({Pc(1, 5)}), MidiList{});
    EXPECT_EQ(CurrentProgram(), 5);
    // The switch is kept in every program.
    EXPECT_EQ(Get(Param::PresetSwitch), 1.0f);
}

TEST_F(Triggers, ProgramChangeInTheMiddleOfABlockPlaysTheNewProgram)
{
    Set(Param::PresetSwitch, 1.0f);
    SetStep(0, 11);
    Press(Param::Reset);
    // Steps belong to the current program, so program 2 must be selected before its step is set.
    SelectProgram(2);
    SetStep(0, 21);
    Press(Param::Reset);
    SelectProgram(0);
    // The events sit at samples 1, 2 and 3: the first trigger plays program 0's value 10, the
    // second program 2's value 20, and the change itself is not sent on.
    EXPECT_EQ(Block({NoteOn(1, 0, 1, 1), Pc(1, 2, 2), NoteOn(1, 0, 1, 3)}),
              (MidiList{Cc(1, 0, 10, 1), Cc(1, 0, 20, 3)}));
}

TEST_F(Triggers, ProgramSwitchResetsOrResumesThePointer)
{
    // With steps 1, 4 and 6 enabled, Reset points at 1 and one trigger moves the pointer to 4.
    for (int k : {1, 4, 6}) SetStep(k, 50);
    Press(Param::Reset);
    Block({NoteOn(1, 0, 1)});
    EXPECT_EQ(NextStepIndex(), 4);
    SelectProgram(1);
    SelectProgram(0);
    EXPECT_EQ(NextStepIndex(), 1) << "reset on switch";

    Set(Param::ResetOnSwitch, 0.0f);
    Block({NoteOn(1, 0, 1)});
    SelectProgram(1);
    SelectProgram(0);
    // The pointer stood at 1 after the reset above, so the second trigger moved it to 4 and the
    // round trip through program 1 kept it there.
    EXPECT_EQ(NextStepIndex(), 4) << "resumed where it stood";
}

TEST_F(Triggers, ThreeHundredEventsInOneBlockHandleTheFirst256)
{
    for (int k = 0; k < 16; ++k) SetStep(k, 1);
    Set(Param::OutputFormat, 1.0f);
    Press(Param::Reset);
    MidiList in;
    for (int i = 0; i < 300; ++i) in.push_back(NoteOn(1, 0, 1, i));
    EXPECT_EQ(Block(in).size(), 256u);
    // The 44 triggers beyond the limit are dropped, not carried over into the next block.
    EXPECT_EQ(Block().size(), 0u);
}

TEST_F(Triggers, SelectingTheCurrentProgramAgainRunsTheWholeSelection)
{
    SelectProgram(5);
    SetSteps({{2, 1}, {7, 1}});
    Press(Param::Reset);
    Block({NoteOn(1, 0, 1)});
    EXPECT_EQ(NextStepIndex(), 7);
    // Program 5 is already current, yet the pointer must return from 7 to the first enabled step,
    // 2.
    SelectProgram(5);
    EXPECT_EQ(NextStepIndex(), 2);
    Block({NoteOn(1, 0, 1)});
    SelectProgram(5);
    EXPECT_EQ(NextStepIndex(), 2);
}

TEST_F(Triggers, TwoInstancesPlayDifferentRandomSequences)
{
    // Step k sends k, so the 32 values returned name the steps played by whichever instance fx
    // points to.
    auto sequence = [&] {
        for (int k = 0; k < 16; ++k) SetStep(k, k + 1);
        Set(Param::PlayMode, 1.0f);
        Press(Param::Reset);
        MidiList in(32, NoteOn(1, 0, 1));
        std::vector<int> played;
        for (const auto& m : Block(in)) played.push_back(m.d2);
        return played;
    };
    AEffect* first = fx;
    fx = host.Instantiate();
    ASSERT_NE(fx, nullptr);
    host.Resume(fx);
    std::vector<int> second = sequence();
    AEffect* other = fx;
    // The fixture's own instance goes back into fx before the second run, and the extra one is
    // closed by hand below.
    fx = first;
    EXPECT_EQ(second.size(), 32u);
    // A failure here does not end the test, so the extra instance is still closed.
    EXPECT_NE(sequence(), second);
    host.Close(other);
}
