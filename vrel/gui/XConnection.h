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

// A connection that one thread keeps for everything it makes and shows:
// the message box's thread, which dispatches that connection itself. Null on
// every other thread.
extern thread_local Display* threadDisplay;

// Every X request of the GUI goes to the host's connection once there is
// one, else to the plug-in's own (on the message box's thread: to its own).
// A lost connection is dropped: the toolkit then works as without a display,
// and never waits in Xlib on it.
inline Display* CurrentDisplay()
{
    if (Display* own = threadDisplay) return own;
    Display* host = dp.load(std::memory_order_acquire);
    if (host) return host;
    if (dpsLost.load(std::memory_order_acquire)) return nullptr;
    return dps.load(std::memory_order_acquire);
}

// Whether requests may still go to a connection something was made on.
inline bool Usable(Display* d)
{
    return d
           && !(d == dps.load(std::memory_order_acquire)
                && dpsLost.load(std::memory_order_acquire));
}

} // namespace vrel::gui
