// pwhost --save-preset, --save-bank and --load: files byte for byte as built by
// hand (so both architectures write the same), round trips, and refusals that change nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "tests/pwhost/formats/SmfBytes.h"
#include "tests/pwhost/PwhostRun.h"
#include "pwhost/formats/PresetFile.h"
#include "pwhost/Modes.h"
#include "testing/StderrCapture.h"

using pwtest::Be32;
using pwtest::Bytes;
using pwtest::Has;
using pwtest::Join;
using pwtest::Outcome;
using pwtest::Pwhost;
using pwtest::Quoted;
using pwtest::ScratchFolder;

namespace {

// A program record as the chunk holds it: little-endian fields at fixed offsets.
struct Record {
    // Build copies the name to offset 0 without checking its length. It has to end before the
    // steps at offset 48.
    std::string name;
    int steps[16] = {};
    // Factory records hold 16, one past the last step index; 0 stands for step 1.
    int nextStep = 16;
    int playMode = 0;
    int outputNumber = 0;
    std::uint8_t resetOnSwitch = 1;

    // Starts from 188 zero bytes, so the name gets its terminator and the offsets not written here
    // stay zero. The expected files therefore also state that the plug-in keeps zeros in those
    // places.
    Bytes Build() const
    {
        Bytes b(188, 0);
        std::memcpy(b.data(), name.c_str(), name.size());
        // Writes the low byte first by shifting, so the result does not depend on the byte order
        // of the machine: put(120, 74) gives 4A 00 00 00.
        auto put = [&b](std::size_t at, int v) {
            for (int i = 0; i < 4; ++i)
                b[at + i] = static_cast<std::uint8_t>(static_cast<unsigned>(v) >> (8 * i));
        };
        // Steps take 4 bytes each from 48 to 111, so steps[2] is at 56.
        for (int k = 0; k < 16; ++k) put(48 + 4 * k, steps[k]);
        put(112, nextStep);
        put(120, outputNumber);
        put(124, playMode);
        b[181] = resetOnSwitch;
        return b;
    }
};

// Takes the program index from 0, while the name counts from 1: Factory(2) is called "003 - empty
// preset".
Record Factory(int program)
{
    char name[32];
    std::snprintf(name, sizeof name, "%03d - empty preset", program + 1);
    Record r;
    r.name = name;
    return r;
}

// Needs at least four characters; the terminator is not copied.
Bytes Text(const char* s)
{
    return Bytes(s, s + 4);
}

// Copies at most 27 characters, so the last byte of the field stays zero even for a longer name.
Bytes Name28(const std::string& s)
{
    Bytes b(28, 0);
    std::memcpy(b.data(), s.c_str(), std::min<std::size_t>(s.size(), 27));
    return b;
}

// Program 2 with step 1 at 64 and step 3 at 128, FW - BW, controller 74 out,
// the pointer reset onto step 1.
const char* const kSetup = " --program 2 --set 30=0.5 --set 32=1 --set 'OP: Playmode=0.2'"
                           " --set 'OP: Output Number=0.58267717' --set 'AC: Reset=1'";

// The record that the kSetup command line must lead to, so the two have to change together. The
// value 0.5 becomes 64 and 1 becomes 128 in the steps, and the output number is 0.58267717 * 127 =
// 74.
Record SetUpProgram()
{
    Record r = Factory(2);
    r.steps[0] = 64;
    r.steps[2] = 128;
    r.nextStep = 0;
    r.playMode = 2;
    r.outputNumber = 74;
    return r;
}

Bytes ExpectedProgramFile()
{
    // 52 is the 60-byte program header less the 8 bytes that the size field does not count. With
    // the record of 188 bytes the field says 240.
    return Join({Text("CcnK"), Be32(52 + 188), Text("FPCh"), Be32(1), Text("PWLK"), Be32(1),
                 Be32(29), Name28("003 - empty preset"), Be32(188), SetUpProgram().Build()});
}

// A bank chunk is the 128 records one after the other, 128 * 188 = 24064 bytes, with nothing in
// front. The current program is not part of it; it stands in the header, here as 2.
Bytes ExpectedBankFile()
{
    Bytes records;
    for (int p = 0; p < 128; ++p) {
        const Bytes r = p == 2 ? SetUpProgram().Build() : Factory(p).Build();
        records.insert(records.end(), r.begin(), r.end());
    }
    return Join({Text("CcnK"), Be32(152 + 24064), Text("FBCh"), Be32(2), Text("PWLK"), Be32(1),
                 Be32(128), Be32(2), Bytes(124, 0), Be32(24064), records});
}

// Asks for the current program's chunk with index 1 and for the whole bank with 0. The plug-in
// only hands out a pointer to its data, so the bytes are copied at once and stay as they were when
// later calls change the plug-in. No data gives an empty result.
Bytes Chunk(pwhost::PluginHost& host, AEffect* effect, bool program)
{
    void* data = nullptr;
    const intptr size = host.Dispatch(effect, effGetChunk, program ? 1 : 0, 0, &data);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return size > 0 && bytes ? Bytes(bytes, bytes + size) : Bytes{};
}

// One instance of the built plug-in in this process, run by pwhost's own steps.
struct Instance {
    // Has to be declared before session, whose initializer uses it: members are initialized in the
    // order of their declaration.
    pwhost::PluginHost host;
    AEffect* effect = nullptr;
    pwhost::Session session{host, nullptr};

