// The toolkit's atoms, interned once per display so that no event needs a round trip.
#pragma once

#include <X11/Xlib.h>

namespace vrel::gui {

struct SAtoms {
    // Created if missing.
    Atom vrelWnd;
    Atom xEventProc;
    Atom paintRegion;
    Atom paintArea;
    Atom paintOutlines;
    Atom menuEntered;
    Atom menuLeft;
    Atom wmProtocols;
    Atom wmDeleteWindow;

    // The atoms of this display; interns them on the first call for it.
    static const SAtoms& Get(Display* display);
};

} // namespace vrel::gui
