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
    // Window-manager hints: looked up only if they exist, None otherwise.
    Atom motifWmHints;
    Atom winHints;
    Atom kwmWinDecoration;
    Atom netWmWindowType;
    Atom kdeNetWmWindowTypeOverride;
    Atom netWmWindowTypeNormal;
    Atom wmChangeState;

    // The atoms of this display; interns them on the first call for it.
    static const SAtoms& Get(Display* display);
};

} // namespace vrel::gui
