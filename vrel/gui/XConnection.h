// The process's X connections and the rule that picks the one the GUI uses.
#pragma once

#include <atomic>

#include <X11/Xlib.h>

namespace vrel::gui {

// The plug-in's own connection, opened at load time; null when that failed.
extern std::atomic<Display*> dps;
// The host's connection, fixed by the first editor opened with one.
extern std::atomic<Display*> dp;

// Every X request of the GUI goes to the host's connection once there is
// one, else to the plug-in's own.
inline Display* CurrentDisplay()
{
    Display* host = dp.load(std::memory_order_acquire);
    return host ? host : dps.load(std::memory_order_acquire);
}

} // namespace vrel::gui
