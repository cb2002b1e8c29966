// Pulsewalk's editor in Qtractor's GUI under Xvfb, with a JACK server on the dummy backend: opened from the track's plug-in list, used, saved, closed as by a window manager, opened again.
#include <gtest/gtest.h>

#include <fstream>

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

// The chunk is qCompress-ed, in the plug-in's <config key="chunk">.
pwtest::SavedPlugin ReadSaved(const std::string& xml)
{
    return {SavedParam(xml, pwtest::ThruIndex), SavedParam(xml, pwtest::PlayModeIndex),
            pwtest::DecodeCompressed(pwtest::TextWhere(xml, "config", "key", "chunk")), xml};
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
    x.AlsoReport([&] { return "jackd output:\n" + jack.Output(); });

    const Window main = x.WaitForTopLevel("pw.qts", 150s);
    ASSERT_NE(main, Window(0)) << x.Report("the main window with the session");
    // A double-click that came while Qtractor was still busy is lost.
    Window ourWindow = 0;
    x.EditSaveAndReopen(
        main,
        [&] {
        x.Click(main, PluginEntryX, PluginEntryY, 1, 2);
        return true;
        },
        session, "</session>", ReadSaved, banks, "opened again", ourWindow);
    if (HasFatalFailure()) return;

    x.SendDeleteWindow(main);
    x.ExpectQuit(60s, ourWindow, "Qtractor to quit");
}
