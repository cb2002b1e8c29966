// A gesture changes the same parameters whether the panel reads its events one by one or all at once, late.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "tests/editor/EditorFixture.h"
#include "testing/TestHost.h"
#include "testing/XEditorHost.h"

using pwtest::EmbedStyle;
using pwtest::InputRounds;
using pwtest::Settle;
using pwtest::WaitFor;
using pwtest::XEditorHost;

namespace {

struct Gesture {
    const char* what;
    int x, y;
    int index;
    unsigned button;
    // Pixels dragged upwards; 0 for a click.
    int pixels;
};

// Over the drag thresholds: play mode steps every 10 pixels (25 with the
// right button), the formats every 16, the numbers every 5.
// clang-format off
constexpr Gesture kGestures[] = {
    {"play mode",            45,  30,  6, 1, 25},
    {"play mode, fine",      45,  30,  6, 3, 30},
    {"trigger format",      106, 136,  7, 1, 20},
    {"trigger number",      141, 136,  8, 1, 12},
    {"output number",       337, 136, 10, 1, 12},
    {"In-Thru button",      195, 137,  4, 1,  0},
};
// clang-format on

// The Thru button: its automation is the one the host holds.
constexpr int kThruX = 249, kThruY = 137, kThru = 3;

class PanelGesture : public ::testing::TestWithParam<EmbedStyle> {
protected:
    void SetUp() override
    {
        // A host that never idles gets the panel's calls from the panel's
        // own loop: while this callback waits, that loop reads nothing.
        plugin.onRequest = [this](int32 opcode, int32 index, float) {
            if (opcode != audioMasterAutomate || index != kThru || !hold.load()) return;
            std::unique_lock lock(mutex);
            held = true;
            changed.notify_all();
            changed.wait_for(lock, std::chrono::seconds(30), [&] { return !hold.load(); });
        };
        ASSERT_TRUE(plugin.Load(PW_PLUGIN_PATH)) << plugin.Error();
        effect = plugin.Instantiate();
        ASSERT_NE(effect, nullptr);
        plugin.Resume(effect);
        ASSERT_EQ(host.Open(effect), 1);
        ASSERT_TRUE(
            WaitFor(host, [&] { return host.Pixel(25, 72) != 0 && host.Pixel(80, 40) != 0; }));
        Settle(host, InputRounds);
    }
    void TearDown() override
    {
        Release();
        if (effect) {
            host.Close(effect);
            plugin.Close(effect);
        }
    }

    void Fake(const Gesture& g, int dy)
    {
        XTestFakeMotionEvent(host.display, DefaultScreen(host.display), host.x + g.x,
                             host.y + g.y - dy, CurrentTime);
    }

    // The gesture as a person makes it: every event read before the next.
    void Slow(const Gesture& g, int direction)
    {
        Fake(g, 0);
        XSync(host.display, False);
        Settle(host, InputRounds);
        XTestFakeButtonEvent(host.display, g.button, True, CurrentTime);
        XSync(host.display, False);
        Settle(host, InputRounds);
        for (int dy = 1; dy <= g.pixels; ++dy) {
            Fake(g, dy * direction);
            XSync(host.display, False);
            host.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
        }
        XTestFakeButtonEvent(host.display, g.button, False, CurrentTime);
        XSync(host.display, False);
        Settle(host, InputRounds);
    }

    // The same gesture while the panel's loop is held: all its events wait
    // and are read in one pass.
    void Held(const Gesture& g)
    {
        hold.store(true);
        const Gesture thru{"Thru", kThruX, kThruY, kThru, 1, 0};
        Fake(thru, 0);
        XTestFakeButtonEvent(host.display, 1, True, CurrentTime);
        XTestFakeButtonEvent(host.display, 1, False, CurrentTime);
        XSync(host.display, False);
        ASSERT_TRUE(WaitFor(host, [&] {
            std::lock_guard lock(mutex);
            return held;
        })) << "the host holds the loop";
        Fake(g, 0);
        XTestFakeButtonEvent(host.display, g.button, True, CurrentTime);
        for (int dy = 1; dy <= g.pixels; ++dy) Fake(g, dy);
        XTestFakeButtonEvent(host.display, g.button, False, CurrentTime);
        XSync(host.display, False);
        Release();
        Settle(host, InputRounds);
    }

    void Release()
    {
        std::lock_guard lock(mutex);
        hold.store(false);
        held = false;
        changed.notify_all();
    }

    std::vector<float> Values(int index)
    {
        std::vector<float> out;
        for (const auto& a : plugin.Automations())
            if (a.index == index) out.push_back(a.value);
        return out;
    }

    pwtest::TestHost plugin;
    XEditorHost host{GetParam(), 0, 0};
    AEffect* effect = nullptr;
    std::atomic<bool> hold{false};
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false;
};

} // namespace

TEST_P(PanelGesture, ReadLateInOnePassItChangesWhatItChangesReadSlowly)
{
    for (const Gesture& g : kGestures) {
        SCOPED_TRACE(g.what);
        plugin.ClearRecords();
        Slow(g, 1);
        const std::vector<float> slow = Values(g.index);
        ASSERT_FALSE(slow.empty()) << "the slow gesture changed nothing";
        // Back where it started: the same gesture downwards, or a second click.
        Slow(g, -1);
        plugin.ClearRecords();
        Held(g);
        EXPECT_EQ(Values(g.index), slow);
        // Undone again for the next case.
        Slow(g, -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, PanelGesture, ::testing::ValuesIn(pwtest::kEmbedStyles),
                         pwtest::StyleCaseName());
