// Cost of the editor: first open and reopen against bare windows, the X traffic of refreshes, the idle pass at rest.
//
// Run: tests/with-xvfb.sh build/x86_64/bench/editor/bench_editor
// Open/bare_windows_floor is the floor of the opens: creating and mapping as many plain
// windows as the editor has (parking window, panel and its 63 controls) in
// one run, synced. Open/first (the module loaded anew for each open, as in a
// host's first open) and Open/reopen time effEditOpen until a second
// connection reads the painted panel back with XGetImage, as a host would
// see it; "round_trips" counts the replies the plug-in waited for meanwhile
// (RoundTrips.h), "round_trips_in_open" those within effEditOpen, which
// takes "edit_open_us". FullRefresh and LitStepChange count, per refresh, the
// requests of the refresh and of the painting it causes ("requests"), the
// round trips of the refresh ("round_trips": the share of 20 refreshes that
// cannot finish while another client holds the server grabbed; one that
// waits for a reply stalls there), and the paint events it causes ("paints"). IdleAtRest reports the process's CPU over 10 s with the editor
// open and nothing changing, in percent of one core.
// ClickToPixels, ClickToHost/* and HostParameterToPixels time, 40 times
// each, what a user and a host wait for: from an XTest click on the Thru
// toggle until its pixel shows the new state, or until the host's automate
// callback runs (with a host that idles every 50 ms, and with one that never
// idles), and from the host's change of the next step until the lit step
// shows it. They report the median and the worst in milliseconds.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <thread>
#include <vector>

#include "RoundTrips.h"
#include "vrel/gui/SEventLoop.h"
#include "editor/SGlobals.h"
#include "editor/SPluginPanel.h"
#include "editor/SStaticData.h"
#include "plugin/VSTPlugin.h"
#include "tests/editor/EditorFixture.h"
#include "tests/editor/PanelSpots.h"
#include "testing/TestHost.h"
#include "testing/XEditorHost.h"
#include "vrel/gui/SControl.h"
#include "vrel/gui/XConnection.h"

namespace {

constexpr int kEditorWindows = 65;

void Drain(Display* d)
{
    XSync(d, False);
    while (XPending(d)) {
        XEvent e;
        XNextEvent(d, &e);
    }
}

void BareWindows(benchmark::State& state)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        state.SkipWithError("no X display");
        return;
    }
    Window top = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 450, 192, 0, 0, 0);
    XMapWindow(d, top);
    XSync(d, False);
    std::vector<Window> windows(kEditorWindows);
    for (auto _ : state) {
        for (Window& w : windows) {
            w = XCreateSimpleWindow(d, top, 0, 0, 20, 15, 0, 0, 0);
            XMapWindow(d, w);
        }
        XSync(d, False);
        state.PauseTiming();
        for (Window w : windows) XDestroyWindow(d, w);
        Drain(d);
        state.ResumeTiming();
    }
    XDestroyWindow(d, top);
    XCloseDisplay(d);
}
BENCHMARK(BareWindows)->Name("Open/bare_windows_floor")->Unit(benchmark::kMicrosecond);

// The host's window as another client sees it: its contents, read back whole
// on a connection of its own, as a host (or a screen grabber) would.
class Viewer {
public:
    Viewer() : display(XOpenDisplay(nullptr)) {}
    ~Viewer()
    {
        DropShared();
        if (display) XCloseDisplay(display);
    }
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    std::vector<char> Grab(Window window, int width, int height)
    {
        std::vector<char> bytes;
        XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (!image) return bytes;
        bytes.assign(image->data, image->data + image->bytes_per_line * image->height);
        XDestroyImage(image);
        return bytes;
    }

    // Polls until the host's window shows the painted panel; the host keeps
    // reading its connection meanwhile. False after 5 s.
    bool WaitUntilShown(pwtest::XEditorHost& host, const std::vector<char>& painted)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            host.Pump();
            if (Shows(host, painted)) return true;
            // Each read is a large reply the server makes between the
            // plug-in's requests; a pause keeps the poll from slowing the open.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }

    Display* display;

private:
    // Reads the window as XGetImage does, into memory shared with the
    // server where it offers that: a copy of the whole panel through the
    // socket takes longer than creating and mapping all its windows, and
    // would be most of what an open is measured to take.
    bool Shows(pwtest::XEditorHost& host, const std::vector<char>& painted)
    {
        if (SharedImage(host.width, host.height)) {
            if (!XShmGetImage(display, host.window, shared, 0, 0, AllPlanes)) return false;
            return static_cast<std::size_t>(shared->bytes_per_line * shared->height)
                       == painted.size()
                   && std::memcmp(shared->data, painted.data(), painted.size()) == 0;
        }
        XImage* image = XGetImage(display, host.window, 0, 0, static_cast<unsigned>(host.width),
                                  static_cast<unsigned>(host.height), AllPlanes, ZPixmap);
        const bool shown = image
                           && static_cast<std::size_t>(image->bytes_per_line * image->height)
                                  == painted.size()
                           && std::memcmp(image->data, painted.data(), painted.size()) == 0;
        if (image) XDestroyImage(image);
        return shown;
    }

    bool SharedImage(int width, int height)
    {
        if (shared && shared->width == width && shared->height == height) return true;
        DropShared();
        if (noShared || !XShmQueryExtension(display)) {
            noShared = true;
            return false;
        }
        const int screen = DefaultScreen(display);
        shared = XShmCreateImage(display, DefaultVisual(display, screen),
                                 static_cast<unsigned>(DefaultDepth(display, screen)), ZPixmap,
                                 nullptr, &segment, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height));
        if (!shared) {
            noShared = true;
            return false;
        }
        segment.shmid = shmget(IPC_PRIVATE,
                               static_cast<std::size_t>(shared->bytes_per_line * shared->height),
                               IPC_CREAT | 0600);
        void* at = segment.shmid >= 0 ? shmat(segment.shmid, nullptr, 0)
                                      : reinterpret_cast<void*>(-1);
        if (at == reinterpret_cast<void*>(-1)) {
            if (segment.shmid >= 0) shmctl(segment.shmid, IPC_RMID, nullptr);
            XDestroyImage(shared);
            shared = nullptr;
            noShared = true;
            return false;
        }
        segment.shmaddr = shared->data = static_cast<char*>(at);
        segment.readOnly = False;
        XShmAttach(display, &segment);
        XSync(display, False);
        // Gone with the last detach, also when the process dies.
        shmctl(segment.shmid, IPC_RMID, nullptr);
        return true;
    }

    void DropShared()
    {
        if (!shared) return;
        XShmDetach(display, &segment);
        XSync(display, False);
        shmdt(segment.shmaddr);
        shared->data = nullptr;
        XDestroyImage(shared);
        shared = nullptr;
    }

    XShmSegmentInfo segment{};
    XImage* shared = nullptr;
    bool noShared = false;
};

// The panel as it looks once painted, from an editor left open for a while.
std::vector<char> PaintedPanel(pwtest::XEditorHost& host, Viewer& viewer)
{
    pwtest::TestHost plugin;
    if (!plugin.Load(PW_PLUGIN_PATH)) return {};
    AEffect* effect = plugin.Instantiate();
    host.Open(effect);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < until) {
        host.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<char> painted = viewer.Grab(host.window, host.width, host.height);
    host.Close(effect);
    plugin.Close(effect);
    host.Pump();
    return painted;
}

// Round trips per open: "round_trips" until the panel is shown,
// "round_trips_in_open" within effEditOpen alone, which takes "edit_open_us".
struct OpenCounts {
    double untilShown = 0;
    double inOpen = 0;
    double openSeconds = 0;

    void Report(benchmark::State& state) const
    {
        const double n = static_cast<double>(state.iterations());
        state.counters["round_trips"] = untilShown / n;
        state.counters["round_trips_in_open"] = inOpen / n;
        state.counters["edit_open_us"] = openSeconds / n * 1e6;
    }
};

// Opens the editor and waits until another client sees it painted.
bool OpenUntilShown(pwtest::XEditorHost& host, Viewer& viewer, AEffect* effect,
                    const std::vector<char>& painted, OpenCounts& counts)
{
    const unsigned long before = pwbench::RoundTrips();
    const auto start = std::chrono::steady_clock::now();
    host.Open(effect);
    counts.openSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                              .count();
    const unsigned long opened = pwbench::RoundTrips();
    const bool shown = viewer.WaitUntilShown(host, painted);
    counts.inOpen += static_cast<double>(opened - before);
    counts.untilShown += static_cast<double>(pwbench::RoundTrips() - before);
    return shown;
}

