#include "editor/SEditorConnection.h"

#include <atomic>
#include <cstdio>
#include <set>
#include <vector>

#include "vrel/gui/SControl.h"
#include "vrel/gui/XConnection.h"

// Last: its macros clash with the standard library headers.
#include <X11/Xlibint.h>

namespace {

std::recursive_mutex guiLock;
std::atomic<unsigned long> errors{0};
std::atomic<Display*> hooked{nullptr};

constexpr const char* kErrorNames[] = {
    "Success",  "BadRequest", "BadValue",  "BadWindow", "BadPixmap", "BadAtom",
    "BadCursor", "BadFont",   "BadMatch",  "BadDrawable", "BadAccess", "BadAlloc",
    "BadColor", "BadGC",      "BadIDChoice", "BadName", "BadLength", "BadImplementation",
};
constexpr int kLastCoreError = BadImplementation;

// Runs inside Xlib with the connection locked: no Xlib call here.
Bool OwnError(Display*, XErrorEvent* error, xError*)
{
    errors.fetch_add(1, std::memory_order_relaxed);
    vrel::gui::SControl::xerror.store(true, std::memory_order_relaxed);
    const int code = error->error_code;
    std::fprintf(stderr, "XError Message: %s\n",
                 code >= 0 && code <= kLastCoreError ? kErrorNames[code] : "unknown error");
    std::fprintf(stderr, "XError Message: Request=%i\n", static_cast<int>(error->request_code));
    std::fprintf(stderr, "XError Message: Serial=%i\n", static_cast<int>(error->serial));
    std::fprintf(stderr, "XError Message: Minor=%i\n", static_cast<int>(error->minor_code));
    std::fprintf(stderr, "XError Message: XID=%i\n", static_cast<int>(error->resourceid));
    // False: not passed on to the process-wide handler.
    return False;
}

} // namespace

Display* SEditorConnection::Get()
{
    return vrel::gui::CurrentDisplay();
}

std::recursive_mutex& SEditorConnection::Lock()
{
    return guiLock;
}

void SEditorConnection::KeepErrorsOwn(Display* display)
{
    if (!display)
        return;
    if (hooked.exchange(display) == display)
        return;
    for (int code = BadRequest; code <= kLastCoreError; ++code)
        XESetWireToError(display, code, &OwnError);
}

unsigned long SEditorConnection::ErrorCount()
{
    return errors.load(std::memory_order_relaxed);
}

int SEditorConnection::Pump(Display* display)
{
    if (!display)
        return 0;
    // Everything that is there first: an Expose queued before the
    // DestroyNotify of its window must not paint a window the server no
    // longer has.
    std::vector<XEvent> events;
    std::set<Window> destroyed;
    while (XPending(display) > 0) {
        events.emplace_back();
        XNextEvent(display, &events.back());
        const XEvent& e = events.back();
        if (e.type == DestroyNotify && !e.xany.send_event)
            destroyed.insert(e.xdestroywindow.window);
    }
    for (XEvent& e : events)
        if (e.type == DestroyNotify || destroyed.empty() || !destroyed.contains(e.xany.window))
            vrel::gui::SControl::eventProc(&e);
    return static_cast<int>(events.size());
}
