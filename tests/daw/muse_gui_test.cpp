// Pulsewalk's editor in MusE's GUI under Xvfb, on dummy audio with stand-ins for the ALSA sequencer and the RTC: opened from the synth track's Port cell, used, saved, closed as by a window manager, opened again.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <zlib.h>

#include <X11/Xlib.h>

#include "tests/daw/EditedBank.h"
#include "tests/daw/HostUnderX.h"
#include "tests/daw/SessionXml.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Where the Pulsewalk track's Port cell lies in MusE's main window with the
// track list as wide as the song's arranger split makes it, once the
// arranger is active (its tool bars push the list down), and a spot of the
// list below every track.
constexpr int PortCellX = 343, PortCellY = 225;
constexpr int EmptyListY = 600;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Pulsewalk on a synth track into the output. The arranger's split gives the
// track list room for its Port column, which is otherwise cut off at the
// splitter.
void WriteSong(const fs::path& file)
{
    std::ofstream(file) << R"(<?xml version="1.0"?>
<muse version="3.3">
  <song>
    <info></info>
    <showinfo>0</showinfo>
    <sampleRate>44100</sampleRate>
    <AudioOutput>
      <name>Out 1</name>
      <channels>2</channels>
      </AudioOutput>
    <SynthI>
      <name>Pulsewalk</name>
      <channels>2</channels>
      <synthType>VST (synths)</synthType>
      <class>pulsewalk</class>
      <label>Pulsewalk</label>
      <port>0</port>
      <nativeGuiVisible>0</nativeGuiVisible>
      </SynthI>
    <Route>
      <source track="1"/>
      <dest track="0"/>
      </Route>
    </song>
  <toplevels>
    <arrangerview>
      <arranger>
        <split>66 513 565 </split>
        </arranger>
      </arrangerview>
    </toplevels>
  </muse>
)";
}

// A first run's configuration: where the LinuxVST plug-ins are, synth
// tracks shown, and no dialog that waits for a user.
void WriteConfig(const fs::path& home, const fs::path& pluginDir)
{
    const fs::path dir = home / ".config" / "MusE" / "MusE";
    fs::create_directories(dir);
    std::ofstream(dir / "MusE-seq.cfg") << R"(<?xml version="1.0"?>
<muse version="3.3">
  <configuration>
    <pluginLinuxVstsPathList>)" << pluginDir.string()
                                        << R"(</pluginLinuxVstsPathList>
    <synthTracksVisible>1</synthTracksVisible>
    <warnInitPending>0</warnInitPending>
    <midiSendInit>0</midiSendInit>
    <showSplashScreen>0</showSplashScreen>
    </configuration>
  </muse>
)";
}

// The synth's part of a saved song.
std::string SynthPart(const std::string& xml)
{
    const auto begin = xml.find("<SynthI>");
    const auto end = xml.find("</SynthI>", begin);
    if (begin == std::string::npos || end == std::string::npos) return {};
    return xml.substr(begin, end - begin);
}

// A parameter's value (-1 for none): MusE stores them in order, one
// <param> each.
float SavedParam(const std::string& synth, int index)
{
    std::size_t at = 0;
    for (int i = 0; i <= index; ++i) {
        at = synth.find("<param>", at);
        if (at == std::string::npos) return -1.0f;
        at += 7;
    }
    return std::stof(synth.substr(at));
}

// The chunk as MusE stores it in <customData>: base64 of a 4-byte
// big-endian length and a zlib stream.
pwtest::Bytes SavedChunk(const std::string& synth)
{
    const pwtest::Bytes p = pwtest::DecodeFolded(pwtest::TextWhere(synth, "customData"));
    if (p.size() < 4) return {};
    uLongf size = (uLongf(p[0]) << 24) | (uLongf(p[1]) << 16) | (uLongf(p[2]) << 8) | p[3];
    pwtest::Bytes bytes(size);
    if (uncompress(bytes.data(), &size, p.data() + 4, uLong(p.size() - 4)) != Z_OK) return {};
    bytes.resize(size);
    return bytes;
}

// The pop-up menu MusE shows: a mapped override-redirect top-level that is
// not our tool tip (which carries the plug-in's name).
Window PopupMenu(Display* d)
{
    Window root = 0, parent = 0, *list = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &list, &count) || !list) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes a;
        char* name = nullptr;
        if (!XGetWindowAttributes(d, list[i], &a) || a.map_state != IsViewable
            || !a.override_redirect)
            continue;
        const bool ours = XFetchName(d, list[i], &name) && name
                          && std::string(name).find("Pulsewalk") != std::string::npos;
        if (name) XFree(name);
        if (!ours && a.height > 40) found = list[i];
    }
    XFree(list);
    return found;
}

} // namespace

