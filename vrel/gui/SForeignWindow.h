// Reads another client's window with checked requests, leaving the process's X error handler alone.
#pragma once

#include <X11/Xlib.h>

namespace vrel::gui {

// What a control takes over from another window (SControl::Inherit).
struct SForeignAttributes {
    long allEventMasks = 0;
    long doNotPropagateMask = 0;
    bool overrideRedirect = false;
    bool saveUnder = false;
};

// The window may belong to another client and be gone already. Its error
// comes back with the reply on the connection's XCB side, so no handler is
// swapped: the host may change its own on another thread at any time.
class SForeignWindow {
public:
    // False when the server refused; the error is then reported as
    // SControl::errorHandler reports any X error, which also sets
    // SControl::xerror.
    static bool Attributes(Display* display, Window window, SForeignAttributes& out);
    // The window's parent and root, reported the same way when it fails.
    static bool Parent(Display* display, Window window, Window& parent, Window& root);
};

} // namespace vrel::gui