    Instance()
    {
        // A failed load skips Instantiate and leaves effect null, which the tests catch with
        // ASSERT_NE. The session is built before there is an effect, so it gets the pointer
        // afterwards.
        if (host.Load(PW_PLUGIN_PATH)) effect = host.Instantiate();
        session.effect = effect;
    }
    // Calls one of pwhost's mode functions directly with a single argument and returns its result:
    // 0 for success, 1 for a refusal.
    int Step(int (*step)(pwhost::Session&, const pwhost::Arguments&), const std::string& argument)
    {
        return step(session, {argument});
    }
};

} // namespace

TEST(PwhostPresets, WritesTheFilesBuiltByHand)
{
    ScratchFolder folder;
    // The settings stand ahead of both save modes because the steps run in the order given. One
    // run writes both files, so they describe the same state.
    Outcome run = Pwhost(std::string(PW_PLUGIN_PATH) + kSetup + " --save-preset "
                         + Quoted(folder / "p.fxp") + " --save-bank " + Quoted(folder / "b.fxb"));
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_TRUE(
        Has(run.output, "saved program 2 \"003 - empty preset\" (a chunk of 188 bytes) to "))
        << run.output;
    EXPECT_TRUE(Has(run.output, "saved the bank of 128 programs (a chunk of 24064 bytes) to "))
        << run.output;
    EXPECT_EQ(pwtest::FileContents(folder / "p.fxp"), ExpectedProgramFile());
    EXPECT_EQ(pwtest::FileContents(folder / "b.fxb"), ExpectedBankFile());
}

TEST(PwhostPresets, AFreshInstanceLoadsBackTheSameFiles)
{
    ScratchFolder folder;
    pwtest::WriteFile(folder / "p.fxp", ExpectedProgramFile());
    pwtest::WriteFile(folder / "b.fxb", ExpectedBankFile());
    // Saving again right after loading shows that the plug-in took in the whole chunk. The current
    // program has to survive as well, because the new header records it.
    Outcome bank = Pwhost(std::string(PW_PLUGIN_PATH) + " --load " + Quoted(folder / "b.fxb")
                          + " --save-bank " + Quoted(folder / "again.fxb"));
    ASSERT_EQ(bank.code, 0) << bank.output;
    EXPECT_TRUE(Has(bank.output, "loaded the bank of 128 programs from " + folder / "b.fxb"
                                     + "; program 2 is current"))
        << bank.output;
    EXPECT_EQ(pwtest::FileContents(folder / "again.fxb"), ExpectedBankFile());

    // Into program 2 of a fresh instance, so even the other programs match.
    Outcome program = Pwhost(std::string(PW_PLUGIN_PATH) + " --program 2 --load "
                             + Quoted(folder / "p.fxp") + " --save-preset "
                             + Quoted(folder / "again.fxp") + " --save-bank "
                             + Quoted(folder / "whole.fxb"));
    ASSERT_EQ(program.code, 0) << program.output;
    EXPECT_TRUE(Has(program.output,
                    "loaded \"003 - empty preset\" from " + folder / "p.fxp" + " into program 2"))
        << program.output;
    EXPECT_EQ(pwtest::FileContents(folder / "again.fxp"), ExpectedProgramFile());
    EXPECT_EQ(pwtest::FileContents(folder / "whole.fxb"), ExpectedBankFile());
}

TEST(PwhostPresets, ChunksComeBackByteForByteInAFreshInstance)
{
    ScratchFolder folder;
    Instance first;
    ASSERT_NE(first.effect, nullptr);
    // Changes several parameters away from their defaults, so that a load that did nothing could
    // not pass.
    for (const char* p :
         {"30=0.25", "35=0.75", "OP: Trigger Format=1", "OP: Output Channel 3=1", "AC: Reset=1"})
        ASSERT_EQ(first.Step(pwhost::RunSet, p), 0) << p;
    // An array and not a literal, since the dispatcher takes a pointer to writable memory.
    char name[] = "Round trip";
    first.host.Dispatch(first.effect, effSetProgramName, 0, 0, name);
    ASSERT_EQ(first.Step(pwhost::RunSavePreset, folder / "p.fxp"), 0);
    ASSERT_EQ(first.Step(pwhost::RunSaveBank, folder / "b.fxb"), 0);

    Instance bank;
    ASSERT_EQ(bank.Step(pwhost::RunLoad, folder / "b.fxb"), 0);
    EXPECT_EQ(Chunk(bank.host, bank.effect, false), Chunk(first.host, first.effect, false));

    // A preset file does not say which program it came from, so it loads into the selected one,
    // here 9. For that reason only the program chunks are compared, not the banks.
    Instance program;
    ASSERT_EQ(program.Step(pwhost::RunProgram, "9"), 0);
    ASSERT_EQ(program.Step(pwhost::RunLoad, folder / "p.fxp"), 0);
    EXPECT_EQ(Chunk(program.host, program.effect, true), Chunk(first.host, first.effect, true));
    EXPECT_EQ(program.host.Text(program.effect, effGetProgramName), "Round trip");
}

