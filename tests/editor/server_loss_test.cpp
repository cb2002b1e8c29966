// The X server going away with the editor or the box open: the host that survives its own loss reaches its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include "tests/vrel/gui/OnScreen.h"
#include "tests/vrel/gui/OwnXServer.h"
#include "testing/StderrCapture.h"
#include "testing/TestHost.h"
#include "testing/XEditorHost.h"

using namespace std::chrono_literals;

namespace {

// The host's side of surviving: its handlers neither exit nor abort.
int QuietIOError(Display*)
{
    return 0;
}
void QuietExit(Display*, void*) {}

void Survivable(Display* d)
{
    XSetIOErrorHandler(&QuietIOError);
    if (d) XSetIOErrorExitHandler(d, &QuietExit, nullptr);
}

// Runs the case `name` of ServerLossChild in a process of its own, which
// starts and kills its own server: a hang or an exit of the host there is a
// failure here.
void RunChild(const char* name)
{
#if defined(__SANITIZE_THREAD__)
    // libX11's own I/O error path unlocks a display mutex it does not hold
    // (in XPending), which ThreadSanitizer reports whatever the client does.
    GTEST_SKIP() << "libX11's I/O error path is not ThreadSanitizer-clean";
#endif
    setenv("PW_SERVER_LOSS_CHILD", "1", 1);
    // The plug-in leaves a lost connection's client memory behind on
    // purpose (Xlib may wait for good on it): not a leak to report here.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string parentAsan = asan ? asan : "";
    setenv("ASAN_OPTIONS",
           (parentAsan + (parentAsan.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
    const pid_t child = fork();
    if (child == 0) {
        const std::string filter = std::string("--gtest_filter=ServerLossChild.") + name;
        execl("/proc/self/exe", "host", filter.c_str(), nullptr);
        _exit(127);
    }
    unsetenv("PW_SERVER_LOSS_CHILD");
    if (asan)
        setenv("ASAN_OPTIONS", parentAsan.c_str(), 1);
    else
        unsetenv("ASAN_OPTIONS");
    ASSERT_GT(child, 0);
    int status = -1;
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    bool ended = false;
    while (!(ended = waitpid(child, &status, WNOHANG) == child)
           && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ASSERT_TRUE(ended) << "the host hung";
    EXPECT_TRUE(WIFEXITED(status)) << "the host was killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
}

bool IsChild()
{
    return std::getenv("PW_SERVER_LOSS_CHILD") != nullptr;
}

constexpr const char* kBoxScreen = "-screen 0 1024x768x24";

// A server of its own, a watcher on it that survives its loss, and a
// plug-in refused at its start there, whose box is up.
void BoxUp(std::unique_ptr<pwtest::OwnXServer>& server, Display*& watcher, pwtest::TestHost& plugin)
{
    server = std::make_unique<pwtest::OwnXServer>(kBoxScreen);
    ASSERT_FALSE(server->Name().empty());
    setenv("DISPLAY", server->Name().c_str(), 1);
    watcher = XOpenDisplay(nullptr);
    ASSERT_NE(watcher, nullptr);
    Survivable(watcher);
    ASSERT_TRUE(plugin.Load(PW_PLUGIN_PATH)) << plugin.Error();
    EXPECT_EQ(plugin.Instantiate(), nullptr);
    ASSERT_TRUE(pwtest::WaitFor([&] {
        return pwtest::ShownWithTitle(watcher, "Pulsewalk").size() == 1;
    })) << "the box is up";
}

} // namespace

TEST(ServerLossChild, EditorOpen)
{
    if (!IsChild()) GTEST_SKIP() << "run by ServerLoss.WithTheEditorOpen";
    auto server = std::make_unique<pwtest::OwnXServer>("-screen 0 1024x768x24");
    ASSERT_FALSE(server->Name().empty());
    setenv("DISPLAY", server->Name().c_str(), 1);
    pwtest::TestHost plugin;
    ASSERT_TRUE(plugin.Load(PW_PLUGIN_PATH)) << plugin.Error();
    AEffect* effect = plugin.Instantiate();
    ASSERT_NE(effect, nullptr);
    {
        pwtest::XEditorHost host(pwtest::EmbedStyle::NullDisplay);
        Survivable(host.display);
        const Window window = host.window;
        ASSERT_EQ(host.Open(effect), 1);
        for (int i = 0; i < 20; ++i) {
            plugin.Dispatch(effect, effEditIdle);
            std::this_thread::sleep_for(10ms);
        }
        server.reset();
        // The plug-in's loop meets the loss on its own thread.
        for (int i = 0; i < 50; ++i) {
            plugin.Dispatch(effect, effEditIdle);
            std::this_thread::sleep_for(10ms);
        }
        EXPECT_EQ(host.Close(effect), 1);
        EXPECT_EQ(plugin.Dispatch(effect, effEditOpen, 0, 0,
                                  reinterpret_cast<void*>(static_cast<std::uintptr_t>(window))),
                  0)
            << "no editor without a server";
    }
    plugin.Close(effect);
    plugin.Unload();
}

TEST(ServerLossChild, BoxOpen)
{
    if (!IsChild()) GTEST_SKIP() << "run by ServerLoss.WithTheBoxOpen";
    std::unique_ptr<pwtest::OwnXServer> server;
    Display* watcher = nullptr;
    pwtest::TestHost plugin({.product = "Usine Hollyhock"});
    ASSERT_NO_FATAL_FAILURE(BoxUp(server, watcher, plugin));
    server.reset();
    std::this_thread::sleep_for(500ms);
    plugin.Unload();
    XCloseDisplay(watcher);
}

// A scanner that is refused again and again while its server goes and a
// new one takes the same display: the box goes with the first server, the
// refusal in between goes to standard error, and the new server shows the
// box again, painted.
TEST(ServerLossChild, BoxAgainOnANewServer)
{
    if (!IsChild()) GTEST_SKIP() << "run by ServerLoss.TheBoxShowsAgainOnceANewServerAnswers";
    std::unique_ptr<pwtest::OwnXServer> server;
    Display* watcher = nullptr;
    pwtest::TestHost plugin({.product = "Usine Hollyhock"});
    ASSERT_NO_FATAL_FAILURE(BoxUp(server, watcher, plugin));
    const int number = server->Number();
    server.reset();
    // The watcher's connection is lost with the server; it is left as it is.
    std::this_thread::sleep_for(500ms);
    {
        pwtest::StderrCapture err;
        EXPECT_EQ(plugin.Instantiate(), nullptr);
        EXPECT_TRUE(pwtest::WaitFor([&] {
            return err.Text().find("Pulsewalk: Failed to load plugin\n(Reason: Host not supported")
                   != std::string::npos;
        })) << "while no server answers: "
            << err.Text();
    }
    server = std::make_unique<pwtest::OwnXServer>(kBoxScreen, number);
    ASSERT_EQ(server->Number(), number);
    Display* again = XOpenDisplay(nullptr);
    ASSERT_NE(again, nullptr);
    {
        pwtest::StderrCapture err;
        EXPECT_EQ(plugin.Instantiate(), nullptr);
        Window box = 0;
        pwtest::Pixels shown;
        EXPECT_TRUE(pwtest::WaitFor([&] {
            const std::vector<Window> boxes = pwtest::ShownWithTitle(again, "Pulsewalk");
            box = boxes.size() == 1 ? boxes[0] : 0;
            if (!box) return false;
            shown = pwtest::Grab(again, box);
            return std::any_of(shown.values.begin(), shown.values.end(),
                               [&](unsigned long v) { return v != shown.values.front(); });
        })) << "the box on the new server, painted";
        EXPECT_EQ(err.Text().find("Failed to load plugin"), std::string::npos) << err.Text();
    }
    plugin.Unload();
    EXPECT_TRUE(pwtest::ShownWithTitle(again, "Pulsewalk").empty()) << "gone with the unload";
    XCloseDisplay(again);
}

TEST(ServerLoss, TheBoxShowsAgainOnceANewServerAnswers)
{
    RunChild("BoxAgainOnANewServer");
}

TEST(ServerLoss, WithTheEditorOpen)
{
    RunChild("EditorOpen");
}

TEST(ServerLoss, WithTheBoxOpen)
{
    RunChild("BoxOpen");
}

TEST(ServerLossChild, NewServerOnTheSameDisplay)
{
    if (!IsChild()) GTEST_SKIP() << "run by ServerLoss.OpensAgainOnceANewServerAnswers";
    constexpr const char* screen = "-screen 0 1024x768x24";
    auto server = std::make_unique<pwtest::OwnXServer>(screen);
    ASSERT_FALSE(server->Name().empty());
    const int number = server->Number();
    setenv("DISPLAY", server->Name().c_str(), 1);
    pwtest::TestHost plugin;
    ASSERT_TRUE(plugin.Load(PW_PLUGIN_PATH)) << plugin.Error();
    AEffect* effect = plugin.Instantiate();
    ASSERT_NE(effect, nullptr);
    // Opens in a new host window and waits until it shows `painted` (or, with
    // nothing to compare, until it shows anything but its background).
    const auto openUntilPainted = [&](pwtest::XEditorHost& host, const pwtest::Pixels& painted) {
        Survivable(host.display);
        EXPECT_EQ(host.Open(effect), 1);
        pwtest::Pixels shown;
        pwtest::WaitFor([&] {
            plugin.Dispatch(effect, effEditIdle);
            host.Pump();
            shown = pwtest::Grab(host.display, host.window);
            if (!painted.values.empty()) return shown == painted;
            return std::any_of(shown.values.begin(), shown.values.end(),
                               [&](unsigned long v) { return v != shown.values.front(); });
        });
        return shown;
    };
    pwtest::Pixels painted;
    {
        pwtest::XEditorHost host(pwtest::EmbedStyle::NullDisplay);
        pwtest::Pixels before = openUntilPainted(host, {});
        // Settled: the same picture twice, a few idle periods apart.
        ASSERT_TRUE(pwtest::WaitFor([&] {
            for (int i = 0; i < 10; ++i) {
                plugin.Dispatch(effect, effEditIdle);
                std::this_thread::sleep_for(20ms);
            }
            painted = pwtest::Grab(host.display, host.window);
            return std::exchange(before, painted) == painted;
        }));
        ASSERT_FALSE(painted.values.empty());
        server.reset();
        for (int i = 0; i < 30; ++i) {
            plugin.Dispatch(effect, effEditIdle);
            std::this_thread::sleep_for(10ms);
        }
        EXPECT_EQ(host.Close(effect), 1);
        EXPECT_EQ(
            plugin.Dispatch(effect, effEditOpen, 0, 0,
                            reinterpret_cast<void*>(static_cast<std::uintptr_t>(host.window))),
            0)
            << "no editor while no server answers";
    }
    server = std::make_unique<pwtest::OwnXServer>(kBoxScreen, number);
    ASSERT_EQ(server->Number(), number);
    {
        pwtest::XEditorHost host(pwtest::EmbedStyle::NullDisplay);
        ASSERT_NE(host.display, nullptr);
        EXPECT_EQ(openUntilPainted(host, painted), painted) << "the panel as on the first server";
        EXPECT_EQ(host.Close(effect), 1);
    }
    plugin.Close(effect);
    plugin.Unload();
}

TEST(ServerLoss, OpensAgainOnceANewServerAnswers)
{
    RunChild("NewServerOnTheSameDisplay");
}
