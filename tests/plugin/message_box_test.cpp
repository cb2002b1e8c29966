// The message box a musician sees: start-up refusals and rejected chunks, on a real X server.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "plugin/PluginMain.h"
#include "tests/plugin/FixtureMachine.h"
#include "tests/vrel/gui/OnScreen.h"
#include "testing/StderrCapture.h"
#include "testing/TestHost.h"
#include "testing/XEditorHost.h"
#include "vrel/gui/SEventLoop.h"
#include "vrel/gui/SInfo.h"
#include "vrel/gui/XConnection.h"
#include "vrel/system/SSystemData.h"
#include "vst/aeffect.h"

using namespace pwtest;
using pwtest::EmbedStyle;
using pwtest::XEditorHost;

namespace {

int ThreadCount()
{
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') ++n;
        closedir(d);
    }
    return n;
}

// Watches the screen the way a person would, through a connection of its own.
class MessageBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "no X server";
        vrel::gui::dp.store(display);
        // The in-process plug-in's own connection, which its box lives on,
        // as the start-up of a loaded one opens it.
        own = XOpenDisplay(nullptr);
        ASSERT_NE(own, nullptr);
        vrel::gui::dps.store(own);
    }
    void TearDown() override
    {
        vrel::gui::SInfoShutdown();
        vrel::gui::dp.store(nullptr);
        XCloseDisplay(display);
        // The loop is stopped first: it may be waiting on the connection.
        vrel::gui::SEventLoop::Stop();
        vrel::gui::dps.store(nullptr);
        if (own) XCloseDisplay(own);
    }

    // The one box titled "Pulsewalk" once it shows exactly `expected`.
    Window ShownBox(const Pixels& expected)
    {
        Window box = 0;
        WaitFor([&] {
            const std::vector<Window> shown = ShownWithTitle(display, "Pulsewalk");
            box = shown.size() == 1 ? shown[0] : 0;
            return box && Grab(display, box) == expected;
        });
        return box;
    }

    bool Gone()
    {
        return WaitFor([&] { return ShownWithTitle(display, "Pulsewalk").empty(); });
    }

    Display* display = nullptr;
    Display* own = nullptr;
};

constexpr const char* kSystemText
    = "Failed to load plugin\n(Reason: System not supported\nPlease check the requirements)";
constexpr const char* kUsineText = "Failed to load plugin\n(Reason: Host not supported (Usine))";
constexpr const char* kBankText = "Failed to load bank\n(Reason: Saved with newer version\n"
                                  "This version = 1.02\nSome settings will be lost !)";

} // namespace

TEST_F(MessageBox, RefusedStartUpShowsItsTextPaintsAndClosesOnOk)
{
    const Pixels expected = ReferenceInfoBox(display, kSystemText, "Pulsewalk");
    ProbeFixtures("cpuinfo-plain", "osrelease-2.6.32");
    TestHost host;
    StderrCapture err;
    EXPECT_EQ(host.Instantiate(FixtureEntry), nullptr);
    const Window box = ShownBox(expected);
    ASSERT_NE(box, 0u) << "the box with the refusal, painted";
    EXPECT_EQ(err.Text(), "") << "with a display, nothing goes to standard error";
    ClickOk(display, box, kSystemText, "Pulsewalk");
    EXPECT_TRUE(Gone());
}

TEST_F(MessageBox, RefusedHostSeesTheBoxUntilTheHostUnloadsThePlugin)
{
    const Pixels expected = ReferenceInfoBox(display, kUsineText, "Pulsewalk");
    // A thread started and ended first: a sanitizer's runtime starts a
    // helper thread of its own with the first thread of the process.
    std::thread([] {}).join();
    const int threadsBefore = ThreadCount();
    {
        TestHost host({.product = "Usine Hollyhock"});
        ASSERT_TRUE(host.Load(PW_PLUGIN_PATH)) << host.Error();
        EXPECT_EQ(host.Instantiate(), nullptr);
        ASSERT_NE(ShownBox(expected), 0u);
        host.Unload();
        // Unloading took the box away and ended its thread.
        EXPECT_TRUE(ShownWithTitle(display, "Pulsewalk").empty());
        EXPECT_EQ(ThreadCount(), threadsBefore);
    }
}

// The scanner of the next test: refused, it returns with the box up and
// without unloading the plug-in. Runs only in that test's child process.
TEST(ScannerChild, RefusedAndReturnsWithTheBoxUp)
{
    if (!std::getenv("PW_SCANNER_CHILD"))
        GTEST_SKIP() << "run by ScannerThatReturnsWithTheBoxUpEnds";
    TestHost host({.product = "Usine Hollyhock"});
    ASSERT_TRUE(host.Load(PW_PLUGIN_PATH));
    EXPECT_EQ(host.Instantiate(), nullptr);
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const bool shown = WaitFor([&] { return ShownWithTitle(d, "Pulsewalk").size() == 1; });
    XCloseDisplay(d);
    // Never unloaded: the process simply ends, as a scanner does.
    std::exit(shown ? 0 : 3);
}

