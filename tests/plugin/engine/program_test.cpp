// Parameters, program selection and names, copy and paste, chunks and their size rules.
#include <algorithm>
#include <cmath>
#include <limits>

#include "tests/plugin/engine/EngineHost.h"
#include "plugin/PluginMain.h"
#include "plugin/Startup.h"
#include "plugin/VSTPlugin.h"
#include "testing/StderrCapture.h"

namespace {

// Tests a program's settings through the calls a host makes: a float from 0 to 1 goes in, is
// rounded to a stored whole number, and comes back as a parameter value, a display text or chunk
// bytes. The chunk tests read and write records at literal offsets, so they notice a layout change
// that saving and loading would both follow. A program chunk is the current program's record, and
// a bank chunk is 128 such records in program order. Several case loops call Reopen so that one
// case cannot affect the next. The copy and paste tests at the end reach into the plug-in object
// itself.
class Programs : public EngineHost {};

// Supplies PluginMain's second argument, which leaves the one-argument signature that the
// fixture's entry pointer takes. The effect is then created inside the test process, and
// PanelOperations depends on that to reach the object behind it.
AEffect* InProcessEntry(audioMasterCallback audioMaster)
{
    return PluginMain(audioMaster, ProbedSystem());
}

// The last named field ends at byte 184. The remaining 4 bytes hold no field, and a saved program
// has zeros there.
constexpr std::size_t ProgramSize = 188;
// 128 records of 188 bytes and no header: 128 * 188 = 24064. Program p therefore starts at p *
// ProgramSize, and the chunk has no room to say which program is current.
constexpr std::size_t BankSize = 24064;

// Literal offsets of the program record.
enum Offset : std::size_t {
    // 48 bytes, the last of which is kept for the terminating zero, so 47 characters fit.
    OffName = 0,
    // Sixteen 4-byte integers, the low byte first, so step k lies at 48 + 4 * k and the last one
    // ends at 112. A value of 0 disables a step; values 1 to 128 send 0 to 127.
    OffSteps = 48,
    // 0 to 15 name the step that plays next; 16 means that none does.
    OffNext = 112,
    OffTriggerNumber = 116,
    OffOutputNumber = 120,
    // 0 to 10. The display names 0 to 3 separately and shows both 4 and 10 as Random.
    OffPlayMode = 124,
    // A bit mask in which bit n stands for channel n + 1. No bit set means that output follows the
    // channel of the triggering event. The mask takes 4 bytes, and the rest up to 176 is reserved.
    OffChannels = 128,
    // The two format bytes and the four flags after them are stored as 0 or 1. Bytes 178 and 179
    // lie between them, belong to no field and are saved as zeros.
    OffTriggerFormat = 176,
    OffOutputFormat = 177,
    OffMidiThru = 180,
    OffResetOnSwitch = 181,
    OffInputThru = 182,
    // Each record has its own copy, but the plug-in keeps the copies equal across the bank.
    OffPresetSwitch = 183,
};

// ChunkSizeRules searches the captured stderr for this whole text, so the wording, the line breaks
// and the version number must all match what the plug-in prints.
const char* const ProgramWarning
    = "Pulsewalk: Failed to load program\n(Reason: Saved with newer version\nThis version = 1.02\n"
      "Some settings will be lost !)";
const char* const BankWarning
    = "Pulsewalk: Failed to load bank\n(Reason: Saved with newer version\nThis version = 1.02\n"
      "Some settings will be lost !)";

} // namespace

