// Pulsewalk's editor in Ardour 7's GUI under Xvfb on the dummy backend: opened from the mixer strip's processor box, used, saved, closed as by a window manager, shown again.
#include <gtest/gtest.h>

#include <fstream>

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

// The bank chunk is base64 in <chunk program="N"> of the plug-in's node.
pwtest::SavedPlugin ReadSaved(const std::string& xml)
{
    return {SavedParam(xml, pwtest::ThruIndex), SavedParam(xml, pwtest::PlayModeIndex),
            pwtest::DecodeFolded(pwtest::TextWhere(xml, "chunk")), xml};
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
    // Keys and clicks that came while Ardour was still busy are lost.
    // Ardour only hides the window and shows it again without a new open.
    Window ourWindow = 0;
    x.EditSaveAndReopen(
        main,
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
        return true;
        },
        session, "</Session>", ReadSaved, banks, "shown again", ourWindow);
    if (HasFatalFailure()) return;

    x.Key(main, "Control_L", "q");
    x.ExpectQuit(90s, ourWindow, "Ardour to quit");
}
