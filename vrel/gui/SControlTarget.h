// The display and window that one X request of a control goes to.
#pragma once

#include <X11/Xlib.h>

#include "vrel/gui/SControl.h"
#include "vrel/gui/XConnection.h"
#include "vrel/threading/Relaxed.h"

namespace vrel::gui {

// Taken once per request, like the drawing context's target: true only when
// there is both a display and a window. Requests that need no window of the
// control (creation, releasing a grab) test `display` alone.
struct SControlTarget {
    Display* display = nullptr;
    Window window = 0;

    explicit SControlTarget(const SControl& control)
        : display(CurrentDisplay()), window(vrel::threading::relaxedLoad(control.window))
    {
    }
    explicit operator bool() const { return display && window; }
};

} // namespace vrel::gui