TEST_F(Programs, ParameterValuesAndDisplays)
{
    // The value the host sends and the value it reads back differ wherever the float falls between
    // two storable numbers.
    struct ParamCase {
        int index;
        float set;
        float get;
        const char* display;
    };
    // The scale depends on the parameter: 127 for note and controller numbers, 16 for the next
    // step, 10 for the play mode and 128 for a step. The next step is shown counting from 1, so a
    // stored 8 reads "9", and the stored 16 reads "off".
    const ParamCase cases[] = {
        {Param::TriggerNumber, 0.5f, 64.0f / 127.0f, "64"}, // 63.5 rounds up
        {Param::OutputNumber, 1.0f, 1.0f, "127"},
        {Param::NextStep, 1.0f, 1.0f, "off"},
        {Param::NextStep, 0.0f, 0.0f, "1"},
        {Param::NextStep, 0.47f, 8.0f / 16.0f, "9"}, // 7.52
        {Param::PlayMode, 0.35f, 0.4f, "Random"},    // 3.5 as a float rounds up to 4
        {Param::PlayMode, 1.0f, 1.0f, "Random"},
        {Param::PlayMode, 0.1f, 0.1f, "Reverse"},
        {Param::PlayMode, 0.2f, 0.2f, "FW - BW"},
        {Param::PlayMode, 0.3f, 0.3f, "BW - FW"},
        {Param::PlayMode, 0.0f, 0.0f, "Forward"},
        {Param::TriggerFormat, 0.9f, 1.0f, "CC"},
        {Param::TriggerFormat, 0.5f, 0.0f, "Note"}, // flags need more than 0.5
        {Param::OutputFormat, 1.0f, 1.0f, "PC"},
        {Param::MidiThru, 0.51f, 1.0f, "On"},
        {Param::Channel1 + 15, 1.0f, 1.0f, "On"},
        {Param::Step0 + 3, 0.5f, 0.5f, ""},
        {Param::Step0 + 15, 1.0f / 256.0f, 1.0f / 128.0f, ""}, // 0.5 rounds up to 1
    };
    for (const auto& c : cases) {
        Set(c.index, c.set);
        EXPECT_FLOAT_EQ(Get(c.index), c.get) << c.index << " " << c.set;
        EXPECT_EQ(Display(c.index), c.display) << c.index << " " << c.set;
        // Set, get and set again keep the stored value.
        Set(c.index, Get(c.index));
        EXPECT_FLOAT_EQ(Get(c.index), c.get) << c.index;
    }
}

TEST_F(Programs, OutOfRangeAndNonFiniteValuesAreIgnored)
{
    // 64 / 128 is exactly 0.5 as a float, so the check below can ask for equality without a
    // tolerance.
    SetStep(10, 64);
    // NaN has its own place in the list because every ordered comparison with it is false: a test
    // for "below 0 or above 1" alone would let it through.
    for (float bad :
         {-0.01f, 1.5f, std::numeric_limits<float>::quiet_NaN(),
          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}) {
        for (int index : {Param::Step0 + 10, int(Param::NextStep), int(Param::PlayMode),
                          int(Param::MidiThru), int(Param::Trigger)})
            Set(index, bad);
        EXPECT_EQ(Get(Param::Step0 + 10), 0.5f);
        // The parameters other than step 10 still hold their fresh values: next step 16 of 16,
        // mode 0 and the flag off. A bad value that was clamped instead of ignored would show
        // here, for example 1.5 turning the mode into 10.
        EXPECT_EQ(Get(Param::NextStep), 1.0f);
        EXPECT_EQ(Get(Param::PlayMode), 0.0f);
        EXPECT_EQ(Get(Param::MidiThru), 0.0f);
    }
    // Indices outside the table store nothing and read 0.
    for (int index : {-1, 29, 46, 1000}) {
        Set(index, 1.0f);
        EXPECT_EQ(Get(index), 0.0f) << index;
        EXPECT_EQ(Display(index), "") << index;
    }
}