TEST(PwhostPresets, RefusesForeignAndDamagedFilesAndChangesNothing)
{
    ScratchFolder folder;
    const Bytes good = ExpectedProgramFile();
    // Replaces bytes without changing the length, so a case differs from the good file only in the
    // field it names.
    auto with = [](Bytes b, std::size_t at, const Bytes& part) {
        std::copy(part.begin(), part.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    // A well-formed file with the right plug-in id but a chunk of 100 bytes where a program takes
    // 188. It passes the container checks, so the refusal has to come from the plug-in itself.
    pwformats::PresetFile small;
    small.pluginId = 0x50574C4B;
    small.chunk.assign(100, 0);
    struct Case {
        const char* what;
        Bytes bytes;
        std::string message;
    } cases[] = {
        {"another plug-in", with(good, 16, Text("ABCD")),
         "a preset for the plug-in 'ABCD' (0x41424344), not for this one, 'PWLK' (0x50574c4b)"},
        {"wrong magic", with(good, 0, Text("CcnJ")),
         "not a VST preset file (it does not begin with \"CcnK\")"},
        {"truncated", Bytes(good.begin(), good.end() - 10),
         "its size field says 240 bytes follow it, the file holds 230"},
        {"chunk size", with(good, 56, Be32(187)),
         "its chunk size field says 187 bytes, the file holds 188"},
        {"a chunk of no version", pwformats::WritePresetFile(small),
         "the plug-in refused its chunk of 100 bytes"},
    };
    Instance instance;
    ASSERT_NE(instance.effect, nullptr);
    // Moves the instance away from its fresh state, so that a refused load that reset it or
    // switched programs would show.
    ASSERT_EQ(instance.Step(pwhost::RunProgram, "4"), 0);
    ASSERT_EQ(instance.Step(pwhost::RunSet, "31=0.5"), 0);
    const Bytes before = Chunk(instance.host, instance.effect, false);
    for (const Case& c : cases) {
        pwtest::WriteFile(folder / "bad.fxp", c.bytes);
        // Made anew for each case, so the text checked is that of this load alone.
        pwtest::StderrCapture capture;
        EXPECT_EQ(instance.Step(pwhost::RunLoad, folder / "bad.fxp"), 1) << c.what;
        EXPECT_TRUE(Has(capture.Text(), "pwhost: " + folder / "bad.fxp" + ": " + c.message))
            << c.what << "\n"
            << capture.Text();
        EXPECT_EQ(Chunk(instance.host, instance.effect, false), before) << c.what;
        // Checked apart from the chunk, because the bank chunk holds only the records and not
        // which program is current.
        EXPECT_EQ(instance.host.Dispatch(instance.effect, effGetProgram), 4) << c.what;
    }

    // As a program: nothing after the refused step runs.
    pwtest::WriteFile(folder / "bad.fxp", cases[0].bytes);
    Outcome run = Pwhost(std::string(PW_PLUGIN_PATH) + " --load " + Quoted(folder / "bad.fxp")
                         + " --save-bank " + Quoted(folder / "out.fxb"));
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(Has(run.output, cases[0].message)) << run.output;
    // The folder still holds just the bad file, so the save step after the failed load did not
    // run.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"bad.fxp"});
}

TEST(PwhostPresets, NamesTheProgramAsTheProgramKeepsIt)
{
    ScratchFolder folder;
    // The header's name field holds a name the chunk does not: the chunk's
    // is what the program is called after loading, and what is reported.
    Bytes file = ExpectedProgramFile();
    const Bytes header = Name28("A name only the header has");
    // The name field of a program file takes bytes 28 to 55. The record inside the chunk keeps its
    // own name, so the two now differ.
    std::copy(header.begin(), header.end(), file.begin() + 28);
    pwtest::WriteFile(folder / "p.fxp", file);
    Outcome load = Pwhost(std::string(PW_PLUGIN_PATH) + " --load " + Quoted(folder / "p.fxp"));
    ASSERT_EQ(load.code, 0) << load.output;
    EXPECT_TRUE(Has(load.output, "loaded \"003 - empty preset\" from ")) << load.output;

    // A long name fills the 28-byte field but for its closing zero.
    Instance instance;
    ASSERT_NE(instance.effect, nullptr);
    char name[] = "A program name of thirty-five chars";
    instance.host.Dispatch(instance.effect, effSetProgramName, 0, 0, name);
    ASSERT_EQ(instance.Step(pwhost::RunSavePreset, folder / "long.fxp"), 0);
    const Bytes saved = pwtest::FileContents(folder / "long.fxp");
    // Makes sure that the name field is there before the iterators below reach up to byte 56.
    ASSERT_GE(saved.size(), 56u);
    EXPECT_EQ(Bytes(saved.begin() + 28, saved.begin() + 56), Name28(name));
    // Reads the field as a C string, which ends at the closing zero: 27 of the 35 characters are
    // left.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&saved[28])),
              "A program name of thirty-fi");
}
