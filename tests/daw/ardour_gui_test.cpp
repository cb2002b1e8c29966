// Pulsewalk's editor in Ardour 7's GUI under Xvfb on the dummy backend: opened from the mixer strip's processor box, used, saved, closed as by a window manager, shown again.
#include <gtest/gtest.h>

#include <thread>
#include <fstream>
#include <sstream>

#include "tests/ardour/ArdourHome.h"
#include "tests/daw/EditedBank.h"
#include "tests/daw/HostUnderX.h"
#include "tests/daw/SessionXml.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Where Pulsewalk's entry of the track's processor box lies in the mixer
// of Ardour's main window, as a fresh configuration lays it out.
constexpr int ProcessorEntryX = 327, ProcessorEntryY = 194;
// The fader's entry below it, whose blue shows that the mixer is up.
constexpr int FaderEntryY = ProcessorEntryY + 20;
constexpr unsigned long FaderEntryColour = 0x475e80;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// No first-run wizard, and the engine starts by itself on the dummy backend.
void WriteConfig(const pwtest::ArdourHome& home)
{
    std::ofstream(home.Config() / ".a7");
    std::ofstream(home.Config() / "config") << R"xml(<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="try-autostart-engine" value="1"/>
    <Option name="hide-dummy-backend" value="0"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="None (Dummy)" driver="" device="Silence" input-device="" output-device=""
               sample-rate="48000" buffer-size="1024" n-periods="2" input-latency="0"
               output-latency="0" input-channels="0" output-channels="0" active="1"
               use-buffered-io="0" lru="1" midi-option="">
          <MIDIDevices/>
        </State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
)xml";
}

// A parameter's value (-1 for none) as the session stores it:
// <Controllable ... value="V" parameter="N"/>.
float SavedParam(const std::string& xml, int index)
{
    const std::string value = pwtest::AttributeWhere(xml, "Controllable", "parameter",
                                                     std::to_string(index), "value");
    return value.empty() ? -1.0f : std::stof(value);
}

// The bank chunk: base64 in <chunk program="N"> of the plug-in's node.
pwtest::Bytes SavedChunk(const std::string& xml)
{
    return pwtest::DecodeFolded(pwtest::TextWhere(xml, "chunk"));
}

} // namespace

TEST(DawArdour, OpensTheEditorFromTheProcessorBoxSavesItsChangesAndShowsItAgain)
{
    if (access("/usr/bin/ardour", X_OK) != 0)
        GTEST_SKIP() << "ardour is not installed: run tools/install-deps.sh";
    ASSERT_EQ(pwtest::MissingArdourPrograms(), "");
    const pwtest::ExpectedBanks banks = pwtest::MakeExpectedBanks();
    ASSERT_FALSE(banks.edited.empty());

    pwtest::ArdourHome home;
    const fs::path plugin = home.Place(PW_PLUGIN_PATH, home.Root() / "vst");
    // Ardour loads only plug-ins that its scanner has cached.
    const pwtest::ArdourScan scan = home.Scan(plugin);
    ASSERT_EQ(scan.run.code, 0) << pwtest::Tail(scan.run.output);
    const fs::path dir = home.Root() / "session", session = dir / "pw.ardour";
    const pwtest::ChildOutcome made = home.Lua(PW_DAW_LUA_DIR "/create_gui_session.lua",
                                               {"PW_SESSION_DIR=" + dir.string()});
    ASSERT_EQ(made.code, 0) << pwtest::Tail(made.output);
    ASSERT_NE(made.output.find("PW-CREATED"), std::string::npos) << pwtest::Tail(made.output);
    WriteConfig(home);

    pwtest::HostUnderX x;
    ASSERT_TRUE(x.Ok()) << "no Xvfb";
    ASSERT_TRUE(x.StartHost({"/usr/bin/ardour", session.string()}, home.Environment(),
                            home.Root() / "host.log"));

    const Window main = x.WaitForTopLevel("pw - Ardour", 150s);
    ASSERT_NE(main, Window(0)) << x.Report("the main window with the session");
    Window panel = 0;
    auto openEditor = [&](const char* which) {
        SCOPED_TRACE(which);
        // Keys and clicks that came while Ardour was still busy are lost:
        // try again until the editor is there.
        pwtest::WaitUntil(
            [&] {
            // Alt+M swaps the editor and the mixer: press it only while
            // the mixer is not shown, lest a retry double-clicks the editor.
            if (x.Pixel(main, ProcessorEntryX, FaderEntryY) != FaderEntryColour) {
                x.Key(main, "Alt_L", "m");
                pwtest::WaitUntil(
                    [&] { return x.Pixel(main, ProcessorEntryX, FaderEntryY) == FaderEntryColour; },
                    15s);
            }
            x.Click(main, ProcessorEntryX, ProcessorEntryY, 1, 2);
            return pwtest::WaitUntil([&] { return (panel = x.Panel()) != 0; }, 10s);
            },
            90s);
        ASSERT_NE(panel, Window(0)) << x.Report(std::string("the editor window, ") + which);
        ASSERT_TRUE(pwtest::WaitUntil([&] { return x.PanelPainted(panel); }, 30s))
            << x.PanelFaults(panel) << x.Report(std::string("the painted panel, ") + which);
    };
    auto save = [&](const char* which) {
        const auto before = fs::last_write_time(session);
        x.Key(main, "Control_L", "s");
        ASSERT_TRUE(pwtest::WaitUntil(
            [&] {
            return fs::last_write_time(session) != before
                   && ReadFile(session).find("</Session>") != std::string::npos;
            },
            30s))
            << x.Report(std::string("the saved session, ") + which);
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
    }

    // Ardour only hides the window and shows it again without a new open.
    x.SendDeleteWindow(x.TopLevelOf(panel));
    ASSERT_TRUE(pwtest::WaitUntil([&] { return x.Panel() == 0; }, 30s))
        << x.Report("the editor window closed");
    openEditor("shown again");
    if (HasFatalFailure()) return;
    x.Click(panel, pwtest::PlayModeX, pwtest::PlayModeY, 4);
    save("with the editor shown again");
    if (HasFatalFailure()) return;
    {
        const std::string xml = ReadFile(session);
        EXPECT_EQ(SavedParam(xml, pwtest::PlayModeIndex), pwtest::PlayModeTwoSteps)
            << "the host heard automate(6, 0.2)";
        EXPECT_EQ(pwtest::BankDifference(SavedChunk(xml), banks.again), "");
    }

    x.Key(main, "Control_L", "q");
    const int code = x.Host().Wait(90s);
    const std::string output = x.Host().Output();
    EXPECT_EQ(code, 0) << x.Report("Ardour to quit");
    EXPECT_EQ(pwtest::XErrorsNaming(output, ourWindow), std::vector<std::string>{}) << output;
}
