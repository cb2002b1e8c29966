// The VST 2 and the LV2 plug-in give the same MIDI out at the same frames: the engine's tables and seeded random streams.
#include <algorithm>
#include <cstdint>
#include <random>

#include "tests/lv2/BothFormats.h"

namespace {

// A press of an action as a host's port does it: on for a block, off for the next.
std::vector<ScriptBlock> Press(int param)
{
    return {MakeBlock({{param, 1}}), MakeBlock({{param, 0}})};
}

void RunBoth(BothFormats& both, const std::vector<ScriptBlock>& blocks, const char* label)
{
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        auto [vst, lv2] = both.Run(blocks[i]);
        ASSERT_EQ(lv2, vst) << label << ", block " << i;
    }
}

class Differential : public BothFormats {};

// A stream drawn from one seed: the same seed draws the same stream on
// both architectures (mt19937 is fixed by the standard; the draws use only
// its raw output).
class Stream {
public:
    explicit Stream(std::uint32_t seed) : engine(seed) {}

    int Below(int n) { return static_cast<int>(engine() % static_cast<std::uint32_t>(n)); }
    bool Chance(int percent) { return Below(100) < percent; }

    // A note or controller number that often hits a trigger number.
    int Number()
    {
        static constexpr int Common[] = {0, 60, 64, 127};
        return Chance(70) ? Common[Below(4)] : Below(128);
    }

    Midi Event(int frames)
    {
        const int delta = Below(frames);
        const int channel = Chance(80) ? Below(3) : Below(16);
        switch (Below(9)) {
        case 0:
        case 1:
        case 2:
            return {delta, 0x90 | channel, Number(), Chance(10) ? 0 : 1 + Below(127)};
        case 3:
            return {delta, 0x80 | channel, Number(), Below(128)};
        case 4:
        case 5:
            return {delta, 0xB0 | channel, Number(), Below(128)};
        case 6:
            return {delta, 0xC0 | channel, Below(4), 0};
        case 7:
            return {delta, 0xE0 | channel, Below(128), Below(128)};
        default:
            return {delta, 0xF8, 0, 0};
        }
    }

    ScriptBlock Block()
    {
        ScriptBlock b;
        b.frames = Chance(20) ? 1 + Below(64) : 64 * (1 + Below(8));
        if (Chance(40)) {
            for (int n = Below(3) + 1; n > 0; --n) {
                const int param = Below(Param::HostCount);
                int value = 0;
                switch (param) {
                case Param::NextStep:
                    value = Below(17);
                    break;
                case Param::PlayMode:
                    // Random plays a sequence that each instance seeds from
                    // the time-stamp counter: no two instances share it.
                    value = Below(4);
                    break;
                case Param::TriggerNumber:
                case Param::OutputNumber:
                    value = Number();
                    break;
                default:
                    value = Below(2);
                }
                b.ports.push_back({param, value});
            }
        }
        if (Chance(25))
            for (int n = Below(3) + 1; n > 0; --n)
                b.steps.push_back({Below(16), Chance(20) ? 0 : Below(129)});
        if (Chance(8)) b.program = Below(4);
        const int count = Chance(30) ? 0 : Below(9);
        for (int n = 0; n < count; ++n) b.events.push_back(Event(b.frames));
        // A host hands the events of a block in frame order.
        std::stable_sort(b.events.begin(), b.events.end(),
                         [](const Midi& a, const Midi& c) { return a.delta < c.delta; });
        return b;
    }

    std::vector<ScriptBlock> Blocks()
    {
        std::vector<ScriptBlock> blocks;
        // Steps to play from the start, so that most triggers send something.
        ScriptBlock first;
        for (int k = 0; k < 16; ++k)
            if (Chance(60)) first.steps.push_back({k, 1 + Below(128)});
        first.ports.push_back({Param::NextStep, Below(16)});
        blocks.push_back(first);
        for (int n = 0; n < 24; ++n) blocks.push_back(Block());
        return blocks;
    }

private:
    std::mt19937 engine;
};

} // namespace