TEST_F(Programs, ParameterNames)
{
    // Steps report the same "empty" name as index 29, which is no parameter, so a name alone does
    // not tell whether an index is in use.
    const std::pair<int, const char*> names[] = {
        {Param::PresetSwitch, "OP: Preset Switch"},
        {Param::ResetOnSwitch, "OP: Reset on Preset Switch"},
        {Param::Reset, "AC: Reset"},
        {Param::MidiThru, "OP: Midi Through"},
        {Param::InputThru, "OP: Input Through"},
        {Param::NextStep, "OP: Next Step"},
        {Param::PlayMode, "OP: Playmode"},
        {Param::TriggerFormat, "OP: Trigger Format"},
        {Param::TriggerNumber, "OP: Trigger Number"},
        {Param::OutputFormat, "OP: Output Format"},
        {Param::OutputNumber, "OP: Output Number"},
        {Param::ChannelSame, "OP: Output Channel SAME"},
        {Param::Channel1, "OP: Output Channel 1"},
        {Param::Channel16, "OP: Output Channel 16"},
        {Param::Trigger, "AC: Trigger"},
        {Param::Step0, "empty"},
        {29, "empty"},
    };
    // Every name fits the layer's name bound, so hosts see it whole.
    for (auto [index, name] : names)
        EXPECT_EQ(host.Text(fx, effGetParamName, index), name) << index;
    EXPECT_EQ(host.Text(fx, effGetParamLabel, Param::NextStep), "");
}

TEST_F(Programs, ResetSelectsTheFirstOrLastEnabledStepByMode)
{
    // The steps are chosen so that first and last differ from each other and from the ends of the
    // pattern: a reset that simply picked step 0 or 15 would fail.
    SetSteps({{2, 1}, {5, 1}, {11, 1}});
    // Pairs of play mode and expected step. Modes 1 and 3 run backward first and so start at the
    // last enabled step, 11; the others, random included, start at the first, 2.
    const std::pair<int, int> cases[] = {{0, 2}, {1, 11}, {2, 2}, {3, 11}, {4, 2}, {10, 2}};
    for (auto [mode, step] : cases) {
        Set(Param::PlayMode, static_cast<float>(mode) / 10.0f);
        Press(Param::Reset);
        EXPECT_EQ(NextStepIndex(), step) << mode;
    }
}

TEST_F(Programs, FreshProgramsAndTheirNames)
{
    EXPECT_EQ(host.Text(fx, effGetProgramName), "001 - empty preset");
    std::string name;
    char text[256];
    // The picks sit where the number gains a digit: 8 and 9 give "009" and "010", 98 and 99 give
    // "099" and "100".
    for (int p : {0, 8, 9, 98, 99, 127}) {
        ASSERT_EQ(host.Dispatch(fx, effGetProgramNameIndexed, p, 0, text), 1);
        char expected[32];
        std::snprintf(expected, sizeof expected, "%03d - empty preset", p + 1);
        EXPECT_STREQ(text, expected);
    }
    // Valid indices end at 127. An index outside the bank is answered with 0, and the buffer is
    // not examined afterwards.
    EXPECT_EQ(host.Dispatch(fx, effGetProgramNameIndexed, 128, 0, text), 0);
    EXPECT_EQ(host.Dispatch(fx, effGetProgramNameIndexed, -1, 0, text), 0);
    auto chunk = GetChunk(true);
    ASSERT_EQ(chunk.size(), ProgramSize);
    // A fresh program has no enabled step, so its pointer is 16, off. Reset on preset switch is
    // the flag that starts out set.
    EXPECT_EQ(ReadInt(chunk, OffNext), 16);
    EXPECT_EQ(chunk[OffResetOnSwitch], 1);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(ReadInt(chunk, OffSteps + 4 * k), 0);
}

TEST_F(Programs, ProgramNamesAreCutTo47Characters)
{
    // 60 characters overrun the 48-byte name field, so an unbounded copy would run on into the
    // steps behind it.
    std::string longName(60, 'x');
    longName[0] = 'A';
    host.Dispatch(fx, effSetProgramName, 0, 0, longName.data());
    auto chunk = GetChunk(true);
    // Building the string from a pointer stops at the first zero byte. Had the name filled all 48
    // bytes, the string would come out longer than 47 and the comparison would fail.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(chunk.data())), longName.substr(0, 47));
}

