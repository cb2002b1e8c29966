// pwhost --editor: the editor in a window of pwhost's own, fed the way Ardour feeds it, while the demo plays live.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <thread>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "pwhost/Modes.h"

namespace pwhost {

namespace {

constexpr int kTriggerStatus = 0x90 | (kDemoTriggerChannel - 1);
constexpr int kIdleMs = 50;

using EventProc = int (*)(XEvent*);

// The editor's event function, as hosts read it: the window's "_XEventProc",
// one format-32 item holding the function's address; null when missing.
EventProc ReadEventProc(Display* d, Window w)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_XEventProc", False), 0, 1, False, AnyPropertyType,
                           &type, &format, &items, &after, &data)
        != Success)
        return nullptr;
    long value = 0;
    if (data && format == 32 && items == 1) value = *reinterpret_cast<long*>(data);
    if (data) XFree(data);
    return reinterpret_cast<EventProc>(value);
}

// Set once another client has destroyed our window: requests on it and on
// the editor's windows inside it then fail with BadWindow or BadDrawable,
// which are expected; Xlib's default handler would end the process. Those
// errors may be read before the DestroyNotify that explains them, so they
// are told only at the end, if the window was not destroyed.
std::atomic<bool> windowGone{false};
std::atomic<int> missingWindowErrors{0};
std::atomic<int> missingWindowRequest{0};

int ReportXError(Display* d, XErrorEvent* e)
{
    if (e->error_code == BadWindow || e->error_code == BadDrawable) {
        if (missingWindowErrors.fetch_add(1) == 0) missingWindowRequest.store(e->request_code);
        return 0;
    }
    char text[160] = {};
    XGetErrorText(d, e->error_code, text, sizeof text);
    std::fprintf(stderr, "pwhost: X error: %s (request %d)\n", text, e->request_code);
    return 0;
}

VstMidiEvent Note(bool on, int delta)
{
    VstMidiEvent e;
    std::memset(&e, 0, sizeof e);
    e.type = kVstMidiType;
    e.byteSize = sizeof e;
    e.deltaFrames = delta;
    e.midiData[0] = static_cast<char>(on ? kTriggerStatus : (kTriggerStatus & 0x0F) | 0x80);
    e.midiData[1] = static_cast<char>(kDemoTriggerNote);
    e.midiData[2] = static_cast<char>(on ? 100 : 0);
    return e;
}

// The host's audio thread: blocks in real time, a trigger note on every beat.
void PlayLive(PluginHost& host, AEffect* effect, const std::atomic<bool>& running)
{
    const long beat = static_cast<long>(kDemoRate * 60.0 / kDemoBpm);
    std::vector<float> buffer(4 * kDemoFrames, 0.0f);
    float* ins[2] = {&buffer[0], &buffer[kDemoFrames]};
    float* outs[2] = {&buffer[2 * kDemoFrames], &buffer[3 * kDemoFrames]};
    const auto blockTime = std::chrono::microseconds(
        static_cast<long>(kDemoFrames * 1e6 / kDemoRate));
    auto next = std::chrono::steady_clock::now();
    for (long start = 0; running.load(); start += kDemoFrames) {
        std::vector<VstMidiEvent> events;
        for (long at = start; at < start + kDemoFrames; ++at) {
            if (at % beat == 0) events.push_back(Note(true, static_cast<int>(at - start)));
            if (at % beat == beat / 2) events.push_back(Note(false, static_cast<int>(at - start)));
        }
        std::vector<char> list(sizeof(VstEvents) + events.size() * sizeof(VstEvent*));
        auto* header = reinterpret_cast<VstEvents*>(list.data());
        header->numEvents = static_cast<int32>(events.size());
        for (std::size_t i = 0; i < events.size(); ++i)
            header->events[i] = reinterpret_cast<VstEvent*>(&events[i]);
        if (!events.empty()) effect->dispatcher(effect, effProcessEvents, 0, 0, header, 0.0f);
        effect->processReplacing(effect, ins, outs, kDemoFrames);
        host.ClearSent();
        next += blockTime;
        std::this_thread::sleep_until(next);
    }
}

} // namespace

int RunEditor(PluginHost& host, AEffect* effect)
{
    XInitThreads();
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::printf(
            "pwhost: no X display (is DISPLAY set?); playing the headless demo instead\n\n");
        return RunDemo(host, effect);
    }
    // A host's handler: X errors are told, never the end of the process.
    XErrorHandler previousHandler = XSetErrorHandler(ReportXError);
    const int screen = DefaultScreen(d);
    ERect* rect = nullptr;
    effect->dispatcher(effect, effEditGetRect, 0, 0, &rect, 0.0f);
    const unsigned width = rect ? static_cast<unsigned>(rect->right - rect->left) : 450;
    const unsigned height = rect ? static_cast<unsigned>(rect->bottom - rect->top) : 192;
    Window top = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, width, height, 0,
                                     BlackPixel(d, screen), BlackPixel(d, screen));
    XStoreName(d, top, "Pulsewalk");
    Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, top, &deleteWindow, 1);
    XSizeHints hints{};
    hints.flags = PMinSize | PMaxSize;
    hints.min_width = hints.max_width = static_cast<int>(width);
    hints.min_height = hints.max_height = static_cast<int>(height);
    XSetWMNormalHints(d, top, &hints);
    XSelectInput(d, top, SubstructureNotifyMask | StructureNotifyMask);
    XMapWindow(d, top);
    XSync(d, False);

    host.Resume(effect);
    SetUpDemoProgram(host, effect);
    effect->dispatcher(effect, effEditOpen, 0, reinterpret_cast<intptr>(d),
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(top)), 0.0f);
    std::printf(
        "Pulsewalk editor: trigger note %d on channel 10 at %.0f BPM; close the window to end\n",
        kDemoTriggerNote, kDemoBpm);
    std::fflush(stdout);

    std::atomic<bool> running{true};
    std::thread audio(PlayLive, std::ref(host), effect, std::cref(running));

    // Ardour's way: the event function comes from the ReparentNotify on our
    // window, and every event of the connection goes to it.
    EventProc proc = nullptr;
    bool open = true;
    auto lastIdle = std::chrono::steady_clock::now();
    while (open) {
        pollfd fd{ConnectionNumber(d), POLLIN, 0};
        if (!XPending(d)) poll(&fd, 1, kIdleMs);
        while (open && XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == ReparentNotify && e.xreparent.parent == top)
                if (EventProc p = ReadEventProc(d, e.xreparent.window)) proc = p;
            if (e.type == ClientMessage && e.xclient.window == top
                && static_cast<Atom>(e.xclient.data.l[0]) == deleteWindow)
                open = false;
            if (e.type == DestroyNotify && e.xdestroywindow.window == top) {
                windowGone.store(true);
                open = false;
            }
            if (proc && open) proc(&e);
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - lastIdle >= std::chrono::milliseconds(kIdleMs)) {
            effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
            lastIdle = now;
        }
    }

    running.store(false);
    audio.join();
    effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    host.Suspend(effect);
    if (!windowGone.load()) XDestroyWindow(d, top);
    XSync(d, False);
    XCloseDisplay(d);
    XSetErrorHandler(previousHandler);
    if (missingWindowErrors.load() && !windowGone.load())
        std::fprintf(stderr,
                     "pwhost: X error: %d requests on windows that do not exist (the first: "
                     "request %d)\n",
                     missingWindowErrors.load(), missingWindowRequest.load());
    windowGone.store(false);
    missingWindowErrors.store(0);
    std::printf("Pulsewalk editor closed\n");
    return 0;
}

} // namespace pwhost