// The first open in a process: the module is loaded anew for each one, so
// nothing of an earlier open (colours, pictures, fonts, cursor) is left.
void FirstOpen(benchmark::State& state)
{
    pwtest::XEditorHost host(pwtest::EmbedStyle::Reparent);
    Viewer viewer;
    const std::vector<char> painted = PaintedPanel(host, viewer);
    if (painted.empty()) {
        state.SkipWithError("no X display or plug-in not loadable");
        return;
    }
    pwbench::SetAside(host.display, viewer.display);
    OpenCounts counts;
    for (auto _ : state) {
        state.PauseTiming();
        pwtest::TestHost plugin;
        plugin.Load(PW_PLUGIN_PATH);
        AEffect* effect = plugin.Instantiate();
        state.ResumeTiming();
        const bool shown = OpenUntilShown(host, viewer, effect, painted, counts);
        state.PauseTiming();
        host.Close(effect);
        plugin.Close(effect);
        // Here, not at the end of the scope, which is timed again.
        plugin.Unload();
        host.Pump();
        if (!shown) {
            state.SkipWithError("the panel was not shown within 5 s");
            break;
        }
        state.ResumeTiming();
    }
    counts.Report(state);
}
BENCHMARK(FirstOpen)->Name("Open/first")->Unit(benchmark::kMicrosecond);

void Reopen(benchmark::State& state)
{
    pwtest::XEditorHost host(pwtest::EmbedStyle::Reparent);
    Viewer viewer;
    const std::vector<char> painted = PaintedPanel(host, viewer);
    pwtest::TestHost plugin;
    if (painted.empty() || !plugin.Load(PW_PLUGIN_PATH)) {
        state.SkipWithError("no X display or plug-in not loadable");
        return;
    }
    pwbench::SetAside(host.display, viewer.display);
    AEffect* effect = plugin.Instantiate();
    host.Open(effect);
    viewer.WaitUntilShown(host, painted);
    host.Close(effect);
    host.Pump();
    OpenCounts counts;
    for (auto _ : state) {
        const bool shown = OpenUntilShown(host, viewer, effect, painted, counts);
        state.PauseTiming();
        host.Close(effect);
        host.Pump();
        if (!shown) {
            state.SkipWithError("the panel was not shown within 5 s");
            break;
        }
        state.ResumeTiming();
    }
    counts.Report(state);
    plugin.Close(effect);
}
BENCHMARK(Reopen)->Name("Open/reopen")->Unit(benchmark::kMicrosecond);

// A panel of this process on its own connection, shown in a host window.
struct InProcessPanel {
    InProcessPanel()
    {
        XInitThreads();
        if (!vrel::gui::dps.load()) vrel::gui::dps.store(XOpenDisplay(nullptr));
        display = vrel::gui::dps.load();
        if (!display) return;
        if (statdata.ColourCount() == 0) statdata.AddColours();
        effect = host.Instantiate(pwtest::NewPlugin);
        plugin = static_cast<VSTPlugin*>(static_cast<AudioEffect*>(effect->object));
        top = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 450, 192, 0, 0, 0);
        XMapWindow(display, top);
        panel = std::make_unique<SPluginPanel>(&globals, nullptr, globals.TakeTopLevelId(), "panel",
                                               0x80001, 0, 0, 450, 192, static_cast<int>(top),
                                               false);
        panel->plugin = plugin;
        panel->LoadControls();
        panel->Show();
        Settle();
    }
    ~InProcessPanel()
    {
        panel.reset();
        if (effect) host.Close(effect);
    }
    // Paints what is queued; returns the number of paint events.
    int Settle()
    {
        XSync(display, False);
        int paints = 0;
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type == Expose || e.type == ClientMessage) ++paints;
            vrel::gui::SControl::eventProc(&e);
        }
        return paints;
    }

    Display* display = nullptr;
    pwtest::TestHost host;
    AEffect* effect = nullptr;
    VSTPlugin* plugin = nullptr;
    SGlobals globals;
    Window top = 0;
    std::unique_ptr<SPluginPanel> panel;
};

// Whether the work finishes while another client holds the server grabbed.
bool FinishesWhileGrabbed(const std::function<void()>& work)
{
    Display* other = XOpenDisplay(nullptr);
    if (!other) return false;
    XGrabServer(other);
    XSync(other, False);
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done.store(true);
    });
    for (int i = 0; i < 100 && !done.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const bool finished = done.load();
    XUngrabServer(other);
    XSync(other, False);
    worker.join();
    XCloseDisplay(other);
    return finished;
}

