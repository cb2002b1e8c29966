// Cost of dispatching motion, expose and paint messages to a tree of 60 controls.
//
// Run: tests/with-xvfb.sh build/x86_64/bench/dispatch/bench_dispatch
// Counters per event: "requests" (XNextRequest before and after the timed
// loop) and "round_trips": the share of 20 dispatches that cannot finish
// while another client holds the server grabbed (a dispatch that waits for a
// reply stalls there). Times compare with the empty dispatch of a foreign
// window.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <memory>
#include <vector>

#include "editor/SGlobals.h"
#include "vrel/gui/SAtoms.h"
#include "vrel/gui/SWindow.h"
#include "vrel/gui/XConnection.h"

using vrel::gui::SControl;
using vrel::gui::SWindow;

namespace {

// The host's window and a panel of 6 groups of 9 leaves: 60 controls under
// the panel, all shown.
struct Tree {
    Tree()
    {
        XInitThreads();
        display = XOpenDisplay(nullptr);
        if (!display) return;
        vrel::gui::dp.store(display);
        top = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 700, 500, 0, 0, 0);
        XMapWindow(display, top);
        panel = std::make_unique<SWindow>(&globals, nullptr, 1, "panel", 0, 0, 0, 660, 460,
                                          static_cast<int>(top), false);
        panel->Show();
        unsigned id = 10;
        for (int g = 0; g < 6; ++g) {
            auto* group = new SWindow(&globals, panel.get(), id++, "group", 0, 10 + (g % 3) * 215,
                                      10 + (g / 3) * 220, 205, 210, 0, false);
            group->Show();
            panel->Add(group);
            for (int i = 0; i < 9; ++i) {
                auto* leaf = new SWindow(&globals, group, id++, "leaf", 0x40000, 5 + (i % 3) * 65,
                                         5 + (i / 3) * 65, 60, 60, 0, false);
                leaf->Show();
                group->Add(leaf);
                leaves.push_back(leaf);
            }
        }
        Drain();
    }
    ~Tree()
    {
        if (!display) return;
        panel.reset();
        XDestroyWindow(display, top);
        XSync(display, False);
        vrel::gui::dp.store(nullptr);
        XCloseDisplay(display);
    }
    void Drain()
    {
        XSync(display, False);
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            SControl::eventProc(&e);
        }
    }

    Display* display = nullptr;
    Window top = 0;
    SGlobals globals;
    std::unique_ptr<SWindow> panel;
    std::vector<SControl*> leaves;
};

Tree& TheTree()
{
    static Tree tree;
    return tree;
}

enum class Kind { Foreign, Motion, ExposeEvent, PaintArea, Mixed, ReferenceRoundTrip };

XEvent MakeEvent(Tree& t, Kind kind, std::size_t i)
{
    SControl* leaf = t.leaves[i % t.leaves.size()];
    XEvent e{};
    if (kind == Kind::Mixed) kind = i % 2 ? Kind::Motion : Kind::ExposeEvent;
    switch (kind) {
    case Kind::Foreign:
    case Kind::ReferenceRoundTrip:
        e.xmotion.type = MotionNotify;
        e.xmotion.window = t.top;
        break;
    case Kind::Motion:
        e.xmotion.type = MotionNotify;
        e.xmotion.window = leaf->window;
        e.xmotion.x = static_cast<int>(i % 50);
        e.xmotion.y = 7;
        break;
    case Kind::ExposeEvent:
        e.xexpose.type = Expose;
        e.xexpose.window = leaf->window;
        e.xexpose.width = 60;
        e.xexpose.height = 60;
        break;
    case Kind::PaintArea:
        e.xclient.type = ClientMessage;
        e.xclient.window = leaf->window;
        e.xclient.format = 32;
        e.xclient.message_type = vrel::gui::SAtoms::Get(t.display).paintArea;
        e.xclient.data.l[1] = 1;
        break;
    case Kind::Mixed:
        break;
    }
    e.xany.display = t.display;
    return e;
}

// Dispatches 20 events while a second connection holds the server grabbed:
// requests queue up unanswered, so any dispatch that waits for a reply stalls.
// A held server also stops reading the socket, which then fills after some
// dozens of small flushes (each expose flushes); 20 stays well below that.
int DispatchOne(Tree& t, Kind kind, XEvent e)
{
    // The reference costs one round trip per event, to calibrate both counters.
    if (kind == Kind::ReferenceRoundTrip) {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(t.display, &focus, &revert);
    }
    return SControl::eventProc(&e);
}

double RoundTrips(Tree& t, Kind kind, const std::vector<XEvent>& events)
{
    constexpr int count = 20;
    Display* other = XOpenDisplay(nullptr);
    if (!other) return -1;
    XGrabServer(other);
    XSync(other, False);
    std::atomic<int> done{0};
    std::thread worker([&] {
        for (int i = 0; i < count; ++i) {
            DispatchOne(t, kind, events[static_cast<std::size_t>(i) % events.size()]);
            done.fetch_add(1);
        }
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (done.load() < count && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const int finished = done.load();
    XUngrabServer(other);
    XSync(other, False);
    worker.join();
    XCloseDisplay(other);
    t.Drain();
    return static_cast<double>(count - finished) / count;
}

void Dispatch(benchmark::State& state, Kind kind)
{
    Tree& t = TheTree();
    if (!t.display) {
        state.SkipWithError("no X server (run through tests/with-xvfb.sh)");
        return;
    }
    std::vector<XEvent> events;
    for (std::size_t i = 0; i < 600; ++i) events.push_back(MakeEvent(t, kind, i));
    const double roundTrips = RoundTrips(t, kind, events);
    const unsigned long requestsBefore = XNextRequest(t.display);
    std::size_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DispatchOne(t, kind, events[n % events.size()]));
        ++n;
    }
    const double requests = static_cast<double>(XNextRequest(t.display) - requestsBefore);
    state.counters["requests"] = benchmark::Counter(requests / static_cast<double>(n));
    state.counters["round_trips"] = benchmark::Counter(roundTrips);
    t.Drain();
}

} // namespace

BENCHMARK_CAPTURE(Dispatch, foreign_window, Kind::Foreign);
BENCHMARK_CAPTURE(Dispatch, motion, Kind::Motion);
BENCHMARK_CAPTURE(Dispatch, expose, Kind::ExposeEvent);
BENCHMARK_CAPTURE(Dispatch, paint_area_message, Kind::PaintArea);
BENCHMARK_CAPTURE(Dispatch, motion_and_expose, Kind::Mixed);
BENCHMARK_CAPTURE(Dispatch, one_round_trip_floor, Kind::ReferenceRoundTrip);

BENCHMARK_MAIN();
