/*
 * Drives the step-order functions directly, with no plugin or host around them. A small fixture
 * fills a program with enabled steps, builds the enabled list from it and derives the direction
 * from the play mode. Tests then either collect a whole sequence of steps or call NextStep from a
 * chosen position. The list is a snapshot of the program, so steps must be written before it is
 * rebuilt, and one test lets the two disagree on purpose.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "plugin/StepAdvance.h"

namespace {

struct Sequencer {
    VSTPluginProgram program;
    EnabledSteps enabled;
    std::atomic<StepDirection> direction{StepDirection::Forward};
    StepRandom random;

    Sequencer(int mode, std::vector<int> on)
    {
        program.Initialise();
        program.playMode = mode;
        // Any non-zero value would enable the step here; the tests look at positions, not at the
        // values sent.
        for (int s : on) program.steps[s] = 64;
        enabled.Rebuild(program);
        direction = DirectionOfMode(PlayModeOf(mode));
    }

    // The first step is the one a reset selects, then each advance.
    std::vector<int> Play(int count)
    {
        std::vector<int> played;
        int s = ResetStep(program, PlayModeOf(program.playMode));
        for (int i = 0; i < count && s != VSTPluginProgram::NoStep; ++i) {
            played.push_back(s);
            // The same direction object goes into each call, so a turn made at one end carries
            // over. In FW-BW over 0 to 3, step 2 is followed by 3 on the way up and by 1 on the
            // way down.
            s = NextStep(program, s, direction, enabled, random);
        }
        return played;
    }
};

struct OrderCase {
    const char* label;
    PlayMode mode;
    std::vector<int> on;
    std::vector<int> order;
};

} // namespace

TEST(StepAdvance, PlayOrders)
{
    constexpr PlayMode FW = PlayMode::Forward, BW = PlayMode::Backward;
    constexpr PlayMode FWBW = PlayMode::ForwardBackward, BWFW = PlayMode::BackwardForward;
    // The alternating rows play an end step once per turn: steps 1, 5, 12 give 1, 5, 12, 5, 1, 5,
    // not 12 twice.
    const OrderCase cases[] = {
        {"FW", FW, {0, 1, 2, 3}, {0, 1, 2, 3, 0, 1, 2, 3}},
        {"BW", BW, {0, 1, 2, 3}, {3, 2, 1, 0, 3, 2, 1, 0}},
        {"FW-BW", FWBW, {0, 1, 2, 3}, {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2}},
        {"BW-FW", BWFW, {0, 1, 2, 3}, {3, 2, 1, 0, 1, 2, 3, 2, 1, 0, 1}},
        {"FW skips disabled steps and wraps", FW, {3, 9}, {3, 9, 3, 9}},
        {"BW wraps from the lowest step", BW, {3, 9}, {9, 3, 9, 3}},
        {"FW with one step repeats it", FW, {7}, {7, 7, 7}},
        {"BW with one step repeats it", BW, {7}, {7, 7, 7}},
        {"FW-BW between the ends", FWBW, {0, 15}, {0, 15, 0, 15, 0}},
        {"FW-BW with one step repeats it", FWBW, {7}, {7, 7, 7}},
        {"BW-FW with one step repeats it", BWFW, {7}, {7, 7, 7}},
        {"FW-BW with gaps", FWBW, {1, 5, 12}, {1, 5, 12, 5, 1, 5}},
        {"no step enabled", FW, {}, {}},
    };
    for (const auto& c : cases) {
        Sequencer seq(static_cast<int>(c.mode), c.on);
        EXPECT_EQ(seq.Play(static_cast<int>(c.order.size())), c.order) << c.label;
    }
}

TEST(StepAdvance, NoEnabledStepGivesNoneInEveryMode)
{
    for (int mode = 0; mode <= static_cast<int>(PlayMode::MaxStored); ++mode) {
        Sequencer seq(mode, {});
        EXPECT_EQ(NextStep(seq.program, 3, seq.direction, seq.enabled, seq.random), 16) << mode;
    }
}

TEST(StepAdvance, AlternatingWithOnlyADisabledJustPlayedStepGivesNone)
{
    // Step 4 was just disabled and is the only one left in the list until rebuilt.
    Sequencer seq(static_cast<int>(PlayMode::ForwardBackward), {4});
    // The program changes but the list is not rebuilt, so returning 16 instead of 4 shows that the
    // program's value has the last word.
    seq.program.steps[4] = 0;
    EXPECT_EQ(NextStep(seq.program, 4, seq.direction, seq.enabled, seq.random), 16);
}

TEST(StepAdvance, RandomPicksOnlyEnabledStepsAndReachesEach)
{
    Sequencer seq(static_cast<int>(PlayMode::Random), {2, 5});
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        // The current step stays 2 in each call, so a repeat of the current step is a legal
        // result.
        int s = NextStep(seq.program, 2, seq.direction, seq.enabled, seq.random);
        ASSERT_TRUE(s == 2 || s == 5) << s;
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(seq.direction.load(), StepDirection::Random);
}

TEST(StepAdvance, DirectionOfEveryMode)
{
    using enum StepDirection;
    // Indexed by the stored mode number; from 4 upwards each entry is Random.
    const StepDirection expected[] = {Forward, Backward, Forward, Backward, Random, Random,
                                      Random,  Random,   Random,  Random,   Random};
    for (int mode = 0; mode <= 10; ++mode)
        EXPECT_EQ(DirectionOfMode(PlayModeOf(mode)), expected[mode]) << mode;
    // A mode below the range also ends up as Random.
    EXPECT_EQ(DirectionOfMode(PlayModeOf(-1)), Random);
}
