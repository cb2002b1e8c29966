#include "vrel/gui/SEventLoop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <X11/Xlib-xcb.h>
#include <xcb/xcb.h>

#include "editor/SStaticData.h"
#include "vrel/gui/SControl.h"
#include "vrel/gui/SInfo.h"
#include "vrel/gui/XConnection.h"
#include "vrel/threading/SIdleRegistry.h"

// Last: its macros clash with the standard library headers.
#include <X11/Xlibint.h>

namespace vrel::gui {

namespace {

std::recursive_mutex guiLock;
std::atomic<unsigned long> errors{0};
std::atomic<Display*> hooked{nullptr};
std::atomic<unsigned> generation{0};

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

// The loop's thread, its wake-up descriptor and what it watches.
class LoopThread {
public:
    static LoopThread& Instance()
    {
        static LoopThread loop;
        return loop;
    }

    // Ended for good: an exit() called on the loop's thread runs this there
    // while other threads may still wake the loop, and a thread started now
    // would be destroyed joinable.
    ~LoopThread()
    {
        {
            std::lock_guard lock(mutex);
            ended = true;
        }
        Stop();
    }
    LoopThread(const LoopThread&) = delete;
    LoopThread& operator=(const LoopThread&) = delete;

    void Wake()
    {
        std::lock_guard lock(mutex);
        if (!run && !ended) Start();
        Signal();
    }

    // Wakes a running loop only: what it watches has changed.
    void Rewatch(int change)
    {
        std::lock_guard lock(mutex);
        watchers = watchers + change > 0 ? watchers + change : 0;
        deadFd = -1;
        if (run) Signal();
    }

    void Stop()
    {
        std::shared_ptr<Run> stopping;
        std::thread ending;
        {
            std::lock_guard lock(mutex);
            if (!run) return;
            stopping.swap(run);
            stopping->stop = true;
            ending.swap(thread);
            eventfd_write(stopping->wakeFd, 1);
        }
        if (ending.get_id() == std::this_thread::get_id()) {
            // Never joins itself; the process is ending on this thread, and
            // the descriptor stays for the rest of its pass.
            ending.detach();
            return;
        }
        // Joined, not only seen to finish: an unload right after this must
        // not unmap the last instructions the thread runs on its way out.
        ending.join();
        close(stopping->wakeFd);
    }

    bool Running()
    {
        std::lock_guard lock(mutex);
        return run != nullptr;
    }

private:
    // One run of the thread; a thread that ends late never reads a newer
    // run's flag.
    struct Run {
        bool stop = false;
        int wakeFd = -1;
    };

    // The registry is built first so that it is destroyed after the loop,
    // whose thread calls it until it is joined.
    LoopThread() { vrel::threading::SIdleRegistry::Instance(); }

    // With `mutex` held.
    void Start()
    {
        const int wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (wakeFd < 0) return;
        auto next = std::make_shared<Run>();
        next->wakeFd = wakeFd;
        try {
            thread = std::thread(&LoopThread::Loop, this, next);
        } catch (const std::system_error&) {
            close(wakeFd);
            return;
        }
        run = next;
    }

    // With `mutex` held.
    void Signal()
    {
        if (!run) return;
        eventfd_write(run->wakeFd, 1);
    }

    void Loop(const std::shared_ptr<Run> self)
    {
        using Clock = std::chrono::steady_clock;
        vrel::threading::SIdleRegistry& registry = vrel::threading::SIdleRegistry::Instance();
        auto next = Clock::now();
        bool boxWatched = false;
        for (;;) {
            {
                std::lock_guard lock(mutex);
                if (self->stop) return;
            }
            // A pass woken early by input keeps the periods' own beat.
            const int period = registry.PeriodMs();
            const auto now = Clock::now();
            if (period > 0 && now >= next) next = now + std::chrono::milliseconds(period);
            // Each idle function takes the GUI lock itself, if at all: the
            // editors' delivery of host calls runs outside it.
            registry.CallAll();
            {
                std::lock_guard gui(guiLock);
                boxWatched = ServeInfoBox();
            }
            Sleep(*self, boxWatched, period > 0, next);
        }
    }

