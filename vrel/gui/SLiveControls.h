// The toolkit's own table of live controls by window, and of regions awaiting paint.
#pragma once

#include <X11/Xlib.h>

namespace vrel::gui {

namespace context {
class SDrawRegion;
}
class SControl;

// The dispatcher finds a window's control here, never through the address
// stored in "_VRELWND": any client can write that property, and on x86_64
// a format-32 item cannot hold an address.
class SLiveControls {
public:
    static void Add(Window window, SControl* control);
    // Also forgets the regions the control sent and that were not painted.
    static void Remove(Window window, SControl* control);
    // Null for a window that belongs to no live control.
    static SControl* Find(Window window);

    // A region a control sent to itself with "WM_PAINT_REGION".
    static void AddRegion(SControl* control, context::SDrawRegion* region);
    // The pending region of this control whose address matches the 32 bits
    // that came back from the server; it is no longer pending afterwards.
    static context::SDrawRegion* TakeRegion(SControl* control, unsigned long wireValue);
};

} // namespace vrel::gui