TEST(DawMusE, OpensTheNativeGuiFromThePortCellSavesItsChangesAndOpensAgain)
{
    if (access("/usr/bin/muse", X_OK) != 0)
        GTEST_SKIP() << "muse is not installed: run tools/install-deps.sh";
    const pwtest::ExpectedBanks banks = pwtest::MakeExpectedBanks();
    ASSERT_FALSE(banks.edited.empty());

    pwtest::ScratchDir dir("pw-muse");
    ASSERT_FALSE(dir.Path().empty());
    const fs::path home = dir.Path() / "home", runtime = dir.Path() / "run";
    const fs::path plugins = dir.Path() / "vst", song = dir.Path() / "pw.med";
    fs::create_directories(home);
    fs::create_directories(runtime);
    fs::create_directories(plugins);
    fs::permissions(runtime, fs::perms::owner_all);
    // MusE takes the class from the file's base name.
    fs::copy_file(PW_PLUGIN_PATH, plugins / "pulsewalk.so");
    WriteSong(song);
    WriteConfig(home, plugins);

    pwtest::HostUnderX x;
    ASSERT_TRUE(x.Ok()) << "no Xvfb";
    const std::vector<std::string> env = {"PATH=/usr/bin:/bin",
                                          "HOME=" + home.string(),
                                          "LC_ALL=C",
                                          "XDG_RUNTIME_DIR=" + runtime.string(),
                                          "XDG_CONFIG_HOME=" + (home / ".config").string(),
                                          "XDG_CACHE_HOME=" + (home / ".cache").string(),
                                          "LD_PRELOAD=" PW_ALSA_SEQ_STAND_IN ":" PW_RTC_STAND_IN};
    ASSERT_TRUE(x.StartHost({"/usr/bin/muse", "-a", song.string()}, env, dir.Path() / "host.log"));

    const Window main = x.WaitForTopLevel("Project: pw", 150s);
    ASSERT_NE(main, Window(0)) << x.Report("the main window with the song");
    // MusE activates the arranger, and lays out its tool bars, only once the
    // main window has the focus, which no window manager gives it here.
    XSetInputFocus(x.Connection(), main, RevertToParent, CurrentTime);
    XSync(x.Connection(), False);
    ASSERT_TRUE(pwtest::WaitUntil(
        [&] { return x.Pixel(main, PortCellX, PortCellY) != x.Pixel(main, PortCellX, EmptyListY); },
        60s))
        << x.Report("the synth track in the arranger's track list");
    Window panel = 0;
    auto openEditor = [&](const char* which) {
        SCOPED_TRACE(which);
        // A click that came while MusE was still busy is lost: click again
        // until the editor is there.
        pwtest::WaitUntil(
            [&] {
            // A menu that came late from the click before is as good as a new one.
            Window menu = PopupMenu(x.Connection());
            if (!menu) {
                x.Click(main, PortCellX, PortCellY, 3);
                if (!pwtest::WaitUntil([&] { return (menu = PopupMenu(x.Connection())) != 0; },
                                       10s))
                    return false;
            }
            XWindowAttributes a;
            if (!XGetWindowAttributes(x.Connection(), menu, &a)) return false;
            // Qt takes no click on a menu that has only just been mapped;
            // one that is still lost is tried again.
            const int entryX = a.width / 2, entryY = a.height - a.height / 6;
            x.MoveTo(menu, entryX, entryY);
            std::this_thread::sleep_for(500ms);
            // "Show Native Synth GUI" is the menu's last entry.
            x.Click(menu, entryX, entryY);
            return pwtest::WaitUntil([&] { return (panel = x.Panel()) != 0; }, 10s);
            },
            90s);
        ASSERT_NE(panel, Window(0)) << x.Report(std::string("the editor window, ") + which);
        ASSERT_TRUE(pwtest::WaitUntil([&] { return x.PanelPainted(panel); }, 30s))
            << x.PanelFaults(panel) << x.Report(std::string("the painted panel, ") + which);
    };
    auto save = [&](const char* which) {
        const std::string before = ReadFile(song);
        x.Key(main, "Control_L", "s");
        ASSERT_TRUE(pwtest::WaitUntil(
            [&] {
            const std::string now = ReadFile(song);
            return now != before && now.find("</muse>") != std::string::npos;
            },
            30s))
            << x.Report(std::string("the saved song, ") + which);
    };

    openEditor("first open");
    if (HasFatalFailure()) return;
    const Window ourWindow = panel;
    x.Click(panel, pwtest::ThruX, pwtest::ThruY);
    x.Click(panel, pwtest::PlayModeX, pwtest::PlayModeY, 4);
    save("after the gestures");
    if (HasFatalFailure()) return;
    {
        const std::string synth = SynthPart(ReadFile(song));
        EXPECT_EQ(SavedParam(synth, pwtest::ThruIndex), pwtest::ThruOn)
            << "the host heard automate(3, 1)";
        EXPECT_EQ(SavedParam(synth, pwtest::PlayModeIndex), pwtest::PlayModeOneStep)
            << "the host heard automate(6, 0.1)";
        EXPECT_EQ(pwtest::BankDifference(SavedChunk(synth), banks.edited), "");
        if (HasFailure()) ADD_FAILURE() << "the saved synth:\n" << synth;
    }

    const Window frame = x.TopLevelOf(panel);
    ASSERT_NE(frame, main);
    x.SendDeleteWindow(frame);
    ASSERT_TRUE(pwtest::WaitUntil([&] { return x.Panel() == 0; }, 30s))
        << x.Report("the editor window closed");
    openEditor("opened again");
    if (HasFatalFailure()) return;
    // Another step, or there would be nothing new to save.
    x.Click(panel, pwtest::PlayModeX, pwtest::PlayModeY, 4);
    save("with the editor open again");
    if (HasFatalFailure()) return;
    {
        const std::string synth = SynthPart(ReadFile(song));
        EXPECT_EQ(SavedParam(synth, pwtest::PlayModeIndex), pwtest::PlayModeTwoSteps)
            << "the host heard automate(6, 0.2)";
        EXPECT_EQ(pwtest::BankDifference(SavedChunk(synth), banks.again), "");
    }

    // Quit with the editor open: MusE then closes the plug-in without
    // effEditClose.
    x.SendDeleteWindow(main);
    const int code = x.Host().Wait(60s);
    const std::string output = x.Host().Output();
    EXPECT_EQ(code, 0) << x.Report("MusE to quit");
    EXPECT_EQ(pwtest::XErrorsNaming(output, ourWindow), std::vector<std::string>{}) << output;
}