void Refreshes(benchmark::State& state, bool litStep)
{
    InProcessPanel p;
    if (!p.display) {
        state.SkipWithError("no X display");
        return;
    }
    for (int k = 0; k < 16; ++k) p.plugin->setParameter(30 + k, 0.5f);
    p.panel->RefreshControls(-1);
    p.Settle();
    int flip = 0;
    // What changes between two refreshes: the next step, or the whole program.
    auto change = [&] {
        flip ^= 1;
        if (litStep) {
            p.plugin->setParameter(5, flip ? 0.0625f : 0.125f);
        } else {
            for (int k = 0; k < 16; ++k) p.plugin->setParameter(30 + k, flip ? 0.25f : 0.75f);
            p.plugin->setParameter(12 + (flip ? 3 : 7), 1.0f);
            p.plugin->setParameter(12 + (flip ? 7 : 3), 0.0f);
        }
    };
    auto refresh = [&] {
        p.panel->RefreshControls(litStep ? 5 : -1);
        XFlush(p.display);
    };
    double requests = 0;
    double paints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        change();
        XSync(p.display, False);
        const unsigned long before = NextRequest(p.display);
        state.ResumeTiming();
        refresh();
        state.PauseTiming();
        paints += p.Settle();
        // The sync of Settle is the measurement's own request.
        requests += static_cast<double>(NextRequest(p.display) - before - 1);
        state.ResumeTiming();
    }
    int stalled = 0;
    for (int i = 0; i < 20; ++i) {
        change();
        XSync(p.display, False);
        if (!FinishesWhileGrabbed(refresh)) ++stalled;
        p.Settle();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["requests"] = requests / n;
    state.counters["round_trips"] = stalled / 20.0;
    state.counters["paints"] = paints / n;
}

void FullRefresh(benchmark::State& state)
{
    Refreshes(state, false);
}
BENCHMARK(FullRefresh)->Unit(benchmark::kMicrosecond);

void LitStepChange(benchmark::State& state)
{
    Refreshes(state, true);
}
BENCHMARK(LitStepChange)->Unit(benchmark::kMicrosecond);

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec)
           + static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

void IdleAtRest(benchmark::State& state)
{
    pwtest::TestHost plugin;
    if (!plugin.Load(PW_PLUGIN_PATH)) {
        state.SkipWithError("plug-in not loadable");
        return;
    }
    pwtest::XEditorHost host(pwtest::EmbedStyle::NullDisplay);
    AEffect* effect = plugin.Instantiate();
    host.Open(effect);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (auto _ : state) {
        const double before = CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                                .count();
        state.counters["cpu_percent"] = (CpuSeconds() - before) / wall * 100.0;
    }
    host.Close(effect);
    plugin.Close(effect);
}
BENCHMARK(IdleAtRest)->Iterations(1)->Unit(benchmark::kMillisecond);