TEST_F(Programs, SelectionIgnoresNumbersOutOfRange)
{
    SelectProgram(5);
    EXPECT_EQ(CurrentProgram(), 5);
    // 200 and -1 lie on either side of the 128 programs. Program 5 must stay selected, with
    // neither number clamped to 127 or 0.
    SelectProgram(200);
    SelectProgram(-1);
    EXPECT_EQ(CurrentProgram(), 5);
}

TEST_F(Programs, ChunkLayoutIsTheSameOnEveryArchitecture)
{
    // The first and the last step are set, to the smallest and the largest enabled value, which
    // pins down both ends of the step array.
    SetSteps({{0, 1}, {15, 128}});
    Set(Param::NextStep, 15.0f / 16.0f);
    Set(Param::TriggerNumber, 60.0f / 127.0f);
    Set(Param::OutputNumber, 7.0f / 127.0f);
    Set(Param::PlayMode, 0.3f);
    Set(Param::Channel1 + 2, 1.0f);
    Set(Param::Channel1 + 9, 1.0f);
    Set(Param::TriggerFormat, 1.0f);
    Set(Param::OutputFormat, 1.0f);
    Set(Param::MidiThru, 1.0f);
    Set(Param::InputThru, 1.0f);
    // This flag is on in a fresh program, so clearing it is what proves that the byte follows the
    // parameter.
    Set(Param::ResetOnSwitch, 0.0f);
    Set(Param::PresetSwitch, 1.0f);

    // Starting from zeros also fixes the gaps: the reserved bytes after the channel mask, bytes
    // 178 and 179 and the last 4 must all be saved as 0.
    std::vector<unsigned char> expected(ProgramSize, 0);
    std::memcpy(expected.data(), "001 - empty preset", 18);
    WriteInt(expected, OffSteps + 0, 1);
    // Step 15 lies at 48 + 4 * 15 = 108, the last integer before the next-step field at 112.
    WriteInt(expected, OffSteps + 60, 128);
    WriteInt(expected, OffNext, 15);
    WriteInt(expected, OffTriggerNumber, 60);
    WriteInt(expected, OffOutputNumber, 7);
    WriteInt(expected, OffPlayMode, 3);
    // Parameters Channel1 + 2 and Channel1 + 9 stand for channels 3 and 10, which gives 4 + 512 =
    // 516.
    WriteInt(expected, OffChannels, (1 << 2) | (1 << 9));
    expected[OffTriggerFormat] = 1;
    expected[OffOutputFormat] = 1;
    expected[OffMidiThru] = 1;
    expected[OffResetOnSwitch] = 0;
    expected[OffInputThru] = 1;
    expected[OffPresetSwitch] = 1;
    EXPECT_EQ(GetChunk(true), expected);

    auto bank = GetChunk(false);
    ASSERT_EQ(bank.size(), BankSize);
    // Program 0 is current, so the bank's first record must equal the program chunk byte for byte.
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bank.begin()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bank[127 * ProgramSize])),
              "128 - empty preset");
    // The preset switch was set while program 0 was current, yet the last record carries it too,
    // because the flag is shared by the bank.
    EXPECT_EQ(bank[127 * ProgramSize + OffPresetSwitch], 1);
}

TEST_F(Programs, BankRoundTripRestoresEveryProgram)
{
    for (int p : {0, 3, 127}) {
        SelectProgram(p);
        // Program 3 gets step 3 with value 13 and output number 3, the values that the played
        // event at the end is checked against.
        SetStep(p % 16, 10 + p);
        Set(Param::OutputNumber, static_cast<float>(p) / 127.0f);
    }
    SelectProgram(3);
    auto saved = GetChunk(false);

    Reopen();
    // The bank does not record the current program, so the test selects 3 itself. Loading must
    // then leave that selection alone.
    SelectProgram(3);
    EXPECT_EQ(SetChunk(false, saved), 1);
    EXPECT_EQ(GetChunk(false), saved);
    EXPECT_EQ(CurrentProgram(), 3);
    // The current program is selected again: its steps play.
    Set(Param::ResetOnSwitch, 1.0f);
    Press(Param::Reset);
    // Step 3 holds 13 and sends 12 on controller 3. With no output channel selected the event goes
    // to channel 1, where the triggering note arrived; note 0 is the trigger of these programs.
    EXPECT_EQ(Block({NoteOn(1, 0, 1)}), MidiList{Cc(1, 3, 12)});
}

