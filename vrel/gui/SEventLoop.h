// The toolkit's event loop: its thread and wait, the plug-in's X connection, the GUI lock, the event pump and the connection's errors.
#pragma once

#include <mutex>

#include <X11/Xlib.h>

namespace vrel::gui {

// The toolkit's windows, pixmaps, GCs and fonts are all made on the plug-in's
// own connection, never on a host's: hosts may close theirs after each editor
// close, and the server would then destroy everything made on it. Events of
// those windows therefore arrive on this connection, which only the plug-in
// reads: every entry point of the toolkit that reads it comes through here.
//
// One thread per loaded module runs the loop, from the first need (an idle
// timer, an open editor, a message) until the module is unloaded. A pass
// calls the idle functions (the editors' refresh and host-call delivery),
// then serves the message box; between passes the thread blocks in poll on
// the connection, while something on it needs dispatching, and on a wake-up
// descriptor, until the next idle timer's deadline or, with no idle timer,
// for as long as nothing happens. The loop's thread never loads a library:
// whatever makes Xlib load one first happens on the callers' threads, so an
// unload, which holds the loader's lock while it joins the thread, returns.
class SEventLoop {
public:
    // Starts the loop's thread if it is not running and has it make a pass
    // soon, whatever it is waiting for. Never waits for a pass or the lock.
    static void Wake();
    // While an editor is open its events are dispatched as they arrive: the
    // loop also wakes on the connection's input. Counted: each Watch is
    // ended by one Unwatch. Both wake the loop.
    static void Watch();
    static void Unwatch();
    // Ends the loop's thread and waits for it, unless called on it (an
    // exit() there runs the module's destructors on that thread). Runs by
    // itself at unload; a later Wake starts a new thread.
    static void Stop();
    static bool Running();

    // The connection the toolkit draws on; null when no display could be opened.
    static Display* Get();

    // Held around all toolkit work of every editor: open, close, event
    // dispatch and refresh. The toolkit's state (drawing contexts and their
    // current device, control values, the table of live controls, the
    // capture) is process-wide or shared by threads, so one lock serves all
    // instances. Recursive, because a control's listener may reach the
    // editor again on the same thread.
    static std::recursive_mutex& Lock();

    // Keeps the protocol errors of the connection away from the process-wide
    // X error handler, which belongs to the host: they are counted, and
    // printed by the next Pump, unless they only name a window that the
    // server destroyed behind our back. Installed once, on the first call.
    static void KeepErrorsOwn(Display* display);
    static unsigned long ErrorCount();

    // Whether the id names a window the server has: a host may pass one it
    // destroyed, or something that is not a window. The error it gives is
    // the answer, not a fault. Call with the lock held.
    static bool WindowExists(Display* display, Window window);

    // Returns once the server has done every request sent so far, as XSync
    // does, but leaves the events that came meanwhile unread: the next pump
    // reads them.
    static void WaitUntilDone(Display* display);

    // After the server was lost: opens a connection to the display the
    // plug-in started on and makes it the toolkit's, once a server answers
    // there. The shared fonts, pens and brushes go with the lost one; what
    // else was made on it must be dropped by its owner (see Generation).
    // Call with the lock held. True when the toolkit has a live connection.
    static bool Reconnect();
    // Counts the connections the toolkit has had: an object made under an
    // earlier count names ids of a server that is gone.
    static unsigned Generation();

    // Dispatches every event the connection holds; call with the lock held.
    static int Pump(Display* display);

    // The host's event function ("_XEventProc"): one event, dispatched under
    // the lock, which the host's thread does not hold. Events of any other
    // connection (a host may pass every event of its own) are refused before
    // the lock, so a busy pass never holds up the host's other windows.
    static int HostEvent(XEvent* event);
};

} // namespace vrel::gui