using Clock = std::chrono::steady_clock;
constexpr int kSamples = 40;
constexpr int kThruX = 249, kThruY = 137, kThru = 3;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Takes kSamples latencies from `one` (the sample's number in, its
// milliseconds out; nothing once it has called SkipWithError) and reports
// their median and worst.
void Sample(benchmark::State& state, const std::function<std::optional<double>(int)>& one)
{
    std::vector<double> ms;
    for (auto _ : state) {
        for (int n = 0; n < kSamples; ++n) {
            const std::optional<double> took = one(n);
            if (!took) return;
            ms.push_back(*took);
        }
    }
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
}

// The built plug-in's editor, open in a host window at the screen's corner.
struct OpenEditor {
    OpenEditor()
    {
        plugin.onRequest = [this](int32 opcode, int32, float) {
            if (opcode == audioMasterAutomate)
                automated.store(Clock::now().time_since_epoch().count());
        };
        if (!plugin.Load(PW_PLUGIN_PATH)) return;
        effect = plugin.Instantiate();
        if (!effect) return;
        plugin.Resume(effect);
        for (int k = 0; k < 16; ++k) plugin.SetParameter(effect, 30 + k, 0.5f);
        host.Open(effect);
        Wait(std::chrono::milliseconds(500));
    }
    ~OpenEditor()
    {
        if (!effect) return;
        host.Close(effect);
        plugin.Close(effect);
    }
    void Wait(Clock::duration d)
    {
        const auto end = Clock::now() + d;
        while (Clock::now() < end) {
            host.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    void Click(int x, int y)
    {
        XTestFakeMotionEvent(host.display, DefaultScreen(host.display), x, y, CurrentTime);
        XTestFakeButtonEvent(host.display, 1, True, CurrentTime);
        XTestFakeButtonEvent(host.display, 1, False, CurrentTime);
        XFlush(host.display);
    }
    // Polls until the pixel is no longer `was`; false after 2 s.
    bool PixelChanges(int x, int y, unsigned long was)
    {
        const auto end = Clock::now() + std::chrono::seconds(2);
        while (Clock::now() < end) {
            host.Pump();
            if (host.Pixel(x, y) != was) return true;
        }
        return false;
    }

    pwtest::TestHost plugin;
    pwtest::XEditorHost host{pwtest::EmbedStyle::NullDisplay, 0, 0};
    AEffect* effect = nullptr;
    std::atomic<Clock::rep> automated{0};
};

void ClickToPixels(benchmark::State& state)
{
    OpenEditor e;
    if (!e.effect) {
        state.SkipWithError("plug-in not loadable");
        return;
    }
    // A pixel of the toggle that only its state changes, found with the
    // pointer resting over it: hovering paints nothing more.
    XTestFakeMotionEvent(e.host.display, DefaultScreen(e.host.display), kThruX, kThruY,
                         CurrentTime);
    e.Wait(std::chrono::milliseconds(300));
    std::vector<unsigned long> before;
    for (int y = kThruY - 8; y <= kThruY + 8; ++y)
        for (int x = kThruX - 20; x <= kThruX + 20; ++x) before.push_back(e.host.Pixel(x, y));
    e.Click(kThruX, kThruY);
    e.Wait(std::chrono::milliseconds(300));
    int px = -1;
    int py = -1;
    std::size_t i = 0;
    for (int y = kThruY - 8; y <= kThruY + 8 && px < 0; ++y)
        for (int x = kThruX - 20; x <= kThruX + 20; ++x, ++i)
            if (e.host.Pixel(x, y) != before[i]) {
                px = x;
                py = y;
                break;
            }
    if (px < 0) {
        state.SkipWithError("the toggle paints nothing");
        return;
    }
    Sample(state, [&](int) -> std::optional<double> {
        const unsigned long was = e.host.Pixel(px, py);
        const auto start = Clock::now();
        e.Click(kThruX, kThruY);
        if (!e.PixelChanges(px, py, was)) {
            state.SkipWithError("the click was not painted");
            return std::nullopt;
        }
        const double took = Ms(Clock::now() - start);
        e.Wait(std::chrono::milliseconds(30));
        return took;
    });
}
BENCHMARK(ClickToPixels)->Iterations(1)->Unit(benchmark::kMillisecond);

// idlePeriod 0: a host that never idles.
void ClickToHost(benchmark::State& state, std::chrono::milliseconds idlePeriod)
{
    OpenEditor e;
    if (!e.effect) {
        state.SkipWithError("plug-in not loadable");
        return;
    }
    auto nextIdle = Clock::now();
    auto idle = [&] {
        if (idlePeriod.count() == 0 || Clock::now() < nextIdle) return;
        e.plugin.Dispatch(e.effect, effEditIdle);
        nextIdle += idlePeriod;
    };
    Sample(state, [&](int) -> std::optional<double> {
        e.automated.store(0);
        const auto start = Clock::now();
        e.Click(kThruX, kThruY);
        const auto end = start + std::chrono::seconds(2);
        while (e.automated.load() == 0 && Clock::now() < end) {
            idle();
            e.host.Pump();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const Clock::rep at = e.automated.load();
        if (at == 0) {
            state.SkipWithError("the host never heard of the click");
            return std::nullopt;
        }
        const double took = Ms(Clock::time_point(Clock::duration(at)) - start);
        // Lands the next click elsewhere in the host's idle period.
        const auto pause = Clock::now() + std::chrono::milliseconds(37);
        while (Clock::now() < pause) {
            idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return took;
    });
}
BENCHMARK_CAPTURE(ClickToHost, idle_every_50ms, std::chrono::milliseconds(50))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ClickToHost, no_idle, std::chrono::milliseconds(0))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void HostParameterToPixels(benchmark::State& state)
{
    OpenEditor e;
    if (!e.effect) {
        state.SkipWithError("plug-in not loadable");
        return;
    }
    constexpr unsigned long lit = pwtest::panel_colour::StepLit;
    Sample(state, [&](int n) -> std::optional<double> {
        const int step = (n + 1) % 2;
        const int x = pwtest::StepX(step) + 2;
        const auto start = Clock::now();
        e.plugin.SetParameter(e.effect, 5, static_cast<float>(step) * 0.0625f);
        const auto end = start + std::chrono::seconds(2);
        while (e.host.Pixel(x, 74) != lit && Clock::now() < end) e.host.Pump();
        if (e.host.Pixel(x, 74) != lit) {
            state.SkipWithError("the step was not lit");
            return std::nullopt;
        }
        const double took = Ms(Clock::now() - start);
        e.Wait(std::chrono::milliseconds(17));
        return took;
    });
}
BENCHMARK(HostParameterToPixels)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