TEST_F(Programs, ChunkLoadsLeaveThePresetSwitchEqualInEveryProgram)
{
    struct SwitchCase {
        const char* label;
        bool program;        // a program chunk, else a bank chunk
        bool switchBefore;   // parameter 0 before the load
        std::vector<int> on; // programs whose flag the chunk sets
        bool expected;       // the flag in every program afterwards
    };
    // Program 5 is current in every case.
    const SwitchCase cases[] = {
        {"program chunk with the flag", true, false, {5}, true},
        {"program chunk without it while it is on", true, true, {}, false},
        {"mixed bank, the current program's flag set", false, false, {5, 9}, true},
        {"mixed bank, the current program's flag clear", false, true, {0, 6, 127}, false},
    };
    for (const auto& c : cases) {
        Reopen();
        // Where the load has to change the flag, it starts from the opposite value, so a load that
        // ignored the chunk would be noticed.
        Set(Param::PresetSwitch, c.switchBefore ? 1.0f : 0.0f);
        SelectProgram(5);
        std::vector<unsigned char> chunk = GetChunk(c.program);
        // Starts at the first record's flag and moves one record at a time. A program chunk has a
        // single record, so the loop runs once there.
        for (std::size_t at = OffPresetSwitch; at < chunk.size(); at += ProgramSize) chunk[at] = 0;
        // In a program chunk the flag is always at 183. In a bank, program 9 has it at 9 * 188 +
        // 183 = 1875.
        for (int p : c.on) chunk[(c.program ? 0 : p * ProgramSize) + OffPresetSwitch] = 1;
        ASSERT_EQ(SetChunk(c.program, chunk), 1) << c.label;

        auto bank = GetChunk(false);
        // Counting the differences gives one failure per case instead of up to 128.
        int differing = 0;
        for (int p = 0; p < 128; ++p)
            differing += bank[p * ProgramSize + OffPresetSwitch] != (c.expected ? 1 : 0);
        EXPECT_EQ(differing, 0) << c.label;
        // The saved bytes are already checked. Selecting programs also checks the live parameter,
        // for the current program and for two others.
        for (int p : {5, 6, 0}) {
            SelectProgram(p);
            EXPECT_EQ(Get(Param::PresetSwitch), c.expected ? 1.0f : 0.0f)
                << c.label << ", program " << p;
        }
    }
}

