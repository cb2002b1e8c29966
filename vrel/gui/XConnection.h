// The process's X connections and the rule that picks the one the GUI uses.
#pragma once

#include <atomic>

#include <X11/Xlib.h>

namespace vrel::gui {

// The plug-in's own connection, opened at load time; null when that failed.
extern std::atomic<Display*> dps;
// The host's connection, fixed by the first editor opened with one.
extern std::atomic<Display*> dp;

// A connection that one thread keeps for everything it makes and shows:
// the message box's thread, which dispatches that connection itself. Null on
// every other thread.
extern thread_local Display* threadDisplay;

// Every X request of the GUI goes to the host's connection once there is
// one, else to the plug-in's own (on the message box's thread: to its own).
inline Display* CurrentDisplay()
{
    if (Display* own = threadDisplay) return own;
    Display* host = dp.load(std::memory_order_acquire);
    return host ? host : dps.load(std::memory_order_acquire);
}

} // namespace vrel::gui
