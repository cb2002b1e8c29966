// Pulsewalk in a headless Ardour session: a stored program plays on a MIDI
// track and comes back byte for byte when the session is saved and reopened.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "plugin/VSTPluginProgramBank.h"
#include "tests/ardour/ArdourHome.h"
#include "tests/ardour/SessionFixture.h"
#include "tests/ardour/Base64.h"
#include "testing/TestHost.h"

using namespace pwtest::session;

namespace {

VSTPluginProgram Program0(const Bytes& bank)
{
    VSTPluginProgram p{};
    if (bank.size() >= sizeof p) std::memcpy(&p, bank.data(), sizeof p);
    return p;
}

// Where the base64 of Pulsewalk's chunk sits in a session file: Ardour keeps
// it as <chunk program="N"> inside the <lxvst> node of the plug-in's processor.
struct ChunkText {
    std::size_t start = std::string::npos;
    std::size_t length = 0;
};

ChunkText FindChunk(const std::string& xml)
{
    ChunkText found;
    std::size_t processor = xml.find("name=\"Pulsewalk\"");
    if (processor == std::string::npos) return found;
    std::size_t end = xml.find("</Processor>", processor);
    std::size_t lxvst = xml.find("<lxvst", processor);
    std::size_t chunk = xml.find("<chunk program=\"", lxvst);
    if (lxvst > end || chunk > end) return found;
    std::size_t open = xml.find('>', chunk);
    std::size_t close = xml.find("</chunk>", open);
    if (open == std::string::npos || close > end) return found;
    found.start = open + 1;
    found.length = close - found.start;
    return found;
}

Bytes SessionChunk(const fs::path& file)
{
    std::string xml = ReadFile(file);
    ChunkText at = FindChunk(xml);
    if (at.start == std::string::npos) return {};
    return pwtest::Base64Decode(xml.substr(at.start, at.length)).value_or(Bytes{});
}

bool ReplaceChunk(const fs::path& file, const Bytes& bank)
{
    std::string xml = ReadFile(file);
    ChunkText at = FindChunk(xml);
    if (at.start == std::string::npos) return false;
    xml.replace(at.start, at.length, pwtest::Base64Encode(bank));
    std::ofstream(file, std::ios::binary | std::ios::trunc) << xml;
    return true;
}

} // namespace

TEST(ArdourSession, PlaysAStoredProgramAndRestoresItByteForByte)
{
    ASSERT_EQ(pwtest::MissingArdourPrograms(), "");
    // The plug-in that builds the chunk here opens no X connection either:
    // without DISPLAY it would try :0, a server that may come and go.
    setenv("DISPLAY", "no-display", 1);
    pwtest::ArdourHome home;
    fs::path plugin = home.Place(PW_PLUGIN_PATH, home.Root() / "vst");
    for (const char* script : {"pw_test_triggers.lua", "pw_test_recorder.lua"})
        fs::copy_file(LuaDir / script, home.Config() / "scripts" / script);
    // Ardour loads only plug-ins that its scanner has cached.
    pwtest::ArdourScan scan = home.Scan(plugin);
    ASSERT_EQ(scan.run.code, 0) << pwtest::Tail(scan.run.output);

    Built built = BuildBank();
    ASSERT_EQ(built.program.size(), std::size_t(VSTPluginProgramBank::BankSize));
    VSTPluginProgram p = Program0(built.program);
    EXPECT_EQ(p.steps[2], 31);
    EXPECT_EQ(p.nextStepIndex, 0);
    EXPECT_EQ(p.triggerNumber, TriggerNote);
    EXPECT_EQ(p.outputNumber, Controller);
    EXPECT_EQ(p.playMode, PlayModeFwBw);
    EXPECT_EQ(p.outputChannels, 1 << (OutputChannel - 1));
    EXPECT_EQ(p.resetOnSwitch, 0);
    EXPECT_STREQ(p.name, ProgramName);

    Session session{home};
    fs::path file = session.dir / "pw.ardour";
    {
        SCOPED_TRACE("a new session with the chain: triggers, Pulsewalk, recorder");
        ExpectRan(session.Run("create_session.lua"), "PW-CREATED");
        // What Ardour stored is the bank chunk of the fresh plug-in.
        EXPECT_EQ(SessionChunk(file), built.fresh);
        ASSERT_TRUE(ReplaceChunk(file, built.program));
    }
    // After 8 triggers from step 0: 0 2 3 4 3 2 0 2, and the pointer stands on 3.
    Bytes afterPlay = built.program;
    const std::int32_t three = 3;
    std::memcpy(afterPlay.data() + offsetof(VSTPluginProgram, nextStepIndex), &three, 4);
    {
        SCOPED_TRACE("the session opened with the stored program, played and saved");
        ExpectRan(session.Run("play_session.lua", {"PW_EXPECT=8"}), "PW-PLAYED");
        EXPECT_EQ(ReadEvents(session.results), ControllerRun({10, 30, 50, 70, 50, 30, 10, 30}));
        EXPECT_EQ(SessionChunk(file), afterPlay);
    }
    {
        SCOPED_TRACE("the saved session reopened: saved again at once, then played on");
        ExpectRan(session.Run("play_session.lua", {"PW_EXPECT=8", "PW_SNAPSHOT=reopened"}),
                  "PW-PLAYED");
        EXPECT_EQ(SessionChunk(session.dir / "reopened.ardour"), afterPlay);
        // Selecting the program on restore set the direction forward again.
        EXPECT_EQ(ReadEvents(session.results), ControllerRun({50, 70, 50, 30, 10, 30, 50, 70}));
        EXPECT_EQ(SessionChunk(file), afterPlay);
    }
}
