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
#include "tests/ardour/Base64.h"
#include "testing/TestHost.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Event = std::array<int, 3>;

const fs::path LuaDir = PW_ARDOUR_LUA_DIR;

// The stored program: steps 0, 2, 3 and 4 send 10, 30, 50 and 70 (step 1 is
// off), forward and backward alternating, as controller 74 on MIDI channel 3,
// triggered by note 60. It does not reset on selection, so the step pointer
// that a saved session holds is where playing resumes.
constexpr int StepValues[16] = {11, 0, 31, 51, 71};
constexpr int TriggerNote = 60;
constexpr int Controller = 74;
constexpr int PlayModeFwBw = 2;
constexpr int OutputChannel = 3;
constexpr const char* ProgramName = "Ardour walk";

struct Built {
    Bytes fresh;   // the bank of a plug-in as it starts
    Bytes program; // the same with program 0 set as above
};

Bytes BankChunk(pwtest::TestHost& host, AEffect* effect)
{
    void* data = nullptr;
    intptr size = host.Dispatch(effect, effGetChunk, 0, 0, &data);
    if (size <= 0 || !data) return {};
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return Bytes(bytes, bytes + size);
}

// Builds the chunk through the plug-in itself, as its editor would set the
// program: steps through their parameters 30 to 45, the rest as a host does.
Built BuildBank()
{
    Built built;
    pwtest::TestHost host;
    if (!host.Load(PW_PLUGIN_PATH)) return built;
    AEffect* e = host.Instantiate();
    if (!e) return built;
    built.fresh = BankChunk(host, e);

    for (int k = 0; k < 16; ++k) host.SetParameter(e, 30 + k, float(StepValues[k]) / 128.0f);
    host.SetParameter(e, 1, 0.0f);                        // no reset on selection
    host.SetParameter(e, 5, 0.0f);                        // next step: the first
    host.SetParameter(e, 6, float(PlayModeFwBw) / 10.0f); // FW-BW
    host.SetParameter(e, 8, float(TriggerNote) / 127.0f); // trigger note
    host.SetParameter(e, 10, float(Controller) / 127.0f); // controller number
    host.SetParameter(e, 12 + OutputChannel - 1, 1.0f);   // channel 3 only
    char name[64];
    std::strcpy(name, ProgramName);
    host.Dispatch(e, effSetProgramName, 0, 0, name);
    built.program = BankChunk(host, e);
    host.Close(e);
    return built;
}

VSTPluginProgram Program0(const Bytes& bank)
{
    VSTPluginProgram p{};
    if (bank.size() >= sizeof p) std::memcpy(&p, bank.data(), sizeof p);
    return p;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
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

std::vector<Event> ReadEvents(const fs::path& file)
{
    std::vector<Event> events;
    std::ifstream in(file);
    Event e;
    while (in >> e[0] >> e[1] >> e[2]) events.push_back(e);
    return events;
}

std::vector<Event> ControllerRun(std::initializer_list<int> values)
{
    std::vector<Event> events;
    for (int v : values) events.push_back({0xB0 | (OutputChannel - 1), Controller, v});
    return events;
}

struct Session {
    const pwtest::ArdourHome& home;
    fs::path dir = home.Root() / "session";
    fs::path results = home.Root() / "recorded.txt";

    pwtest::ChildOutcome Run(const char* script, std::vector<std::string> extra = {}) const
    {
        extra.push_back("PW_SESSION_DIR=" + dir.string());
        extra.push_back("PW_SESSION_NAME=pw");
        extra.push_back("PW_RESULT=" + results.string());
        return home.Lua(LuaDir / script, extra);
    }
};

void ExpectRan(const pwtest::ChildOutcome& run, const char* marker)
{
    ASSERT_TRUE(run.started);
    ASSERT_FALSE(run.timedOut) << pwtest::Tail(run.output);
    ASSERT_EQ(run.code, 0) << pwtest::Tail(run.output);
    ASSERT_NE(run.output.find(marker), std::string::npos) << pwtest::Tail(run.output);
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