TEST_F(Programs, ChunkSizeRules)
{
    // An answer of 1 means the chunk was loaded and 0 that it was refused. A null warning means
    // that nothing about a failed load may be printed.
    struct SizeCase {
        const char* label;
        bool program;
        std::size_t size;
        intptr answer;
        const char* warning;
    };
    // Three kinds of size are accepted: the exact one, the older one (78 or 9920) and anything
    // larger than the exact one, which loads with a warning. Other smaller sizes are refused, even
    // 187, one byte short. A bank-sized chunk offered as a program counts as a newer program.
    const SizeCase cases[] = {
        {"program", true, 188, 1, nullptr},
        {"older program", true, 78, 1, nullptr},
        {"newer program", true, 190, 1, ProgramWarning},
        {"much newer program", true, 24064, 1, ProgramWarning},
        {"short program", true, 100, 0, nullptr},
        {"program of 187", true, 187, 0, nullptr},
        {"empty program", true, 0, 0, nullptr},
        {"bank", false, 24064, 1, nullptr},
        {"older bank", false, 9920, 1, nullptr},
        {"newer bank", false, 24100, 1, BankWarning},
        {"short bank", false, 24000, 0, nullptr},
        {"bank of a program's size", false, 188, 0, nullptr},
    };
    for (const auto& c : cases) {
        Reopen();
        // Step 0 gets a value that is neither the fresh 0 nor the chunk's 7, so a refused chunk
        // that was partly copied would differ from beforeBank.
        SetStep(0, 5);
        auto beforeBank = GetChunk(false);
        // A chunk whose every record is named "L" with steps of value 7; the
        // older sizes hold 78-byte records.
        std::vector<unsigned char> chunk(c.size, 0);
        // Only the two older sizes use short records. A newer chunk keeps the 188-byte stride and
        // merely has more bytes at its end.
        const std::size_t stride = (c.size == 78 || c.size == 9920) ? 78 : ProgramSize;
        for (std::size_t at = 0; at < chunk.size(); at += stride) {
            chunk[at] = 'L';
            // The end is the nearest of three limits: the chunk, the record and the 16 steps. A
            // 78-byte record leaves room for 7 whole steps, at 48 to 72; the tail of the 9920-byte
            // bank has only 14 bytes and gets none.
            const std::size_t end = std::min({chunk.size(), at + stride, at + OffSteps + 64});
            for (std::size_t k = at + OffSteps; k + 4 <= end; k += 4) WriteInt(chunk, k, 7);
        }
        intptr answer;
        std::string err;
        {
            // The capture covers the load alone, and its text is read before the inner scope ends
            // the capture. The expectations print after that, so their messages are not swallowed.
            pwtest::StderrCapture capture;
            answer = SetChunk(c.program, chunk);
            err = capture.Text();
        }
        EXPECT_EQ(answer, c.answer) << c.label;
        if (c.warning)
            EXPECT_NE(err.find(c.warning), std::string::npos) << c.label << ": " << err;
        else
            EXPECT_EQ(err.find("Failed to load"), std::string::npos) << c.label << ": " << err;
        if (c.answer == 0) {
            // The comparison covers the whole bank, so a refused program chunk may not touch
            // another program either.
            EXPECT_EQ(GetChunk(false), beforeBank) << c.label << ": nothing changes";
        } else {
            EXPECT_EQ(host.Text(fx, effGetProgramName), "L") << c.label;
            EXPECT_EQ(Get(Param::Step0 + 0), 7.0f / 128.0f) << c.label;
        }
    }
}

TEST_F(Programs, OlderProgramReplacesOnlyNameAndFirstSteps)
{
    // All steps start at 100, so a step the chunk does not reach can be told from one overwritten
    // with zeros.
    for (int k = 0; k < 16; ++k) SetStep(k, 100);
    Set(Param::OutputNumber, 9.0f / 127.0f);
    // 78 bytes hold the 48-byte name, 7 whole steps (28 bytes) and 2 bytes of an eighth.
    std::vector<unsigned char> chunk(78, 0);
    std::memcpy(chunk.data(), "old", 3);
    for (int k = 0; k < 7; ++k) WriteInt(chunk, OffSteps + 4 * k, k + 1);
    // The last two bytes are the low half of step 7.
    chunk[76] = 0x20;
    ASSERT_EQ(SetChunk(true, chunk), 1);
    auto now = GetChunk(true);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(now.data())), "old");
    for (int k = 0; k < 7; ++k) EXPECT_EQ(ReadInt(now, OffSteps + 4 * k), k + 1);
    // Only the low two bytes of step 7 are replaced. The 100 stored before has zeros in its upper
    // half, so the result is exactly 0x20, which is 32.
    EXPECT_EQ(ReadInt(now, OffSteps + 28), 0x20);
    for (int k = 8; k < 16; ++k) EXPECT_EQ(ReadInt(now, OffSteps + 4 * k), 100);
    EXPECT_EQ(ReadInt(now, OffOutputNumber), 9);
}

