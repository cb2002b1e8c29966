#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "plugin/StepAdvance.h"

namespace {

struct Sequencer {
    VSTPluginProgram program;
    EnabledSteps enabled;
    std::atomic<int> direction{0};
    StepRandom random;

    Sequencer(int mode, std::vector<int> on)
    {
        program.Initialise();
        program.playMode = mode;
        for (int s : on) program.steps[s] = 64;
        enabled.Rebuild(program);
        direction = DirectionOfMode(mode);
    }

    // The first step is the one a reset selects, then each advance.
    std::vector<int> Play(int count)
    {
        std::vector<int> played;
        int s = ResetStep(program, program.playMode);
        for (int i = 0; i < count && s != VSTPluginProgram::NoStep; ++i) {
            played.push_back(s);
            s = NextStep(program, s, direction, enabled, random);
        }
        return played;
    }
};

struct OrderCase {
    const char* label;
    int mode;
    std::vector<int> on;
    std::vector<int> order;
};

} // namespace

TEST(StepAdvance, PlayOrders)
{
    const OrderCase cases[] = {
        {"FW", 0, {0, 1, 2, 3}, {0, 1, 2, 3, 0, 1, 2, 3}},
        {"BW", 1, {0, 1, 2, 3}, {3, 2, 1, 0, 3, 2, 1, 0}},
        {"FW-BW", 2, {0, 1, 2, 3}, {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2}},
        {"BW-FW", 3, {0, 1, 2, 3}, {3, 2, 1, 0, 1, 2, 3, 2, 1, 0, 1}},
        {"FW skips disabled steps and wraps", 0, {3, 9}, {3, 9, 3, 9}},
        {"BW wraps from the lowest step", 1, {3, 9}, {9, 3, 9, 3}},
        {"FW with one step repeats it", 0, {7}, {7, 7, 7}},
        {"BW with one step repeats it", 1, {7}, {7, 7, 7}},
        {"FW-BW between the ends", 2, {0, 15}, {0, 15, 0, 15, 0}},
        {"FW-BW with one step repeats it", 2, {7}, {7, 7, 7}},
        {"BW-FW with one step repeats it", 3, {7}, {7, 7, 7}},
        {"FW-BW with gaps", 2, {1, 5, 12}, {1, 5, 12, 5, 1, 5}},
        {"no step enabled", 0, {}, {}},
    };
    for (const auto& c : cases) {
        Sequencer seq(c.mode, c.on);
        EXPECT_EQ(seq.Play(static_cast<int>(c.order.size())), c.order) << c.label;
    }
}

TEST(StepAdvance, NoEnabledStepGivesNoneInEveryMode)
{
    for (int mode = 0; mode <= 10; ++mode) {
        Sequencer seq(mode, {});
        EXPECT_EQ(NextStep(seq.program, 3, seq.direction, seq.enabled, seq.random), 16) << mode;
    }
}

TEST(StepAdvance, AlternatingWithOnlyADisabledJustPlayedStepGivesNone)
{
    // Step 4 was just disabled and is the only one left in the list until rebuilt.
    Sequencer seq(2, {4});
    seq.program.steps[4] = 0;
    EXPECT_EQ(NextStep(seq.program, 4, seq.direction, seq.enabled, seq.random), 16);
}

TEST(StepAdvance, RandomPicksOnlyEnabledStepsAndReachesEach)
{
    Sequencer seq(4, {2, 5});
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        int s = NextStep(seq.program, 2, seq.direction, seq.enabled, seq.random);
        ASSERT_TRUE(s == 2 || s == 5) << s;
        seen.insert(s);
    }
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(seq.direction.load(), RandomDirection);
}

TEST(StepAdvance, DirectionOfEveryMode)
{
    const int expected[] = {0, 1, 0, 1, 2, 2, 2, 2, 2, 2, 2};
    for (int mode = 0; mode <= 10; ++mode) EXPECT_EQ(DirectionOfMode(mode), expected[mode]) << mode;
}