// The engine's trigger table (tests/plugin/engine/trigger_test.cpp), set up
// through ports and messages, in both formats.
TEST_F(Differential, TriggerTableGivesTheEngineOutputInBoth)
{
    struct Case {
        const char* label;
        int ccTriggers;
        int triggerNumber;
        int pcOutput;
        int outputNumber;
        int stepValue;
        Midi input;
        MidiList expected;
    };
    // clang-format off
    const Case cases[] = {
        {"note-on triggers on its own channel", 0, 60, 0, 7, 65, NoteOn(3, 60, 1, 17), {Cc(3, 7, 64, 17)}},
        {"note-on with velocity 0 does not trigger", 0, 60, 0, 7, 65, NoteOn(3, 60, 0), {}},
        {"another note does not trigger", 0, 60, 0, 7, 65, NoteOn(3, 61, 100), {}},
        {"a controller does not trigger notes", 0, 60, 0, 7, 65, Cc(1, 60, 5), {}},
        {"controller triggers with value 0", 1, 64, 0, 7, 65, Cc(16, 64, 0, 3), {Cc(16, 7, 64, 3)}},
        {"a note-on does not trigger controllers", 1, 64, 0, 7, 65, NoteOn(1, 64, 90), {}},
        {"step value 1 sends 0", 0, 60, 0, 100, 1, NoteOn(1, 60, 9), {Cc(1, 100, 0)}},
        {"step value 128 sends 127", 0, 60, 0, 0, 128, NoteOn(1, 60, 9), {Cc(1, 0, 127)}},
        {"program change output", 0, 60, 1, 7, 66, NoteOn(2, 60, 9, 500), {Pc(2, 65, 500)}},
        {"trigger number 127", 1, 127, 1, 0, 128, Cc(5, 127, 1), {Pc(5, 127)}},
    };
    // clang-format on
    for (const auto& c : cases) {
        Open();
        std::vector<ScriptBlock> setup = {MakeBlock({{Param::TriggerFormat, c.ccTriggers},
                                                     {Param::TriggerNumber, c.triggerNumber},
                                                     {Param::OutputFormat, c.pcOutput},
                                                     {Param::OutputNumber, c.outputNumber}},
                                                    {{0, c.stepValue}})};
        for (auto& b : Press(Param::Reset)) setup.push_back(b);
        // The trigger-format switch's flush cycle.
        setup.push_back({});
        setup.push_back({});
        RunBoth(*this, setup, c.label);
        auto [vst, lv2] = Run(MakeBlock({}, {}, -1, {c.input}));
        EXPECT_EQ(vst, c.expected) << c.label;
        EXPECT_EQ(lv2, c.expected) << c.label;
    }
}

// The engine's play-order table, each step naming itself in its output.
TEST_F(Differential, PlayOrdersAreTheSameInBoth)
{
    struct Case {
        const char* label;
        int mode;
        std::vector<int> order;
    };
    const Case cases[] = {
        {"FW", 0, {0, 1, 2, 3, 0, 1, 2, 3, 0}},
        {"BW", 1, {3, 2, 1, 0, 3, 2, 1, 0, 3}},
        {"FW-BW", 2, {0, 1, 2, 3, 2, 1, 0, 1, 2, 3, 2}},
        {"BW-FW", 3, {3, 2, 1, 0, 1, 2, 3, 2, 1, 0, 1}},
    };
    for (const auto& c : cases) {
        Open();
        std::vector<ScriptBlock> setup = {
            MakeBlock({{Param::PlayMode, c.mode}}, {{0, 11}, {1, 12}, {2, 13}, {3, 14}})};
        for (auto& b : Press(Param::Reset)) setup.push_back(b);
        RunBoth(*this, setup, c.label);
        std::vector<int> played;
        for (std::size_t i = 0; i < c.order.size(); ++i) {
            auto [vst, lv2] = Run(MakeBlock({}, {}, -1, {NoteOn(1, 0, 100, static_cast<int>(i))}));
            ASSERT_EQ(lv2, vst) << c.label;
            ASSERT_EQ(lv2.size(), 1u) << c.label;
            played.push_back(lv2[0].d2 - 10);
        }
        EXPECT_EQ(played, c.order) << c.label;
    }
}

// Program Change on the MIDI input switches programs in both, and the
// message selects one as effSetProgram does.
TEST_F(Differential, ProgramSwitchingIsTheSameInBoth)
{
    std::vector<ScriptBlock> blocks = {
        MakeBlock({{Param::PresetSwitch, 1}, {Param::OutputNumber, 20}}, {{0, 5}}),
        MakeBlock({}, {}, 1),
        MakeBlock({{Param::OutputNumber, 30}}, {{0, 6}}),
        MakeBlock({}, {}, -1,
                  {Pc(1, 0, 10), NoteOn(1, 0, 1, 20), Pc(1, 1, 30), NoteOn(1, 0, 1, 40)}),
        MakeBlock({{Param::PresetSwitch, 0}}, {}, -1, {Pc(1, 0, 5), NoteOn(1, 0, 1, 6)}),
    };
    RunBoth(*this, blocks, "program switching");
}

class RandomStreams : public BothFormats, public ::testing::WithParamInterface<int> {
public:
    static constexpr int Shards = 10;
    static constexpr int StreamsPerShard = 100;
};

// 1000 streams in ten shards, so that ctest runs them side by side; a
// failure names the seed that draws its stream.
TEST_P(RandomStreams, GiveTheSameOutputInBoth)
{
    for (int n = 0; n < StreamsPerShard; ++n) {
        const auto seed = static_cast<std::uint32_t>(GetParam() * StreamsPerShard + n + 1);
        Open();
        Stream stream(seed);
        const auto blocks = stream.Blocks();
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            auto [vst, lv2] = Run(blocks[i]);
            ASSERT_EQ(lv2, vst) << "seed " << seed << ", block " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomStreams, ::testing::Range(0, RandomStreams::Shards));