TEST_F(Programs, OlderBankFillsProgramsFrom78ByteBlocksAndKeepsTheLast)
{
    SelectProgram(127);
    // Marks the last program, which the older bank must not change, with a value found nowhere
    // else in the test.
    SetStep(0, 99);
    SelectProgram(0);
    std::vector<unsigned char> chunk(9920, 0);
    for (int p = 0; p < 127; ++p) {
        std::snprintf(reinterpret_cast<char*>(&chunk[p * 78]), 48, "old %d", p);
        WriteInt(chunk, p * 78 + OffSteps, p + 1);
    }
    // 127 blocks take 127 * 78 = 9906 bytes and leave 14, too few for another block. If those
    // bytes were copied into program 127, its name would start with Z.
    std::memset(&chunk[127 * 78], 'Z', 9920 - 127 * 78);
    ASSERT_EQ(SetChunk(false, chunk), 1);
    auto bank = GetChunk(false);
    for (int p : {0, 1, 126}) {
        char name[48];
        std::snprintf(name, sizeof name, "old %d", p);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bank[p * ProgramSize])), name);
        EXPECT_EQ(ReadInt(bank, p * ProgramSize + OffSteps), p + 1);
    }
    // Program 0 was selected again and reset; the others keep what lies beyond 78 bytes.
    EXPECT_EQ(ReadInt(bank, 1 * ProgramSize + OffNext), 16);
    EXPECT_EQ(bank[126 * ProgramSize + OffResetOnSwitch], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bank[127 * ProgramSize])),
              "128 - empty preset");
    EXPECT_EQ(ReadInt(bank, 127 * ProgramSize + OffSteps), 99);
}

TEST_F(Programs, DamagedFieldsOfALoadedProgramAreBroughtIntoRange)
{
    struct ClampCase {
        const char* label;
        std::size_t offset;
        bool byte;
        std::int32_t stored;
        std::int32_t loaded;
    };
    // Numbers are clamped to the nearer end of their range, with one exception: a negative play
    // mode becomes 10 rather than 0. Channel bits from 16 up are masked away, so 0x7FFF0004 leaves
    // 4. A flag byte becomes 1 for any nonzero value.
    const ClampCase cases[] = {
        {"step above 128", OffSteps + 8, false, 500, 128},
        {"negative step", OffSteps + 8, false, -3, 0},
        {"next step above 16", OffNext, false, 40, 16},
        {"negative next step", OffNext, false, -1, 0},
        {"trigger number", OffTriggerNumber, false, 300, 127},
        {"negative output number", OffOutputNumber, false, -200, 0},
        {"play mode above 10", OffPlayMode, false, 99, 10},
        {"negative play mode", OffPlayMode, false, -5, 10},
        {"channel bits above 16", OffChannels, false, 0x7FFF0004, 4},
        {"trigger format", OffTriggerFormat, true, 0xFF, 1},
        {"output format", OffOutputFormat, true, 2, 1},
        {"midi thru", OffMidiThru, true, 0x80, 1},
        {"preset switch", OffPresetSwitch, true, 7, 1},
        {"valid values stay", OffOutputNumber, false, 127, 127},
    };
    for (const auto& c : cases) {
        // The chunk is taken from the plug-in again for each case, without reopening, so earlier
        // repaired values are still in it. That is harmless to the checks, since each case looks
        // only at the field it has just written.
        auto chunk = GetChunk(true);
        // No reset on loading, so that the pointer shows what was loaded.
        chunk[OffResetOnSwitch] = 0;
        if (c.byte)
            chunk[c.offset] = static_cast<unsigned char>(c.stored);
        else
            WriteInt(chunk, c.offset, c.stored);
        ASSERT_EQ(SetChunk(true, chunk), 1) << c.label;
        auto now = GetChunk(true);
        EXPECT_EQ(c.byte ? now[c.offset] : ReadInt(now, c.offset), c.loaded) << c.label;
    }
}

