#include "vrel/gui/SEventLoop.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "editor/SStaticData.h"
#include "vrel/gui/SControl.h"
#include "vrel/gui/XConnection.h"

// Last: its macros clash with the standard library headers.
#include <X11/Xlibint.h>

namespace vrel::gui {

namespace {

std::recursive_mutex guiLock;
std::atomic<unsigned long> errors{0};
std::atomic<Display*> hooked{nullptr};
std::atomic<unsigned> generation{0};
// The window WindowExists asks about; its errors answer the question.
std::atomic<unsigned long> probed{0};

constexpr const char* ErrorNames[] = {
    "Success",   "BadRequest", "BadValue",    "BadWindow",   "BadPixmap", "BadAtom",
    "BadCursor", "BadFont",    "BadMatch",    "BadDrawable", "BadAccess", "BadAlloc",
    "BadColor",  "BadGC",      "BadIDChoice", "BadName",     "BadLength", "BadImplementation",
};
constexpr int LastCoreError = BadImplementation;

struct OwnError {
    int code;
    int request;
    int minor;
    unsigned long serial;
    unsigned long resource;
};

// Errors wait here until the next pump has read the events before them: a
// window the server destroyed (with the host's window) can be the target of
// a request made before its DestroyNotify was read, and such an error is no
// fault of ours.
std::mutex errorMutex;
std::vector<OwnError> pendingErrors;
constexpr std::size_t MaxPendingErrors = 64;
// Windows the server destroyed lately; only touched with guiLock held.
std::vector<Window> goneWindows;
constexpr std::size_t MaxGoneWindows = 512;

// Runs inside Xlib with the connection locked: no Xlib call here.
Bool KeepError(Display*, XErrorEvent* error, xError*)
{
    if (error->resourceid != 0 && error->resourceid == probed.load(std::memory_order_relaxed)
        && (error->error_code == BadWindow || error->error_code == BadDrawable))
        return False;
    errors.fetch_add(1, std::memory_order_relaxed);
    SControl::xerror.store(true, std::memory_order_relaxed);
    std::lock_guard lock(errorMutex);
    if (pendingErrors.size() < MaxPendingErrors)
        pendingErrors.push_back({error->error_code, error->request_code, error->minor_code,
                                 error->serial, error->resourceid});
    // False: not passed on to the process-wide handler.
    return False;
}

// Noted once, however often the server reports the destruction.
void NoteGone(Window w)
{
    if (std::find(goneWindows.begin(), goneWindows.end(), w) != goneWindows.end()) return;
    if (goneWindows.size() >= MaxGoneWindows) goneWindows.erase(goneWindows.begin());
    goneWindows.push_back(w);
}

std::vector<OwnError> TakeErrors()
{
    std::vector<OwnError> taken;
    std::lock_guard lock(errorMutex);
    taken.swap(pendingErrors);
    return taken;
}

void ReportErrors(const std::vector<OwnError>& taken)
{
    for (const OwnError& e : taken) {
        const bool deadTarget = (e.code == BadWindow || e.code == BadDrawable)
                                && std::find(goneWindows.begin(), goneWindows.end(),
                                             static_cast<Window>(e.resource))
                                       != goneWindows.end();
        if (deadTarget) continue;
        std::fprintf(stderr, "XError Message: %s\n",
                     e.code >= 0 && e.code <= LastCoreError ? ErrorNames[e.code] : "unknown error");
        std::fprintf(stderr, "XError Message: Request=%i\n", e.request);
        std::fprintf(stderr, "XError Message: Serial=%i\n", static_cast<int>(e.serial));
        std::fprintf(stderr, "XError Message: Minor=%i\n", e.minor);
        std::fprintf(stderr, "XError Message: XID=%i\n", static_cast<int>(e.resource));
    }
}

} // namespace

Display* SEventLoop::Get()
{
    return CurrentDisplay();
}

std::recursive_mutex& SEventLoop::Lock()
{
    return guiLock;
}

void SEventLoop::KeepErrorsOwn(Display* display)
{
    if (!display) return;
    if (hooked.exchange(display) == display) return;
    for (int code = BadRequest; code <= LastCoreError; ++code)
        XESetWireToError(display, code, &KeepError);
}

unsigned long SEventLoop::ErrorCount()
{
    return errors.load(std::memory_order_relaxed);
}

bool SEventLoop::WindowExists(Display* display, Window window)
{
    if (!display || !window) return false;
    probed.store(window, std::memory_order_relaxed);
    XWindowAttributes attributes{};
    // A round trip: the error, if any, has been read when it returns.
    const Status found = XGetWindowAttributes(display, window, &attributes);
    probed.store(0, std::memory_order_relaxed);
    return found != 0;
}

bool SEventLoop::Reconnect()
{
    if (!dpsLost.load(std::memory_order_acquire)) return dps.load(std::memory_order_acquire);
    const char* name = std::getenv("DISPLAY");
    Display* fresh = XOpenDisplay(name ? name : ":0.0");
    if (!fresh) return false;
    SurviveLoss(fresh, &dpsLost);
    dps.store(fresh, std::memory_order_release);
    // While the lost connection is still the current one, nothing frees
    // through it: the fonts' ids are dropped as client memory only.
    statdata.FreeResources();
    // The lost connection is left as it is, not even closed: Xlib may wait
    // on its lock for good. Nothing reads it any more, so its exit handler
    // does not run again to mark the new one lost.
    generation.fetch_add(1, std::memory_order_acq_rel);
    dpsLost.store(false, std::memory_order_release);
    return true;
}

unsigned SEventLoop::Generation()
{
    return generation.load(std::memory_order_acquire);
}

int SEventLoop::HostEvent(XEvent* event)
{
    if (!event) return 0;
    if (event->xany.display && event->xany.display != CurrentDisplay()) return 0;
    std::lock_guard lock(guiLock);
    return SControl::eventProc(event);
}

int SEventLoop::Pump(Display* display)
{
    if (!display) return 0;
    // Errors read before this pass: a round trip of the last pass may have
    // read an error on a dead window together with its DestroyNotify, which
    // only this pass takes from the queue. Errors read from here on wait for
    // the next pass, for the same reason.
    const std::vector<OwnError> earlier = TakeErrors();
    // What the connection holds when the pass starts, read before anything
    // is dispatched: a pass never chases the events its own requests bring
    // in. An Expose queued before the DestroyNotify of its window still
    // paints it, since the control keeps its window until the DestroyNotify
    // is dispatched; that paint fails like any request the server got after
    // the destruction, and its error names a window noted here, which the
    // next pass does not report.
    std::vector<XEvent> events;
    while (XPending(display) > 0) {
        events.emplace_back();
        XNextEvent(display, &events.back());
        const XEvent& e = events.back();
        if (e.type == DestroyNotify && !e.xany.send_event) NoteGone(e.xdestroywindow.window);
    }
    for (XEvent& e : events) SControl::eventProc(&e);
    ReportErrors(earlier);
    return static_cast<int>(events.size());
}

} // namespace vrel::gui
