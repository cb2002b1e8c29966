// Pulsewalk's editor in Qtractor's GUI under Xvfb, with a JACK server on the dummy backend: opened from the track's plug-in list, used, saved, closed as by a window manager, opened again.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <zlib.h>

#include "tests/daw/EditedBank.h"
#include "tests/daw/HostUnderX.h"
#include "tests/daw/JackServer.h"
#include "tests/daw/SessionXml.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Where the plug-in's entry of the track's list lies in Qtractor's main
// window as a fresh configuration lays it out (1024 x 768 at the origin).
constexpr int PluginEntryX = 183, PluginEntryY = 179;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One MIDI track with Pulsewalk in its plug-in list; Qtractor fills in the rest.
void WriteSession(const fs::path& file, const fs::path& plugin)
{
    std::ofstream(file) << R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE qtractorSession>
<session version="0.9.31" name="pw">
 <properties>
  <directory>)" << file.parent_path().string()
                        << R"(</directory>
  <sample-rate>48000</sample-rate>
 </properties>
 <tracks>
  <track name="pw" type="midi">
   <properties>
    <input-bus>Master</input-bus>
    <output-bus>Master</output-bus>
    <midi-omni>1</midi-omni>
    <midi-channel>0</midi-channel>
   </properties>
   <plugins>
    <plugin type="VST2">
     <filename>)" << plugin.string()
                        << R"(</filename>
     <index>0</index>
     <label>Pulsewalk</label>
     <activated>1</activated>
    </plugin>
   </plugins>
  </track>
 </tracks>
</session>
)";
}

// A parameter's value (-1 for none) as the session stores it:
// <param name=".." index="N">V</param>, the attributes in any order.
float SavedParam(const std::string& xml, int index)
{
    const std::string value = pwtest::TextWhere(xml, "param", "index", std::to_string(index));
    return value.empty() ? -1.0f : std::stof(value);
}

// The chunk as Qtractor stores it: base64 of a 4-byte big-endian length and
// a zlib stream.
pwtest::Bytes SavedChunk(const std::string& xml)
{
    const pwtest::Bytes p = pwtest::DecodeFolded(pwtest::TextWhere(xml, "config", "key", "chunk"));
    if (p.size() < 4) return {};
    uLongf size = (uLongf(p[0]) << 24) | (uLongf(p[1]) << 16) | (uLongf(p[2]) << 8) | p[3];
    pwtest::Bytes bytes(size);
    if (uncompress(bytes.data(), &size, p.data() + 4, uLong(p.size() - 4)) != Z_OK) return {};
    bytes.resize(size);
    return bytes;
}

} // namespace

TEST(DawQtractor, OpensTheEditorFromThePluginListSavesItsChangesAndOpensAgain)
{
    if (access("/usr/bin/qtractor", X_OK) != 0)
        GTEST_SKIP() << "qtractor is not installed: run tools/install-deps.sh";
    const pwtest::ExpectedBanks banks = pwtest::MakeExpectedBanks();
    ASSERT_FALSE(banks.edited.empty());

    pwtest::ScratchDir dir("pw-qtractor");
    ASSERT_FALSE(dir.Path().empty());
    const fs::path home = dir.Path() / "home", runtime = dir.Path() / "run";
    fs::create_directories(home);
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    const fs::path plugin = dir.Path() / "pulsewalk.so", session = dir.Path() / "pw.qts";
    fs::copy_file(PW_PLUGIN_PATH, plugin);
    WriteSession(session, plugin);

    pwtest::JackServer jack(home);
    ASSERT_EQ(jack.Error(), "") << "jackd output:\n" << jack.Output();

    pwtest::HostUnderX x;
    ASSERT_TRUE(x.Ok()) << "no Xvfb";
    std::vector<std::string> env = jack.ClientEnvironment();
    env.push_back("XDG_RUNTIME_DIR=" + runtime.string());
    env.push_back("XDG_CONFIG_HOME=" + (home / ".config").string());
    env.push_back("LD_PRELOAD=" PW_ALSA_SEQ_STAND_IN);
    ASSERT_TRUE(x.StartHost({"/usr/bin/qtractor", session.string()}, env, dir.Path() / "host.log"));
    auto report = [&](const std::string& step) {
        return x.Report(step) + "\njackd output:\n" + jack.Output();
    };

    const Window main = x.WaitForTopLevel("pw.qts", 150s);
    ASSERT_NE(main, Window(0)) << report("the main window with the session");
    Window panel = 0;
    auto openEditor = [&](const char* which) {
        SCOPED_TRACE(which);
        // A double-click that came while Qtractor was still busy is lost:
        // click again until the editor is there.
        pwtest::WaitUntil(
            [&] {
            x.Click(main, PluginEntryX, PluginEntryY, 1, 2);
            return pwtest::WaitUntil([&] { return (panel = x.Panel()) != 0; }, 10s);
            },
            90s);
        ASSERT_NE(panel, Window(0)) << report(std::string("the editor window, ") + which);
        ASSERT_TRUE(pwtest::WaitUntil([&] { return x.PanelPainted(panel); }, 30s))
            << x.PanelFaults(panel) << report(std::string("the painted panel, ") + which);
    };
    auto save = [&](const char* which) {
        const auto before = fs::last_write_time(session);
        x.Key(main, "Control_L", "s");
        ASSERT_TRUE(pwtest::WaitUntil(
            [&] {
            return fs::last_write_time(session) != before
                   && ReadFile(session).find("</session>") != std::string::npos;
            },
            30s))
            << report(std::string("the saved session, ") + which);
    };

    openEditor("first open");
    if (HasFatalFailure()) return;
    const Window ourWindow = panel;
    x.Click(panel, pwtest::ThruX, pwtest::ThruY);
    x.Click(panel, pwtest::PlayModeX, pwtest::PlayModeY, 4);
    save("after the gestures");
    if (HasFatalFailure()) return;
    {
        const std::string xml = ReadFile(session);
        EXPECT_EQ(SavedParam(xml, pwtest::ThruIndex), pwtest::ThruOn)
            << "the host heard automate(3, 1)";
        EXPECT_EQ(SavedParam(xml, pwtest::PlayModeIndex), pwtest::PlayModeOneStep)
            << "the host heard automate(6, 0.1)";
        EXPECT_EQ(pwtest::BankDifference(SavedChunk(xml), banks.edited), "");
        if (HasFailure()) ADD_FAILURE() << "the saved session:\n" << xml;
    }

    const Window frame = x.TopLevelOf(panel);
    ASSERT_NE(frame, main);
    x.SendDeleteWindow(frame);
    ASSERT_TRUE(pwtest::WaitUntil([&] { return x.Panel() == 0; }, 30s))
        << report("the editor window closed");
    openEditor("opened again");
    if (HasFatalFailure()) return;
    // Another step, or there would be nothing new to save.
    x.Click(panel, pwtest::PlayModeX, pwtest::PlayModeY, 4);
    save("with the editor open again");
    if (HasFatalFailure()) return;
    {
        const std::string xml = ReadFile(session);
        EXPECT_EQ(SavedParam(xml, pwtest::PlayModeIndex), pwtest::PlayModeTwoSteps)
            << "the host heard automate(6, 0.2)";
        EXPECT_EQ(pwtest::BankDifference(SavedChunk(xml), banks.again), "");
    }

    x.SendDeleteWindow(main);
    const int code = x.Host().Wait(60s);
    const std::string output = x.Host().Output();
    EXPECT_EQ(code, 0) << report("Qtractor to quit");
    EXPECT_EQ(pwtest::XErrorsNaming(output, ourWindow), std::vector<std::string>{}) << output;
}
