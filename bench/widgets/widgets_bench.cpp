// Cost of painting a dial and a button, and the X requests a value change sends.
//
// Run: tests/with-xvfb.sh build/x86_64/bench/widgets/bench_widgets
// "requests" counts XNextRequest over the timed loop, per iteration. The paint
// benchmarks wait for the server after each paint (XSync, one more request),
// so their times include the server's drawing.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <memory>

#include "editor/SGlobals.h"
#include "editor/SStaticData.h"
#include "vrel/gui/SButton.h"
#include "vrel/gui/SDial.h"
#include "vrel/gui/SWindow.h"
#include "vrel/gui/XConnection.h"

using namespace vrel::gui;

namespace {

int C(int k)
{
    return statdata.Colour(k);
}

// A dial and a toggle button as the editor's panel sets them up, shown in a host window.
struct Widgets {
    Widgets()
    {
        XInitThreads();
        display = XOpenDisplay(nullptr);
        if (!display) return;
        dp.store(display);
        statdata.AddColours();
        top = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 300, 200, 0, 0, 0);
        XMapWindow(display, top);
        panel = std::make_unique<SWindow>(&globals, nullptr, 1, "panel", 0, 0, 0, 300, 200,
                                          static_cast<int>(top), false);
        auto* font = statdata.FindFont(10, true, false);
        dial = new SDial<int>(&globals, panel.get(), 2, "dial", 0, 10, 10, 40, 20, false, true, 0,
                              42, 0, 127, 0);
        dial->SetColours(C(26), C(26), C(25), C(0), C(0), C(0), C(0));
        dial->SetLabel("", font, 0);
        dial->SetValueFont(font);
        dial->SetLabelColours(C(0), C(23));
        dial->SetHoverColours(C(23), C(1));
        dial->SetControlColours(C(26), C(26), C(26), C(28));
        button = new SButton<false>(&globals, panel.get(), 3, "button", 0x40000, 60, 10, 60, 20, 0,
                                    false);
        button->SetColours(C(27), C(12), C(25), C(0), C(20), C(0), C(20));
        button->SetLabel("Thru", font, 0);
        button->SetLabelColours(C(0), C(23));
        button->SetType(4);
        for (SControl* c : {static_cast<SControl*>(dial), static_cast<SControl*>(button)}) {
            panel->Add(c);
            c->Show();
        }
        panel->Show();
        Drain();
    }
    ~Widgets()
    {
        if (!display) return;
        panel.reset();
        statdata.FreeResources();
        XDestroyWindow(display, top);
        XSync(display, False);
        dp.store(nullptr);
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
    SDial<int>* dial = nullptr;
    SButton<false>* button = nullptr;
};

Widgets& TheWidgets()
{
    static Widgets w;
    return w;
}

void Paint(benchmark::State& state, bool dial)
{
    Widgets& w = TheWidgets();
    if (!w.display) {
        state.SkipWithError("no X server (run through tests/with-xvfb.sh)");
        return;
    }
    SControl* c = dial ? static_cast<SControl*>(w.dial) : static_cast<SControl*>(w.button);
    const unsigned long before = XNextRequest(w.display);
    std::size_t n = 0;
    for (auto _ : state) {
        c->Draw(c->client);
        XSync(w.display, False);
        ++n;
    }
    // Less the XSync of each iteration.
    const double requests = static_cast<double>(XNextRequest(w.display) - before) / n - 1;
    state.counters["requests"] = benchmark::Counter(requests);
    w.Drain();
}

// One SetValue on the dial and one on the button per iteration; the counter
// is per SetValue. The repaint events that come back are drained, untimed and
// uncounted, every 256 iterations.
void ValueChange(benchmark::State& state, bool same)
{
    Widgets& w = TheWidgets();
    if (!w.display) {
        state.SkipWithError("no X server (run through tests/with-xvfb.sh)");
        return;
    }
    unsigned long requests = 0;
    unsigned long mark = XNextRequest(w.display);
    std::size_t n = 0;
    for (auto _ : state) {
        const int v = same ? 7 : static_cast<int>(n & 1);
        w.dial->SetValue(v, false);
        w.button->SetValue(v, false);
        ++n;
        if ((n & 255) == 0) {
            state.PauseTiming();
            requests += XNextRequest(w.display) - mark;
            w.Drain();
            mark = XNextRequest(w.display);
            state.ResumeTiming();
        }
    }
    requests += XNextRequest(w.display) - mark;
    state.counters["requests"] = benchmark::Counter(static_cast<double>(requests)
                                                    / static_cast<double>(2 * n));
    w.Drain();
}

} // namespace

BENCHMARK_CAPTURE(Paint, dial, true);
BENCHMARK_CAPTURE(Paint, button, false);
BENCHMARK_CAPTURE(ValueChange, changed_value, false);
BENCHMARK_CAPTURE(ValueChange, same_value, true);

BENCHMARK_MAIN();
