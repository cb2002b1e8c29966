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

    // The window-manager hint atoms, looked up only if they exist; 0 for
    // one the server does not know.
    struct Hints {
        Atom motif;
        Atom win;
        Atom kwm;
        Atom type;
        Atom typeOverride;
        Atom typeNormal;
    };
    // A window manager may start at any time: a hint atom found missing is
    // looked up again for each window, except inside a Batch.
    static Hints HintsFor(Display* display);

    // The windows made while one lives (an editor's open) share one answer
    // of the hint atoms. It asks for them, and for the atoms above if this
    // display has none yet, without waiting: the answers come with the
    // next round trip.
    class Batch {
    public:
        explicit Batch(Display* display);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Display* display;
    };
};

} // namespace vrel::gui
