// The LV2 plug-in in a headless Ardour session: a stored program (the bank
// the VST 2 plug-in builds) plays on a MIDI track and comes back byte for
// byte from the session's LV2 state when it is saved and reopened.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "lv2/LV2Ports.h"
#include "plugin/VSTPluginProgramBank.h"
#include "tests/ardour/Base64.h"
#include "tests/ardour/SessionFixture.h"

using namespace pwtest::session;

namespace {

// Ardour keeps the plug-in's state in plugins/<processor id>/<state-dir>/state.ttl,
// the directory named by the state-dir attribute of the processor's <lv2> node.
fs::path StateFile(const fs::path& session)
{
    const std::string xml = ReadFile(session / "pw.ardour");
    const std::size_t processor = xml.find(std::string("unique-id=\"") + lv2port::PluginUri + "\"");
    if (processor == std::string::npos) return {};
    const std::size_t idAt = xml.rfind("<Processor id=\"", processor);
    const std::size_t dirAt = xml.find("state-dir=\"", processor);
    if (idAt == std::string::npos || dirAt == std::string::npos) return {};
    const std::size_t idStart = idAt + 15;
    const std::string id = xml.substr(idStart, xml.find('"', idStart) - idStart);
    const std::size_t dirStart = dirAt + 11;
    const std::string dir = xml.substr(dirStart, xml.find('"', dirStart) - dirStart);
    return session / "plugins" / id / dir / "state.ttl";
}

// The bank's base64 in the state file: a long literal, wrapped in lines.
struct BankText {
    std::size_t start = std::string::npos;
    std::size_t length = 0;
};

BankText FindBank(const std::string& ttl)
{
    BankText found;
    const std::size_t key = ttl.find(std::string("<") + lv2port::BankKey + ">");
    if (key == std::string::npos) return found;
    const std::size_t open = ttl.find("\"\"\"", key);
    if (open == std::string::npos) return found;
    const std::size_t close = ttl.find("\"\"\"", open + 3);
    if (close == std::string::npos) return found;
    found.start = open + 3;
    found.length = close - found.start;
    return found;
}

Bytes StateBank(const fs::path& session)
{
    const std::string ttl = ReadFile(StateFile(session));
    const BankText at = FindBank(ttl);
    if (at.start == std::string::npos) return {};
    std::string text;
    for (char c : ttl.substr(at.start, at.length))
        if (c != '\n' && c != '\r' && c != ' ') text += c;
    return pwtest::Base64Decode(text).value_or(Bytes{});
}

bool ReplaceBank(const fs::path& session, const Bytes& bank)
{
    const fs::path file = StateFile(session);
    std::string ttl = ReadFile(file);
    const BankText at = FindBank(ttl);
    if (at.start == std::string::npos) return false;
    ttl.replace(at.start, at.length, pwtest::Base64Encode(bank));
    std::ofstream(file, std::ios::binary | std::ios::trunc) << ttl;
    return true;
}

} // namespace

TEST(ArdourLv2Session, PlaysAStoredProgramAndRestoresItByteForByte)
{
    ASSERT_EQ(pwtest::MissingArdourPrograms(), "");
    setenv("DISPLAY", "no-display", 1);
    pwtest::ArdourHome home;
    const fs::path bundles = home.Root() / "lv2";
    fs::create_directories(bundles);
    fs::copy(PW_LV2_BUNDLE, bundles / "pulsewalk.lv2", fs::copy_options::recursive);
    for (const char* script : {"pw_test_triggers.lua", "pw_test_recorder.lua"})
        fs::copy_file(LuaDir / script, home.Config() / "scripts" / script);

    Built built = BuildBank();
    ASSERT_EQ(built.program.size(), std::size_t(VSTPluginProgramBank::BankSize));

    Session session{home};
    const std::vector<std::string> lv2 = {"LV2_PATH=" + bundles.string(),
                                          std::string("PW_PLUGIN_URI=") + lv2port::PluginUri};
    auto with = [&](std::vector<std::string> extra) {
        extra.insert(extra.end(), lv2.begin(), lv2.end());
        return extra;
    };
    {
        SCOPED_TRACE("a new session with the chain: triggers, Pulsewalk (LV2), recorder");
        ExpectRan(session.Run("create_session.lua", with({})), "PW-CREATED");
        // What Ardour stored is the bank of the fresh plug-in, as the VST 2 one keeps it.
        EXPECT_EQ(StateBank(session.dir), built.fresh);
        ASSERT_TRUE(ReplaceBank(session.dir, built.program));
    }
    // After 8 triggers from step 0: 0 2 3 4 3 2 0 2, and the pointer stands on 3.
    Bytes afterPlay = built.program;
    const std::int32_t three = 3;
    std::memcpy(afterPlay.data() + offsetof(VSTPluginProgram, nextStepIndex), &three, 4);
    {
        SCOPED_TRACE("the session opened with the stored program, played and saved");
        ExpectRan(session.Run("play_session.lua", with({"PW_EXPECT=8"})), "PW-PLAYED");
        EXPECT_EQ(ReadEvents(session.results), ControllerRun({10, 30, 50, 70, 50, 30, 10, 30}));
        EXPECT_EQ(StateBank(session.dir), afterPlay);
    }
    {
        SCOPED_TRACE("the saved session reopened and played on");
        ExpectRan(session.Run("play_session.lua", with({"PW_EXPECT=8"})), "PW-PLAYED");
        // Selecting the program on restore set the direction forward again.
        EXPECT_EQ(ReadEvents(session.results), ControllerRun({50, 70, 50, 30, 10, 30, 50, 70}));
        EXPECT_EQ(StateBank(session.dir), afterPlay);
    }
}
