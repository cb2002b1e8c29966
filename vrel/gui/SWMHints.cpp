// Window-manager hints: the title, the fixed-size hints and the no-decoration hints.
#include "vrel/gui/SWMHints.h"

#include <memory>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "vrel/gui/SAtoms.h"

namespace vrel::gui {

namespace {

// _MOTIF_WM_HINTS: the flag that says the decorations field is valid.
constexpr long motifDecorationsValid = 2;
// KWM_WIN_DECORATION: the smallest decoration that window manager offers.
constexpr long kwmTinyDecoration = 2;

struct XFreeDeleter {
    void operator()(void* p) const { XFree(p); }
};

} // namespace

void ChangeProperty32(Display* d, Window w, Atom atom, Atom type, const long* data, int n)
{
    XChangeProperty(d, w, atom, type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data), n);
}

void SetWindowTitle(Display* d, Window w, const char* text)
{
    XStoreName(d, w, text);
    XSetIconName(d, w, text);
    char* list[] = {const_cast<char*>(text)};
    XTextProperty property{};
    // XStringListToTextProperty makes Latin-1 STRING text.
    if (XStringListToTextProperty(list, 1, &property)) {
        std::unique_ptr<unsigned char, XFreeDeleter> value(property.value);
        XSetWMName(d, w, &property);
        XSetWMIconName(d, w, &property);
    }
}

void SetFixedSize(Display* d, Window w, int width, int height)
{
    XSizeHints hints{};
    hints.flags = PSize | PMinSize | PMaxSize | PResizeInc;
    hints.width = hints.min_width = hints.max_width = width;
    hints.height = hints.min_height = hints.max_height = height;
    XSetWMNormalHints(d, w, &hints);
}

// The hints go only to window managers that know them: each atom is looked
// up only if it exists.
void RequestNoDecorations(Display* d, Window w)
{
    const auto [motif, win, kwm, type, typeOverride, typeNormal] = SAtoms::HintsFor(d);
    if (motif) {
        const long hints[4] = {motifDecorationsValid, 0, 0, 0};
        ChangeProperty32(d, w, motif, motif, hints, 4);
    }
    if (win) {
        const long hints[1] = {0};
        ChangeProperty32(d, w, win, win, hints, 1);
    }
    if (kwm) {
        const long hints[1] = {kwmTinyDecoration};
        ChangeProperty32(d, w, kwm, kwm, hints, 1);
    }
    if (type) {
        const long types[2] = {static_cast<long>(typeOverride), static_cast<long>(typeNormal)};
        ChangeProperty32(d, w, type, XA_ATOM, types, 2);
    }
}

} // namespace vrel::gui