TEST_F(Programs, UnterminatedNameIsCutAndDamagedBankPlaysSafely)
{
    // Every field far out of range: steps, numbers, modes, all channel bits.
    std::vector<unsigned char> bank(BankSize, 0x7F);
    ASSERT_EQ(SetChunk(false, bank), 1);
    auto now = GetChunk(false);
    for (int p = 0; p < 128; ++p) {
        // Byte 47 is forced to zero so that the name ends, while byte 46 keeps its 0x7F: the cut
        // removes one character and no more.
        ASSERT_EQ(now[p * ProgramSize + 47], 0) << p;
        ASSERT_EQ(now[p * ProgramSize + 46], 0x7F) << p;
    }
    // Controller 127 triggers step 0 (value 128) as program changes on 14
    // channels; the note and the controller pass through.
    MidiList got = Block({NoteOn(1, 127, 1), Cc(1, 127, 1)});
    // The 14 program changes and the 2 passed events. The mask 0x7F7F has seven bits set in each
    // byte, so channels 8 and 16 are left out.
    EXPECT_EQ(got.size(), 16u);
    int programChanges = 0;
    for (const auto& m : got) {
        EXPECT_LE(m.d1, 0x7F) << m;
        EXPECT_LE(m.d2, 0x7F) << m;
        // The comparison yields 0 or 1, and the high nibble 0xC marks a program change on any
        // channel.
        programChanges += (m.status & 0xF0) == 0xC0;
    }
    EXPECT_EQ(programChanges, 14);
}

namespace {

// Copy and paste are the panel's operations on the plug-in object, so these
// tests build the plug-in in this process.
class PanelOperations : public EngineHost {
protected:
    // GoogleTest runs the fixture's constructor before SetUp and the test body, so the choice is
    // in place before either of them uses the entry.
    PanelOperations() { entry = &InProcessEntry; }
    // The object field is a void pointer that holds an AudioEffect pointer. It has to go back to
    // that type first, so that the second cast can adjust the address for the derived class. This
    // works only because the plug-in lives in this process.
    VSTPlugin& Plugin() { return *static_cast<VSTPlugin*>(static_cast<AudioEffect*>(fx->object)); }
};

} // namespace

TEST_F(PanelOperations, PasteBeforeAnyCopyDoesNothing)
{
    // The whole bank is compared, so a paste from an empty clipboard may not clear the current
    // program or change another one.
    auto before = GetChunk(false);
    Plugin().pasteSelProgram();
    EXPECT_EQ(GetChunk(false), before);
}

TEST_F(PanelOperations, PasteCarriesStepsNumbersModesAndOptionsButNotNameOrChannels)
{
    SelectProgram(3);
    char name[] = "three";
    host.Dispatch(fx, effSetProgramName, 0, 0, name);
    SetSteps({{1, 20}, {6, 30}});
    // Channels 2 and 5 belong to the source alone. If paste carried channels, they would turn up
    // in program 8.
    Set(Param::Channel1 + 1, 1.0f);
    Set(Param::Channel1 + 4, 1.0f);
    Set(Param::PlayMode, 0.1f);
    Set(Param::OutputNumber, 50.0f / 127.0f);
    Set(Param::MidiThru, 1.0f);
    Set(Param::TriggerFormat, 1.0f);
    auto three = GetChunk(true);
    // The copy is taken while program 3 is selected, and it has to survive the switch to program
    // 7.
    Plugin().copySelProgram();

    SelectProgram(7);
    Set(Param::Channel1 + 11, 1.0f);
    auto seven = GetChunk(true);
    Plugin().pasteSelProgram();
    auto pasted = GetChunk(true);

    // Starts from the source's record and puts back the parts that must stay the target's own, so
    // a field wrongly left out of the paste shows up as a difference.
    std::vector<unsigned char> expected = three;
    std::copy(seven.begin(), seven.begin() + 48, expected.begin()); // name
    std::copy(seven.begin() + 128, seven.begin() + 176,
              expected.begin() + 128); // channels, reserved
    // Reset on switch came along, so the paste reset the pointer (BW: last step).
    WriteInt(expected, OffNext, 6);
    EXPECT_EQ(pasted, expected);
    EXPECT_EQ(Get(Param::Reset), 1.0f) << "the reset action stays on after a paste";
    EXPECT_EQ(host.Text(fx, effGetProgramName), "008 - empty preset");
}