// A scanner process must still end: the box's thread does not keep it alive.
TEST_F(MessageBox, ScannerThatReturnsWithTheBoxUpEnds)
{
    setenv("PW_SCANNER_CHILD", "1", 1);
    const pid_t child = fork();
    if (child == 0) {
        execl("/proc/self/exe", "scanner", "--gtest_filter=ScannerChild.*", nullptr);
        _exit(127);
    }
    unsetenv("PW_SCANNER_CHILD");
    ASSERT_GT(child, 0);
    int status = -1;
    const bool ended = WaitFor([&] { return waitpid(child, &status, WNOHANG) == child; });
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    EXPECT_TRUE(ended) << "the scanner did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(Gone());
}

// The scanner of the next test: refused, it unloads the plug-in at once,
// while the box may still be in the making on its thread. Runs only in that
// test's child process.
TEST(UnloadChild, UnloadsSoonAfterEachRefusal)
{
    if (!std::getenv("PW_UNLOAD_CHILD"))
        GTEST_SKIP() << "run by UnloadSoonAfterARefusedStartUpReturns";
    for (int delayMs : {0, 1, 2, 3, 5, 10})
        for (int round = 0; round < 20; ++round) {
            TestHost host({.product = "Usine Hollyhock"});
            ASSERT_TRUE(host.Load(PW_PLUGIN_PATH)) << host.Error();
            ASSERT_EQ(host.Instantiate(), nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            host.Unload();
        }
}

// In a child process: a hang there is a failure here, not a stuck test.
TEST(MessageBoxUnload, UnloadSoonAfterARefusedStartUpReturns)
{
#if defined(__SANITIZE_THREAD__)
    // The child's ThreadSanitizer start-up fails now and then to reserve its
    // memory (errno 12) when many tests start at once; the other builds run it.
    GTEST_SKIP() << "ThreadSanitizer cannot always start the child";
#endif
    setenv("PW_UNLOAD_CHILD", "1", 1);
    const pid_t child = fork();
    if (child == 0) {
        execl("/proc/self/exe", "scanner", "--gtest_filter=UnloadChild.*", nullptr);
        _exit(127);
    }
    unsetenv("PW_UNLOAD_CHILD");
    ASSERT_GT(child, 0);
    int status = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    bool ended = false;
    while (!(ended = waitpid(child, &status, WNOHANG) == child)
           && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ASSERT_TRUE(ended) << "an unload did not return";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(MessageBox, NewerBankShowsTheWarningWhileTheEngineRuns)
{
    const Pixels expected = ReferenceInfoBox(display, kBankText, "Pulsewalk");
    TestHost host;
    ASSERT_TRUE(host.Load(PW_PLUGIN_PATH)) << host.Error();
    AEffect* fx = host.Instantiate();
    ASSERT_NE(fx, nullptr);
    host.Resume(fx);
    // Once with the editor closed, once with it open in a host that dispatches it.
    for (bool editorOpen : {false, true}) {
        SCOPED_TRACE(editorOpen ? "editor open" : "editor closed");
        XEditorHost editor(EmbedStyle::Reparent, 0, 0);
        if (editorOpen) {
            editor.Open(fx);
            for (int i = 0; i < 10; ++i) editor.Pump();
        }
        std::vector<unsigned char> bank(24064 + 100, 0);
        void* saved = nullptr;
        const intptr size = host.Dispatch(fx, effGetChunk, 0, 0, &saved);
        ASSERT_EQ(size, 24064);
        std::copy_n(static_cast<unsigned char*>(saved), size, bank.begin());
        EXPECT_EQ(host.Dispatch(fx, effSetChunk, 0, static_cast<intptr>(bank.size()), bank.data()),
                  1);
        const Window box = ShownBox(expected);
        ASSERT_NE(box, 0u);

        // Audio goes on while the box is up.
        float in[2][64] = {};
        float out[2][64] = {};
        in[0][5] = 0.5f;
        float* ins[2] = {in[0], in[1]};
        float* outs[2] = {out[0], out[1]};
        for (int block = 0; block < 8; ++block) host.ProcessReplacing(fx, ins, outs, 64);
        EXPECT_EQ(out[0][5], 0.5f);

        if (editorOpen) editor.Pump();
        ClickOk(display, box, kBankText, "Pulsewalk");
        EXPECT_TRUE(Gone());
        if (editorOpen) {
            editor.Pump();
            EXPECT_EQ(editor.ChildCount(), 1) << "the panel is still in the host's window";
            editor.Close(fx);
        }
    }
    EXPECT_EQ(host.Close(fx), 1);
}

TEST(MessageBoxWithoutDisplay, TextGoesToStandardError)
{
    Display* own = vrel::gui::dps.exchange(nullptr);
    Display* hosts = vrel::gui::dp.exchange(nullptr);
    {
        StderrCapture err;
        vrel::gui::SInfo(kUsineText, "Pulsewalk");
        EXPECT_EQ(err.Text(), std::string("Pulsewalk: ") + kUsineText + "\n");
    }
    vrel::gui::dps.store(own);
    vrel::gui::dp.store(hosts);
}
