// The panel's calls to the host reach it on the host's own thread, and a host that blocks in them never hangs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "testing/TestHost.h"
#include "testing/XEditorHost.h"

using pwtest::EmbedStyle;
using pwtest::XEditorHost;
using Clock = std::chrono::steady_clock;

namespace {

// Clicks the Thru button and drags the play-mode dial, through a
// connection of its own, until told to stop.
class Clicker {
public:
    Clicker()
        : thread([this] {
              Display* d = XOpenDisplay(nullptr);
              if (!d) return;
              const int screen = DefaultScreen(d);
              while (!stop.load()) {
                  XTestFakeMotionEvent(d, screen, 249, 137, CurrentTime);
                  XTestFakeButtonEvent(d, 1, True, CurrentTime);
                  XTestFakeButtonEvent(d, 1, False, CurrentTime);
                  XTestFakeMotionEvent(d, screen, 45, 30, CurrentTime);
                  XTestFakeButtonEvent(d, 1, True, CurrentTime);
                  for (int dy = 1; dy <= 12; ++dy)
                      XTestFakeMotionEvent(d, screen, 45, 30 - dy, CurrentTime);
                  XTestFakeButtonEvent(d, 1, False, CurrentTime);
                  XSync(d, False);
                  clicks.fetch_add(1);
                  std::this_thread::sleep_for(std::chrono::milliseconds(25));
              }
              XCloseDisplay(d);
          })
    {
    }
    ~Clicker()
    {
        stop.store(true);
        thread.join();
    }
    std::atomic<int> clicks{0};

private:
    std::atomic<bool> stop{false};
    std::thread thread;
};

class HostCalls : public ::testing::TestWithParam<EmbedStyle> {};

} // namespace

// Like a Qt host's blocking queued call: a callback that comes on any thread
// but the GUI thread waits until the GUI thread has run it. The GUI thread
// opens and closes the editor every 300 ms and idles in between, while the
// panel is clicked and dragged.
TEST_P(HostCalls, AHostThatWaitsForItsGuiThreadInCallbacksNeverHangs)
{
    pwtest::TestHost plugin;
    ASSERT_TRUE(plugin.Load(PW_PLUGIN_PATH)) << plugin.Error();
    const std::thread::id gui = std::this_thread::get_id();
    std::mutex mutex;
    std::condition_variable answeredChanged;
    long asked = 0;
    long answered = 0;
    std::atomic<int> foreignCalls{0};
    std::atomic<int> hung{0};
    std::atomic<int> automations{0};
    plugin.onRequest = [&](int32 opcode, int32, float) {
        if (std::this_thread::get_id() == gui) {
            if (opcode == audioMasterAutomate) automations.fetch_add(1);
            return;
        }
        foreignCalls.fetch_add(1);
        std::unique_lock lock(mutex);
        const long ticket = ++asked;
        // Bounded, so that a deadlock fails the test instead of hanging it.
        if (!answeredChanged.wait_for(lock, std::chrono::seconds(10),
                                      [&] { return answered >= ticket; }))
            hung.fetch_add(1);
    };
    AEffect* effect = plugin.Instantiate();
    ASSERT_NE(effect, nullptr);
    plugin.Resume(effect);
    XEditorHost host(GetParam(), 0, 0);
    auto serve = [&] {
        std::lock_guard lock(mutex);
        answered = asked;
        answeredChanged.notify_all();
    };
    plugin.Dispatch(effect, effEditIdle);
    {
        Clicker clicker;
        const auto end = Clock::now() + std::chrono::seconds(20);
        auto toggle = Clock::now();
        bool open = false;
        while (Clock::now() < end) {
            if (Clock::now() >= toggle) {
                if (open) {
                    EXPECT_EQ(host.Close(effect), 1);
                } else {
                    EXPECT_EQ(host.Open(effect), 1);
                }
                open = !open;
                toggle += std::chrono::milliseconds(300);
            }
            host.Pump();
            plugin.Dispatch(effect, effEditIdle);
            serve();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (open) {
            EXPECT_EQ(host.Close(effect), 1);
        }
        EXPECT_GT(clicker.clicks.load(), 0);
    }
    serve();
    plugin.Close(effect);
    EXPECT_EQ(hung.load(), 0) << "a callback waited for a GUI thread that was waiting for us";
    EXPECT_EQ(foreignCalls.load(), 0) << "host callbacks from a thread the host did not make";
    EXPECT_GT(automations.load(), 0) << "the clicks reached the host";
}

INSTANTIATE_TEST_SUITE_P(Styles, HostCalls, ::testing::ValuesIn(pwtest::kEmbedStyles),
                         pwtest::StyleCaseName());

// A host that never idles gets the panel's calls from the loop thread. When
// such a call waits for the host's GUI thread while that thread closes the
// editor and the plug-in, the closes must not wait for the call.
TEST(HostCallsUnattended, ClosingThePlugInNeverWaitsForACallbackInProgress)
{
    pwtest::TestHost plugin;
    ASSERT_TRUE(plugin.Load(PW_PLUGIN_PATH)) << plugin.Error();
    const std::thread::id gui = std::this_thread::get_id();
    std::mutex mutex;
    std::condition_variable changed;
    bool waiting = false;
    bool answered = false;
    std::atomic<int> hung{0};
    plugin.onRequest = [&](int32 opcode, int32, float) {
        if (std::this_thread::get_id() == gui || opcode != audioMasterAutomate) return;
        std::unique_lock lock(mutex);
        if (answered) return;
        waiting = true;
        changed.notify_all();
        if (!changed.wait_for(lock, std::chrono::seconds(10), [&] { return answered; }))
            hung.fetch_add(1);
    };
    AEffect* effect = plugin.Instantiate();
    ASSERT_NE(effect, nullptr);
    plugin.Resume(effect);
    XEditorHost host(EmbedStyle::Reparent, 0, 0);
    ASSERT_EQ(host.Open(effect), 1);
    {
        Clicker clicker;
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return waiting; }))
            << "no click reached the host";
    }
    EXPECT_EQ(host.Close(effect), 1);
    plugin.Close(effect);
    {
        std::lock_guard lock(mutex);
        answered = true;
        changed.notify_all();
    }
    EXPECT_EQ(hung.load(), 0) << "closing waited for the host callback that waited for it";
}