    // Until the deadline (if timed), a wake-up, or input on a watched connection.
    void Sleep(const Run& self, bool boxWatched, bool timed,
               std::chrono::steady_clock::time_point until)
    {
        pollfd fds[3] = {{self.wakeFd, POLLIN, 0}};
        nfds_t count = 1;
        int dead = -1;
        bool editors = false;
        {
            std::lock_guard lock(mutex);
            if (self.stop) return;
            dead = deadFd;
            editors = watchers > 0;
        }
        const auto watch = [&](Display* d) {
            if (!d) return;
            const int fd = ConnectionNumber(d);
            for (nfds_t i = 0; i < count; ++i)
                if (fds[i].fd == fd) return;
            if (fd != dead) fds[count++] = {fd, POLLIN, 0};
        };
        if (editors) watch(CurrentDisplay());
        if (boxWatched && !dpsLost.load(std::memory_order_acquire))
            watch(dps.load(std::memory_order_acquire));
        int timeout = -1;
        if (timed) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return;
            timeout = static_cast<int>(left.count());
        }
        poll(fds, count, timeout);
        // eventfd_read, not read: libc reads it without a call that another
        // library may take over, and a take-over that looks its original up
        // (dlsym) waits for the loader's lock, which an unload holds while it
        // joins this thread.
        if (fds[0].revents & POLLIN) {
            eventfd_t drained = 0;
            eventfd_read(self.wakeFd, &drained);
        }
        // A connection that is gone stays readable: not watched again until
        // what is watched changes. (A lost one is found by the next pump.)
        for (nfds_t i = 1; i < count; ++i)
            if (fds[i].revents & (POLLHUP | POLLERR | POLLNVAL)) {
                std::lock_guard lock(mutex);
                deadFd = fds[i].fd;
            }
    }

    std::mutex mutex;
    std::thread thread;
    std::shared_ptr<Run> run;
    bool ended = false;
    // Open editors, and a connection that hung up; with `mutex` held.
    int watchers = 0;
    int deadFd = -1;
};

} // namespace

void SEventLoop::Wake()
{
    LoopThread::Instance().Wake();
}

void SEventLoop::Watch()
{
    LoopThread::Instance().Rewatch(+1);
    LoopThread::Instance().Wake();
}

void SEventLoop::Unwatch()
{
    LoopThread::Instance().Rewatch(-1);
}

void SEventLoop::Stop()
{
    LoopThread::Instance().Stop();
}

bool SEventLoop::Running()
{
    return LoopThread::Instance().Running();
}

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
    if (!display || !window || static_cast<xcb_window_t>(window) != window) return false;
    // One question (Xlib's attributes ask two) whose error comes back here,
    // not to the error handler: the answer, not a fault of ours.
    xcb_connection_t* c = XGetXCBConnection(display);
    xcb_generic_error_t* error = nullptr;
    void* reply = xcb_get_window_attributes_reply(
        c, xcb_get_window_attributes(c, static_cast<xcb_window_t>(window)), &error);
    const bool found = reply != nullptr;
    std::free(error);
    std::free(reply);
    return found;
}

void SEventLoop::WaitUntilDone(Display* display)
{
    if (!display) return;
    // Xlib hands its queued requests over before this one goes out.
    xcb_connection_t* c = XGetXCBConnection(display);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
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
    // The loop watches the new connection from its next wait on.
    LoopThread::Instance().Rewatch(0);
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
    // A pump inside a dispatch (a modal box's) leaves the outer one's
    // setting as it found it.
    const bool outer = paintBatch;
    paintBatch = true;
    for (XEvent& e : events) SControl::eventProc(&e);
    paintBatch = outer;
    if (!events.empty()) XFlush(display);
    ReportErrors(earlier);
    return static_cast<int>(events.size());
}

} // namespace vrel::gui
