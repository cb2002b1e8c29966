// The process's X connections and the rule that picks the one the GUI uses.
#pragma once

#include <atomic>

#include <X11/Xlib.h>

namespace vrel::gui {

// The plug-in's own connection, opened at load time; null when that failed.
extern std::atomic<Display*> dps;
// The host's connection, fixed by the first editor opened with one.
extern std::atomic<Display*> dp;

// Set once the plug-in's own connection is lost (the server went away),
// until a server answers again and a new one takes its place.
extern std::atomic<bool> dpsLost;

// Xlib calls exit() after its I/O error handler unless the connection has an
// exit handler of its own: this one only sets `lost`, so that losing the
// server never ends the host. Every later Xlib call on the connection
// returns at once; the owner drops it.
void SurviveLoss(Display* display, std::atomic<bool>* lost);

// The connection one thread keeps for everything it makes and shows while a
// UseDisplay lives on it: the loop's thread while it serves the message box,
// which lives on the plug-in's own connection whoever else is current. Unset
// on every other thread.
struct ThreadDisplay {
    bool set = false;
    // Null: no connection at all, for dropping what was made on a lost one.
    Display* display = nullptr;
};
extern thread_local ThreadDisplay threadDisplay;

// Set on a thread while it dispatches the events a pump read: the pump
// flushes once when they are all handled, not after each paint.
extern thread_local bool paintBatch;

// Every X request of the GUI goes to the host's connection once there is
// one, else to the plug-in's own (inside a UseDisplay: to the one it names).
// A lost connection is dropped: the toolkit then works as without a display,
// and never waits in Xlib on it.
inline Display* CurrentDisplay()
{
    if (threadDisplay.set) return threadDisplay.display;
    Display* host = dp.load(std::memory_order_acquire);
    if (host) return host;
    if (dpsLost.load(std::memory_order_acquire)) return nullptr;
    return dps.load(std::memory_order_acquire);
}

// Makes `display` the calling thread's current connection for one scope.
class UseDisplay {
public:
    explicit UseDisplay(Display* display) : saved(threadDisplay)
    {
        threadDisplay = {true, display};
    }
    ~UseDisplay() { threadDisplay = saved; }
    UseDisplay(const UseDisplay&) = delete;
    UseDisplay& operator=(const UseDisplay&) = delete;

private:
    ThreadDisplay saved;
};

// Whether requests may still go to a connection something was made on.
inline bool Usable(Display* d)
{
    return d
           && !(d == dps.load(std::memory_order_acquire)
                && dpsLost.load(std::memory_order_acquire));
}

} // namespace vrel::gui
